// Column-major 4x4 matrices: the transforms of the scope's passes and of laid-out glyphs.
#ifndef WAVEFORM_GEOMETRY_MATRIX4_H
#define WAVEFORM_GEOMETRY_MATRIX4_H

#include <array>

namespace qvtl::geometry {

using Matrix4 = std::array<float, 16>;  // column-major

inline constexpr Matrix4 kIdentityMatrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// B x A: A applied first, then B.
Matrix4 multiplyMatrices(const Matrix4& a, const Matrix4& b);
Matrix4 translationMatrix(float x, float y);
Matrix4 scalingMatrix(float x, float y);

}  // namespace qvtl::geometry

#endif  // WAVEFORM_GEOMETRY_MATRIX4_H
