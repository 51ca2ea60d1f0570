// A host that answers nonsense or throws gets a result code, never a crash: 5, or 1 where the
// effect can leave the broken part out and draws what that absence gives. Every texture it lent
// goes back, and the next frame comes out as from a host that never failed.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host_error.h"
#include "waveform_module.h"

namespace waveform_test {
namespace {

using vtpl::host::EffectHost;
using vtpl::host::HostFaults;
using vtpl::host::Image;

enum class Message { kSetUp, kRender, kControl, kParentLayer };

// Everything on: the scope blended into the frame, a comparison layer of two frames, the control
// attached.
std::unique_ptr<EffectHost> sceneHost() {
  auto host = openHost(glSettings());
  host->parameters().writeInt("blendType", 4);  // Screen
  host->parameters().setFromText("scopePositionTL", "-16, 8");
  host->parameters().setFromText("scopePositionBR", "16, -8");
  host->setComparisonLayer(greyPicture(32, 16, 0.25f))->info.frameCount = 2;
  host->attachControl();
  return host;
}

int32_t render(EffectHost& host, int32_t frameIndex, Image& output) {
  try {
    output = host.renderFrame(greyPicture(32, 16), false, {false, false, frameIndex});
    return 1;
  } catch (const vtpl::host::HostError& error) {  // "... (Notify 10 returned 5)"
    const std::string text = error.what();
    return std::stoi(text.substr(text.find("returned ") + 9));
  }
}

struct Outcome {
  int32_t result = 0;
  Image picture;           // the output frame or the control's picture
  int calls = 0;           // of the callback told to throw
  long notHandedBack = 0;  // textures lent and not handed back
  long buffersKept = 0;    // buffers created and not handed back
};

// The message under test, sent while `faults` hold; the control drawing analyses frame 0 itself
// after a render of frame 1.
Outcome sendWith(EffectHost& host, Message message, const HostFaults& faults) {
  Outcome outcome;
  if (message == Message::kControl) {
    render(host, 1, outcome.picture);
  }
  const auto buffers = [&host] {
    return host.callbackCount("createBuffer") - host.callbackCount("releaseBuffer");
  };
  const long lent = static_cast<long>(host.texturesNotHandedBack());
  const long kept = buffers();
  const int calls = host.callbackCount(faults.throwInCallback);
  host.faults() = faults;
  if (message == Message::kSetUp) {
    outcome.result = host.send(vtpl::kMessageSetUp);
  } else if (message == Message::kRender) {
    outcome.result = render(host, 0, outcome.picture);
  } else if (message == Message::kControl) {
    outcome.result = host.drawControl({0, 2, true});
    outcome.picture = host.controlPicture();
  } else {
    outcome.result = host.changeParentLayer(1920, 1080);
  }
  host.faults() = HostFaults{};
  outcome.calls = host.callbackCount(faults.throwInCallback) - calls;
  outcome.notHandedBack = static_cast<long>(host.texturesNotHandedBack()) - lent;
  outcome.buffersKept = buffers() - kept;
  return outcome;
}

// The next frame without faults: the output and the control showing it.
std::pair<Image, Image> nextFrame(EffectHost& host) {
  std::pair<Image, Image> pictures;
  EXPECT_EQ(render(host, 0, pictures.first), 1);
  EXPECT_EQ(host.drawControl({}), 1);
  pictures.second = host.controlPicture();
  return pictures;
}

// Checks what the message lent and the frame after it. A refused texture stays lent; a failed
// createBuffer made nothing to hand back, and a message that could go on handed back the rest.
Outcome checkMessage(EffectHost& host, Message message, const HostFaults& faults) {
  static const std::pair<Image, Image> reference = nextFrame(*sceneHost());
  const Outcome outcome = sendWith(host, message, faults);
  const std::string& failing = faults.throwInCallback;
  EXPECT_EQ(outcome.notHandedBack, failing == "releaseLayer" ? outcome.calls : 0);
  const bool noBuffer = faults.noBuffer || (failing == "createBuffer" && outcome.calls > 0);
  EXPECT_EQ(outcome.buffersKept, noBuffer ? 1 : 0);
  const auto [output, control] = nextFrame(host);
  EXPECT_TRUE(output.rgba == reference.first.rgba) << "the next output differs";
  EXPECT_TRUE(control.rgba == reference.second.rgba) << "the next control differs";
  return outcome;
}

HostFaults fault(void (*set)(HostFaults&)) {
  HostFaults faults;
  set(faults);
  return faults;
}

TEST(HostileHost, NonsenseAnswersFailCleanlyOrAreLeftOut) {
  const auto spoil = [](void (*spoilLayer)(vtpl::HostTexture&)) {
    HostFaults faults;
    faults.spoilFetchedLayer = spoilLayer;
    return faults;
  };
  const HostFaults noSize = spoil([](vtpl::HostTexture& t) { t.width = t.height = 0; });
  const HostFaults huge = spoil([](vtpl::HostTexture& t) { t.width = t.height = 0x7FFFFFFF; });
  const HostFaults noFormat = spoil([](vtpl::HostTexture& t) { t.format = 0; });
  HostFaults infoHeight0, infoHuge;
  infoHeight0.spoilLayerInfo = [](vtpl::HostLayerInfo& info) { info.height = 0; };
  infoHuge.spoilLayerInfo = [](vtpl::HostLayerInfo& info) { info.width = info.height = 1 << 30; };
  const HostFaults noBuffer = fault([](HostFaults& f) { f.noBuffer = true; });
  const HostFaults noVertexArray = fault([](HostFaults& f) { f.noVertexArray = true; });
  // What the effect must draw instead when it answers 1: what a host without the layers gives.
  const HostFaults unfetched = fault([](HostFaults& f) { f.failFetchLayer = true; });
  const HostFaults noLayers = fault([](HostFaults& f) { f.failFetchLayer = f.noOwnLayer = true; });
  const struct {
    const char* what;
    Message message;
    HostFaults faults;
    int32_t result;
    std::optional<HostFaults> sameAs;
  } rows[] = {
      {"no buffer", Message::kRender, noBuffer, 5, {}},
      {"no buffer", Message::kControl, noBuffer, 5, {}},
      {"no vertex array", Message::kRender, noVertexArray, 5, {}},
      {"no vertex array", Message::kControl, noVertexArray, 5, {}},
      {"no texture", Message::kRender, fault([](HostFaults& f) { f.noTexture = true; }), 5, {}},
      {"texture without storage",
       Message::kRender,
       fault([](HostFaults& f) { f.textureWithoutStorage = true; }),
       5,
       {}},
      {"no own layer", Message::kControl, fault([](HostFaults& f) { f.noOwnLayer = true; }), 1, {}},
      {"layer of no size", Message::kRender, noSize, 1, unfetched},
      {"layer of a huge size", Message::kRender, huge, 1, unfetched},
      {"layer of format 0", Message::kRender, noFormat, 1, unfetched},
      {"layers of no size", Message::kControl, noSize, 1, noLayers},
      {"layers of a huge size", Message::kControl, huge, 1, noLayers},
      {"layers of format 0", Message::kControl, noFormat, 1, noLayers},
      {"layer info of height 0", Message::kRender, infoHeight0, 1, HostFaults{}},
      {"layer info of height 0", Message::kControl, infoHeight0, 1, HostFaults{}},
      {"layer info of height 0", Message::kParentLayer, infoHeight0, 1, {}},
      {"layer info of a huge size", Message::kRender, infoHuge, 1, HostFaults{}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.what << ", message " << static_cast<int>(row.message));
    const Outcome outcome = checkMessage(*sceneHost(), row.message, row.faults);
    EXPECT_EQ(outcome.result, row.result);
    if (row.sameAs) {
      const Image sound = sendWith(*sceneHost(), row.message, *row.sameAs).picture;
      EXPECT_TRUE(outcome.picture.rgba == sound.rgba) << "not the sound host's picture";
    }
  }
}

// A throw from each callback during the set-up, a render and a control drawing: 5 when the
// effect called it, except releaseBuffer, which only a destructor calls and whose failure leaves
// the picture whole; a message answering 1 draws what a sound host's does. One host per message
// lives through every failure.
TEST(HostileHost, ThrowFromEveryCallbackFailsTheMessage) {
  const char* const callbacks[] = {
      "hostIdentifier", "hostVersion",     "beginGroup",    "endGroup",     "defineFloat",
      "defineBool",     "defineChoice",    "definePoint",   "defineAngle",  "defineColor",
      "defineLayer",    "setParamVisible", "getFloat",      "getBool",      "getInt",
      "getPoint",       "getAngle",        "getColor",      "getLayer",     "getLayerInfo",
      "progress",       "setBool",         "setInt",        "defineSlider", "defineControl",
      "redrawControl",  "allocateTexture", "fetchOwnLayer", "fetchLayer",   "releaseLayer",
      "vertexArray",    "createBuffer",    "releaseBuffer",
  };
  // How many of them each message calls.
  const std::pair<Message, int> messages[] = {
      {Message::kSetUp, 0}, {Message::kRender, 16}, {Message::kControl, 13}};
  for (const auto& [message, calledCount] : messages) {
    const Image sound = sendWith(*sceneHost(), message, HostFaults{}).picture;
    auto host = sceneHost();
    int called = 0;
    for (const char* name : callbacks) {
      SCOPED_TRACE(testing::Message() << name << ", message " << static_cast<int>(message));
      HostFaults faults;
      faults.throwInCallback = name;
      faults.throwNonStandard = called % 2 == 1;
      const Outcome outcome = checkMessage(*host, message, faults);
      called += outcome.calls > 0 ? 1 : 0;
      const bool fails = outcome.calls > 0 && faults.throwInCallback != "releaseBuffer";
      EXPECT_EQ(outcome.result, fails ? 5 : 1);
      EXPECT_TRUE(fails || outcome.picture.rgba == sound.rgba) << "not the sound host's picture";
    }
    EXPECT_EQ(called, calledCount);
  }
}

}  // namespace
}  // namespace waveform_test
