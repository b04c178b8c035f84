// The spider: a body of revolution along +x (abdomen at the back, a narrow
// waist, the head in front) with eight legs, four a side, growing out of the
// head's flanks. Model "up" is -y; the feet stand below the body.
//
// Counts: the body is 9 rings of 8 vertices plus two poles (74 vertices, 144
// faces). Each leg starts on one quad of the body, whose two faces stay as
// the hidden floor of the leg, and adds 14 vertices (a square coxa ring,
// three 3-vertex rings at knee, shin and ankle, and the tip) and 30 faces.
// 74 + 8 x 14 = 186 vertices, 144 + 8 x 30 = 384 faces. Texture vertices:
// the body's sphere layout has a seam column (9 x 9) and one per pole face
// (2 x 8), 97 in all, and every leg vertex has its own: 97 + 112 = 209. All
// faces are environment-mapped (material 1); the texture coordinates exist
// for completeness and stay inside 0..1.
#include <cstdio>

#include "common/data_names.h"
#include "meshes/mesh_build.h"
#include "meshes/shapes.h"
#include "scenes/scene_meshes.h"

namespace gen {

namespace {

constexpr int kSegments = 8;
constexpr int kRings = 9;
constexpr double kPi = 3.141592653589793;

struct RingShape {
  double x, halfHeight, halfWidth;
};
// Back to front: abdomen (0..3), waist (4), head (5..8).
constexpr RingShape kProfile[kRings] = {
    {-0.595, 0.085, 0.075}, {-0.52, 0.175, 0.155}, {-0.40, 0.205, 0.18},  {-0.27, 0.165, 0.145},
    {-0.175, 0.05, 0.05},   {-0.12, 0.095, 0.11},  {-0.04, 0.115, 0.135}, {0.05, 0.11, 0.13},
    {0.13, 0.075, 0.085}};
constexpr double kBackPoleX = -0.62, kFrontPoleX = 0.19;

int ringVertex(int ring, int segment) { return ring * kSegments + (segment % kSegments); }
constexpr int kBackPole = kRings * kSegments, kFrontPole = kBackPole + 1;

// Texture vertex of body vertex (ring, column); column 8 is the seam copy of column 0.
int bodyTex(int ring, int column) { return ring * (kSegments + 1) + column; }
constexpr int kBackPoleTex = kRings * (kSegments + 1), kFrontPoleTex = kBackPoleTex + kSegments;

std::vector<int> ring3(MeshData& mesh, Vec3 centre, Vec3 travel, double radius) {
  const Vec3 t = normalized(travel);
  const Vec3 u = normalized(cross(Vec3{0, -1, 0}, t));
  const Vec3 w = cross(t, u);  // u x w = t: counter-clockwise about the travel direction
  std::vector<int> ring;
  for (int k = 0; k < 3; ++k) {
    const double a = 2 * kPi * k / 3 + kPi / 6;
    ring.push_back(int(mesh.vertices.size()));
    mesh.vertices.push_back(centre + (u * std::cos(a) + w * std::sin(a)) * radius);
  }
  return ring;
}

}  // namespace

MeshData buildSpider() {
  MeshData mesh;
  mesh.name = dataFileName(virl::kSpiderMesh.path);
  // Body rings: angle phi from the +z flank towards the top (-y); counter-clockwise about +x.
  for (int i = 0; i < kRings; ++i)
    for (int j = 0; j < kSegments; ++j) {
      const double phi = (j + 0.5) * 2 * kPi / kSegments;
      mesh.vertices.push_back({kProfile[i].x, -kProfile[i].halfHeight * std::sin(phi),
                               kProfile[i].halfWidth * std::cos(phi)});
    }
  mesh.vertices.push_back({kBackPoleX, 0, 0});
  mesh.vertices.push_back({kFrontPoleX, 0, 0});

  auto ring = [](int i) {
    std::vector<int> r;
    for (int j = 0; j < kSegments; ++j) r.push_back(ringVertex(i, j));
    return r;
  };
  capToPole(mesh, ring(0), kBackPole, true, 1);
  for (int i = 0; i + 1 < kRings; ++i) zipRings(mesh, ring(i), ring(i + 1), {1, 0, 0}, 1);
  capToPole(mesh, ring(kRings - 1), kFrontPole, false, 1);
  const size_t bodyFaces = mesh.faces.size();

  // Body texture coordinates: u round the body, v from back to front.
  for (int i = 0; i < kRings; ++i)
    for (int j = 0; j <= kSegments; ++j)
      mesh.texCoords.push_back({double(j) / kSegments, double(i + 1) / (kRings + 1)});
  for (int j = 0; j < kSegments; ++j) mesh.texCoords.push_back({(j + 0.5) / kSegments, 0.0});
  for (int j = 0; j < kSegments; ++j) mesh.texCoords.push_back({(j + 0.5) / kSegments, 1.0});
  for (size_t f = 0; f < bodyFaces; ++f) {
    const MeshFace& face = mesh.faces[f];
    const int corners[3] = {face.a, face.b, face.c};
    // The face's segment: the lower column of its ring corners, 7 when it spans the seam.
    int lo = kSegments, hi = -1;
    for (int v : corners)
      if (v < kBackPole) {
        lo = std::min(lo, v % kSegments);
        hi = std::max(hi, v % kSegments);
      }
    const int segment = (lo == 0 && hi == kSegments - 1) ? kSegments - 1 : lo;
    std::array<int, 3> tex{};
    for (int k = 0; k < 3; ++k) {
      const int v = corners[k];
      if (v == kBackPole) tex[size_t(k)] = kBackPoleTex + segment;
      else if (v == kFrontPole) tex[size_t(k)] = kFrontPoleTex + segment;
      else {
        const int column = (segment == kSegments - 1 && v % kSegments == 0) ? kSegments : v % kSegments;
        tex[size_t(k)] = bodyTex(v / kSegments, column);
      }
    }
    mesh.texFaces.push_back(tex);
  }

  // Legs: front pair first. Each sits on the flank quad between rings i and i + 1.
  struct LegShape {
    int ring;          // the quad spans rings ring .. ring + 1
    double heading;    // direction in the ground plane, degrees from +x towards the flank
    double reach;      // length factor
  };
  constexpr LegShape kLegs[4] = {{7, 38, 1.12}, {6, 72, 1.0}, {5, 108, 0.96}, {4, 146, 1.1}};
  std::vector<std::string> problems;
  for (int side : {1, -1})
    for (const LegShape& leg : kLegs) {
      const int s = side > 0 ? kSegments - 1 : kSegments / 2 - 1;  // flank column: +z or -z
      const int p0 = ringVertex(leg.ring, s), p1 = ringVertex(leg.ring, s + 1);
      const int q0 = ringVertex(leg.ring + 1, s), q1 = ringVertex(leg.ring + 1, s + 1);
      const std::vector<int> base = {p0, p1, q1, q0};  // counter-clockwise seen from outside
      const Vec3 P0 = mesh.vertices[size_t(p0)], P1 = mesh.vertices[size_t(p1)];
      const Vec3 Q0 = mesh.vertices[size_t(q0)], Q1 = mesh.vertices[size_t(q1)];
      const Vec3 c0 = (P0 + P1 + Q0 + Q1) * 0.25;
      const Vec3 n0 = normalized(cross(P1 - P0, Q0 - P0) + cross(Q1 - P1, Q0 - P1));

      const size_t firstVertex = mesh.vertices.size();
      const Vec3 start = c0 + n0 * 0.03;
      std::vector<int> coxa;
      for (int v : base) {
        coxa.push_back(int(mesh.vertices.size()));
        mesh.vertices.push_back(start + (mesh.vertices[size_t(v)] - c0) * 0.55);
      }
      const double h = leg.heading * kPi / 180;
      const Vec3 out = {std::cos(h), 0, side * std::sin(h)};
      const Vec3 up = {0, -1, 0};
      const Vec3 knee = start + out * (0.13 * leg.reach) + up * 0.15;
      const Vec3 shin = start + out * (0.27 * leg.reach) + up * 0.09;
      const Vec3 ankle = start + out * (0.37 * leg.reach) + up * -0.08;
      const Vec3 tip = start + out * (0.42 * leg.reach) + up * -0.17;

      const size_t firstFace = mesh.faces.size();
      zipRings(mesh, base, coxa, n0, 1);
      const std::vector<int> kneeRing = ring3(mesh, knee, shin - start, 0.024);
      zipRings(mesh, coxa, kneeRing, knee - start, 1);
      const std::vector<int> shinRing = ring3(mesh, shin, ankle - knee, 0.019);
      zipRings(mesh, kneeRing, shinRing, shin - knee, 1);
      const std::vector<int> ankleRing = ring3(mesh, ankle, tip - shin, 0.013);
      zipRings(mesh, shinRing, ankleRing, ankle - shin, 1);
      const int tipVertex = int(mesh.vertices.size());
      mesh.vertices.push_back(tip);
      capToPole(mesh, ankleRing, tipVertex, false, 1);

      // The leg with its floor (the body quad seen from inside) must close up.
      const std::string why = checkClosedOutward(
          mesh, firstFace, mesh.faces.size(), {{p0, q0, p1, 1}, {p1, q0, q1, 1}});
      if (!why.empty()) problems.push_back("leg: " + why);

      // Own texture vertices for the leg's 14 vertices; base corners reuse the body's.
      const int firstTex = int(mesh.texCoords.size());
      for (size_t v = firstVertex; v < mesh.vertices.size(); ++v) {
        const size_t k = v - firstVertex;  // 0..3 coxa, 4..12 rings, 13 tip
        mesh.texCoords.push_back({0.1 + 0.8 * double(k) / 13.0, side > 0 ? 0.25 : 0.75});
      }
      for (size_t f = firstFace; f < mesh.faces.size(); ++f) {
        const MeshFace& face = mesh.faces[f];
        std::array<int, 3> tex{};
        const int corners[3] = {face.a, face.b, face.c};
        for (int k = 0; k < 3; ++k) {
          const int v = corners[k];
          tex[size_t(k)] = v >= int(firstVertex) ? firstTex + (v - int(firstVertex))
                                                 : bodyTex(v / kSegments, v % kSegments);
        }
        mesh.texFaces.push_back(tex);
      }
    }
  const std::string bodyWhy = checkClosedOutward(mesh, 0, bodyFaces);
  if (!bodyWhy.empty()) problems.push_back("body: " + bodyWhy);
  for (const std::string& p : problems) std::fprintf(stderr, "virlgen: spid: %s\n", p.c_str());
  // No vertices: fails every later check.
  if (!problems.empty()) return MeshData{dataFileName(virl::kSpiderMesh.path), {}, {}, {}, {}, {}};

  // Centre the spider on its bounding box so it spins about its middle.
  Vec3 lo = mesh.vertices[0], hi = mesh.vertices[0];
  for (const Vec3& v : mesh.vertices) {
    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
  }
  const Vec3 mid = (lo + hi) * 0.5;
  constexpr double kSize = 1.12;  // about 1.2 units across the legs
  for (Vec3& v : mesh.vertices) v = (v - mid) * kSize;
  computeNormals(mesh);
  return mesh;
}

}  // namespace gen
