// Mesh: a triangle mesh with its placement (angles, position), its per-vertex
// and per-face arrays, and the projection Mesh::transform writes each frame.
// Positions, normals and texture coordinates are Fixed (16.16); one model unit
// is 50 file units; texture coordinates are texel positions 0.0..255.0.
// Invariants once loaded: every face index < vertexCount, every texture-face
// index < texCoordCount, one projection entry per vertex.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

#include "3d/matrix.h"
#include "3d/mesh_entries.h"
#include "base/moving_state.h"
#include "gfx/color.h"

namespace virl {

class Image;
class Screen;

// A mesh's plain fields: placement, rotation, counts, clip window and
// projection constants, and the pictures and buffers it draws with (their
// pointers are the same for the whole run; copying them back is harmless).
struct MeshState {
  const Image* texture = nullptr;  // not owned
  const Image* envMap = nullptr;   // not owned
  Screen* screen = nullptr;
  Fixed* depthBuffer = nullptr;    // the Screen's 320x240 depth cells
  Rgb565* pixels = nullptr;        // the Screen's 320x240 pixels
  const Rgb565* texels = nullptr;  // 256x256 picture of the face being drawn
  Matrix3 matrix;                  // mesh rotation of the latest transform
  int32_t angleX = 0, angleY = 0, angleZ = 0;  // Angles; low 16 bits used
  Fixed posX = 0, posY = 0, posZ = 0;
  int32_t vertexCount = 0, faceCount = 0, texCoordCount = 0;
  int32_t clipRight = 320, clipLeft = 0;
  Fixed clipBottom = toFixed(240), clipTop = 0;
  Fixed focalLength = 0;
  int32_t noNormals = 0;
  int32_t texelCount = 0;  // pixels behind texels; set with texels by setTexels
  bool loaded = false;
  uint8_t reserved[3] = {};  // no padding bytes (see base/moving_state.h)
};
static_assert(kMovingBase<MeshState>);

class Mesh : public MeshState {
 public:
  // An empty mesh bound to the Screen's buffers (the particle mesh builds on it).
  Mesh();
  // Loads an ASE mesh file holding exactly the given counts. A file that cannot
  // be read or does not match the counts ends the process with
  // "error loading <path>".
  Mesh(const char* path, const Image* texture, const Image* envMap, int32_t vertexCount,
       int32_t faceCount, int32_t texCoordCount);
  // Reads an ASE mesh holding exactly the given counts from file into this
  // mesh (bound to the Screen) without ending the process: false when the file
  // is bad data, and the mesh is then not loaded. The loading constructor is
  // this read plus the loading error.
  bool loadAse(std::FILE* file, const Image* texture, const Image* envMap, int32_t vertexCount, int32_t faceCount,
               int32_t texCoordCount);

  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  // Moves the position by (dx, dy, dz) taken through the rows of matrix.
  void move(Fixed dx, Fixed dy, Fixed dz);
  // Rotates, places and projects every vertex for this frame.
  void transform();
  // Draws the front faces flat-shaded by screen area, displaced by whole pixels.
  void drawFlat(Rgb565 colour, int32_t deltaX, int32_t deltaY);
  // Draws the front faces textured or environment-mapped with depth testing.
  void drawTextured();
  // Draws columns [min(startX, endX), max(startX, endX)) of one row; nothing
  // when the current picture holds fewer than the 65536 texels a span can read.
  void drawSpan(int32_t startX, int32_t endX, int32_t row, Fixed startU, Fixed startV, Fixed endU,
                Fixed endV, Fixed startZ, Fixed endZ);
  // Makes picture's pixels the texels spans read (none for a null picture).
  void setTexels(const Image* picture);

  // The moving state a saved point of the timeline copies: MeshState whole
  // and the vertices (their turned normals; a particle mesh moves them too).
  // Faces and texture coordinates are fixed once loaded, and the projection
  // is a frame's scratch: transform writes it before anything draws.
  template <class Visitor>
  void visitMoving(Visitor& visitor) {
    visitor.whole(static_cast<MeshState&>(*this), "MeshState");
    visitor.elements(vertices, "Mesh::vertices");
  }

  std::vector<Vertex> vertices;
  std::vector<Face> faces;
  std::vector<TexCoord> texCoords;
  std::vector<TexFace> texFaces;
  std::vector<int32_t> projX, projY;  // whole pixels
  std::vector<Fixed> projZ;           // camera-space depth
};

// Tripwire: a Mesh is its MeshState and seven arrays. A new member elsewhere
// changes the size: put a plain field in MeshState, or list a new array in
// visitMoving when frames carry it, and count it here.
static_assert(sizeof(Mesh) == sizeof(MeshState) + 7 * sizeof(std::vector<int32_t>));

}  // namespace virl
