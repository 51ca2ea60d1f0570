// The state of one effect instance: its GL programs (through the EffectData base), the pool of
// stencil buffers, the label style and the cache of rendered labels.
#ifndef WAVEFORM_PLUGIN_SCOPES_EFFECT_DATA_H
#define WAVEFORM_PLUGIN_SCOPES_EFFECT_DATA_H

#include <atomic>
#include <mutex>

#include "gl/effect_data.h"
#include "gl/resource_types.h"
#include "scope/label_drawing.h"
#include "scope/label_layout.h"
#include "scope/label_text_settings.h"

namespace plugin::Scopes {

// Members are destroyed in reverse order: label cache, text settings, lock, stencil pool, the
// interface thread's drawing programs, then the EffectData base with its programs.
class ScopesEffectData : public Plugin::gl::EffectData {
 public:
  bool instancedDrawing = false;  // set once GL is set up: one instanced draw per analysis pass
  // The interface thread's own "guideline", "copyWaveform" and "fillWaveformBackground": program
  // objects are shared by the two threads' contexts and uniforms are program state, so the
  // control and the scope rendered into the layer, drawn at the same time with one set, would
  // each draw with the other's uniforms. The render thread draws with the instance's own.
  Plugin::gl::EffectData interfacePrograms;
  Plugin::gl::StencilBufferList stencilPool;
  // Guards the stencil pool, texture creation and the label cache; both host threads use them.
  std::recursive_mutex resourceLock;
  LabelTextSettings labelTextSettings;
  bool labelFontChosen = false;  // the label font is chosen once, under the resource lock
  bool hasLabelFont = false;
  std::atomic<bool> labelFailureReported{false};
  LabelLayoutCache labelCache;
  // Each thread's label field, so that unchanged labels are only composited again.
  LabelTargets renderLabelTargets;
  LabelTargets interfaceLabelTargets;
};

}  // namespace plugin::Scopes

#endif  // WAVEFORM_PLUGIN_SCOPES_EFFECT_DATA_H
