// `vtpl-host render` for video clips: every frame of a clip through the effect, into a clip or a
// numbered PNG sequence, with a progress display, luma figures and a clean stop on Ctrl-C.
#ifndef VTPL_HOST_TOOL_CLIP_COMMAND_H
#define VTPL_HOST_TOOL_CLIP_COMMAND_H

#include "command_line.h"
#include "plugin_module.h"

namespace vtpl::host {

// The exit status of a render stopped by Ctrl-C (128 + SIGINT), and of a clip with more pixels
// out of range than --qc-fail allows.
constexpr int kExitInterrupted = 130;
constexpr int kExitLevelsOutOfRange = 3;

// Whether render reads its input as a clip: anything but a PNG picture rendered into PNG
// pictures without the options only clips have.
bool rendersAsClip(const CommandLine& line);

int runRenderClip(const CommandLine& line, const PluginModule& module);

}  // namespace vtpl::host

#endif  // VTPL_HOST_TOOL_CLIP_COMMAND_H
