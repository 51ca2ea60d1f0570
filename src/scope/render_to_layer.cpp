#include "scope/render_to_layer.h"

#include <algorithm>
#include <cmath>

#include "gl/draw_checks.h"
#include "gl/pass_state_guard.h"
#include "gl/texture_units.h"
#include "host_access/plugin_exception.h"
#include "host_access/working_texture.h"
#include "scope/blend_shader.h"
#include "scope/scope_composition.h"

namespace plugin::Scopes {
namespace {

using Plugin::host::HostCalls;

constexpr float kSmallestSide = 16.0f;

// The scope as the render-to-layer parameters ask for it: no black panel, labels in the render
// thread's text state, everything at the window's scale.
ScopeDrawing layerScopeDrawing(const RenderToLayerSettings& settings,
                               const CompositionSettings& composition, const ScopeWindow& window) {
  ScopeDrawing drawing;
  drawing.composition = composition;
  const auto& [red, green, blue] = settings.backgroundColour;
  drawing.background = {red, green, blue, settings.backgroundAlpha};
  drawing.showGuidelines = settings.showGuidelines;
  drawing.showColourBars = settings.showColourBars;
  const float labelScale = settings.labelScale * window.scale;
  drawing.labels = {settings.showAxisLabels, labelScale, labelScale, false};
  drawing.width = window.drawingWidth;
  drawing.height = window.drawingHeight;
  return drawing;
}

// The first and the last drawing pixel (fractional) of the visible span [low, high] of an area
// [areaLow, areaHigh], counted from the scope's own start: the area's far edge when mirrored.
std::array<float, 2> drawingSpan(float low, float high, float areaLow, float areaHigh,
                                 bool mirrored, float scale) {
  if (mirrored) {
    return {(areaHigh - high) * scale, (areaHigh - low) * scale};
  }
  return {(low - areaLow) * scale, (high - areaLow) * scale};
}

}  // namespace

std::optional<ScopePlacement> placeScope(const FramePoint& topLeft, const FramePoint& bottomRight,
                                         float frameWidth, float frameHeight) {
  const float tlX = topLeft[0] + 0.5f * frameWidth;
  const float tlY = topLeft[1] + 0.5f * frameHeight;
  const float brX = bottomRight[0] + 0.5f * frameWidth;
  const float brY = bottomRight[1] + 0.5f * frameHeight;
  ScopePlacement placement{};
  placement.width = std::fabs(brX - tlX);
  placement.height = std::fabs(brY - tlY);
  const float textureWidth = std::ceil(placement.width);
  const float textureHeight = std::ceil(placement.height);
  // Also refuses areas no texture could hold, and NaN corners.
  constexpr float kLargestSide = 65536.0f;
  if (!(textureWidth >= kSmallestSide && textureHeight >= kSmallestSide &&
        textureWidth <= kLargestSide && textureHeight <= kLargestSide)) {
    return std::nullopt;
  }
  placement.textureWidth = static_cast<uint32_t>(textureWidth);
  placement.textureHeight = static_cast<uint32_t>(textureHeight);
  placement.left = std::min(tlX, brX);
  placement.right = std::max(tlX, brX);
  placement.bottom = std::min(tlY, brY);
  placement.top = std::max(tlY, brY);
  placement.mirrorX = tlX > brX;
  placement.mirrorY = brY > tlY;
  return placement;
}

// Only what the frame shows is drawn, so the working texture is never larger than the frame (plus
// a pixel of rounding) whatever the area: an area far beyond the frame costs no more than one
// inside it. An area wider or higher than the GL can draw in one piece is drawn scaled down as a
// whole, so that the frame shows the part of the scope it would have shown at full size, only
// stretched.
std::optional<ScopeWindow> scopeWindow(const ScopePlacement& placement, float frameWidth,
                                       float frameHeight, float largestSide) {
  ScopeWindow window{};
  window.left = std::max(placement.left, 0.0f);
  window.bottom = std::max(placement.bottom, 0.0f);
  window.right = std::min(placement.right, frameWidth);
  window.top = std::min(placement.top, frameHeight);
  if (!(window.left < window.right && window.bottom < window.top && largestSide >= 1.0f)) {
    return std::nullopt;
  }
  window.scale = std::min({1.0f, largestSide / static_cast<float>(placement.textureWidth),
                           largestSide / static_cast<float>(placement.textureHeight)});
  window.drawingWidth = placement.width * window.scale;
  window.drawingHeight = placement.height * window.scale;
  const auto [x0, x1] = drawingSpan(window.left, window.right, placement.left, placement.right,
                                    placement.mirrorX, window.scale);
  const auto [y0, y1] = drawingSpan(window.bottom, window.top, placement.bottom, placement.top,
                                    placement.mirrorY, window.scale);
  window.x = static_cast<uint32_t>(std::floor(x0));
  window.y = static_cast<uint32_t>(std::floor(y0));
  window.width = std::max(static_cast<uint32_t>(std::ceil(x1)), window.x + 1) - window.x;
  window.height = std::max(static_cast<uint32_t>(std::ceil(y1)), window.y + 1) - window.y;
  return window;
}

std::array<float, 4> layerRectangle(const ScopeWindow& window, const vtpl::HostTexture& layer) {
  const float width = static_cast<float>(std::max(layer.allocatedWidth, 1u));
  const float height = static_cast<float>(std::max(layer.allocatedHeight, 1u));
  return {window.left / width * layer.factor1, window.bottom / height * layer.factor2,
          window.right / width * layer.factor1, window.top / height * layer.factor2};
}

std::array<float, 4> scopeRectangle(const ScopePlacement& placement, const ScopeWindow& window,
                                    const vtpl::HostTexture& scope) {
  // Drawing pixels to texture coordinates: uMax spans the window's width.
  const float perColumn = scope.uMax / static_cast<float>(window.width);
  const float perRow = scope.vMax / static_cast<float>(window.height);
  // The window's first column lies at the area's left edge, or at its right edge when mirrored.
  const auto [x0, x1] = drawingSpan(window.left, window.right, placement.left, placement.right,
                                    placement.mirrorX, window.scale);
  const auto [y0, y1] = drawingSpan(window.bottom, window.top, placement.bottom, placement.top,
                                    placement.mirrorY, window.scale);
  std::array<float, 4> rectangle = {(x0 - window.x) * perColumn, (y0 - window.y) * perRow,
                                    (x1 - window.x) * perColumn, (y1 - window.y) * perRow};
  if (placement.mirrorX) {
    std::swap(rectangle[0], rectangle[2]);
  }
  if (placement.mirrorY) {
    std::swap(rectangle[1], rectangle[3]);
  }
  return rectangle;
}

void renderToLayer(const HostCalls& host, Plugin::gl::EffectData& programs,
                   const ScopeWaveforms& waveforms, const vtpl::HostRenderRecord& frame,
                   const RenderToLayerSettings& settings, const CompositionSettings& composition,
                   LabelResources* labels) {
  if (frame.source == nullptr || frame.destination == nullptr || frame.projection == nullptr ||
      frame.modelView == nullptr) {
    return;
  }
  const std::optional<ScopePlacement> placement =
      placeScope(settings.topLeft, settings.bottomRight, static_cast<float>(frame.frameWidth),
                 static_cast<float>(frame.frameHeight));
  if (!placement) {
    return;
  }
  const std::optional<ScopeWindow> window = scopeWindow(
      *placement, static_cast<float>(frame.frameWidth), static_cast<float>(frame.frameHeight),
      static_cast<float>(Plugin::gl::largestDrawableSide()));
  if (!window) {
    return;  // the area lies wholly outside the frame
  }
  const Plugin::gl::PassStateGuard stateGuard;
  Plugin::host::LayerHandle scope =
      Plugin::host::acquireWorkingTexture(host, window->width, window->height, false, false);
  // Without a texture to draw the scope into, the blend would paint the area black (the sample of
  // a texture without storage) or the frame would go out without the scope it was asked for: a
  // failed render, not a handled one.
  if (!Plugin::gl::holdsStorage(scope.texture())) {
    throw Plugin::host::PluginException(Plugin::host::kPluginErrorText);
  }
  Plugin::gl::attachTexture(scope.texture(), 0, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D);
  Plugin::gl::requireCompleteFramebuffer();
  // The whole drawing's viewport, shifted so that the texture holds the window's piece of it. The
  // drawing is no larger than the GL's largest viewport, and GL accepts origins down to twice that
  // far below zero.
  glViewport(-static_cast<GLint>(window->x), -static_cast<GLint>(window->y),
             static_cast<GLsizei>(std::ceil(window->drawingWidth)),
             static_cast<GLsizei>(std::ceil(window->drawingHeight)));
  ScopeDrawing drawing = layerScopeDrawing(settings, composition, *window);
  drawing.labelResources = labels;
  drawScope(host, programs, waveforms, drawing);

  Plugin::gl::attachTexture(*frame.destination, 0, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D);
  BlendPass pass;
  pass.layerTexture = frame.source->name;
  pass.scopeTexture = scope.texture().name;
  pass.mode = settings.blend;
  pass.quad = {window->left, window->bottom, window->right, window->top};
  pass.layerRect = layerRectangle(*window, *frame.source);
  pass.scopeRect = scopeRectangle(*placement, *window, scope.texture());
  pass.projection = frame.projection;
  pass.modelView = frame.modelView;
  drawBlendPass(host, programs, pass);

  glFlush();
  Plugin::gl::unbindTextureUnit(GL_TEXTURE1, GL_TEXTURE_2D, false);
  glActiveTexture(GL_TEXTURE0);
  scope.release();
}

}  // namespace plugin::Scopes
