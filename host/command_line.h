// The vtpl-host command line: a subcommand and its options.
#ifndef VTPL_HOST_COMMAND_LINE_H
#define VTPL_HOST_COMMAND_LINE_H

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host_error.h"

namespace vtpl::host {

// A command line that cannot be understood; the tool prints it with the usage text.
class UsageError : public HostError {
 public:
  using HostError::HostError;
};

struct CommandLine {
  std::string command;           // "info", "render", "demo", "soak" or "help"
  std::filesystem::path input;   // render: the picture or clip; soak: the layer picture (the test
                                 // frame if none)
  std::filesystem::path output;  // render: where the output goes (a picture, a clip or a
                                 // numbered PNG sequence); demo: the folder (out/demo)
  bool asFloat = false;          // render, demo: float storage for 8-bit pictures too
  bool pad = false;              // render, demo: power-of-two texture storage
  bool keepDefaults = false;     // render, demo: leave the clip and the scope's corners at the
                                 // plug-in's defaults instead of spanning the picture
  std::filesystem::path comparison;     // render, demo: the comparison layer's picture, if any
  std::filesystem::path controlOutput;  // render: where the scope control's picture (or clip)
                                        // goes, if anywhere
  int32_t controlWidth = 500;           // render, demo: the scope control's size in pixels
  int32_t controlHeight = 300;
  int32_t frameWidth = 1280;  // soak: the size of the built-in test frame
  int32_t frameHeight = 720;
  int32_t frames = 1000;  // soak: how many frames to render
  // render of a clip: the frames from firstFrame up to but not including endFrame (--frames
  // A:B), every step-th (--step N).
  int64_t firstFrame = 0;
  std::optional<int64_t> endFrame;
  int32_t step = 1;
  std::filesystem::path qcReport;     // render: where the luma figures go (--qc), if anywhere
  std::optional<double> qcFailAbove;  // render: --qc-fail, a percentage of out-of-range pixels
  int32_t reportEvery = 100;          // soak: frames between reports
  std::filesystem::path plugin;       // empty: the module built beside the tool
  bool trace = false;                 // log every message and callback to standard error
  bool verbose = false;               // set the host record's verbose flag
  std::vector<std::pair<std::string, std::string>> settings;  // --set id=value, in order
  std::optional<int32_t> hostVersion;
  std::optional<std::string> hostIdentifier;
};

// Whether the command line asks for options only a clip has (a frame range, a step, luma
// figures): render then reads its input as a clip even when it is a picture.
bool asksForClipOptions(const CommandLine& line);

// Throws UsageError.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

std::string usageText();

}  // namespace vtpl::host

#endif  // VTPL_HOST_COMMAND_LINE_H
