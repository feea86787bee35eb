/*
 * Runs a script from the source tree's scripts folder through the shell, with its arguments after
 * it and both output streams sent to a report file. It returns the script's exit code and the
 * file's text. The one-argument overload forwards its argument as a one-item list.
 */
#include "HouseScript.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/TestSupport.h"

namespace house_script {

Run RunScript(const std::string& script, const std::string& argument, const std::string& reportFile) {
  return RunScript(script, std::vector<std::string>{argument}, reportFile);
}

Run RunScript(const std::string& script, const std::vector<std::string>& arguments, const std::string& reportFile) {
  using testing_support::ShellWord;
  std::string command = ShellWord(testing_support::SourceDir() + "/scripts/" + script);
  for (const std::string& argument : arguments) command += " " + ShellWord(argument);
  command += " >" + ShellWord(reportFile) + " 2>&1";
  const int status = std::system(command.c_str());
  Run run;
  // A shell that did not end with a normal exit, such as one killed by a signal, gives -1.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // The report is read only after the command has returned, so it holds all of the script's
  // output.
  std::ifstream in(reportFile);
  std::stringstream text;
  text << in.rdbuf();
  run.report = text.str();
  return run;
}

}  // namespace house_script
