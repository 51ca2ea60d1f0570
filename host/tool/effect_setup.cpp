/*
 * Turns the parsed command line into HostSettings and an opened, GL-enabled EffectHost for a layer
 * of a given size. Parameter values arrive as text, first the picture-spanning points and then the
 * user's --set values in their given order. isSet and warnAboutUnknownIds also serve the tool's
 * other commands.
 */
#include "effect_setup.h"

#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "image.h"
#include "utf16_text.h"

namespace vtpl::host {
namespace {

// Uses the stream's default formatting, so whole numbers print without decimals: -640 and 360 give
// "-640,360", and half of 1921 gives "960.5".
std::string pointText(double x, double y) {
  std::ostringstream text;
  text << x << ',' << y;
  return text.str();
}

// The editor's user drags the analysed rectangle and the scope's corners over the frame; the
// tool's user gets them spanning the whole picture, except those given with --set, unless
// --keep-defaults asks for the plug-in's own defaults.
std::vector<std::pair<std::string, std::string>> pictureSpanningPoints(const CommandLine& line,
                                                                       int width, int height) {
  if (line.keepDefaults) {
    return {};
  }
  // The points are centred on the picture. For the scope's corners, the top-left takes +halfHeight
  // and the bottom-right takes -halfHeight. For 1280 x 720, clipStartPos is "-640,-360" and
  // scopePositionTL is "-640,360".
  const double halfWidth = width / 2.0;
  const double halfHeight = height / 2.0;
  const std::pair<std::string, std::string> spanning[] = {
      {"clipStartPos", pointText(-halfWidth, -halfHeight)},
      {"clipEndPos", pointText(halfWidth, halfHeight)},
      {"scopePositionTL", pointText(-halfWidth, halfHeight)},
      {"scopePositionBR", pointText(halfWidth, -halfHeight)}};
  std::vector<std::pair<std::string, std::string>> points;
  for (const auto& point : spanning) {
    // Any point the user gave with --set is dropped here, so the user's value is the only one
    // applied.
    if (!isSet(line, point.first)) {
      points.push_back(point);
    }
  }
  return points;
}

}  // namespace

// Version and identifier override the HostSettings defaults only when given on the command line.
// The identifier is converted to UTF-16.
HostSettings settingsFrom(const CommandLine& line) {
  HostSettings settings;
  if (line.hostVersion) {
    settings.version = *line.hostVersion;
  }
  if (line.hostIdentifier) {
    settings.identifier = toUtf16(*line.hostIdentifier);
  }
  settings.verbose = line.verbose;
  return settings;
}

void warnAboutUnknownIds(const EffectHost& host) {
  if (host.unknownParameterIds().empty()) {
    return;
  }
  std::cerr << "vtpl-host: warning: the effect used parameter ids the panel does not have:";
  for (const std::string& id : host.unknownParameterIds()) {
    std::cerr << ' ' << id;
  }
  std::cerr << '\n';
}

// Looks for an exact match of the id through a linear search of the --set pairs.
bool isSet(const CommandLine& line, const std::string& id) {
  return std::any_of(line.settings.begin(), line.settings.end(),
                     [&](const auto& setting) { return setting.first == id; });
}

std::unique_ptr<EffectHost> openForLayer(const CommandLine& line, const PluginModule& module,
                                         int width, int height) {
  HostSettings settings = settingsFrom(line);
  settings.gl = true;
  settings.padTextures = line.pad;
  // Tracing goes to stderr only with --trace; a null stream turns it off.
  auto host = std::make_unique<EffectHost>(module, settings, line.trace ? &std::cerr : nullptr);
  host->open();
  // The warning does not stop the run; the values below are still applied.
  if (host->changeParentLayer(width, height) != vtpl::kResultHandled) {
    std::cerr << "vtpl-host: warning: the effect did not take the picture as its parent layer\n";
  }
  for (const auto& [id, value] : pictureSpanningPoints(line, width, height)) {
    host->setValueFromText(id, value);
  }
  for (const auto& [id, value] : line.settings) {
    host->setValueFromText(id, value);
  }
  if (!line.comparison.empty()) {
    // The comparison picture is read from a PNG and is passed the same float choice as the frames.
    host->setComparisonLayer(readPng(line.comparison), line.asFloat);
  }
  return host;
}

}  // namespace vtpl::host
