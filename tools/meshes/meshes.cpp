// Mesh files: build, write as ASE, and check the text as the program reads it.
#include "meshes/meshes.h"

#include <cstdio>
#include <memory>
#include <set>

#include "3d/ase_reader.h"
#include "common/data_names.h"
#include "meshes/ase.h"
#include "meshes/shapes.h"
#include "scenes/scene_meshes.h"

namespace gen {

namespace {

// Both arguments are doubles, so a format may use only floating-point conversions such as %.2f.
// One that uses fewer than two ignores the rest, and text beyond 255 characters is cut off.
std::string fail(const char* format, double a = 0, double b = 0) {
  char text[256];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

// Mean width in pixels of the cube seen from 2.0 units at focal length 200,
// over a fixed spread of orientations.
double meanCubeWidthPixels(const MeshData& m) {
  double sum = 0;
  int count = 0;
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) {
      // Fixed steps instead of random angles make the result repeatable: 64 orientations, from ax
      // = 0, ay = 0 up to ax = 7 * 0.41 = 2.87, ay = 7 * 0.37 + 7 * 0.11 = 3.36.
      const double ax = i * 0.41, ay = j * 0.37 + i * 0.11;
      double lo = 1e9, hi = -1e9;
      for (const Vec3& v : m.vertices) {
        // Rotate about x, then about y.
        const double y1 = v.y * std::cos(ax) - v.z * std::sin(ax), z1 = v.y * std::sin(ax) + v.z * std::cos(ax);
        const double x2 = v.x * std::cos(ay) + z1 * std::sin(ay), z2 = -v.x * std::sin(ay) + z1 * std::cos(ay);
        (void)y1;
        // Perspective divide with the centre 2.0 units away: x2 = 0.06 at z2 = 0 lands on pixel 6.
        // It needs z2 > -2, which holds for a mesh whose vertices all lie within 2 units of the
        // origin.
        const double px = 200.0 * x2 / (2.0 + z2);
        lo = std::min(lo, px);
        hi = std::max(hi, px);
      }
      sum += hi - lo;
      ++count;
    }
  return sum / count;
}

std::string checkShape(const std::string& name, const MeshData& m) {
  // Reads the first vertex unconditionally, so the mesh must not be empty.
  Vec3 lo = m.vertices[0], hi = m.vertices[0];
  for (const Vec3& v : m.vertices) {
    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
  }
  const Vec3 size = hi - lo;
  std::set<int> materials;
  for (const MeshFace& f : m.faces) materials.insert(f.material);
  // The file name selects the limits; a name matching none of the three passes without a size
  // check.
  if (name == dataFileName(virl::kCubeMesh.path)) {
    const double w = meanCubeWidthPixels(m);
    if (w < 10.5 || w > 13.5) return fail("a spinning cube covers %.1f pixels on average, not about 12", w);
  } else if (name == dataFileName(virl::kSpiderMesh.path)) {
    // The legs spread in the x-z plane, with y as the vertical, so the larger of these two extents
    // is the span and the height is left unchecked.
    const double across = std::max(size.x, size.z);
    if (across < 0.9 || across > 1.3) return fail("spider is %.2f units across, not about 1", across);
    if (materials != std::set<int>{1}) return "spider faces must all be environment-mapped (material 1)";
  } else if (name == dataFileName(virl::kFlowerMesh.path)) {
    if (lo.z < -0.01 || hi.z < 0.9 || hi.z > 1.15) return fail("flower spans heights %.2f..%.2f", lo.z, hi.z);
    if (!materials.count(0)) return "flower has no textured faces";
  }
  return "";
}

// Faces against vertex normals and the enclosed volume.
std::string checkWinding(const MeshData& m) {
  // Sums signed tetrahedra between the origin and each face. For a closed surface the parts
  // outside cancel, so the total does not depend on where the origin lies.
  double volume = 0;
  size_t agreeing = 0;
  for (const MeshFace& f : m.faces) {
    const Vec3 a = m.vertices[size_t(f.a)], b = m.vertices[size_t(f.b)], c = m.vertices[size_t(f.c)];
    const Vec3 n = cross(b - a, c - a);
    // The cross product's length is twice the face's area, so this also catches faces that repeat
    // a corner.
    if (length(n) < 1e-9) return "a face has no area";
    volume += dot(a, cross(b, c)) / 6.0;
    // The sum is left unnormalised because only the sign of the dot product matters.
    const Vec3 vn = m.normals[size_t(f.a)] + m.normals[size_t(f.b)] + m.normals[size_t(f.c)];
    if (dot(n, vn) > 0) ++agreeing;
  }
  if (volume <= 0) return "faces are wound inwards (negative volume)";
  // Integer form of "at least 95 percent". With 116 faces the bound is 11020, so 111 agreeing
  // faces pass and 110 fail.
  if (agreeing * 100 < m.faces.size() * 95) return "faces disagree with their vertex normals";
  return "";
}

}  // namespace

const std::vector<std::pair<std::string, MeshCounts>>& meshFileCounts() {
  // Built once on the first call and never changed afterwards, so references and pointers into the
  // list stay valid.
  static const std::vector<std::pair<std::string, MeshCounts>> files = [] {
    std::vector<std::pair<std::string, MeshCounts>> list;
    for (const virl::MeshNeed& need : virl::kSceneMeshes)
      list.push_back({dataFileName(need.path), {need.vertices, need.faces, need.texCoords}});
    return list;
  }();
  return files;
}

std::string checkMeshText(const std::string& name, const std::string& text) {
  const MeshCounts* counts = nullptr;
  // The binding is a reference into the static list, so the address of c outlives the loop.
  for (const auto& [file, c] : meshFileCounts())
    if (file == name) counts = &c;
  if (!counts) return "no requirement known for this file";
  MeshData m;
  std::string why = readAseStrict(text, m);
  if (!why.empty()) return why;
  // The loops below index the loader's arrays by these sizes, and the loader is given the expected
  // counts, so both must match first.
  if (int(m.vertices.size()) != counts->vertices || int(m.faces.size()) != counts->faces ||
      int(m.texCoords.size()) != counts->texCoords)
    return "counts differ from the loader's: " + std::to_string(m.vertices.size()) + " vertices, " +
           std::to_string(m.faces.size()) + " faces, " + std::to_string(m.texCoords.size()) +
           " texture vertices";
  for (const Vec3& n : m.normals)
    if (std::fabs(length(n) - 1.0) > 1e-4) return fail("vertex normal of length %.5f", length(n));
  for (const auto& t : m.texCoords)
    if (t[0] < 0 || t[0] > 1 || t[1] < 0 || t[1] > 1) return fail("texture coordinate %.4f, %.4f outside 0..1", t[0], t[1]);
  if (!(why = checkWinding(m)).empty()) return why;
  if (!(why = checkShape(name, m)).empty()) return why;

  // The program's own reader must take the file with the scene's counts and
  // read the same numbers.
  std::vector<virl::Vertex> vertices;
  std::vector<virl::Face> faces;
  std::vector<virl::TexCoord> texCoords;
  std::vector<virl::TexFace> texFaces;
  // Read mode never writes to the buffer, which is why casting away const is acceptable. The
  // deleter closes the stream on every return path and is not called for a null pointer.
  const std::unique_ptr<FILE, int (*)(FILE*)> file(
      fmemopen(const_cast<char*>(text.data()), text.size(), "r"), &std::fclose);
  if (!file) return "the text cannot be opened for reading";
  if (!virl::readAseMesh(file.get(), counts->vertices, counts->faces, counts->texCoords, vertices, faces,
                         texCoords, texFaces))
    return "the program's loader rejects the file";
  for (size_t i = 0; i < m.vertices.size(); ++i) {
    const virl::Vertex& v = vertices[i];
    // The loader's coordinates are fixed point with 65536 steps per model unit; the tolerance of 3
    // steps is about 0.00005 units.
    const Vec3 p = m.vertices[i] * 65536.0;
    if (std::fabs(v.x - p.x) > 3 || std::fabs(v.y - p.y) > 3 || std::fabs(v.z - p.z) > 3)
      return "the program's loader reads a vertex differently";
    // Converting to double before multiplying matters: 65536 squared is 2^32, too large for a
    // 32-bit integer.
    const double len = std::sqrt(double(v.nx) * v.nx + double(v.ny) * v.ny + double(v.nz) * v.nz);
    if (std::fabs(len - 65536) > 16) return "the program's loader reads a normal of other length";
  }
  for (size_t i = 0; i < m.faces.size(); ++i) {
    const virl::Face& f = faces[i];
    const virl::TexFace& t = texFaces[i];
    // Indices are compared exactly and in order, so even a triangle with its corners rotated
    // counts as different.
    if (f.a != m.faces[i].a || f.b != m.faces[i].b || f.c != m.faces[i].c || f.material != m.faces[i].material ||
        t.ta != m.texFaces[i][0] || t.tb != m.texFaces[i][1] || t.tc != m.texFaces[i][2])
      return "the program's loader reads a face differently";
  }
  for (const virl::TexCoord& t : texCoords)
    if (t.u < 0 || t.u > 255 * 65536 || t.v < 0 || t.v > 255 * 65536)
      return "the program's loader reads a texture coordinate outside the picture";
  return "";
}

bool makeMeshFiles(std::vector<MeshFile>& out) {
  const MeshData meshes[] = {buildCube(), buildSpider(), buildFlower()};
  for (const MeshData& mesh : meshes) {
    // An empty mesh is how buildSpider reports failure, after printing its own reasons; catching
    // it here keeps it away from the writer.
    if (mesh.vertices.empty()) {
      std::fprintf(stderr, "virlgen: data/%s: mesh could not be built\n", mesh.name.empty() ? "?" : mesh.name.c_str());
      return false;
    }
    MeshFile file{mesh.name, writeAse(mesh)};
    const std::string why = checkMeshText(file.name, file.text);
    if (!why.empty()) {
      std::fprintf(stderr, "virlgen: data/%s: %s\n", file.name.c_str(), why.c_str());
      return false;
    }
    // Moved only after the last use of its name and text. When a later mesh fails, the files
    // already appended stay in out, so a false result can leave a partial list.
    out.push_back(std::move(file));
  }
  return true;
}

}  // namespace gen
