// ParticleMesh: free particles projected by Mesh::transform and drawn as 16x16
// additive flares (weight = the flare texel's 6-bit green channel, each channel
// saturating at its maximum), depth-tested at the centre only, writing no
// depth. The sprite is clipped against the frame buffer as one linear array,
// so a flare near the left or right edge continues on the neighbouring row.
#include "scenes/particle_mesh.h"

#include <algorithm>

#include "gfx/image.h"
#include "gfx/screen.h"
#include "scenes/flare_sprite.h"

namespace virl {
namespace {
constexpr int32_t kFlareHalf = kFlareSize / 2;
constexpr Fixed kDefaultFocalLength = 250 << kFixedShift;
}  // namespace

ParticleMesh::ParticleMesh(int32_t count) {
  vertexCount = count < 0 ? 0 : count;  // a negative count is a caller's mistake: no particles
  const size_t n = static_cast<size_t>(vertexCount);
  alive.assign(n, 0);
  colours.assign(n, 0);
  vertices.assign(n, Vertex{});
  velocities.assign(n, Vector3{});
  projX.assign(n, 0);
  projY.assign(n, 0);
  projZ.assign(n, 0);
  noNormals = 1;
  focalLength = kDefaultFocalLength;
}

void ParticleMesh::draw() {
  // Without a full 16x16 flare there is nothing safe to read.
  if (!texture || texture->width < kFlareSize || texture->height < kFlareSize) return;
  const Rgb565* flare = texture->pixels;
  for (int32_t k = 0; k < vertexCount; ++k) {
    const size_t p = static_cast<size_t>(k);
    const int32_t px = projX[p];
    const int32_t py = projY[p];
    if (alive[p] == 0 || px < 0 || px > kScreenWidth - 1 || py < 0 || py > kScreenHeight - 1) continue;
    if (!(depthBuffer[py * kScreenWidth + px] > projZ[p])) continue;  // strictly nearer only

    const uint32_t tint = colours[p];
    const uint32_t tintRed = tint >> 11, tintGreen = (tint >> 5) & 63, tintBlue = tint & 31;
    for (int32_t r = 0; r < kFlareSize; ++r) {
      // Linear index of sprite column 0 of this row; only 0..76799 is written.
      const int32_t base = (py - kFlareHalf + r) * kScreenWidth + (px - kFlareHalf);
      const int32_t firstS = std::max(0, -base);
      const int32_t endS = std::min(kFlareSize, kScreenPixels - base);
      const Rgb565* flareRow = flare + r * kFlareSize;
      for (int32_t s = firstS; s < endS; ++s) {
        const uint32_t g = (flareRow[s] >> 5) & 63;
        const uint32_t d = pixels[base + s];
        const uint32_t red = std::min<uint32_t>(31, (d >> 11) + ((tintRed * g) >> 6));
        const uint32_t green = std::min<uint32_t>(63, ((d >> 5) & 63) + ((tintGreen * g) >> 6));
        const uint32_t blue = std::min<uint32_t>(31, (d & 31) + ((tintBlue * g) >> 6));
        pixels[base + s] = static_cast<Rgb565>((red << 11) | (green << 5) | blue);
      }
    }
  }
}

}  // namespace virl
