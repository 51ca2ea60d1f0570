#include "geometry/band_geometry.h"

#include <algorithm>
#include <cmath>

namespace qvtl::geometry {
namespace {

Point2f minus(Point2f a, Point2f b) {
  return {a.x - b.x, a.y - b.y};
}

// Unit length, unless both components are too close to 0 to give a direction.
Point2f direction(Point2f from, Point2f to) {
  const Point2f d = minus(to, from);
  if (std::fabs(d.x) <= 0.00001f && std::fabs(d.y) <= 0.00001f) {
    return d;
  }
  const float length = std::hypot(d.x, d.y);
  return {d.x / length, d.y / length};
}

Point2f offsetAlongNormal(Point2f p, Point2f d, float h) {
  return {p.x - h * d.y, p.y + h * d.x};
}

// Appends to `band` one loop's offsets (two per point: along the incoming, then the outgoing
// edge's left normal) and its triangles.
class LoopBand {
 public:
  LoopBand(OutlineContour& contour, float innerWidth, float outerWidth)
      : contour_(contour),
        inner_(-innerWidth / 2),
        outer_(outerWidth / 2),
        corner_(0.25f * (innerWidth + outerWidth)) {}

  void add(const PointList& points) {
    const std::size_t n = points.size();
    const std::size_t first = contour_.outerOffsets.size();
    for (std::size_t i = 0; i < n; ++i) {
      const Point2f p = points[i];
      const Point2f in = direction(points[(i + n - 1) % n], p);
      const Point2f out = direction(p, points[(i + 1) % n]);
      contour_.outerOffsets.push_back(offsetAlongNormal(p, in, outer_));
      contour_.outerOffsets.push_back(offsetAlongNormal(p, out, outer_));
      contour_.innerOffsets.push_back(offsetAlongNormal(p, in, inner_));
      contour_.innerOffsets.push_back(offsetAlongNormal(p, out, inner_));
    }
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t j = (i + 1) % n;
      const Point2f pi = points[i], pj = points[j];
      const Point2f innerOut = contour_.innerOffsets[first + 2 * i + 1];
      const Point2f outerOut = contour_.outerOffsets[first + 2 * i + 1];
      const Point2f outerIn = contour_.outerOffsets[first + 2 * j];
      const Point2f innerIn = contour_.innerOffsets[first + 2 * j];
      // Every offset is perpendicular to the segment: the interpolated offset's length is the
      // distance to the segment's line.
      emit(innerOut, pi);
      emit(outerOut, pi);
      emit(outerIn, pj);
      emit(innerOut, pi);
      emit(outerIn, pj);
      emit(innerIn, pj);
      addCornerSquare(pi);
    }
  }

 private:
  Point2f transformed(Point2f q) const {
    const Point2f c = contour_.centre;
    return {(q.x - c.x) * contour_.scale + c.x, (q.y - c.y) * contour_.scale + c.y};
  }

  void emit(Point2f position, Point2f anchor) {
    const Point2f q = transformed(position), a = transformed(anchor);
    contour_.bandVertices.push_back({q.x, q.y, a.x, a.y});
  }

  // The exact distance to the corner point, around the point itself (k is not scaled).
  void addCornerSquare(Point2f p) {
    const Point2f a = transformed(p);
    const float k = corner_;
    const auto corner = [&](float dx, float dy) {
      contour_.bandVertices.push_back({a.x + dx, a.y + dy, a.x, a.y});
    };
    corner(-k, -k);
    corner(-k, k);
    corner(k, -k);
    corner(k, -k);
    corner(-k, k);
    corner(k, k);
  }

  OutlineContour& contour_;
  float inner_;
  float outer_;
  float corner_;
};

// The loops of the resolved shape by the contour they came from (id = contour index + 1).
void collectLoops(const Shape2f& node, std::vector<std::vector<const PointList*>>& byContour) {
  const uint32_t id = node.path.id;
  if (id >= 1 && id <= byContour.size() && node.path.points.size() >= 3) {
    byContour[id - 1].push_back(&node.path.points);
  }
  for (const Shape2f& child : node.children) {
    collectLoops(child, byContour);
  }
}

}  // namespace

bool approxEqual(float a, float b) {
  return std::fabs(a - b) <= 0.00001f * (std::min(std::fabs(a), std::fabs(b)) + 1);
}

bool buildBandGeometry(OutlineContour& contour, const std::vector<const PointList*>& loops,
                       float innerWidth, float outerWidth) {
  if (approxEqual(innerWidth, contour.innerWidth) && approxEqual(outerWidth, contour.outerWidth)) {
    return false;
  }
  contour.innerWidth = innerWidth;
  contour.outerWidth = outerWidth;
  contour.outerOffsets.clear();
  contour.innerOffsets.clear();
  contour.bandVertices.clear();
  if (innerWidth == 0 && outerWidth == 0) {
    return true;
  }
  LoopBand band(contour, innerWidth, outerWidth);
  for (const PointList* loop : loops) {
    if (loop != nullptr && loop->size() >= 3) {
      band.add(*loop);
    }
  }
  return true;
}

// Bands follow the resolved outline, not the source contours. Where contours overlap (as in
// many variable fonts) a source contour's edge runs through the ink of another; a band along it
// would put distance 0 inside the glyph, and the anti-aliased composite would draw a seam there.
// The resolved loops are the boundary of the filled area itself, which the fill pass's triangles
// cover as well, so distance and inside mask agree.
void setBandWidths(CharacterOutline& outline, float innerWidth, float outerWidth) {
  outline.innerBandWidth = innerWidth;
  outline.outerBandWidth = outerWidth;
  std::vector<std::vector<const PointList*>> loops(outline.contours.size());
  collectLoops(outline.shape, loops);
  for (std::size_t k = 0; k < outline.contours.size(); ++k) {
    buildBandGeometry(outline.contours[k], loops[k], innerWidth, outerWidth);
  }
}

void setBandWidth(CharacterOutline& outline, float width) {
  setBandWidths(outline, width, width);
}

}  // namespace qvtl::geometry
