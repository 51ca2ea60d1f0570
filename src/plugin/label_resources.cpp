/*
 * Chooses the instance's label font once, under the instance's recursive resource lock, and
 * returns label resources built from the instance's own parts, with the render and interface
 * threads each drawing into their own set of label targets.
 */
#include "plugin/label_resources.h"

#include <exception>

namespace plugin::Scopes {

LabelResources labelResourcesOf(ScopesEffectData& instance, bool verbose, bool interfaceThread) {
  const std::lock_guard<std::recursive_mutex> guard(instance.resourceLock);
  // The choice is marked as made before it is tried, so a missing font or a thrown exception is
  // not retried on later calls.
  if (!instance.labelFontChosen) {
    instance.labelFontChosen = true;
    try {
      const auto choice = chooseLabelFont(*vesk::project::FontCache::instance());
      if (choice) {
        instance.labelTextSettings = labelTextSettingsFor(choice->record);
        instance.hasLabelFont = true;
      }
    } catch (const std::exception&) {
      // No font catalogue on this machine: the scope goes without labels.
    }
  }
  std::optional<vesk::project::FontRecord> font;
  if (instance.hasLabelFont) {
    font = instance.labelTextSettings.record;
  }
  return {instance,
          instance.labelCache,
          instance.resourceLock,
          font,
          verbose,
          instance.labelFailureReported,
          interfaceThread ? instance.interfaceLabelTargets : instance.renderLabelTargets};
}

}  // namespace plugin::Scopes
