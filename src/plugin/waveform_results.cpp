/*
 * Creates waveform textures and passes them from the render to their readers. acquireTexture
 * creates a texture under the instance's resource lock. storeResult places a fence and publishes
 * into one slot of the shared data under its lock. takePublishedWaveforms copies both slots out
 * under that lock and waits on their fences.
 */
#include "plugin/waveform_results.h"

#include <cstring>

#include "plugin/scopes_effect_data.h"
#include "vtpl/host_interface.h"

namespace plugin::Scopes {

bool isNoIdentifier(const char* identifier) {
  static constexpr char kNoIdentifier[] = "00000000-0000-0000-0000-000000000000";
  // A null identifier counts as none; otherwise only the first kIdentifierChars characters are
  // compared.
  return identifier == nullptr ||
         std::memcmp(identifier, kNoIdentifier, vtpl::kIdentifierChars) == 0;
}

std::shared_ptr<Plugin::gl::Texture> acquireTexture(ScopesEffectData& instance, uint32_t width,
                                                    uint32_t height, uint32_t internalFormat,
                                                    float scale) {
  const std::lock_guard<std::recursive_mutex> guard(instance.resourceLock);
  auto texture = Plugin::gl::Texture::create();
  texture->define(width, height, internalFormat, scale);
  return texture;
}

AnalysisResources analysisResources(ScopesEffectData& instance) {
  return {instance, instance.stencilPool, instance.resourceLock, instance.instancedDrawing};
}

void storeResult(ScopesSharedData& shared, WaveformResult ScopesSharedData::*slot,
                 std::shared_ptr<Plugin::gl::Texture> texture, int32_t width, int32_t height) {
  const std::lock_guard<std::mutex> guard(shared.lock);
  // A null texture clears the slot, and no fence is placed for it.
  if (texture != nullptr) {
    texture->placeFence();
  }
  shared.*slot = WaveformResult{std::move(texture), width, height};
}

ScopeWaveforms takePublishedWaveforms(ScopesSharedData* shared) {
  ScopeWaveforms waveforms;
  if (shared == nullptr) {
    return waveforms;
  }
  const std::lock_guard<std::mutex> guard(shared->lock);
  waveforms.primary = shared->primary;
  waveforms.comparison = shared->comparison;
  for (const WaveformResult* result : {&waveforms.primary, &waveforms.comparison}) {
    if (result->texture != nullptr) {
      // The wait makes the work fenced by storeResult finish before the caller draws with the
      // copies.
      result->texture->waitForFence();
    }
  }
  return waveforms;
}

}  // namespace plugin::Scopes
