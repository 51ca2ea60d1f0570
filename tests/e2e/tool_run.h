// Runs a command-line tool of the build as a user runs it, and keeps what it printed.
#ifndef WAVEFORM_TEST_TOOL_RUN_H
#define WAVEFORM_TEST_TOOL_RUN_H

#include <string>
#include <vector>

namespace waveform_test {

struct ToolRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

std::string shellQuoted(const std::string& text);

// Runs the tool (vtpl-host unless another is named) from `folder` when one is given, with
// `environment` ("NAME=value ...") added.
ToolRun runTool(const std::vector<std::string>& arguments, const std::string& folder = "",
                const std::string& environment = "", const char* tool = VTPL_HOST_TOOL_PATH);

}  // namespace waveform_test

#endif  // WAVEFORM_TEST_TOOL_RUN_H
