/*
 * Turns the program's argument list into a CommandLine and provides the usage text.
 * parseCommandLine reads the arguments once, filling fields as options appear. It takes the first
 * bare word as the command and, for render and soak, the next one as the input. --frames is kept
 * as text until the command is known, because its meaning depends on the command. Once every
 * argument is read, it checks the command, what each command needs and, through checkOptionsFit,
 * that no option was given to a command that ignores it; every problem becomes a UsageError
 * quoting the option and the text given.
 */
#include "command_line.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <tuple>

namespace vtpl::host {
namespace {

// The command is checked against this list only after all the arguments are read, so options may
// come before it.
const std::vector<std::string> kCommands = {"info", "render", "demo", "soak", "test-clip", "help"};

// The most pixels a side of the scope control may have: the size every GL 4.1 driver allows.
constexpr long kLargestControlSide = 16384;

// The value of an option given as "--name=value" or as "--name value".
std::string optionValue(const std::vector<std::string>& arguments, size_t& index,
                        const std::string& name) {
  // Example: "--output=a.png" gives "a.png", while "--output" followed by "a.png" gives the same
  // and moves index onto the value, so the caller's loop skips it. The '=' test relies on the
  // argument starting with name.
  const std::string& argument = arguments[index];
  if (argument.size() > name.size() && argument[name.size()] == '=') {
    return argument.substr(name.size() + 1);
  }
  // A value-taking option at the end of the list is an error, not an empty value.
  if (index + 1 >= arguments.size()) {
    throw UsageError(name + " needs a value");
  }
  return arguments[++index];
}

// Matching name exactly or name followed by '=' keeps "--qc" from taking "--qc-fail" and
// "--control" from taking "--control-size", whatever order the tests run in.
bool isOption(const std::string& argument, const std::string& name) {
  return argument == name || argument.rfind(name + "=", 0) == 0;
}

// A count from 1 to a million, for the soak's options.
int32_t parseCount(const std::string& text, const std::string& option) {
  // Allowing digits only, at most seven of them, keeps strtol in range and refuses signs, spaces
  // and fractions. Those texts become 0 and fail the range check, as do 0 and 10000000 or more.
  // Example: "250" gives 250, while "+5" or "5.0" is refused.
  const bool allDigits = !text.empty() && text.size() <= 7 &&
                         text.find_first_not_of("0123456789") == std::string::npos;
  const long value = allDigits ? std::strtol(text.c_str(), nullptr, 10) : 0;
  if (value < 1 || value > 1000000) {
    throw UsageError(option + " takes a whole number from 1 to 1000000, not '" + text + "'");
  }
  return static_cast<int32_t>(value);
}

int32_t parseVersion(const std::string& text) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 10);
  // strtol here accepts a sign and leading spaces. The empty test is needed because an empty text
  // leaves end on its terminator, which the end check would pass. errno catches overflow of long,
  // and the bounds keep the narrowing to int32 exact.
  if (text.empty() || *end != '\0' || errno != 0 || value < INT32_MIN || value > INT32_MAX) {
    throw UsageError("--host-version takes a whole number, not '" + text + "'");
  }
  return static_cast<int32_t>(value);
}

// One side of "WxH": digits only, from 1 to the largest side.
int32_t parseSide(const std::string& digits, const std::string& size, const std::string& option) {
  // Five digits are enough for 16384. Example: "500" gives 500, while "0", "20000" or "-5" is
  // refused, with the whole size quoted in the message.
  const bool allDigits = !digits.empty() && digits.size() <= 5 &&
                         digits.find_first_not_of("0123456789") == std::string::npos;
  const long value = allDigits ? std::strtol(digits.c_str(), nullptr, 10) : 0;
  if (value < 1 || value > kLargestControlSide) {
    throw UsageError(option + " takes WIDTHxHEIGHT, each from 1 to " +
                     std::to_string(kLargestControlSide) + ", not '" + size + "'");
  }
  return static_cast<int32_t>(value);
}

// Every parameter value reaches the effect as a 32-bit float or integer, so a number of a --set
// value beyond a float's range (1e39, or 1e400 that a double cannot hold either) would arrive as
// infinity: it is refused here rather than sent.
void checkNumbersFitAFloat(const std::string& setting, const std::string& value) {
  // Each comma-separated part is tried as a number. Parts that are not numbers, such as item texts
  // or "true", are left alone here.
  std::stringstream parts(value);
  std::string part;
  while (std::getline(parts, part, ',')) {
    char* end = nullptr;
    errno = 0;
    const double number = std::strtod(part.c_str(), &end);
    // A part counts as a number only when strtod consumed something and nothing but spaces or tabs
    // follows. So "1e39" is checked, but "1e39px" is not.
    const bool parsed = end != part.c_str() &&
                        part.find_first_not_of(" \t", end - part.c_str()) == std::string::npos;
    // ERANGE is also set when a result underflows towards 0, so only an infinite result counts as
    // overflow. Example: "1e400" gives infinity with ERANGE and is refused, while "1e-400" gives 0
    // with ERANGE and passes.
    const bool overflowed = errno == ERANGE && std::isinf(number);
    // A number such as 1e39 fits a double but exceeds FLT_MAX, so the second test refuses it.
    if (parsed && (overflowed || (std::isfinite(number) && std::fabs(number) > FLT_MAX))) {
      throw UsageError("--set " + setting + ": '" + part +
                       "' is beyond the range of a 32-bit float (about 3.4e38)");
    }
  }
}

// "WxH" into a width and a height.
std::pair<int32_t, int32_t> parseSize(const std::string& size, const std::string& option) {
  // Without an 'x', the height part is empty and fails as a side. Example: "640x480" gives 640 and
  // 480, while "640x", "500" and "640x480x2" are refused.
  const size_t x = size.find('x');
  return {parseSide(size.substr(0, x), size, option),
          parseSide(x == std::string::npos ? "" : size.substr(x + 1), size, option)};
}

// A frame number of --frames: digits only, below 2^31 (the frame index the effect is told).
int64_t parseFrameNumber(const std::string& digits, const std::string& range) {
  // Ten digits stay within what strtoll holds. The INT32_MAX bound keeps frame numbers within the
  // effect's 32-bit frame index, and the -1 marks text that is not digits.
  const bool allDigits = !digits.empty() && digits.size() <= 10 &&
                         digits.find_first_not_of("0123456789") == std::string::npos;
  const long long value = allDigits ? std::strtoll(digits.c_str(), nullptr, 10) : -1;
  if (value < 0 || value > INT32_MAX) {
    throw UsageError("--frames takes A:B, A: or :B with frame numbers from 0, not '" + range + "'");
  }
  return value;
}

// "A:B" (from frame A up to but not including B), "A:" or ":B".
void parseFrameRange(const std::string& range, CommandLine& line) {
  // Only the first colon splits, so in "5:10:2" the end "10:2" fails as digits. A lone ":" is
  // refused because it gives neither bound.
  const size_t colon = range.find(':');
  if (colon == std::string::npos || range == ":") {
    throw UsageError("--frames takes A:B, A: or :B with frame numbers from 0, not '" + range + "'");
  }
  const std::string first = range.substr(0, colon);
  const std::string end = range.substr(colon + 1);
  // An empty start means frame 0, and an empty end leaves endFrame unset, which runs to the clip's
  // end.
  line.firstFrame = first.empty() ? 0 : parseFrameNumber(first, range);
  if (!end.empty()) {
    line.endFrame = parseFrameNumber(end, range);
    // Example: "10:10" and "10:5" take no frame and are refused, while "10:11" takes frame 10
    // alone.
    if (*line.endFrame <= line.firstFrame) {
      throw UsageError("--frames " + range + " takes no frame: B must be above A");
    }
  }
}

// A percentage from 0 to 100.
double parsePercentage(const std::string& text, const std::string& option) {
  char* end = nullptr;
  // strtod also accepts forms such as "1e1" or " 5". The negated range test refuses NaN as well,
  // since NaN compares false with every bound.
  const double value = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !(value >= 0.0 && value <= 100.0)) {
    throw UsageError(option + " takes a percentage from 0 to 100, not '" + text + "'");
  }
  return value;
}

// Options that only some commands use are refused elsewhere, so that a mistyped command line
// does not quietly do less than asked.
void checkOptionsFit(const CommandLine& line, bool controlSizeGiven, bool soakCountsGiven) {
  const bool renders = line.command == "render" || line.command == "demo" || line.command == "soak";
  if (!line.comparison.empty() && !renders) {
    throw UsageError("--compare is an option of render, demo and soak");
  }
  if (line.keepDefaults && !renders) {
    throw UsageError("--keep-defaults is an option of render, demo and soak");
  }
  if (controlSizeGiven && !renders) {
    throw UsageError("--control-size is an option of render, demo and soak");
  }
  // test-clip takes --frame-size and --report-every as well, so both commands pass this check.
  if (soakCountsGiven && line.command != "soak" && line.command != "test-clip") {
    throw UsageError("--report-every and --frame-size are options of soak");
  }
  // asksForClipOptions looks at parsed values, so an explicit "--step 1" or "--frames 0:" counts
  // as not asking.
  if (asksForClipOptions(line) && line.command != "render") {
    throw UsageError("--step, --qc and --qc-fail are options of render");
  }
  // demo is not tested here, because parseCommandLine has already given it a default output by
  // this point.
  if (line.command == "test-clip" && line.output.empty()) {
    throw UsageError("test-clip needs -o CLIP.mkv");
  }
  if (!line.output.empty() && line.command == "soak") {
    throw UsageError("soak writes no pictures; -o is an option of render and demo");
  }
  if (!line.controlOutput.empty() && line.command != "render") {
    throw UsageError("--control is an option of render (demo always writes scope.png)");
  }
}

}  // namespace

// Clip options are recognised by values that differ from the defaults, not by whether they were
// typed. For soak and test-clip, --frames fills line.frames, not firstFrame or endFrame, so it
// does not count here.
bool asksForClipOptions(const CommandLine& line) {
  return line.firstFrame != 0 || line.endFrame || line.step != 1 || !line.qcReport.empty() ||
         line.qcFailAbove;
}

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  bool controlSizeGiven = false;
  bool soakCountsGiven = false;
  std::optional<std::string> framesText;
  // Options are matched first, and an unmatched argument starting with '-' is refused before it
  // could be taken as the command or the input.
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // --help replaces any command already read, and parsing goes on, so a later bare word is
    // refused as unexpected.
    if (argument == "--help" || argument == "-h") {
      line.command = "help";
    } else if (argument == "--trace") {
      line.trace = true;
    } else if (argument == "--verbose") {
      line.verbose = true;
    } else if (argument == "--float") {
      line.asFloat = true;
    } else if (argument == "--pad") {
      line.pad = true;
    } else if (argument == "--keep-defaults") {
      line.keepDefaults = true;
    } else if (argument == "-o" || isOption(argument, "--output")) {
      // The name passed is the form that was typed, so a missing-value message quotes that form.
      line.output = optionValue(arguments, i, argument == "-o" ? "-o" : "--output");
    } else if (isOption(argument, "--compare")) {
      line.comparison = optionValue(arguments, i, "--compare");
    } else if (isOption(argument, "--control-size")) {
      std::tie(line.controlWidth, line.controlHeight) =
          parseSize(optionValue(arguments, i, "--control-size"), "--control-size");
      controlSizeGiven = true;
    } else if (isOption(argument, "--frame-size")) {
      std::tie(line.frameWidth, line.frameHeight) =
          parseSize(optionValue(arguments, i, "--frame-size"), "--frame-size");
      soakCountsGiven = true;
    } else if (isOption(argument, "--frames")) {
      // Kept as text: its meaning depends on the command, which may come later in the list.
      framesText = optionValue(arguments, i, "--frames");
    } else if (isOption(argument, "--step")) {
      line.step = parseCount(optionValue(arguments, i, "--step"), "--step");
    } else if (isOption(argument, "--qc-fail")) {
      // The optional is set even for 0, so "--qc-fail 0" still counts as asking for the check.
      line.qcFailAbove = parsePercentage(optionValue(arguments, i, "--qc-fail"), "--qc-fail");
    } else if (isOption(argument, "--qc")) {
      line.qcReport = optionValue(arguments, i, "--qc");
    } else if (isOption(argument, "--report-every")) {
      line.reportEvery = parseCount(optionValue(arguments, i, "--report-every"), "--report-every");
      soakCountsGiven = true;
    } else if (isOption(argument, "--control")) {
      line.controlOutput = optionValue(arguments, i, "--control");
    } else if (isOption(argument, "--plugin")) {
      line.plugin = optionValue(arguments, i, "--plugin");
    } else if (isOption(argument, "--host-version")) {
      line.hostVersion = parseVersion(optionValue(arguments, i, "--host-version"));
    } else if (isOption(argument, "--host-id")) {
      line.hostIdentifier = optionValue(arguments, i, "--host-id");
    } else if (isOption(argument, "--set")) {
      // Example: "id=1.5" stores ("id", "1.5"). "id" or "=1" is refused, and only the first '='
      // splits, so "id=a=b" keeps "a=b" as the value.
      const std::string setting = optionValue(arguments, i, "--set");
      const size_t equals = setting.find('=');
      if (equals == std::string::npos || equals == 0) {
        throw UsageError("--set takes id=value, not '" + setting + "'");
      }
      checkNumbersFitAFloat(setting, setting.substr(equals + 1));
      // Settings keep the order and the repeats in which they were given.
      line.settings.emplace_back(setting.substr(0, equals), setting.substr(equals + 1));
    } else if (argument.rfind("-", 0) == 0) {
      throw UsageError("unknown option '" + argument + "'");
    } else if (line.command.empty()) {
      line.command = argument;
    } else if ((line.command == "render" || line.command == "soak") && line.input.empty()) {
      line.input = argument;
    } else {
      throw UsageError("unexpected argument '" + argument + "'");
    }
  }
  if (line.command.empty()) {
    throw UsageError("no command given");
  }
  bool known = false;
  for (const std::string& command : kCommands) {
    known = known || command == line.command;
  }
  if (!known) {
    throw UsageError("unknown command '" + line.command + "'");
  }
  // --frames is a count from 1 to a million for soak and test-clip, and a range for render;
  // line.frames keeps its default when the option is not given.
  if (framesText && (line.command == "soak" || line.command == "test-clip")) {
    line.frames = parseCount(*framesText, "--frames");
  } else if (framesText && line.command == "render") {
    parseFrameRange(*framesText, line);
  } else if (framesText) {
    throw UsageError("--frames is an option of render, soak and test-clip");
  }
  if (line.command == "render" && line.input.empty()) {
    throw UsageError("render needs an input picture or clip");
  }
  // render must produce something: an output, a control picture or QC figures, and a --qc-fail
  // threshold alone is enough.
  if (line.command == "render" && line.output.empty() && line.controlOutput.empty() &&
      line.qcReport.empty() && !line.qcFailAbove) {
    throw UsageError("render needs -o OUTPUT, --control SCOPE or --qc FILE");
  }
  // demo is given its default folder before the checks below run, so they see an output path for
  // it.
  if (line.command == "demo" && line.output.empty()) {
    line.output = std::filesystem::path("out") / "demo";
  }
  // Runs last, so it sees the default filled in above and the frame range already parsed.
  checkOptionsFit(line, controlSizeGiven, soakCountsGiven);
  return line;
}

// A raw string literal, so the layout and the %06d pattern come out exactly as written, with no
// escaping.
std::string usageText() {
  return R"(usage: vtpl-host COMMAND [options]

commands:
  info                      print the plug-in's information and its parameter panel
  render IN.png -o OUT.png  render one frame of the picture through the effect, with the
                            scope control attached, then draw the control; the effect is
                            told the picture is its layer first, as the editor does
  render CLIP -o OUT.mkv    every frame of a video clip (any file the system's decoders
                            read) through the effect: each frame rendered, then, with
                            --control, the control drawn for it; 8-bit clips give 8-bit
                            layers, deeper ones float layers, converted to RGB by the
                            clip's colour matrix and range;
                            OUT is a lossless clip (FFV1 in Matroska: .mkv) or a numbered
                            PNG sequence (out/%06d.png, numbered by frame); shows progress
                            on standard error; Ctrl-C stops after the current frame, keeps
                            what was written as a whole clip and exits with status 130
  demo [-o DIR]             the same for a built-in test frame (colour bars over a grey
                            ramp); writes test-frame.png, output.png (the rendered frame) and
                            scope.png (the control) into DIR (default out/demo), and prints
                            their paths
  soak [IN.png]             render frames of the picture (default: the demo's test frame)
                            on the render thread while the interface thread draws the
                            scope control, both at once as in the editor, with the picture
                            as comparison layer and the scope rendered into the layer
                            with guidelines and labels (blendType=Screen,
                            renderToLayerShowGuidelines, renderToLayerShowsAxisLabel)
                            unless --compare or --set say otherwise;
                            checks every output and control picture against the first and
                            prints frames per second and resident memory as it goes; exits
                            1 on an error or a picture that differs
  test-clip -o CLIP.mkv     write the built-in test clip: the demo's test frame fading up
                            from half its levels to 130 % (super-white in the later frames),
                            8-bit 4:2:0 Rec. 709 limited range, lossless, 25 frames a second
                            (--frames N, default 1000; --frame-size WxH, default 1280x720)
  help                      print this text

options:
  --plugin PATH        the effect module to load (default: plugins/scopes/Waveform.vtpl
                       beside vtpl-host)
  --set ID=VALUE       set a parameter as a user would, before the command runs; a choice
                       takes an item text or value, a bool true/false, a point "x,y",
                       a colour "r,g,b"; may be repeated
  --host-version N     the version the host reports (default 5600)
  --host-id TEXT       the identifier the host reports (default com.vantric.Vantric)
  --verbose            set the host's verbose flag
  --trace              log every message and callback, with arguments and results, to
                       standard error

render, demo and soak options:
  -o, --output PATH    render: the output picture (PNG, the input's bit depth), clip or
                       sequence; demo: the folder to write into (created when missing)
  --compare B.png      choose the picture as the comparison layer ("overlayLayer")
  --control SCOPE      render: also write the picture of the scope control (PNG, 8-bit);
                       for a clip, a clip or numbered sequence of it, frame by frame
  --control-size WxH   the scope control's size in pixels (default 500x300)
  --float              hold 8-bit pictures in float textures (16-bit ones always are)
  --pad                allocate textures with power-of-two storage
  --keep-defaults      keep the plug-in's defaults for the analysed rectangle (clipStartPos,
                       clipEndPos) and the scope's corners (scopePositionTL, scopePositionBR);
                       by default each of them not given with --set spans the whole picture

render options for clips:
  --frames A:B         only frames A up to but not including B, counted from 0 (A: to the
                       end, :B from the start)
  --step N             only every Nth frame of those (default 1); each shows for N frames
  --qc FILE            write each frame's luma minimum, maximum and average in IRE and the
                       shares of pixels below 0 and above 100 IRE, with a summary row for
                       the clip: CSV, or JSON when FILE ends in .json; luma is weighed in
                       the colour space the scope measures in ("colorSpace")
  --qc-fail PCT        exit with status 3 when any frame has more than PCT percent of its
                       pixels below 0 or above 100 IRE
Without -o, render writes only what --control and --qc ask for.

soak options:
  --frames N           how many frames to render (default 1000)
  --report-every K     print a progress line every K frames (default 100)
  --frame-size WxH     the size of the built-in test frame when no picture is given
                       (default 1280x720)

Render to layer: --set blendType=Screen (or another blend) draws the scope into the frame,
over the rectangle --set scopePositionTL=X,Y --set scopePositionBR=X,Y in frame pixels from
the frame's centre, x to the right and y up.
)";
}

}  // namespace vtpl::host
