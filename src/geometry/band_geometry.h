// The distance band of a glyph: triangles along each contour whose vertices carry the contour
// point they were offset from, so that the GPU's interpolated offset is the distance to the
// contour. Built when the outline is built, from the band widths of its request.
#ifndef WAVEFORM_GEOMETRY_BAND_GEOMETRY_H
#define WAVEFORM_GEOMETRY_BAND_GEOMETRY_H

#include <vector>

#include "geometry/character_outline.h"

namespace qvtl::geometry {

// |a - b| <= 0.00001 x (min(|a|, |b|) + 1).
bool approxEqual(float a, float b);

// Rebuilds the contour's band from the closed loops given (the contour's own points, or the
// loops of the resolved outline that came from it) with inner width `innerWidth` and outer width
// `outerWidth`. Nothing is rebuilt when both widths equal the stored ones (approxEqual); widths
// (0, 0) build no triangles. Returns whether the band was rebuilt.
bool buildBandGeometry(OutlineContour& contour, const std::vector<const PointList*>& loops,
                       float innerWidth, float outerWidth);

// Sets the inner and outer band width of the outline and of every contour, rebuilding each
// contour's band from the loops of the outline's resolved shape that carry its id. Only for an
// outline that no other thread can see yet: an outline is never changed once shared.
void setBandWidths(CharacterOutline& outline, float innerWidth, float outerWidth);
void setBandWidth(CharacterOutline& outline, float width);

}  // namespace qvtl::geometry

#endif  // WAVEFORM_GEOMETRY_BAND_GEOMETRY_H
