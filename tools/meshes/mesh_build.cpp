// Ring bands, caps, normals and closed-surface checks; see mesh_build.h.
#include "meshes/mesh_build.h"

#include <cstdio>
#include <map>
#include <utility>

namespace gen {

namespace {

// Joins rings of existing vertices into triangle bands and caps, then derives normals and checks
// the finished surface. Rings are lists of vertex indices, and the builders append only faces, so
// vertices must be in the mesh first. Winding is consistent between bands and caps when the rings
// run counterclockwise about the axis and follow each other along it. Normals and the closedness
// check read the face list, so they belong after the last cap.
constexpr double kTwoPi = 6.283185307179586;

// Angles of ring vertices about axis around centre c, in a frame (u, w) with u x w = axis.
std::vector<double> ringAngles(const MeshData& mesh, const std::vector<int>& ring, Vec3 axis, Vec3 c) {
  const Vec3 t = normalized(axis);
  // An axis close to x needs another reference, as the cross product of nearly parallel vectors is
  // too short to give a reliable direction.
  const Vec3 ref = std::fabs(t.x) < 0.9 ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
  const Vec3 u = normalized(cross(ref, t));
  const Vec3 w = cross(t, u);
  std::vector<double> out;
  for (int i : ring) {
    const Vec3 d = mesh.vertices[size_t(i)] - c;
    out.push_back(std::atan2(dot(d, w), dot(d, u)));
  }
  return out;
}

Vec3 centre(const MeshData& mesh, const std::vector<int>& ring) {
  Vec3 c;
  for (int i : ring) c = c + mesh.vertices[size_t(i)];
  return c * (1.0 / double(ring.size()));
}

double wrapAngle(double a) {  // into [0, 2 pi)
  // fmod keeps the sign of its input, hence the extra turn for negative results.
  a = std::fmod(a, kTwoPi);
  return a < 0 ? a + kTwoPi : a;
}

void addFace(MeshData& mesh, int a, int b, int c, int material) {
  mesh.faces.push_back({a, b, c, material});
}

}  // namespace

// Each step moves one ring on by one vertex and adds one face, so rings of 5 and 10 vertices give
// 15 faces.
void zipRings(MeshData& mesh, const std::vector<int>& p, const std::vector<int>& q, Vec3 axis,
              int material) {
  const std::vector<double> ap = ringAngles(mesh, p, axis, centre(mesh, p));
  const std::vector<double> aq = ringAngles(mesh, q, axis, centre(mesh, q));
  const size_t np = p.size(), nq = q.size();
  // Start q at the vertex nearest in angle to p[0]; unwrap both rings from there.
  size_t q0 = 0;
  double best = 1e9;
  for (size_t j = 0; j < nq; ++j) {
    // remainder gives the shorter way round: 350 and 10 degrees are 20 apart, not 340.
    const double d = std::fabs(std::remainder(aq[j] - ap[0], kTwoPi));
    if (d < best) { best = d; q0 = j; }
  }
  // The closing vertex must count as a full turn; wrapping would put it back at 0.
  auto angleP = [&](size_t k) { return k == np ? kTwoPi : wrapAngle(ap[k % np] - ap[0]); };
  const double offsetQ = std::remainder(aq[q0] - ap[0], kTwoPi);
  auto angleQ = [&](size_t k) {
    return offsetQ + (k == nq ? kTwoPi : wrapAngle(aq[(q0 + k) % nq] - aq[q0]));
  };
  size_t i = 0, j = 0;
  while (i < np || j < nq) {
    // The ring whose next vertex comes first advances, with ties going to p. With next vertices at
    // 72 degrees on p and 36 on q, q moves first. Once one ring is used up, the other finishes the
    // band.
    const bool advanceP = j == nq || (i < np && angleP(i + 1) <= angleQ(j + 1));
    const int pi = p[i % np], qj = q[(q0 + j) % nq];
    if (advanceP) {
      addFace(mesh, pi, p[(i + 1) % np], qj, material);
      ++i;
    } else {
      addFace(mesh, pi, q[(q0 + j + 1) % nq], qj, material);
      ++j;
    }
  }
}

void capToPole(MeshData& mesh, const std::vector<int>& ring, int pole, bool atStart, int material) {
  const size_t n = ring.size();
  for (size_t j = 0; j < n; ++j) {
    // The order is reversed at the start so that the fan faces against the axis, and along it at
    // the end.
    if (atStart) addFace(mesh, pole, ring[(j + 1) % n], ring[j], material);
    else addFace(mesh, ring[j], ring[(j + 1) % n], pole, material);
  }
}

void capFlatStart(MeshData& mesh, const std::vector<int>& ring, int material) {
  // A fan from ring[0]: five vertices give three faces, wound against the axis. The ring has to be
  // flat and convex.
  for (size_t j = 1; j + 1 < ring.size(); ++j) addFace(mesh, ring[0], ring[j + 1], ring[j], material);
}

void computeNormals(MeshData& mesh) {
  std::vector<Vec3> sum(mesh.vertices.size());
  for (const MeshFace& f : mesh.faces) {
    const Vec3 a = mesh.vertices[size_t(f.a)], b = mesh.vertices[size_t(f.b)], c = mesh.vertices[size_t(f.c)];
    const Vec3 n = cross(b - a, c - a);  // length is twice the area: area weighting
    for (int v : {f.a, f.b, f.c}) sum[size_t(v)] = sum[size_t(v)] + n;
  }
  mesh.normals.clear();
  for (const Vec3& s : sum) mesh.normals.push_back(normalized(s));
}

// The range is half-open, and extra supplies faces that close an otherwise open part without
// adding them to the mesh.
std::string checkClosedOutward(const MeshData& mesh, size_t first, size_t last,
                               const std::vector<MeshFace>& extra) {
  std::vector<MeshFace> faces(mesh.faces.begin() + long(first), mesh.faces.begin() + long(last));
  faces.insert(faces.end(), extra.begin(), extra.end());
  std::map<std::pair<int, int>, int> edges;
  double volume = 0;
  for (const MeshFace& f : faces) {
    ++edges[{f.a, f.b}];
    ++edges[{f.b, f.c}];
    ++edges[{f.c, f.a}];
    const Vec3 a = mesh.vertices[size_t(f.a)], b = mesh.vertices[size_t(f.b)], c = mesh.vertices[size_t(f.c)];
    // Signed volume of the tetrahedron from the origin to the face. Over a closed surface the sum
    // does not depend on where the origin lies.
    volume += dot(a, cross(b, c)) / 6.0;
  }
  for (const auto& [edge, count] : edges) {
    const auto back = edges.find({edge.second, edge.first});
    // A flipped face repeats a neighbour's directed edge, and a hole leaves an edge without its
    // reverse.
    if (count != 1 || back == edges.end() || back->second != 1) {
      char text[128];
      std::snprintf(text, sizeof text, "edge %d-%d is not shared by exactly two faces wound oppositely",
                    edge.first, edge.second);
      return text;
    }
  }
  // Tested last because the sign means inside or outside only for a closed, consistently wound
  // surface.
  if (volume <= 0) return "faces are wound inwards (negative volume)";
  return "";
}

}  // namespace gen
