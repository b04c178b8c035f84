// Helpers shared by the 3D pipeline tests (and the particle mesh's): a clean
// Screen and camera, meshes assembled in memory, and pictures whose every pixel holds
// its own index so a drawn pixel tells which texel was read.
#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "3d/mesh.h"
#include "gfx/image.h"
#include "gfx/screen.h"

namespace virl::testing {

// Black pixels, every depth cell at depth, the camera at rest.
inline Screen* cleanScreen(Fixed depth = kFarDepth) {
  Screen* screen = Screen::instance();
  std::memset(screen->pixels, 0, sizeof(Rgb565) * kScreenPixels);
  screen->clearDepth(depth);
  *screen->camera = Camera{};
  return screen;
}

// A mesh bound to the Screen with the given vertex positions and projection
// arrays sized to match; no faces.
inline void setVertices(Mesh& mesh, const std::vector<Vertex>& vertices) {
  mesh.vertices = vertices;
  mesh.vertexCount = static_cast<int32_t>(vertices.size());
  mesh.projX.assign(vertices.size(), 0);
  mesh.projY.assign(vertices.size(), 0);
  mesh.projZ.assign(vertices.size(), 0);
}

// Screen corners (column, row, depth) as already projected vertices.
struct ProjectedCorner {
  int32_t x, y;
  Fixed z;
};

inline void setProjected(Mesh& mesh, const std::vector<ProjectedCorner>& corners) {
  setVertices(mesh, std::vector<Vertex>(corners.size()));
  for (size_t i = 0; i < corners.size(); ++i) {
    mesh.projX[i] = corners[i].x;
    mesh.projY[i] = corners[i].y;
    mesh.projZ[i] = corners[i].z;
  }
}

inline void setFaces(Mesh& mesh, const std::vector<Face>& faces) {
  mesh.faces = faces;
  mesh.faceCount = static_cast<int32_t>(faces.size());
  mesh.texFaces.assign(faces.size(), TexFace{});
}

// A w x h picture whose pixel i holds the value i (low 16 bits).
inline std::unique_ptr<Image> indexPicture(int32_t w, int32_t h) {
  auto picture = std::make_unique<Image>(w, h);
  for (int32_t i = 0; i < picture->pixelCount; ++i) picture->pixels[i] = static_cast<Rgb565>(i);
  return picture;
}

inline int countPixels(const Screen* screen, Rgb565 value) {
  int n = 0;
  for (int i = 0; i < kScreenPixels; ++i) n += screen->pixels[i] == value;
  return n;
}

inline int countNonBlack(const Screen* screen) { return kScreenPixels - countPixels(screen, 0); }

inline int countDepthWritten(const Screen* screen) {
  int n = 0;
  for (int i = 0; i < kScreenPixels; ++i) n += screen->depth[i] != kFarDepth;
  return n;
}

}  // namespace virl::testing
