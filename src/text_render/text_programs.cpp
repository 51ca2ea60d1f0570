#include "text_render/text_programs.h"

#include "gl/textured_quad_program.h"

namespace Plugin::gl {
namespace {

// Bands and fills: a band vertex carries (x, y) and the contour point (anchor) it was offset
// from; the interpolated offset's length is the distance to the contour. Fill vertices come as
// (x, y) alone, so their anchor is (0, 1) and the distance unused.
const char kTextRenderVertexSource[] = R"(#version 410
in vec4 vertexPosition;
uniform mat4 projectionMatrix;
uniform mat4 modelViewMatrix;
out vec2 offset;
out float viewDepth;
void main() {
  vec4 position = vec4(vertexPosition.xy, 0.0, 1.0);
  offset = vertexPosition.xy - vertexPosition.zw;
  vec4 view = modelViewMatrix * position;
  viewDepth = view.z;
  gl_Position = projectionMatrix * view;
}
)";

// The depth test keeps the nearest contour per pixel.
const char kTextRenderFragmentSource[] = R"(#version 410
uniform int distanceMode;
uniform vec4 fillColour;
in vec2 offset;
in float viewDepth;
layout(location = 0) out vec4 fragColour;
void main() {
  float d = length(offset);
  gl_FragDepth = d * 0.0001;
  fragColour = distanceMode != 0 ? vec4(d, 0.0, -viewDepth, 1.0) : fillColour;
}
)";

const char kTextQuadVertexSource[] = R"(#version 410
in vec4 vertexPosition;
uniform mat4 projectionMatrix;
uniform mat4 modelViewMatrix;
out vec2 local;
void main() {
  local = vertexPosition.xy;
  gl_Position = projectionMatrix * modelViewMatrix * vertexPosition;
}
)";

// The size of one screen pixel in layout units.
const char kTextQuadFragmentSource[] = R"(#version 410
in vec2 local;
layout(location = 0) out vec4 fragColour;
void main() {
  float pixelSize = max(length(dFdx(local)), length(dFdy(local)));
  fragColour = vec4(0.0, 0.0, 0.0, pixelSize);
}
)";

// Coverage from the signed distance (negative inside the ink) and the pixel size. Filled text
// ramps over one pixel centred on the contour, so its edges are anti-aliased like the outline's;
// where no band reached, the distance of 1000 leaves the inside mask alone.
const char kTextDistFieldToTextFragmentSource[] = R"(#version 410
uniform sampler2D fieldTexture;
uniform sampler2D maskTexture;
uniform vec4 textColour;
uniform vec2 outline;
uniform vec2 fadeRange;
in vec2 texCoord;
layout(location = 0) out vec4 fragColour;
void main() {
  vec4 f = texture(fieldTexture, texCoord);
  float inside = texture(maskTexture, texCoord).g;
  if (inside > 0.5) {
    f.r = -f.r;
  }
  float px = max(f.a, 0.0001);
  float z = f.b;
  float d = f.r;
  float coverage = clamp(0.5 - d / px, 0.0, 1.0);
  if (outline.x > 0.0) {
    float t = max(1.5 * px, outline.x);
    float k = outline.x / t;
    if (k < 1.0) {
      t = min(2.0 * t - outline.x, outline.y);
    }
    coverage = min(clamp(0.5 - (d - t) / px, 0.0, 1.0), clamp(d / px - 0.5, 0.0, 1.0)) * k;
  }
  float fade = 1.0;
  if (fadeRange.x > 0.0) {
    if (fadeRange.y != fadeRange.x) {
      fade = (fadeRange.y - z) / (fadeRange.y - fadeRange.x);
    } else {
      fade = z < fadeRange.x ? 0.0 : 1.0;
    }
    fade = clamp(fade, 0.0, 1.0);
  }
  fragColour = textColour * coverage * fade;
}
)";

}  // namespace

void createTextPrograms(EffectData& programs, const std::string& prefix, bool echo) {
  programs.ensureProgram(prefix + kTextRenderSuffix,
                         {kTextRenderVertexSource, {}, kTextRenderFragmentSource},
                         {echo, AttributeNames::kStored, TexCoords::kNone});
  programs.ensureProgram(prefix + kTextQuadRenderSuffix,
                         {kTextQuadVertexSource, {}, kTextQuadFragmentSource},
                         {echo, AttributeNames::kStored, TexCoords::kNone});
  programs.ensureProgram(prefix + kTextDistFieldToTextSuffix,
                         {kTexturedQuadVertexSource, {}, kTextDistFieldToTextFragmentSource},
                         {echo, AttributeNames::kStored, TexCoords::kOne});
}

}  // namespace Plugin::gl
