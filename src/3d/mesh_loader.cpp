// Mesh loading: reads an ASE file with the ASE reader (3d/ase_reader.h) into
// the mesh's arrays, then binds the mesh to the Screen's buffers and its
// pictures. A file that does not match the counts is bad data. The reading
// pauses now and then where the platform's start-up lets it (loadingYield).
#include <cstdio>

#include "3d/ase_reader.h"
#include "3d/mesh.h"
#include "base/loading_yield.h"
#include "gfx/image.h"
#include "gfx/screen.h"

namespace virl {
namespace {

constexpr Fixed kDefaultFocalLength = 250 << kFixedShift;

}  // namespace

bool Mesh::loadAse(std::FILE* file, const Image* texturePicture, const Image* envPicture, int32_t vertexTotal,
                   int32_t faceTotal, int32_t texCoordTotal) {
  loaded = false;
  if (vertexTotal < 0 || faceTotal < 0 || texCoordTotal < 0) return false;
  if (!screen) screen = Screen::instance();
  projX.assign(static_cast<size_t>(vertexTotal), 0);
  projY.assign(static_cast<size_t>(vertexTotal), 0);
  projZ.assign(static_cast<size_t>(vertexTotal), 0);

  noNormals = 0;
  Matrix3::identity(matrix);
  vertexCount = vertexTotal;
  faceCount = faceTotal;
  texCoordCount = texCoordTotal;
  texture = texturePicture;
  envMap = envPicture;

  if (!readAseMesh(file, vertexCount, faceCount, texCoordCount, vertices, faces, texCoords, texFaces, loadingYield))
    return false;

  pixels = screen->pixels;
  depthBuffer = screen->depth;
  setTexels(texture);
  focalLength = kDefaultFocalLength;
  loaded = true;
  return true;
}

Mesh::Mesh(const char* path, const Image* texturePicture, const Image* envPicture, int32_t vertexTotal,
           int32_t faceTotal, int32_t texCoordTotal) {
  screen = Screen::instance();
  std::FILE* file = std::fopen(path, "r");
  if (!file) failLoading(path);
  const bool read = loadAse(file, texturePicture, envPicture, vertexTotal, faceTotal, texCoordTotal);
  std::fclose(file);
  if (!read) failLoading(path);
}

}  // namespace virl
