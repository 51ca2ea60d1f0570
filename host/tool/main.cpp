// vtpl-host: loads an effect module the way the editor does and runs one command with it.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "clip_command.h"
#include "command_line.h"
#include "demo_clip.h"
#include "effect_host.h"
#include "effect_setup.h"
#include "image.h"
#include "panel_printer.h"
#include "plugin_module.h"
#include "soak.h"
#include "test_frame.h"
#include "utf16_text.h"

namespace {

using namespace vtpl::host;

// On any failure of read_symlink, tool is empty and the result becomes the relative path
// plugins/scopes/Waveform.vtpl, resolved against the current folder.
std::filesystem::path defaultPluginPath() {
  std::error_code error;
  const std::filesystem::path tool = std::filesystem::read_symlink("/proc/self/exe", error);
  return tool.parent_path() / "plugins" / "scopes" / "Waveform.vtpl";
}

// The host is opened without a layer size, without GL and without the spanning points. The --set
// values are applied before printing, so the panel shows them.
int runInfo(const CommandLine& line, const PluginModule& module) {
  const PluginInformation information = module.information();
  EffectHost host(module, settingsFrom(line), line.trace ? &std::cerr : nullptr);
  host.open();
  for (const auto& [id, value] : line.settings) {
    host.setValueFromText(id, value);
  }
  printInformation(std::cout, information);
  std::cout << "\nParameters (" << host.parameters().parameters().size() << "), as host "
            << toUtf8(host.settings().identifier) << ' ' << host.settings().version
            << " shows them:\n";
  printPanel(std::cout, host.parameters());
  warnAboutUnknownIds(host);
  return 0;
}

// The size of the demo's test frame: the frame the point parameters' defaults span.
constexpr int kDemoWidth = 1280;
constexpr int kDemoHeight = 720;

// The effect's output picture and the control's drawing of the same frame.
struct RenderedFrame {
  Image output;
  Image control;
};

// Renders one frame of `layer` as the editor does with the effect's panel open: the scope
// control is attached while the frame renders and drawn on the interface thread afterwards.
RenderedFrame renderWithControl(const CommandLine& line, const PluginModule& module,
                                const Image& layer) {
  // Attach comes before the render and drawing comes after it, so the control sees the frame just
  // rendered. controlPicture is read only once drawControl has run.
  const std::unique_ptr<EffectHost> opened = openForLayer(line, module, layer.width, layer.height);
  EffectHost& host = *opened;
  host.attachControl();
  RenderedFrame frame;
  frame.output = host.renderFrame(layer, line.asFloat);
  ControlOptions control;
  control.width = line.controlWidth;
  control.height = line.controlHeight;
  host.drawControl(control);
  frame.control = host.controlPicture();
  host.detachControl();
  // Warns after both the render and the drawing, so ids asked for in either are listed.
  warnAboutUnknownIds(host);
  return frame;
}

// Only a PNG picture into PNG pictures gets here. The control picture is written only when a
// control output is named.
int runRender(const CommandLine& line, const PluginModule& module) {
  if (rendersAsClip(line)) {
    return runRenderClip(line, module);
  }
  const RenderedFrame frame = renderWithControl(line, module, readPng(line.input));
  writePng(line.output, frame.output);
  if (!line.controlOutput.empty()) {
    writePng(line.controlOutput, frame.control);
  }
  return 0;
}

// The output is treated as a folder and created with any missing parents. Each of the three
// pictures is written into it and its path printed on stdout.
int runDemo(const CommandLine& line, const PluginModule& module) {
  const Image testFrame = colourBarTestFrame(kDemoWidth, kDemoHeight);
  const RenderedFrame frame = renderWithControl(line, module, testFrame);
  std::filesystem::create_directories(line.output);
  const std::pair<const char*, const Image*> pictures[] = {
      {"test-frame.png", &testFrame}, {"output.png", &frame.output}, {"scope.png", &frame.control}};
  for (const auto& [name, picture] : pictures) {
    const std::filesystem::path path = line.output / name;
    writePng(path, *picture);
    std::cout << path.string() << '\n';
  }
  return 0;
}

// Divides by 1024 squared and shows one decimal: 1572864 bytes give "1.5 MiB".
std::string mebibytes(size_t bytes) {
  std::ostringstream text;
  text.setf(std::ios::fixed);
  text.precision(1);
  text << bytes / (1024.0 * 1024.0) << " MiB";
  return text.str();
}

// Both threads at once for many frames; a progress line every so many frames, a summary at the
// end, and exit status 1 when anything went wrong.
int runSoak(const CommandLine& line, const PluginModule& module) {
  // Without an input, the test frame is built at --width by --height.
  const Image picture = line.input.empty() ? colourBarTestFrame(line.frameWidth, line.frameHeight)
                                           : readPng(line.input);
  CommandLine soakLine = line;
  // Both threads draw the whole scope, labels included, unless told otherwise.
  for (const auto& [id, value] : {std::pair<std::string, std::string>{"blendType", "Screen"},
                                  {"renderToLayerShowsAxisLabel", "true"},
                                  {"renderToLayerShowGuidelines", "true"}}) {
    if (!isSet(line, id)) {
      // A default is inserted only for ids the user did not set, so the user's own value stays the
      // only one for that id.
      soakLine.settings.insert(soakLine.settings.begin(), {id, value});
    }
  }
  // The comparison is kept out of openForLayer and set below, after attachControl, so that its
  // returned layer can be given the soak's frame count.
  soakLine.comparison.clear();
  const std::unique_ptr<EffectHost> host =
      openForLayer(soakLine, module, picture.width, picture.height);
  host->attachControl();
  // The comparison layer is a clip as long as the soak, of the same picture in every frame.
  HostLayer* comparison = host->setComparisonLayer(
      line.comparison.empty() ? picture : readPng(line.comparison), line.asFloat);
  // Gives the comparison clip as many frames as the soak renders.
  comparison->info.frameCount = line.frames;
  SoakOptions options;
  options.frames = line.frames;
  options.reportEvery = line.reportEvery;
  options.asFloat = line.asFloat;
  options.control.width = line.controlWidth;
  options.control.height = line.controlHeight;
  std::cout << "soak: " << options.frames << " frames of " << picture.width << " x "
            << picture.height << ", control " << line.controlWidth << " x " << line.controlHeight
            << ", resident " << mebibytes(residentBytes()) << " at the start\n";
  const SoakResult result = runSoak(*host, picture, options, [](const SoakProgress& progress) {
    std::cout.setf(std::ios::fixed);
    std::cout.precision(1);
    std::cout << "frame " << progress.frames << ": " << progress.framesPerSecond << " frames/s, "
              << progress.drawingsPerSecond << " control drawings/s, " << progress.controlDrawings
              << " drawings (" << progress.overlappingDrawings << " during a render), resident "
              << mebibytes(progress.residentBytes);
    // A sanitizer's allocator tells nothing of its heap.
    if (progress.heapBytes > 0) {
      std::cout << ", heap in use " << mebibytes(progress.heapBytes);
    }
    // endl flushes each progress line as soon as it is written.
    std::cout << std::endl;
  });
  host->detachControl();
  std::cout << "differing outputs: " << result.differingFrames
            << ", differing control pictures: " << result.differingDrawings << '\n';
  if (!result.failure.empty()) {
    std::cerr << "vtpl-host: soak stopped: " << result.failure << '\n';
  }
  // A failure is printed, but the status comes from result.clean() alone.
  return result.clean() ? 0 : 1;
}

}  // namespace

// Exit status 2 follows a usage error, with the usage text; 1 follows any other exception;
// otherwise the command's own status is returned. help and test-clip run without loading a module.
int main(int argc, char** argv) {
  try {
    const CommandLine line = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (line.command == "help") {
      std::cout << usageText();
      return 0;
    }
    if (line.command == "test-clip") {
      writeDemoClip(line.output, line.frameWidth, line.frameHeight, line.frames);
      std::cout << line.output.string() << '\n';
      return 0;
    }
    const PluginModule module(line.plugin.empty() ? defaultPluginPath() : line.plugin);
    if (line.command == "render") {
      return runRender(line, module);
    }
    if (line.command == "soak") {
      return runSoak(line, module);
    }

    // Any command not matched above runs as info.
    return line.command == "demo" ? runDemo(line, module) : runInfo(line, module);
  } catch (const UsageError& error) {
    std::cerr << "vtpl-host: " << error.what() << "\n\n" << usageText();
    return 2;
  } catch (const std::exception& error) {
    std::cerr << "vtpl-host: " << error.what() << '\n';
    return 1;
  }
}
