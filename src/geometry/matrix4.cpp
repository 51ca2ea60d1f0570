/*
 * Builds the column-major 4x4 transforms for passes and glyphs; translations and scalings start
 * from the identity, so depth and w pass through unchanged.
 */
#include "geometry/matrix4.h"

namespace qvtl::geometry {

Matrix4 multiplyMatrices(const Matrix4& a, const Matrix4& b) {
  Matrix4 product{};
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) {
        // This is row `row` of B times column `column` of A, so the product applies A first and
        // then B.
        sum += b[k * 4 + row] * a[column * 4 + k];
      }
      product[column * 4 + row] = sum;
    }
  }
  return product;
}

Matrix4 translationMatrix(float x, float y) {
  Matrix4 m = kIdentityMatrix;
  m[12] = x;
  m[13] = y;
  return m;
}

Matrix4 scalingMatrix(float x, float y) {
  Matrix4 m = kIdentityMatrix;
  m[0] = x;
  m[5] = y;
  return m;
}

}  // namespace qvtl::geometry
