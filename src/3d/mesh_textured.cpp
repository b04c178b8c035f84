// Mesh::drawTextured and Mesh::drawSpan: the depth-buffered, affine textured
// and environment-mapped rasterizer. Corners carry X, Y (16.16 screen
// positions, whole pixels), Z (camera depth), U, V (16.16 texel positions);
// edges step once per row, spans once per column, all sums wrapping in 32 bits.
// Gradients come from 2^32 reciprocals of heights and lengths. A pixel is
// written only when strictly nearer than the depth cell. The texel index is
// ((v >> 16) << 8 | u >> 16) & 65535 into a 256x256 picture, so a face (and a
// span drawn on its own) is drawn only when its picture holds at least 65536
// pixels. Writes stay on the screen even when the clip columns reach past it.
#include <algorithm>
#include <utility>

#include "3d/mesh.h"
#include "3d/reciprocal.h"
#include "gfx/image.h"
#include "gfx/screen.h"

namespace virl {
namespace {

constexpr int32_t kTexelMask = 0xFFFF;
constexpr int32_t kPictureTexels = 65536;               // 256 x 256
constexpr Fixed kEnvScale = 128 << kFixedShift;         // unit normal -> 128 texels
constexpr Fixed kRightEdge = kScreenWidth << kFixedShift;  // 320.0

struct TexCorner {
  Fixed x, y, z, u, v;
};

// One edge's interpolants and their per-row gradients.
struct Edge {
  Fixed x, z, u, v;
  Fixed dx, dz, du, dv;
};

// The value after `steps` additions of gradient, wrapping like the running sum.
Fixed stepped(Fixed value, uint32_t steps, Fixed gradient) {
  return wrapAdd(value, static_cast<Fixed>(steps * static_cast<uint32_t>(gradient)));
}

Edge advanced(const Edge& e, uint32_t steps) {
  return Edge{stepped(e.x, steps, e.dx), stepped(e.z, steps, e.dz), stepped(e.u, steps, e.du),
              stepped(e.v, steps, e.dv), e.dx, e.dz, e.du, e.dv};
}

// Gradients of the edge from p to q; all zero when the edge has no height.
// r = 2^32 / height is the reciprocal of the height in rows (16.16) and the
// gradients are the differences times r, except two direct divisions
// (difference * 65536 / height): the x gradient of the edge A->B and the depth
// gradient of the long edge A->C. Y and X are whole pixels, so height is
// rows * 65536 and the X difference columns * 65536 (also after wrapping):
// r is 65536 / rows and the direct x gradient columns * 65536 / rows, both
// truncated (from the tables of reciprocal.h), and the direct depth gradient
// dz / rows. Through r the x gradient is columns * r, so it differs from the
// direct division whenever rows does not divide 65536.
enum class Direct { None, X, Depth };

Edge makeEdge(const TexCorner& p, const TexCorner& q, Direct direct) {
  Edge e{p.x, p.z, p.u, p.v, 0, 0, 0, 0};
  const Fixed height = wrapSub(q.y, p.y);
  if (height > 0) {
    const int32_t rows = height >> kFixedShift;  // 1..32767
    const Fixed r = reciprocal16(rows);
    const Fixed columns = wrapSub(q.x, p.x) >> kFixedShift;
    e.dz = direct == Direct::Depth ? wrapSub(q.z, p.z) / rows : fixedMul(wrapSub(q.z, p.z), r);
    e.du = fixedMul(wrapSub(q.u, p.u), r);
    e.dv = fixedMul(wrapSub(q.v, p.v), r);
    e.dx = direct == Direct::X ? columnsPerRow(columns, rows)
                               : static_cast<Fixed>(static_cast<uint32_t>(columns) * static_cast<uint32_t>(r));
  }
  return e;
}

// Smallest k with k * 65536 >= a.
int64_t ceilRows(int64_t a) { return a >= 0 ? (a + kFixedOne - 1) / kFixedOne : -((-a) / kFixedOne); }

// Mesh::drawSpan, inlined into the triangle scan.
inline void spanOf(Mesh& mesh, int32_t startX, int32_t endX, int32_t row, Fixed startU, Fixed startV, Fixed endU,
                   Fixed endV, Fixed startZ, Fixed endZ) {
  if ((startX < 0 && endX < 0) || (startX > kScreenWidth - 1 && endX > kScreenWidth - 1) || row < 0 ||
      row > kScreenHeight - 1)
    return;
  if (startX > endX) {
    std::swap(startX, endX);
    std::swap(startU, endU);
    std::swap(startV, endV);
    std::swap(startZ, endZ);
  }
  const int64_t length = static_cast<int64_t>(endX) - startX;
  Fixed du = 0, dv = 0, dz = 0;
  if (length > 0) {
    // 2^32 / (length * 65536), the reciprocal of the length in 16.16, is
    // 65536 / length truncated.
    const Fixed r = reciprocal16(length);
    du = fixedMul(wrapSub(endU, startU), r);
    dv = fixedMul(wrapSub(endV, startV), r);
    dz = fixedMul(wrapSub(endZ, startZ), r);
  }
  if (length <= 0) return;

  // Columns outside the clip range (and the screen) are stepped over at once.
  const int32_t firstX = std::max({startX, mesh.clipLeft, 0});
  const int32_t endClipX = std::min({endX, mesh.clipRight, kScreenWidth});
  if (firstX >= endClipX) return;
  const uint32_t skipped = static_cast<uint32_t>(firstX) - static_cast<uint32_t>(startX);
  uint32_t u = static_cast<uint32_t>(stepped(startU, skipped, du));
  uint32_t v = static_cast<uint32_t>(stepped(startV, skipped, dv));
  uint32_t z = static_cast<uint32_t>(stepped(startZ, skipped, dz));
  const uint32_t stepU = static_cast<uint32_t>(du), stepV = static_cast<uint32_t>(dv),
                 stepZ = static_cast<uint32_t>(dz);
  Fixed* depthRow = mesh.depthBuffer + row * kScreenWidth;
  Rgb565* pixelRow = mesh.pixels + row * kScreenWidth;
  const Rgb565* picture = mesh.texels;
  for (int32_t x = firstX; x < endClipX; ++x) {
    const Fixed depth = static_cast<Fixed>(z);
    if (depth < depthRow[x]) {  // strictly nearer
      depthRow[x] = depth;
      // Row and column joined with OR after arithmetic shifts, masked to 16 bits.
      const uint32_t column = static_cast<uint32_t>(static_cast<Fixed>(u) >> kFixedShift);
      const uint32_t texelRow = static_cast<uint32_t>(static_cast<Fixed>(v) >> kFixedShift);
      pixelRow[x] = picture[((texelRow << 8) | column) & kTexelMask];
    }
    u += stepU;
    v += stepV;
    z += stepZ;
  }
}

}  // namespace

void Mesh::drawTextured() {
  if (!loaded) return;
  for (int32_t i = 0; i < faceCount; ++i) {
    const Face& face = faces[static_cast<size_t>(i)];
    const int32_t corner[3] = {face.a, face.b, face.c};
    TexCorner c[3];
    const Image* picture;
    if (face.material == 1) {
      // Environment map from the camera-space normal: 128 * n + 128.0.
      for (int k = 0; k < 3; ++k) {
        const Vertex& vertex = vertices[static_cast<size_t>(corner[k])];
        c[k].u = wrapAdd(fixedMul(kEnvScale, vertex.vnx), kEnvScale);
        c[k].v = wrapAdd(fixedMul(kEnvScale, vertex.vny), kEnvScale);
      }
      picture = envMap;
    } else {
      const TexFace& texFace = texFaces[static_cast<size_t>(i)];
      const int32_t texCorner[3] = {texFace.ta, texFace.tb, texFace.tc};
      for (int k = 0; k < 3; ++k) {
        const TexCoord& t = texCoords[static_cast<size_t>(texCorner[k])];
        c[k].u = t.u;
        c[k].v = t.v;
      }
      picture = texture;
    }
    setTexels(picture);
    // A picture too small for 16-bit texel indices is never read.
    if (texelCount < kPictureTexels) continue;

    for (int k = 0; k < 3; ++k) {
      const size_t v = static_cast<size_t>(corner[k]);
      c[k].x = static_cast<Fixed>(static_cast<uint32_t>(projX[v]) << kFixedShift);
      c[k].y = static_cast<Fixed>(static_cast<uint32_t>(projY[v]) << kFixedShift);
      c[k].z = projZ[v];
    }
    // Behind the camera (depth 0 is allowed), or wholly left of or right of the screen.
    if (c[0].z < 0 || c[1].z < 0 || c[2].z < 0) continue;
    if (c[0].x <= 0 && c[1].x <= 0 && c[2].x <= 0) continue;
    if (c[0].x > kRightEdge && c[1].x > kRightEdge && c[2].x > kRightEdge) continue;

    // Twice the signed area times 65536 (wraps for huge faces); counter-clockwise
    // on screen is negative and drawn.
    const Fixed cross = wrapSub(fixedMul(wrapSub(c[1].x, c[0].x), wrapSub(c[2].y, c[0].y)),
                                fixedMul(wrapSub(c[2].x, c[0].x), wrapSub(c[1].y, c[0].y)));
    if (cross >= 0) continue;

    // Stable sort by Y: 0/1, 1/2, 0/1.
    if (c[1].y < c[0].y) std::swap(c[0], c[1]);
    if (c[2].y < c[1].y) std::swap(c[1], c[2]);
    if (c[1].y < c[0].y) std::swap(c[0], c[1]);
    const TexCorner& a = c[0];
    const TexCorner& b = c[1];
    const TexCorner& cc = c[2];

    const Edge edgeAB = makeEdge(a, b, Direct::X);
    const Edge edgeAC = makeEdge(a, cc, Direct::Depth);
    const Edge edgeBC = makeEdge(b, cc, Direct::None);
    const bool longEdgeStarts = edgeAB.dx > edgeAC.dx;

    // Rows of each part; Y values are whole pixels, so the counts are exact.
    const int64_t upperRows = (static_cast<int64_t>(b.y) - a.y) / kFixedOne;
    const int64_t lowerRows = cc.y > b.y ? (static_cast<int64_t>(cc.y) - b.y) / kFixedOne : 0;
    const int32_t rowA = a.y / kFixedOne;
    const int32_t rowB = static_cast<int32_t>(rowA + upperRows);
    const Edge edgeACLower = advanced(edgeAC, static_cast<uint32_t>(upperRows));

    // Draws rows k = 0..rows-1 of one part (y = fromY + k * 65536). Rows outside
    // the clip band or the screen are jumped over in one step; the values equal
    // those of stepping every row.
    const auto scanPart = [&](const Edge& startEdge, const Edge& endEdge, Fixed fromY, int32_t fromRow,
                              int64_t rows) {
      int64_t first = std::max<int64_t>({0, ceilRows(static_cast<int64_t>(clipTop) - fromY), -int64_t{fromRow}});
      int64_t end = std::min<int64_t>(
          {rows, ceilRows(static_cast<int64_t>(clipBottom) - fromY), int64_t{kScreenHeight} - fromRow});
      if (first >= end) return;
      Edge s = advanced(startEdge, static_cast<uint32_t>(first));
      Edge e = advanced(endEdge, static_cast<uint32_t>(first));
      for (int64_t k = first; k < end; ++k) {
        spanOf(*this, s.x >> kFixedShift, e.x >> kFixedShift, fromRow + static_cast<int32_t>(k), s.u, s.v, e.u,
               e.v, s.z, e.z);
        s.x = wrapAdd(s.x, s.dx);
        s.z = wrapAdd(s.z, s.dz);
        s.u = wrapAdd(s.u, s.du);
        s.v = wrapAdd(s.v, s.dv);
        e.x = wrapAdd(e.x, e.dx);
        e.z = wrapAdd(e.z, e.dz);
        e.u = wrapAdd(e.u, e.du);
        e.v = wrapAdd(e.v, e.dv);
      }
    };
    if (longEdgeStarts) {
      scanPart(edgeAC, edgeAB, a.y, rowA, upperRows);
      scanPart(edgeACLower, edgeBC, b.y, rowB, lowerRows);
    } else {
      scanPart(edgeAB, edgeAC, a.y, rowA, upperRows);
      scanPart(edgeBC, edgeACLower, b.y, rowB, lowerRows);
    }
  }
}

void Mesh::drawSpan(int32_t startX, int32_t endX, int32_t row, Fixed startU, Fixed startV, Fixed endU,
                    Fixed endV, Fixed startZ, Fixed endZ) {
  // The texel index of a span can reach 65535; drawTextured checks each face's
  // picture once, so its spans skip this test.
  if (texelCount < kPictureTexels) return;
  spanOf(*this, startX, endX, row, startU, startV, endU, endV, startZ, endZ);
}

}  // namespace virl
