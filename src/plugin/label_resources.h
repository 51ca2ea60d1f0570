// What the scope's labels are drawn with, taken from the effect instance: its text programs,
// label cache and lock, and the label font, chosen the first time labels are drawn.
#ifndef WAVEFORM_PLUGIN_LABEL_RESOURCES_H
#define WAVEFORM_PLUGIN_LABEL_RESOURCES_H

#include "plugin/scopes_effect_data.h"
#include "scope/label_drawing.h"

namespace plugin::Scopes {

// The instance's label resources; no font when the machine has no usable label font or no font
// catalogue at all (the scope is then drawn without labels).
LabelResources labelResourcesOf(ScopesEffectData& instance, bool verbose, bool interfaceThread);

}  // namespace plugin::Scopes

#endif  // WAVEFORM_PLUGIN_LABEL_RESOURCES_H
