/*
 * Runs a tool through the shell and collects its results. The command may first change folder and
 * add env assignments, with every other word single-quoted. Standard error goes to a fresh
 * temporary file while standard output is read through the pipe; once the tool exits, the file is
 * read back and removed.
 */
#include "tool_run.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace waveform_test {

std::string shellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    // Each quote ends the quoted text, adds an escaped quote and reopens it: it's becomes
    // 'it'\''s'.
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return quoted + "'";
}

ToolRun runTool(const std::vector<std::string>& arguments, const std::string& folder,
                const std::string& environment, const char* tool) {
  // A file of its own: tests of the tool run at the same time under ctest -j.
  char errPath[] = "/tmp/vtpl-host-test-XXXXXX";
  const int errFile = mkstemp(errPath);
  EXPECT_GE(errFile, 0);
  std::string command = folder.empty() ? "" : "cd " + shellQuoted(folder) + " && ";
  // Left unquoted so that the shell splits several NAME=value words.
  command += environment.empty() ? "" : "env " + environment + " ";
  command += shellQuoted(tool);
  for (const std::string& argument : arguments) {
    command += " " + shellQuoted(argument);
  }
  command += " 2>" + shellQuoted(errPath);

  ToolRun run;
  FILE* pipe = popen(command.c_str(), "r");
  char buffer[4096];
  size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    run.out.append(buffer, count);
  }
  const int status = pclose(pipe);
  // A tool ended by a signal reports -1.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // Read only after pclose, once the tool has finished writing.
  std::ifstream errStream(errPath);
  run.err.assign(std::istreambuf_iterator<char>(errStream), {});
  close(errFile);
  std::remove(errPath);
  return run;
}

}  // namespace waveform_test
