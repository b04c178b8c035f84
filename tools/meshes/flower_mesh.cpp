// The flower: one closed surface of revolution about +z (model +z is up on
// the screen once the scene tilts it), from the foot of the stem at the
// origin up to a five-petalled cup, over the petal rim and down the cup's
// inside to a pistil that rises out of it. Rings, bottom to top along that
// path: stem foot (5, closed flat), stem top (5), calyx (10), cup belly (10),
// petal rim (10: tips and notches), inner wall (10), cup floor (5), pistil
// neck (4) and the pistil's pole: 60 vertices; a closed genus-0 surface of
// 60 vertices has 116 faces.
// Texture coordinates: v follows the path (picture rows, see flower.png), u
// the angle about the stem folded at 180 degrees (u = |angle / pi - 1|), so the
// rings need no seam and every band's texture is read along straight rows.
// The rim has two texture vertices per vertex (its outer and inner faces use
// different rows), 70 in all. The pistil is environment-mapped (material 1),
// everything else textured.
#include <cstdio>

#include "common/data_names.h"
#include "meshes/mesh_build.h"
#include "meshes/shapes.h"
#include "scenes/scene_meshes.h"

namespace gen {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kScale = 1.12;

struct FlowerRing {
  int count;
  double z, radius;         // height and radius (petal tips where it differs: see below)
  double zAlt, radiusAlt;   // odd vertices of 10-rings: notches between petals
  double startDegrees;      // angle of vertex 0
  int texRow;               // picture row of the ring in flower.png (0 is the top)
};

// u of an angle: 1 at 0 degrees, 0 at 180, 1 again at 360; petal midribs
// (multiples of 72 degrees) land on u = 1, 0.6 and 0.2.
double foldedU(double angle) {
  const double a = std::fmod(angle + 2 * kPi, 2 * kPi);
  return std::fabs(a / kPi - 1.0);
}
// v of a picture row: the loader turns v into row (1 - v) * 255.
double rowToV(int row) { return 1.0 - row / 255.0; }

}  // namespace

MeshData buildFlower() {
  const FlowerRing rings[] = {
      {5, 0.00, 0.030, 0.00, 0.030, 36, 252},    // stem foot
      {5, 0.40, 0.024, 0.40, 0.024, 36, 196},    // stem top
      {10, 0.47, 0.075, 0.47, 0.072, 0, 180},    // calyx
      {10, 0.58, 0.21, 0.58, 0.185, 0, 150},     // cup belly, bulging at the petals
      {10, 0.90, 0.30, 0.72, 0.19, 0, 104},      // rim (inner faces): tips high and out, notches low
      {10, 0.70, 0.16, 0.68, 0.14, 0, 82},       // inner wall
      {5, 0.57, 0.07, 0.57, 0.07, 0, 50},        // cup floor
      {4, 0.78, 0.028, 0.78, 0.028, 45, 26},     // pistil neck
  };
  constexpr double kPoleZ = 0.92;
  constexpr int kRimOuterRow = 128;  // the rim's row for the outer faces
  constexpr int kPoleRow = 6;
  constexpr int kRimRing = 4;

  MeshData mesh;
  mesh.name = dataFileName(virl::kFlowerMesh.path);
  std::vector<std::vector<int>> ringIndex;
  std::vector<double> angles;  // angle about +z of every vertex
  for (const FlowerRing& r : rings) {
    std::vector<int> idx;
    for (int j = 0; j < r.count; ++j) {
      const double a = (r.startDegrees + 360.0 * j / r.count) * kPi / 180;
      const bool notch = r.count == 10 && (j % 2 == 1);
      const double z = notch ? r.zAlt : r.z, radius = notch ? r.radiusAlt : r.radius;
      idx.push_back(int(mesh.vertices.size()));
      mesh.vertices.push_back(Vec3{radius * std::cos(a), radius * std::sin(a), z} * kScale);
      angles.push_back(a);
      mesh.texCoords.push_back({foldedU(a), rowToV(r.texRow)});
    }
    ringIndex.push_back(idx);
  }
  const int pole = int(mesh.vertices.size());
  mesh.vertices.push_back(Vec3{0, 0, kPoleZ} * kScale);
  mesh.texCoords.push_back({0.5, rowToV(kPoleRow)});
  // Outer-face copies of the rim's texture vertices.
  const int rimOuterTex = int(mesh.texCoords.size());
  for (int v : ringIndex[kRimRing]) {
    const double a = angles[size_t(v)];
    mesh.texCoords.push_back({foldedU(a), rowToV(kRimOuterRow)});
  }

  const Vec3 up = {0, 0, 1};
  capFlatStart(mesh, ringIndex[0], 0);
  for (size_t i = 0; i + 1 < ringIndex.size(); ++i) {
    const int material = i + 1 == ringIndex.size() - 1 ? 1 : 0;  // the pistil neck shines
    const size_t first = mesh.faces.size();
    zipRings(mesh, ringIndex[i], ringIndex[i + 1], up, material);
    // Faces up to the rim from outside use the rim's outer texture vertices.
    for (size_t f = first; f < mesh.faces.size(); ++f) {
      const MeshFace& face = mesh.faces[f];
      std::array<int, 3> tex = {face.a, face.b, face.c};
      if (i + 1 == size_t(kRimRing))
        for (int& t : tex)
          if (t >= ringIndex[kRimRing][0] && t <= ringIndex[kRimRing].back())
            t = rimOuterTex + (t - ringIndex[kRimRing][0]);
      mesh.texFaces.push_back(tex);
    }
  }
  capToPole(mesh, ringIndex.back(), pole, false, 1);
  // Texture faces of the foot (first faces) and of the pole fan (last faces).
  const size_t footFaces = ringIndex[0].size() - 2;
  std::vector<std::array<int, 3>> tex;
  for (size_t f = 0; f < footFaces; ++f) tex.push_back({mesh.faces[f].a, mesh.faces[f].b, mesh.faces[f].c});
  tex.insert(tex.end(), mesh.texFaces.begin(), mesh.texFaces.end());
  for (size_t f = mesh.faces.size() - ringIndex.back().size(); f < mesh.faces.size(); ++f)
    tex.push_back({mesh.faces[f].a, mesh.faces[f].b, mesh.faces[f].c});
  mesh.texFaces = tex;

  const std::string why = checkClosedOutward(mesh, 0, mesh.faces.size());
  if (!why.empty()) {
    std::fprintf(stderr, "virlgen: flow: %s\n", why.c_str());
    return MeshData{dataFileName(virl::kFlowerMesh.path), {}, {}, {}, {}, {}};
  }
  computeNormals(mesh);
  return mesh;
}

}  // namespace gen
