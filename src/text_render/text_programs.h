// The three programs of the GPU text passes, one set per thread context: the band and fill
// program, the block quad program and the composite program, each named by the thread's prefix
// followed by its suffix ("RenderThreadTextRender", "UIThreadTextDistFieldToText", ...).
#ifndef WAVEFORM_TEXT_RENDER_TEXT_PROGRAMS_H
#define WAVEFORM_TEXT_RENDER_TEXT_PROGRAMS_H

#include <string>

#include "gl/effect_data.h"

namespace Plugin::gl {

inline constexpr char kRenderThreadPrefix[] = "RenderThread";
inline constexpr char kUIThreadPrefix[] = "UIThread";
inline constexpr char kTextRenderSuffix[] = "TextRender";
inline constexpr char kTextQuadRenderSuffix[] = "TextQuadRender";
inline constexpr char kTextDistFieldToTextSuffix[] = "TextDistFieldToText";

// Uniforms of the text programs besides the projection and model-view matrices.
inline constexpr char kDistanceModeUniform[] = "distanceMode";
inline constexpr char kFillColourUniform[] = "fillColour";
inline constexpr char kTextColourUniform[] = "textColour";
inline constexpr char kOutlineUniform[] = "outline";
inline constexpr char kFadeRangeUniform[] = "fadeRange";

// Builds whichever of the prefix's three programs the registry lacks; a failure throws
// QvGLSLexception.
void createTextPrograms(EffectData& programs, const std::string& prefix, bool echo);

}  // namespace Plugin::gl

#endif  // WAVEFORM_TEXT_RENDER_TEXT_PROGRAMS_H
