// The scope rendered into the layer: drawn into a working texture of the size the two corner
// points span, then composited over the render's output with one of the blend modes.
#ifndef WAVEFORM_SCOPE_RENDER_TO_LAYER_H
#define WAVEFORM_SCOPE_RENDER_TO_LAYER_H

#include <array>
#include <cstdint>
#include <optional>

#include "gl/effect_data.h"
#include "host_access/host_calls.h"
#include "scope/label_drawing.h"
#include "scope/scope_settings.h"
#include "scope/waveform_result.h"
#include "vtpl/host_interface.h"

namespace plugin::Scopes {

// Where the scope goes in the frame, in frame pixels with the origin at the lower-left corner.
struct ScopePlacement {
  float left, bottom, right, top;
  float width, height;                   // the exact size of the area
  uint32_t textureWidth, textureHeight;  // the area rounded up: the working texture's size
  bool mirrorX;                          // the top-left point lies right of the bottom-right one
  bool mirrorY;                          // the bottom-right point lies above the top-left one
};

// What of the scope is drawn: the part of the area inside the frame, and the piece of the scope
// drawing that covers it, which is all the working texture holds. An area larger than the GL can
// draw whole is drawn at a smaller scale and stretched over the area when blended.
struct ScopeWindow {
  float left, bottom, right, top;     // the visible part of the area, in frame pixels
  float scale;                        // drawing pixels per frame pixel, at most 1
  float drawingWidth, drawingHeight;  // the whole scope as drawn: the area times the scale
  uint32_t x, y;                      // the drawing's first column and row the texture holds
  uint32_t width, height;             // the working texture's size
};

// The area between the two corner points, given relative to the frame's centre; none when it is
// less than 16 pixels wide or high.
std::optional<ScopePlacement> placeScope(const FramePoint& topLeft, const FramePoint& bottomRight,
                                         float frameWidth, float frameHeight);

// The window of the placement that a frame of this size shows, with the scope drawn no larger than
// `largestSide` pixels a side; none when no part of the area lies inside the frame.
std::optional<ScopeWindow> scopeWindow(const ScopePlacement& placement, float frameWidth,
                                       float frameHeight, float largestSide);

// Texture coordinates (u0, v0, u1, v1) across the window's visible part: of the layer, within its
// allocation, and of the working texture holding the window's piece of the scope, reversed along a
// mirrored axis.
std::array<float, 4> layerRectangle(const ScopeWindow& window, const vtpl::HostTexture& layer);
std::array<float, 4> scopeRectangle(const ScopePlacement& placement, const ScopeWindow& window,
                                    const vtpl::HostTexture& scope);

// Draws the scope into the render's output over the area the settings place it in, composited
// with their blend mode over the render's source layer, through a working texture the host
// lends for the pass. Expects the output attached to the bound framebuffer and leaves it so.
// Throws PluginException when the host's working texture cannot be drawn into.
void renderToLayer(const Plugin::host::HostCalls& host, Plugin::gl::EffectData& programs,
                   const ScopeWaveforms& waveforms, const vtpl::HostRenderRecord& frame,
                   const RenderToLayerSettings& settings, const CompositionSettings& composition,
                   LabelResources* labels = nullptr);

}  // namespace plugin::Scopes

#endif  // WAVEFORM_SCOPE_RENDER_TO_LAYER_H
