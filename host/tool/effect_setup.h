// How the tool opens the effect for a picture or a clip, as the editor does when the effect is
// applied to a layer of that size and its panel is open.
#ifndef VTPL_HOST_TOOL_EFFECT_SETUP_H
#define VTPL_HOST_TOOL_EFFECT_SETUP_H

#include <memory>

#include "command_line.h"
#include "effect_host.h"
#include "plugin_module.h"

namespace vtpl::host {

HostSettings settingsFrom(const CommandLine& line);

// Prints the parameter ids the effect asked for that its panel does not have, if any.
void warnAboutUnknownIds(const EffectHost& host);

// Whether the user gave this parameter with --set.
bool isSet(const CommandLine& line, const std::string& id);

// An opened host with GL for a layer of this size: the effect hears of its parent layer first
// (it follows the layer's colour space), then the analysed rectangle and the scope's corners are
// set to span the picture (unless --keep-defaults or --set say otherwise), then the user's
// --set values arrive, and the comparison layer is chosen.
std::unique_ptr<EffectHost> openForLayer(const CommandLine& line, const PluginModule& module,
                                         int width, int height);

}  // namespace vtpl::host

#endif  // VTPL_HOST_TOOL_EFFECT_SETUP_H
