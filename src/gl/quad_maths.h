// The small matrix and quad arithmetic the passes share: column-major 4x4 matrices and the
// four (x, y, u, v) vertices of a textured rectangle.
#ifndef WAVEFORM_GL_QUAD_MATHS_H
#define WAVEFORM_GL_QUAD_MATHS_H

#include <array>
#include <cstdint>

#include "geometry/matrix4.h"
#include "vtpl/host_interface.h"

namespace Plugin::gl {

using qvtl::geometry::kIdentityMatrix;
using qvtl::geometry::Matrix4;
using qvtl::geometry::multiplyMatrices;
using QuadVertices = std::array<float, 16>;  // four (x, y, u, v) vertices

// A triangle strip over (0, 0)..(width, height) with the texture's coordinate rectangle.
QuadVertices textureQuad(const vtpl::HostTexture& texture, uint32_t width, uint32_t height);
// A triangle strip over (left, bottom)..(right, top), texture coordinates spanning 0..1 once.
QuadVertices rectangleQuad(float left, float bottom, float right, float top);

// Maps (0, 0)..(width, height) onto the whole viewport, depth -1 to 1.
Matrix4 orthographicMatrix(float width, float height);
// Maps (left, bottom)..(right, top) onto the whole viewport, depth -1 to 1.
Matrix4 orthographicMatrix(float left, float right, float bottom, float top);

}  // namespace Plugin::gl

#endif  // WAVEFORM_GL_QUAD_MATHS_H
