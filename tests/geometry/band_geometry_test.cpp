// The distance band: offsets perpendicular to their segment at half the band width, squares of
// the right size at the corners, nothing for widths (0, 0), no rebuild for the same widths, and
// bands along the resolved outline of overlapping contours.
#include "geometry/band_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "polygon_area.h"

namespace qvtl::geometry {
namespace {

using vesk::plugin::lib::CurveContour, vesk::plugin::lib::GlyphDescriptor,
    vesk::plugin::lib::LinearCurve;
using waveform_test::square;

constexpr std::size_t kVerticesPerPoint = 12;  // two segment triangles, two corner triangles

CurveContour polygon(const PointList& points) {
  CurveContour contour;
  for (std::size_t i = 0; i < points.size(); ++i) {
    contour.push_back(std::make_shared<LinearCurve>(points[i], points[(i + 1) % points.size()]));
  }
  return contour;
}

struct Widths {
  float inner, outer;
};

class BandOffsets : public testing::TestWithParam<Widths> {};

TEST_P(BandOffsets, ArePerpendicularToTheirSegmentAtHalfTheWidth) {
  const Widths w = GetParam();
  // A triangle with slanted edges, so that no offset is axis-aligned by accident.
  const PointList points{{0, 0}, {8, 2}, {3, 7}};
  OutlineContour contour;
  ASSERT_TRUE(buildBandGeometry(contour, {&points}, w.inner, w.outer));
  ASSERT_EQ(contour.bandVertices.size(), kVerticesPerPoint * points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Point2f a = points[i], b = points[(i + 1) % points.size()];
    const float length = std::hypot(b.x - a.x, b.y - a.y);
    const Point2f along{(b.x - a.x) / length, (b.y - a.y) / length};
    for (std::size_t v = 0; v < 6; ++v) {
      const auto& q = contour.bandVertices[kVerticesPerPoint * i + v];
      const Point2f offset{q[0] - q[2], q[1] - q[3]};
      EXPECT_NEAR(offset.x * along.x + offset.y * along.y, 0, 1e-5) << "segment " << i;
      // The outer side is the left of the direction of travel, the inner side the right.
      const float side = along.x * offset.y - along.y * offset.x;
      EXPECT_NEAR(std::fabs(side), side > 0 ? w.outer / 2 : w.inner / 2, 1e-5);
    }
    const float k = 0.25f * (w.inner + w.outer);
    for (std::size_t v = 6; v < kVerticesPerPoint; ++v) {
      const auto& q = contour.bandVertices[kVerticesPerPoint * i + v];
      EXPECT_EQ(q[2], a.x);
      EXPECT_EQ(q[3], a.y);
      EXPECT_NEAR(std::fabs(q[0] - q[2]), k, 1e-6);
      EXPECT_NEAR(std::fabs(q[1] - q[3]), k, 1e-6);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, BandOffsets,
                         testing::Values(Widths{2, 2}, Widths{1, 3}, Widths{4, 0.5f}));

TEST(BandGeometry, ScaleAndCentreApplyToPositionsAndAnchors) {
  const PointList points{{0, 0}, {4, 0}, {4, 4}};
  OutlineContour contour;
  contour.scale = 2;
  contour.centre = {1, 1};
  buildBandGeometry(contour, {&points}, 2, 2);
  // The first vertex: the first point offset inwards (right of travel) by 1, then scaled.
  const auto& q = contour.bandVertices.front();
  EXPECT_FLOAT_EQ(q[0], -1);  // (0 - 1) x 2 + 1
  EXPECT_FLOAT_EQ(q[1], -3);  // (-1 - 1) x 2 + 1
  EXPECT_FLOAT_EQ(q[2], -1);
  EXPECT_FLOAT_EQ(q[3], -1);
}

TEST(BandGeometry, ZeroWidthsBuildNothing) {
  const PointList points = square(0, 0, 5, 5);
  OutlineContour contour;
  ASSERT_TRUE(buildBandGeometry(contour, {&points}, 3, 3));
  EXPECT_FALSE(contour.bandVertices.empty());
  EXPECT_TRUE(buildBandGeometry(contour, {&points}, 0, 0));
  EXPECT_TRUE(contour.bandVertices.empty());

  GlyphDescriptor glyph;
  glyph.contours = {polygon(square(0, 0, 10, 10))};
  const auto outline = makeCharacterOutline(glyph, {});
  EXPECT_TRUE(outline->contours[0].bandVertices.empty());
}

TEST(BandGeometry, TheSameWidthsDoNotRebuild) {
  const PointList points = square(0, 0, 5, 5);
  OutlineContour contour;
  ASSERT_TRUE(buildBandGeometry(contour, {&points}, 3, 3));
  contour.bandVertices.front()[0] = 1234;  // a rebuild would overwrite it
  EXPECT_FALSE(buildBandGeometry(contour, {&points}, 3.00001f, 3));
  EXPECT_EQ(contour.bandVertices.front()[0], 1234);
  EXPECT_TRUE(buildBandGeometry(contour, {&points}, 3, 3.1f));
  EXPECT_NE(contour.bandVertices.front()[0], 1234);
}

TEST(BandGeometry, OutlinesAreBuiltWithTheRequestedWidths) {
  GlyphDescriptor glyph;
  glyph.contours = {polygon(square(0, 0, 10, 10))};
  GlyphOutlineRequest request;
  request.innerBandWidth = 2;
  request.outerBandWidth = 4;
  const auto outline = makeCharacterOutline(glyph, request);
  const OutlineContour& contour = outline->contours[0];
  EXPECT_EQ(contour.innerWidth, 2);
  EXPECT_EQ(contour.outerWidth, 4);
  EXPECT_EQ(outline->innerBandWidth, 2);
  EXPECT_EQ(outline->outerBandWidth, 4);
  EXPECT_EQ(contour.bandVertices.size(), kVerticesPerPoint * 4);
}

TEST(BandGeometry, OverlappingContoursGetBandsAlongTheirUnionOnly) {
  // Two squares overlapping at a corner: (10, 10) of the first lies inside the second and
  // (5, 5) of the second inside the first; neither is on the filled area's boundary.
  GlyphDescriptor glyph;
  glyph.contours = {polygon(square(0, 0, 10, 10)), polygon(square(5, 5, 15, 15))};
  GlyphOutlineRequest request;
  request.innerBandWidth = request.outerBandWidth = 2;
  const auto outline = makeCharacterOutline(glyph, request);
  const auto strictlyInside = [](float x, float y, float x0, float y0, float x1, float y1) {
    return x > x0 && x < x1 && y > y0 && y < y1;
  };
  std::size_t vertices = 0;
  for (const OutlineContour& contour : outline->contours) {
    for (const auto& q : contour.bandVertices) {
      EXPECT_FALSE(strictlyInside(q[2], q[3], 0, 0, 10, 10) ||
                   strictlyInside(q[2], q[3], 5, 5, 15, 15))
          << "anchor (" << q[2] << ", " << q[3] << ") lies inside the ink";
    }
    vertices += contour.bandVertices.size();
  }
  // The union's boundary: 8 corners (the two crossings included).
  EXPECT_EQ(vertices, kVerticesPerPoint * 8);
}

}  // namespace
}  // namespace qvtl::geometry
