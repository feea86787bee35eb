#pragma once
// Ending the process. Fatal paths call ExitProcess; tests install a hook so that those
// paths can be run without ending the test program (the hook must not return: it
// throws, or ends the process itself).

#include <functional>
#include <string>
#include <vector>

namespace platform {

[[noreturn]] void ExitProcess(int code);

// Ends the process abnormally, as the C runtime's abort does (the hook sees exit code 3).
[[noreturn]] void AbortProcess();

// Installs a hook that ExitProcess calls first; an empty function removes it.
void SetExitHook(std::function<void(int code)> hook);

// The path that names this program's own file, for running it again.
inline constexpr const char* kThisProgram = "/proc/self/exe";

// Runs a program (the path of its file) in this process's working folder with this process's
// environment, less the variables whose names begin with one of the prefixes given and with
// the variables given ("NAME=value") added; waits for it and answers its exit code, or -1 when
// it could not be started or did not end by itself.
int RunProgramAndWait(const std::string& program, const std::vector<std::string>& dropPrefixes,
                      const std::vector<std::string>& variables);

}  // namespace platform
