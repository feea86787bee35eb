#pragma once
// Runs one of the house's check scripts (scripts/<name>) on a planted tree and keeps its exit
// code and everything it printed.

#include <string>
#include <vector>

namespace house_script {

struct Run {
  int exitCode = -1;
  std::string report;
};

// Runs scripts/<script> <arguments>; what it prints on either stream is written to reportFile
// and read back.
Run RunScript(const std::string& script, const std::string& argument, const std::string& reportFile);
Run RunScript(const std::string& script, const std::vector<std::string>& arguments, const std::string& reportFile);

}  // namespace house_script
