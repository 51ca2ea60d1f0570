/*
 * Runs render over a clip from start to finish. It checks the output paths, opens the reader, the
 * picture sinks, the report folder and the effect host, and fills ClipRenderOptions with the frame
 * range, the sinks, the optional control drawing, the luma weights, the callbacks and the stop
 * flag before handing them to renderClip. Afterwards it finishes the sinks, writes the QC report,
 * prints a timing summary and chooses the exit status. The SIGINT handler and the render loop
 * share only the atomic interruptRequested, which reaches the loop through options.stop.
 */
#include "clip_command.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "clip_reader.h"
#include "clip_render.h"
#include "effect_setup.h"
#include "file_names.h"
#include "luma_statistics.h"
#include "partial_file.h"
#include "picture_sink.h"
#include "progress_meter.h"
#include "qc_report.h"

extern "C" {
#include <libavutil/log.h>
}

namespace vtpl::host {
namespace {

// Set only by noteInterrupt and read by the render through options.stop. runRenderClip clears it
// before each render so that an earlier Ctrl-C cannot stop a new one.
std::atomic<bool> interruptRequested{false};

// Only stores to the atomic, which is all a signal handler can do here. C linkage matches what
// sigaction expects of sa_handler.
extern "C" void noteInterrupt(int) {
  interruptRequested.store(true);
}

// Ctrl-C asks the render to stop after the frame under way; a second one ends the process at
// once (the handler resets itself), as a user pressing it again expects.
void stopOnInterrupt() {
  struct sigaction action = {};
  action.sa_handler = noteInterrupt;
  // Reads and writes under way carry on (SA_RESTART): the render stops between frames.
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  // No other signal is blocked while the handler runs.
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
}

// Compares the file's first eight bytes with kSignature. A file that cannot be opened, or that is
// shorter than eight bytes, fails the read, so std::equal never runs and the answer is false.
bool hasPngSignature(const std::filesystem::path& path) {
  static const char kSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1A', '\n'};
  char start[8] = {};
  std::ifstream file(path, std::ios::binary);
  return file.read(start, sizeof start) && std::equal(start, start + 8, kSignature);
}

// A plain path ends in .png and is not matched by isNumberedPattern, so it names one picture
// rather than a sequence.
bool isPlainPngPath(const std::filesystem::path& path) {
  return hasExtension(path, ".png") && !isNumberedPattern(path);
}

// Asks the terminal on stderr, where the progress display goes. When stderr is not a terminal, or
// when it reports zero columns, the width is 80.
int terminalWidth() {
  winsize size = {};
  return ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
}

// Refuses to write over the clip being read, and two outputs into one file.
void checkOutputsApart(const CommandLine& line) {
  // All three outputs are optional, and an empty path is skipped both as the outer and as the
  // inner entry.
  const std::filesystem::path outputs[] = {line.output, line.controlOutput, line.qcReport};
  for (size_t i = 0; i < std::size(outputs); ++i) {
    std::error_code error;
    if (outputs[i].empty()) {
      continue;
    }
    // With an error_code, equivalent gives false when the output does not exist yet, so a new
    // output file never trips this check.
    if (std::filesystem::equivalent(outputs[i], line.input, error)) {
      throw UsageError("'" + outputs[i].string() +
                       "' is the clip being read; choose another output");
    }
    // The outputs may not exist yet, so they are compared as normalised absolute paths rather than
    // as files: "a/../out.mp4" and "out.mp4" clash. Two different paths to one file through a link
    // do not.
    for (size_t j = i + 1; j < std::size(outputs); ++j) {
      if (!outputs[j].empty() && std::filesystem::absolute(outputs[i]).lexically_normal() ==
                                     std::filesystem::absolute(outputs[j]).lexically_normal()) {
        throw UsageError("'" + outputs[i].string() + "' is named for two outputs");
      }
    }
  }
}

// Rounds to a whole percent, and a zero total gives "0 %" rather than a division by zero. For
// example, 1.2 s of 4.8 s gives "25 %".
std::string percentOf(double part, double whole) {
  std::ostringstream text;
  text << std::lround(whole > 0 ? 100.0 * part / whole : 0.0) << " %";
  return text.str();
}

// Builds one line with one decimal for seconds and frames per second, then writes it to stderr in
// a single insertion. Each stage is shown as a share of the total time.
void printSummary(const ClipRenderResult& result) {
  const StageSeconds& seconds = result.seconds;
  std::ostringstream text;
  text.setf(std::ios::fixed);
  text.precision(1);
  text << "vtpl-host: " << result.frames << " frames in " << result.totalSeconds << " s ("
       << (result.totalSeconds > 0 ? result.frames / result.totalSeconds : 0.0)
       << " frames/s): decoding " << percentOf(seconds.decoding, result.totalSeconds)
       << ", rendering " << percentOf(seconds.rendering, result.totalSeconds) << ", control "
       << percentOf(seconds.control, result.totalSeconds) << ", encoding "
       << percentOf(seconds.encoding, result.totalSeconds) << ", luma figures "
       << percentOf(seconds.measuring, result.totalSeconds) << '\n';
  std::cerr << text.str();
}

}  // namespace

bool rendersAsClip(const CommandLine& line) {
  const bool pictureOutputs = (line.output.empty() || isPlainPngPath(line.output)) &&
                              (line.controlOutput.empty() || isPlainPngPath(line.controlOutput));
  return line.output.empty() || !pictureOutputs || asksForClipOptions(line) ||
         !hasPngSignature(line.input);
}

int runRenderClip(const CommandLine& line, const PluginModule& module) {
  // The codecs' notes and warnings would break into the progress display; errors still show.
  av_log_set_level(AV_LOG_ERROR);
  // Runs before anything is opened or created, so clashing paths fail without leaving files
  // behind.
  checkOutputsApart(line);
  ClipReader reader(line.input);
  const ClipInfo& info = reader.info();
  // Both sinks get the clip's time base, frame rate and colour tags, so the outputs keep the
  // input's timing.
  SinkTiming timing;
  timing.timeBase = info.timeBase;
  timing.frameRate = info.frameRate;
  timing.primaries = info.primaries;
  timing.transfer = info.transfer;
  // Every output is checked before the first frame renders.
  const std::unique_ptr<PictureSink> output =
      line.output.empty() ? nullptr : openPictureSink(line.output, timing);
  const std::unique_ptr<PictureSink> control =
      line.controlOutput.empty() ? nullptr : openPictureSink(line.controlOutput, timing);

  // The figures are written after the last frame: their folder is made before the first.
  if (!line.qcReport.empty()) {
    createParentFolders(line.qcReport);
  }
  // The effect is opened at the clip's own frame size.
  const std::unique_ptr<EffectHost> host = openForLayer(line, module, info.width, info.height);
  ClipRenderOptions options;
  options.range = {line.firstFrame, line.endFrame, line.step};
  options.asFloat = line.asFloat;
  options.output = output.get();
  options.controlOutput = control.get();
  // The control is attached, and options.control set, only when a control output was asked for.
  // Otherwise the render draws no control at all.
  if (control) {
    host->attachControl();
    ControlOptions controlOptions;
    controlOptions.width = line.controlWidth;
    controlOptions.height = line.controlHeight;
    options.control = controlOptions;
  }
  // Luma is weighed as the scope weighs it.
  int32_t colourSpace = 709;
  host->parameters().readInt("colorSpace", colourSpace);
  // Luma figures are measured only when a report or a --qc-fail threshold needs them; otherwise
  // options.luma stays unset.
  const bool measures = !line.qcReport.empty() || line.qcFailAbove;
  if (measures) {
    options.luma = lumaWeightsOf(colourSpace);
  }
  // The note appears only for a non-RGB clip whose matrix name differs from the name of the
  // scope's colour space.
  options.started = [&](const ColourReading& colour) {
    std::cerr << "vtpl-host: " << line.input.string() << ": " << info.width << " x " << info.height
              << ", " << info.codec << ", " << colour.describe() << '\n';
    if (!colour.rgb && colour.matrix != colourSpaceName(colourSpace)) {
      std::cerr << "vtpl-host: note: the clip's colour matrix is " << colour.matrix
                << (colour.matrixGuessed ? " (guessed)" : "") << ", the scope measures in "
                << colourSpaceName(colourSpace)
                << "; --set colorSpace=... chooses the scope's colour space\n";
    }
  };
  // The meter draws interactively only when stderr is a terminal. Its total is the number of
  // frames the range selects within the clip's frame count.
  ProgressMeter meter(std::cerr, isatty(STDERR_FILENO) != 0,
                      options.range.countWithin(info.frameCount), {}, terminalWidth());
  options.progress = [&](int64_t done) { meter.update(done); };
  interruptRequested.store(false);
  options.stop = &interruptRequested;
  // The handler is installed after the flag is cleared, so no earlier interrupt survives into this
  // render.
  stopOnInterrupt();

  ClipRenderResult result;
  try {
    result = renderClip(*host, reader, options);
  } catch (...) {
    meter.finish();
    throw;
  }
  meter.finish();
  // With no frame rendered, the sinks are not finished and no report is written.
  if (result.frames == 0 && result.interrupted) {
    std::cerr << "vtpl-host: interrupted before the first frame: nothing written\n";
    return kExitInterrupted;
  }
  // Not interrupted, yet no frame rendered: the range selected none of the frames the reader
  // found.
  if (result.frames == 0) {
    throw ClipError("'" + line.input.string() + "' has " + std::to_string(reader.framesRead()) +
                    " frames: none of them to render");
  }
  // The control is detached before the sinks are finished.
  if (control) {
    host->detachControl();
  }
  for (PictureSink* sink : {output.get(), control.get()}) {
    if (sink != nullptr) {
      sink->finish();
    }
  }
  if (!line.qcReport.empty()) {
    QcReportHeader header;
    header.clip = line.input.string();
    header.colourSpace = colourSpace;
    header.failAbovePercent = line.qcFailAbove;
    writeQcReport(line.qcReport, header, result.luma);
  }
  printSummary(result);
  warnAboutUnknownIds(*host);
  // An interrupted render still has its sinks finished and its report written above. The --qc-fail
  // check is skipped and the exit status is 130.
  if (result.interrupted) {
    std::cerr << "vtpl-host: interrupted: " << result.frames
              << " frames rendered; the outputs hold them\n";
    return kExitInterrupted;
  }
  // framesAbove counts the frames whose out-of-range share exceeds the threshold. Any such frame
  // gives exit status 3.
  const int64_t over = line.qcFailAbove ? framesAbove(result.luma, *line.qcFailAbove) : 0;
  if (over > 0) {
    std::cerr << "vtpl-host: " << over << " of " << result.luma.size() << " frames have more than "
              << *line.qcFailAbove << " % of their pixels below 0 or above 100 IRE\n";
    return kExitLevelsOutOfRange;
  }
  return 0;
}

}  // namespace vtpl::host
