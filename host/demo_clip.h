// The demo's built-in clip: the test frame fading up from half its levels to 130 % of them, so
// that its later frames carry super-white a quality check should find.
#ifndef VTPL_HOST_DEMO_CLIP_H
#define VTPL_HOST_DEMO_CLIP_H

#include <filesystem>

namespace vtpl::host {

// Writes `frames` frames of the fade at 25 frames a second as a lossless clip (FFV1 in the
// container the extension names, .mkv): 8-bit 4:2:0, Rec. 709, limited range. Throws ClipError.
void writeDemoClip(const std::filesystem::path& path, int width, int height, int frames);

}  // namespace vtpl::host

#endif  // VTPL_HOST_DEMO_CLIP_H
