#pragma once
// Ending the process. Fatal paths call ExitProcess; tests install a hook so that those
// paths can be run without ending the test program (the hook must not return: it
// throws, or ends the process itself).

#include <cstddef>
#include <cstdint>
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

// A program to run beside this one: the path of its file, run in this process's working
// folder with this process's environment less the variables whose names begin with one of the
// prefixes given and with the variables given ("NAME=value") added.
struct ProgramRun {
  std::string program;
  std::vector<std::string> dropPrefixes;
  std::vector<std::string> variables;
  // How long it may take, not counting the time it stood ready to run while every processor
  // was busy with other work: on a busy machine a reader that is getting on is not judged by
  // the wall clock. One still there then (stopped, hung, or working too long) is ended.
  int limitMs = 0;
  // How long it may take on the wall clock all the same (0: no such end), far beyond what it
  // needs on a busy machine: a program that loops is charged only its share of a processor, so
  // on a machine busy enough its own limit would come only after many minutes.
  int wallLimitMs = 0;
  // Called about every kProgramWaitSliceMs while it runs: the caller's window goes on answering.
  std::function<void()> whileWaiting;
};

struct ProgramOutcome {
  // Its exit code; -1 when it could not be started, died of a signal or was ended.
  int exitCode = -1;
  // It had not ended by a limit, and was ended then.
  bool timedOut = false;
  // The limit it was ended at was the wall clock's.
  bool wallLimitReached = false;
  // What it wrote on its standard output and error (at most kMaxProgramOutput bytes, the rest
  // dropped): none of it reaches this process's own.
  std::string output;
};

inline constexpr int kProgramWaitSliceMs = 50;
inline constexpr size_t kMaxProgramOutput = 64 * 1024;

// The time a process has stood ready to run waiting for a processor, in milliseconds (its main
// thread, as the kernel's scheduler counts it); 0 where the system does not tell it.
int64_t MsWaitingForAProcessor(int pid);

// Runs the program and waits for it to end, at most its limits. It runs in a process group of
// its own, which is killed whole at the limit; its standard input reads nothing, and it
// inherits no other open file of this process.
ProgramOutcome RunProgram(const ProgramRun& run);

}  // namespace platform
