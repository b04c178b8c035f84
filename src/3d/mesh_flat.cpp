// Mesh::drawFlat: front faces in array order, one colour per face scaled by
// its doubled screen area (D/128 per channel, channels neither clamped nor
// masked, so a wide channel spills into the next one), no depth buffer.
// Edges step in 16.16 columns per row; the bottom row and the right end column
// of every row are never drawn. Writes only the 320x240 Screen pixels.
#include <algorithm>
#include <utility>

#include "3d/mesh.h"
#include "3d/reciprocal.h"
#include "gfx/screen.h"

namespace virl {
namespace {

struct FlatCorner {
  int32_t x, y;
};

// (b - a) * 65536 / rows as a 16.16 slope, truncated toward zero, low 32 bits
// kept; 0 for an edge without height.
int32_t edgeSlope(int32_t fromX, int32_t toX, int32_t rows) {
  return rows == 0 ? 0 : columnsPerRow(wrapSub(toX, fromX), rows);
}

// The accumulator after `steps` additions of slope, wrapping like the running sum.
int32_t accumulated(uint32_t steps, int32_t slope) {
  return static_cast<int32_t>(steps * static_cast<uint32_t>(slope));
}

// Rows [fromY, toY) between the ends edgeX0 + (accA >> 16) and otherX0 + (accB >> 16),
// each accumulator counting its slope once per row from its edge's first row
// (edgeY0, otherY0). Rows above the screen are jumped over in one step and rows
// below it end the scan; the result equals stepping every row.
void scanRows(Rgb565* pixels, Rgb565 shade, int32_t fromY, int32_t toY, int32_t edgeX0, int32_t edgeY0,
              int32_t edgeSlopeA, int32_t otherX0, int32_t otherY0, int32_t otherSlope) {
  const int32_t firstRow = std::max(fromY, 0);
  const int32_t endRow = std::min(toY, kScreenHeight);
  if (firstRow >= endRow) return;
  int32_t accA = accumulated(static_cast<uint32_t>(wrapSub(firstRow, edgeY0)), edgeSlopeA);
  int32_t accB = accumulated(static_cast<uint32_t>(wrapSub(firstRow, otherY0)), otherSlope);
  for (int32_t y = firstRow; y < endRow; ++y) {
    const int32_t endA = wrapAdd(edgeX0, accA >> kFixedShift);
    const int32_t endB = wrapAdd(otherX0, accB >> kFixedShift);
    // Columns [left, right) clamped to the screen.
    const int32_t left = std::max(std::min(endA, endB), 0);
    const int32_t right = std::min(std::max(endA, endB), kScreenWidth);
    Rgb565* row = pixels + y * kScreenWidth;
    for (int32_t x = left; x < right; ++x) row[x] = shade;
    accA = wrapAdd(accA, edgeSlopeA);
    accB = wrapAdd(accB, otherSlope);
  }
}

}  // namespace

void Mesh::drawFlat(Rgb565 colour, int32_t deltaX, int32_t deltaY) {
  const uint32_t red = colour >> 11;
  const uint32_t green = (colour >> 5) & 63;
  const uint32_t blue = colour & 31;
  for (int32_t i = 0; i < faceCount; ++i) {
    const Face& face = faces[static_cast<size_t>(i)];
    FlatCorner c0{wrapAdd(deltaX, projX[static_cast<size_t>(face.a)]), wrapAdd(deltaY, projY[static_cast<size_t>(face.a)])};
    FlatCorner c1{wrapAdd(deltaX, projX[static_cast<size_t>(face.b)]), wrapAdd(deltaY, projY[static_cast<size_t>(face.b)])};
    FlatCorner c2{wrapAdd(deltaX, projX[static_cast<size_t>(face.c)]), wrapAdd(deltaY, projY[static_cast<size_t>(face.c)])};

    // Twice the signed area times 65536 (wraps for huge faces); counter-clockwise
    // on screen is negative and drawn.
    const Fixed cross = wrapSub(fixedMul(toFixed(wrapSub(c1.x, c0.x)), toFixed(wrapSub(c2.y, c0.y))),
                                fixedMul(toFixed(wrapSub(c2.x, c0.x)), toFixed(wrapSub(c1.y, c0.y))));
    if (cross >= 0) continue;

    // Each channel times D/128, unclamped; OR-combined, bits above 15 dropped.
    const Fixed area = wrapSub(0, cross);
    const uint32_t shadeRed = static_cast<uint32_t>(fixedMul(area >> 4, toFixed(static_cast<int32_t>(red))) >> 19);
    const uint32_t shadeGreen = static_cast<uint32_t>(fixedMul(area >> 5, toFixed(static_cast<int32_t>(green))) >> 18);
    const uint32_t shadeBlue = static_cast<uint32_t>(fixedMul(area >> 4, toFixed(static_cast<int32_t>(blue))) >> 19);
    const Rgb565 shade = static_cast<Rgb565>((shadeRed << 11) | (shadeGreen << 5) | shadeBlue);

    // Stable sort by row: 0/1, 1/2, 0/1.
    if (c1.y < c0.y) std::swap(c0, c1);
    if (c2.y < c1.y) std::swap(c1, c2);
    if (c1.y < c0.y) std::swap(c0, c1);
    const FlatCorner& a = c0;
    const FlatCorner& b = c1;
    const FlatCorner& c = c2;

    const int32_t slopeAB = edgeSlope(a.x, b.x, wrapSub(b.y, a.y));
    const int32_t slopeBC = edgeSlope(b.x, c.x, wrapSub(c.y, b.y));
    const int32_t slopeAC = edgeSlope(a.x, c.x, wrapSub(c.y, a.y));

    // Upper part between A->B and A->C, lower part between B->C and A->C; the
    // A->C accumulator runs on from the upper part.
    scanRows(pixels, shade, a.y, b.y, a.x, a.y, slopeAB, a.x, a.y, slopeAC);
    scanRows(pixels, shade, b.y, c.y, b.x, b.y, slopeBC, a.x, a.y, slopeAC);
  }
}

}  // namespace virl
