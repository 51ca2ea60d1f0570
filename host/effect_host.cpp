/*
 * Drives one effect instance through the plug-in's Notify entry. open sends the life-cycle
 * messages in order, and expectHandled turns any answer other than handled into a HostError.
 * deliver sends each message with its own copy of the host record, on the interface GL thread for
 * control drawing, on the render thread otherwise, or inline without GL. Only the create and
 * destroy messages copy the instance and shared-data slots back into the record. Layers, lent
 * textures and callback counts sit behind the bookkeeping mutex, and the parameter store behind
 * the panel mutex. Textures lent to the effect are tracked with the thread that made them and
 * deleted by reclaimTexturesOf after each render or control drawing.
 */
#include "effect_host.h"

#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "host_callbacks.h"
#include "host_error.h"
#include "layer_textures.h"

namespace vtpl::host {

namespace {

constexpr char kParentLayerName[] = "Effect_Parent_Layer";
// The identifier of the frames this host renders, and the all-zero form of a render without one.
constexpr char kRenderIdentifier[] = "5c0e1f2a-3b4c-4d5e-8f60-718293a4b5c6";
constexpr char kNoIdentifier[] = "00000000-0000-0000-0000-000000000000";
// The controlId of every drawControl request.
constexpr char kControlId[] = "waveformControl";

// A column-major orthographic projection mapping x in 0..width and y in 0..height to -1..1, with z
// negated. For width 1280 the x scale is 2/1280 and the offset is -1, so x = 1280 lands on 1.
std::array<float, 16> orthographic(float width, float height) {
  return {2.0f / width, 0, 0, 0, 0, 2.0f / height, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
}

// The editor's panel for a control: an 8-bit picture of the control's size as the colour
// target of the interface thread's framebuffer, cleared to transparent black, with the viewport
// covering it. Whatever the effect leaves there is the control's picture.
HostTexture attachControlTarget(GLuint framebuffer, const HostControlRecord& control) {
  // The target is 8-bit and of exact size (no float, no padding), so readLayer can read it back at
  // the control's dimensions.
  HostTexture target = allocateLayerTexture(static_cast<uint32_t>(control.width),
                                            static_cast<uint32_t>(control.height), false, false);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.name, 0);
  glViewport(0, 0, control.width, control.height);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  return target;
}

// Leaves the interface framebuffer with no colour attachment, so the deleted target does not stay
// bound to it.
void detachControlTarget(GLuint framebuffer) {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
}

}  // namespace

EffectHost::EffectHost(const PluginModule& module, HostSettings settings, std::ostream* trace)
    : module_(module), settings_(std::move(settings)), trace_(trace) {
  record_.verbose = settings_.verbose ? 1 : 0;
  // The callback table is filled in before any message is sent.
  installCallbacks(record_);
  if (settings_.gl) {
    renderThread_ = std::make_unique<GlThread>("render");
    // The interface thread is built from the render thread, giving the shared contexts the
    // settings describe.
    interfaceThread_ = std::make_unique<GlThread>("interface", renderThread_.get());
  }
}

EffectHost::~EffectHost() {
  // close sends each destroy message only while its slot is non-null. The slots are refreshed from
  // the effect's copy after each destroy, so whether a second close sends anything depends on the
  // effect clearing them.
  close();
}

void EffectHost::open() {
  try {
    expectHandled(kMessageCreateSharedData, send(kMessageCreateSharedData), "create shared data");
    expectHandled(kMessageCreateInstance, send(kMessageCreateInstance), "create its instance");
    // A handled create that leaves the instance slot null still counts as a failure.
    if (record_.instance == nullptr) {
      throw HostError("the effect did not create its instance");
    }
    expectHandled(kMessageDeclareParameters, send(kMessageDeclareParameters),
                  "declare its parameters");
    // Every parameter group the effect begins during the declarations must be closed by their end.
    if (store_.openGroupCount() != 0) {
      throw HostError("the effect left " + std::to_string(store_.openGroupCount()) +
                      " parameter group(s) open");
    }
    if (settings_.announceInitialValues) {
      // The ids are copied out before any message is sent. The effect's reactions run callbacks
      // that may touch the store, so the loop must not walk store_.parameters() while they run.
      std::vector<std::string> ids;
      for (const Parameter& parameter : store_.parameters()) {
        ids.push_back(parameter.declaration.id);
      }
      for (const std::string& id : ids) {
        expectHandled(kMessageParameterChanged, changeParameter(id), "react to '" + id + "'");
      }
    }
    if (settings_.gl) {
      expectHandled(kMessageSetUp, send(kMessageSetUp), "set up its GL programs");
    }
  } catch (...) {
    // Any failure, including a HostError from expectHandled, tears down whatever was created
    // before it is rethrown.
    close();
    throw;
  }
}

void EffectHost::close() noexcept {
  if (record_.instance != nullptr) {
    send(kMessageDestroyInstance);
  }
  if (record_.sharedData != nullptr) {
    send(kMessageDestroySharedData);
  }
}

int32_t EffectHost::send(int32_t message) {
  return deliver(message, "");
}

int32_t EffectHost::deliver(int32_t message, const std::string& detail, void* messageRecord,
                            HostChangedParameter* changed) {
  // The render and the interface thread may be inside Notify at once, each with its own message
  // record, so each message gets its own copy of the record. Only the messages that create and
  // destroy the instance and the shared data write the record's slots, and those never overlap
  // another message.
  HostEffectRecord call = record_;
  // Null arguments keep the record's own message record and changed-parameter record; send passes
  // neither.
  if (messageRecord != nullptr) {
    call.messageRecord = messageRecord;
  }
  if (changed != nullptr) {
    call.changed = changed;
  }
  trace_.messageSent(message, detail);
  int32_t result = 0;
  const auto notify = [&] { result = module_.notifyEntry()(this, &call, message); };
  // Only kMessageDrawControl goes to the interface thread, and every other message goes to the
  // render thread. Without GL both pointers are null and Notify runs on the caller's thread.
  GlThread* thread = message == kMessageDrawControl ? interfaceThread_.get() : renderThread_.get();
  if (thread != nullptr) {
    thread->run([&] {
      // Effects draw into whatever framebuffer the host has bound.
      glBindFramebuffer(GL_FRAMEBUFFER, thread->framebuffer());
      notify();
    });
  } else {
    notify();
  }
  if (message == kMessageCreateInstance || message == kMessageDestroyInstance ||
      message == kMessageCreateSharedData || message == kMessageDestroySharedData) {
    record_.instance = call.instance;
    record_.sharedData = call.sharedData;
  }
  trace_.messageAnswered(message, result);
  return result;
}

int32_t EffectHost::changeParameter(const std::string& id) {
  return sendNamingParameter(kMessageParameterChanged, id);
}

int32_t EffectHost::editParameter(const std::string& id, int32_t message) {
  return sendNamingParameter(message, id);
}

int32_t EffectHost::sendNamingParameter(int32_t message, const std::string& id) {
  HostChangedParameter changed{};
  // changed.id points into `id`, which lives until deliver returns, so the effect must not keep
  // the pointer past the message.
  changed.id = id.c_str();
  return deliver(message, inQuotes(id), nullptr, &changed);
}

int32_t EffectHost::changeParentLayer(int32_t width, int32_t height) {
  // The layer stays in layers_ for the host's life, so the handle the effect receives in the
  // reference stays valid after the message; findLayer(const void*) maps it back.
  auto layer = std::make_unique<HostLayer>();
  layer->info.frameCount = 1;
  layer->info.width = width;
  layer->info.height = height;
  HostLayerReference reference{};
  reference.layer = layer.get();
  {
    const std::lock_guard<std::mutex> guard(bookkeeping_);
    layers_.push_back(std::move(layer));
  }
  HostChangedParameter changed{};
  changed.id = kParentLayerName;
  return deliver(kMessageParameterChanged, inQuotes(kParentLayerName), &reference, &changed);
}

HostLayer* EffectHost::setComparisonLayer(const Image& picture, bool asFloat) {
  constexpr char kOverlayLayer[] = "overlayLayer";
  HostLayer* chosen = nullptr;
  std::unique_lock<std::mutex> guard(bookkeeping_);
  if (picture.rgba.empty()) {
    // An empty picture only forgets the choice; layers made earlier stay in layers_.
    chosenLayers_.erase(kOverlayLayer);
  } else {
    auto layer = std::make_unique<HostLayer>();
    layer->info.frameCount = 1;
    layer->info.width = picture.width;
    layer->info.height = picture.height;
    char identifier[40];
    // The identifier ends in the layer's position in layers_, padded to 12 digits, so no two
    // layers share one. With 3 layers already made, it ends in 000000000003. The 36 characters
    // plus the terminator fit in 40.
    std::snprintf(identifier, sizeof identifier, "c0a1b2c3-0000-4000-8000-%012zu", layers_.size());
    layer->identifier = identifier;
    layer->picture = picture;
    // 16-bit pictures always get float storage, the same rule renderFrame uses.
    layer->asFloat = asFloat || picture.bitDepth == 16;
    chosen = layer.get();
    chosenLayers_[kOverlayLayer] = chosen;
    layers_.push_back(std::move(layer));
  }
  // The lock is released before notifying, because the effect's reaction runs callbacks, and
  // enterCallback takes bookkeeping_ again; a std::mutex cannot be taken twice by one thread.
  guard.unlock();
  expectHandled(kMessageParameterChanged, changeParameter(kOverlayLayer), "react to the layer");
  return chosen;
}

const HostLayer* EffectHost::chosenLayer(const std::string& id) const {
  const std::lock_guard<std::mutex> guard(bookkeeping_);
  const auto found = chosenLayers_.find(id);
  return found != chosenLayers_.end() ? found->second : nullptr;
}

const HostLayer* EffectHost::findLayer(const std::string& identifier) const {
  const std::lock_guard<std::mutex> guard(bookkeeping_);
  for (const auto& layer : layers_) {
    // An empty identifier matches nothing, not even a layer whose identifier was never set, as
    // with parent layers.
    if (!identifier.empty() && layer->identifier == identifier) {
      return layer.get();
    }
  }
  return nullptr;
}

HostTexture EffectHost::fetchLayer(const HostLayer& layer, int32_t frameIndex) {
  // A layer without pixels, or a frame index outside 0..frameCount-1, gets no texture (name 0). A
  // single-frame layer uploads only for index 0.
  if (layer.picture.rgba.empty() || frameIndex < 0 || frameIndex >= layer.info.frameCount) {
    return HostTexture{};
  }
  // The upload happens on the calling thread, and lend records that thread as owner, so
  // reclaimTexturesOf deletes the texture on the same context.
  return lend(uploadLayer(layer.picture, layer.asFloat, settings_.padTextures));
}

void EffectHost::setValueFromText(const std::string& id, const std::string& text) {
  {
    // The panel lock covers only the store change. It is released before the messages because the
    // callbacks take it to read the panel.
    const std::lock_guard<std::mutex> guard(panel_);
    store_.setFromText(id, text);
  }
  // The change is reported before the edit.
  expectHandled(kMessageParameterChanged, changeParameter(id), "react to '" + id + "'");
  expectHandled(kMessageParameterEdited, editParameter(id), "take the edit of '" + id + "'");
}

Image EffectHost::renderFrame(const Image& layer, bool asFloat, const FrameOptions& options) {
  if (renderThread_ == nullptr) {
    throw HostError("rendering needs a host with GL");
  }
  const bool floatStorage = asFloat || layer.bitDepth == 16;
  {
    // The copy is made outside the lock. fetchOwnLayer takes its own shared reference under the
    // lock, so a later render replacing ownLayer_ does not free a picture still being uploaded.
    auto picture = std::make_shared<const Image>(layer);
    const std::lock_guard<std::mutex> guard(bookkeeping_);
    ownLayer_ = std::move(picture);
    ownFrameIndex_ = options.frameIndex;
    ownLayerIsFloat_ = floatStorage;
  }
  HostTexture source{};
  HostTexture destination{};
  // The uploads happen on the render thread's context, the same thread that delivers
  // kMessageRender.
  renderThread_->run([&] {
    // A picture the GL cannot hold in one texture is refused before anything is allocated: an
    // allocation past the GL's limit fails, and the frame would come out empty.
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (layer.width > largest || layer.height > largest) {
      throw HostError("a picture of " + std::to_string(layer.width) + " x " +
                      std::to_string(layer.height) + " is larger than this GL's largest texture (" +
                      std::to_string(largest) + " pixels a side)");
    }
    source = uploadLayer(layer, floatStorage, settings_.padTextures);
    // The destination takes the source texture's size (padded when padTextures is set), not the
    // picture's.
    destination =
        allocateLayerTexture(source.width, source.height, floatStorage, settings_.padTextures);
  });
  // The projection and the frame size follow the picture, not the possibly padded texture.
  const std::array<float, 16> projection =
      orthographic(static_cast<float>(layer.width), static_cast<float>(layer.height));
  const std::array<float, 16> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  HostRenderRecord frame{};
  frame.identifier = options.noIdentifier ? kNoIdentifier : kRenderIdentifier;
  frame.frameIndex = options.frameIndex;
  frame.unwatched = options.unwatched ? 1 : 0;
  frame.source = &source;
  frame.destination = &destination;
  frame.textureScale = 1.0f;
  frame.renderScaleX = frame.renderScaleY = 1.0f;
  frame.projection = projection.data();
  frame.modelView = identity.data();
  frame.frameWidth = layer.width;
  frame.frameHeight = layer.height;
  // The result is checked only after read-back and clean-up. A failed render therefore still
  // deletes both textures and any left lent on the render thread.
  const int32_t result = deliver(kMessageRender, "", &frame);

  Image output;
  renderThread_->run([&] {
    // The output is read back at the input picture's bit depth.
    output = readLayer(destination, layer.bitDepth);
    deleteLayerTexture(source);
    deleteLayerTexture(destination);
    reclaimTexturesOf(renderThread_.get());
  });
  expectHandled(kMessageRender, result, "render the frame");
  return output;
}

int32_t EffectHost::drawControl(const ControlOptions& options) {
  HostControlRecord control{};
  control.identifier = options.noIdentifier ? kNoIdentifier : kRenderIdentifier;
  control.controlId = kControlId;
  control.width = options.width;
  control.height = options.height;
  control.labelScaleX = control.labelScaleY = options.labelScale;
  control.backgroundRed = options.background[0];
  control.backgroundGreen = options.background[1];
  control.backgroundBlue = options.background[2];
  control.frameIndex = options.frameIndex;
  control.frameCount = options.frameCount;
  control.force = options.force ? 1 : 0;

  GlThread* thread = interfaceThread_.get();
  // Without GL, or with a width or height of zero or less, the message is still sent, but nothing
  // is attached and no picture is read.
  const bool drawsPicture = thread != nullptr && options.width > 0 && options.height > 0;
  // Cleared before each drawing, so a drawing that yields no picture does not leave the previous
  // one behind.
  controlPicture_ = Image{};
  HostTexture target{};
  if (drawsPicture) {
    thread->run([&] { target = attachControlTarget(thread->framebuffer(), control); });
  }
  // finish runs on both the normal and the throwing path, so the target is always read, detached
  // and deleted and the interface thread's lent textures are always reclaimed.
  const auto finish = [&] {
    if (drawsPicture) {
      thread->run([&] {
        controlPicture_ = readLayer(target, 8);
        detachControlTarget(thread->framebuffer());
        deleteLayerTexture(target);
        reclaimTexturesOf(thread);
      });
    }
  };
  int32_t result = 0;
  try {
    result = deliver(kMessageDrawControl, "", &control);
  } catch (...) {
    finish();
    throw;
  }
  finish();
  return result;
}

HostTexture EffectHost::allocateWorkingTexture(uint32_t width, uint32_t height, bool asFloat) {
  return lend(allocateLayerTexture(width, height, asFloat, settings_.padTextures));
}

HostTexture EffectHost::fetchOwnLayer(int32_t frameIndex) {
  std::shared_ptr<const Image> picture;
  bool asFloat = false;
  {
    const std::lock_guard<std::mutex> guard(bookkeeping_);
    // Only the frame index last rendered has a picture; any other index gets name 0.
    if (frameIndex == ownFrameIndex_) {
      picture = ownLayer_;
      asFloat = ownLayerIsFloat_;
    }
  }
  if (picture == nullptr || picture->rgba.empty()) {
    return HostTexture{};
  }
  return lend(uploadLayer(*picture, asFloat, settings_.padTextures));
}

HostTexture EffectHost::lend(HostTexture texture) {
  const std::lock_guard<std::mutex> guard(bookkeeping_);
  // The owner is the calling thread, which is what reclaimTexturesOf matches on.
  lentTextures_.push_back({texture, GlThread::current()});
  return texture;
}

bool EffectHost::releaseWorkingTexture(uint32_t name) {
  HostTexture released{};
  {
    const std::lock_guard<std::mutex> guard(bookkeeping_);
    const auto found =
        std::find_if(lentTextures_.begin(), lentTextures_.end(),
                     [name](const LentTexture& lent) { return lent.texture.name == name; });
    if (found == lentTextures_.end()) {
      // A name that was never lent, or was already released or reclaimed, returns false and
      // deletes nothing.
      return false;
    }
    released = found->texture;
    lentTextures_.erase(found);
  }
  // Deleted outside the lock, on the calling thread's context.
  deleteLayerTexture(released);
  return true;
}

void EffectHost::reclaimTexturesOf(const GlThread* owner) {
  std::vector<HostTexture> reclaimed;
  {
    const std::lock_guard<std::mutex> guard(bookkeeping_);
    for (auto lent = lentTextures_.begin(); lent != lentTextures_.end();) {
      if (lent->owner == owner) {
        reclaimed.push_back(lent->texture);
        lent = lentTextures_.erase(lent);
      } else {
        ++lent;
      }
    }
    // Reclaimed textures stay counted in texturesNotHandedBack after they are deleted.
    texturesReclaimed_ += reclaimed.size();
  }
  for (HostTexture& texture : reclaimed) {
    deleteLayerTexture(texture);
  }
}

size_t EffectHost::texturesNotHandedBack() const {
  const std::lock_guard<std::mutex> guard(bookkeeping_);
  return texturesReclaimed_ + lentTextures_.size();
}

void EffectHost::expectHandled(int32_t message, int32_t result, const std::string& what) {
  if (result != kResultHandled) {
    // The text carries the message number and the raw answer, for example "the effect failed to
    // render the frame (Notify N returned M)".
    throw HostError("the effect failed to " + what + " (Notify " + std::to_string(message) +
                    " returned " + std::to_string(result) + ")");
  }
}

int EffectHost::callbackCount() const {
  const std::lock_guard<std::mutex> guard(bookkeeping_);
  return callbackCount_;
}

int EffectHost::callbackCount(const std::string& name) const {
  const std::lock_guard<std::mutex> guard(bookkeeping_);
  const auto found = callbacksByName_.find(name);
  return found != callbacksByName_.end() ? found->second : 0;
}

void EffectHost::enterCallback(std::string_view name) {
  {
    const std::lock_guard<std::mutex> guard(bookkeeping_);
    ++callbackCount_;
    ++callbacksByName_[std::string(name)];
  }
  // Counting comes first, so the callback that throws is still counted.
  if (name != faults_.throwInCallback) {
    return;
  }
  if (faults_.throwNonStandard) {
    throw 42;
  }
  throw std::runtime_error("host fault injected in " + std::string(name));
}

int32_t EffectHost::declareParameter(ParameterDeclaration declaration) {
  // declarationsSeen_ counts every declaration, refused or not, so rejectDeclaration 2 refuses
  // only the second. Because the count reaches 1 on the first call, a setting of 0 never matches.
  if (++declarationsSeen_ == faults_.rejectDeclaration) {
    return kDeclarationRefused;
  }
  const std::lock_guard<std::mutex> guard(panel_);
  return store_.declare(std::move(declaration));
}

void EffectHost::noteUnknownId(const char* id) {
  const std::lock_guard<std::mutex> guard(bookkeeping_);
  // A null id is recorded as the text "(null)".
  unknownIds_.push_back(id != nullptr ? id : "(null)");
}

std::vector<std::string> EffectHost::unknownParameterIds() const {
  const std::lock_guard<std::mutex> guard(bookkeeping_);
  return unknownIds_;
}

// Matches by object address, which is the handle the effect gets in a layer reference.
const HostLayer* EffectHost::findLayer(const void* handle) const {
  const std::lock_guard<std::mutex> guard(bookkeeping_);
  for (const auto& layer : layers_) {
    if (layer.get() == handle) {
      return layer.get();
    }
  }
  return nullptr;
}

}  // namespace vtpl::host
