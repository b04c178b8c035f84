// A triangle mesh as the generator builds it, in model units (the ASE file
// stores 50 file units per model unit). Faces are wound so that
// (b - a) x (c - a) points out of the surface: on the screen (rows counted
// downwards) a front face runs counter-clockwise, which is what the program's
// rasterizers draw.
#pragma once
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace gen {

struct Vec3 {
  double x = 0, y = 0, z = 0;
};
inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
inline double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double length(Vec3 a) { return std::sqrt(dot(a, a)); }
inline Vec3 normalized(Vec3 a) { return a * (1.0 / length(a)); }

struct MeshFace {
  int a = 0, b = 0, c = 0;
  int material = 0;  // 1: environment-mapped; any other: texture-mapped
};

struct MeshData {
  std::string name;                         // file name inside data/
  std::vector<Vec3> vertices;               // model units
  std::vector<Vec3> normals;                // one unit normal per vertex
  std::vector<std::array<double, 2>> texCoords;  // u, v in 0..1
  std::vector<MeshFace> faces;
  std::vector<std::array<int, 3>> texFaces;  // parallel to faces
};

// The counts the program's loader is given for each mesh file.
struct MeshCounts {
  int vertices, faces, texCoords;
};

}  // namespace gen
