// ASE writing and reading; see ase.h. Numbers are written with fixed
// decimals, so the text depends on the mesh only.
#include "meshes/ase.h"

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

namespace gen {

namespace {

// Turns a mesh into scene export text and parses such text back into a mesh. Writing appends
// formatted pieces to one string: fixed header blocks first, then vertices, faces, texture data
// and normals taken from the mesh lists. Reading splits the text at whitespace and walks the
// tokens once, filling the lists as keywords turn up, then compares declared counts and indices
// once everything is known. Both directions share one scale factor, so positions come back in
// model units, rounded to the printed decimals. Reading reports problems as returned text, with an
// empty string for success.
void appendf(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void appendf(std::string& out, const char* format, ...) {
  // The buffer holds 511 characters plus the terminator and vsnprintf cuts the rest, so text added
  // to a long block needs its own call. The *GEOMOBJECT block comes closest to the limit and
  // contains the mesh name twice.
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  out += line;
}

// Builds the reason text that the reader returns. Entries count from 0 and a negative entry leaves
// the number off: entry 3 appends " (entry 3)".
std::string fail(const std::string& what, long entry = -1) {
  return entry >= 0 ? what + " (entry " + std::to_string(entry) + ")" : what;
}

}  // namespace

// Face indices must be valid and normals must hold one entry per vertex before the call, because
// both are used as subscripts here without a check.
std::string writeAse(const MeshData& mesh) {
  const double k = kAseUnitsPerModelUnit;
  std::string out;
  appendf(out, "*3DSMAX_ASCIIEXPORT\t200\n");
  appendf(out, "*COMMENT \"VIRL by quastel: %s\"\n", mesh.name.c_str());
  appendf(out, "*SCENE {\n\t*SCENE_FILENAME \"virl.max\"\n\t*SCENE_FIRSTFRAME 0\n\t*SCENE_LASTFRAME 100\n"
               "\t*SCENE_FRAMESPEED 30\n\t*SCENE_TICKSPERFRAME 160\n"
               "\t*SCENE_BACKGROUND_STATIC 0.0000\t0.0000\t0.0000\n"
               "\t*SCENE_AMBIENT_STATIC 0.0000\t0.0000\t0.0000\n}\n");
  appendf(out, "*MATERIAL_LIST {\n\t*MATERIAL_COUNT 1\n\t*MATERIAL 0 {\n\t\t*MATERIAL_NAME \"%s\"\n"
               "\t\t*MATERIAL_CLASS \"Standard\"\n\t\t*MATERIAL_AMBIENT 0.1000\t0.1000\t0.1000\n"
               "\t\t*MATERIAL_DIFFUSE 0.8000\t0.8000\t0.8000\n\t\t*MATERIAL_SPECULAR 0.9000\t0.9000\t0.9000\n"
               "\t\t*MATERIAL_SHINE 0.2500\n\t\t*MATERIAL_SHINESTRENGTH 0.0500\n"
               "\t\t*MATERIAL_TRANSPARENCY 0.0000\n\t\t*MATERIAL_WIRESIZE 1.0000\n"
               "\t\t*MATERIAL_SHADING Blinn\n\t}\n}\n",
          mesh.name.c_str());
  // The node transform is the identity, so the vertex list below already holds final positions.
  appendf(out, "*GEOMOBJECT {\n\t*NODE_NAME \"%s\"\n\t*NODE_TM {\n\t\t*NODE_NAME \"%s\"\n"
               "\t\t*INHERIT_POS 0 0 0\n\t\t*INHERIT_ROT 0 0 0\n\t\t*INHERIT_SCL 0 0 0\n"
               "\t\t*TM_ROW0 1.0000\t0.0000\t0.0000\n\t\t*TM_ROW1 0.0000\t1.0000\t0.0000\n"
               "\t\t*TM_ROW2 0.0000\t0.0000\t1.0000\n\t\t*TM_ROW3 0.0000\t0.0000\t0.0000\n"
               "\t\t*TM_POS 0.0000\t0.0000\t0.0000\n\t\t*TM_ROTAXIS 0.0000\t0.0000\t0.0000\n"
               "\t\t*TM_ROTANGLE 0.0000\n\t\t*TM_SCALE 1.0000\t1.0000\t1.0000\n"
               "\t\t*TM_SCALEAXIS 0.0000\t0.0000\t0.0000\n\t\t*TM_SCALEAXISANG 0.0000\n\t}\n",
          mesh.name.c_str(), mesh.name.c_str());
  appendf(out, "\t*MESH {\n\t\t*TIMEVALUE 0\n\t\t*MESH_NUMVERTEX %zu\n\t\t*MESH_NUMFACES %zu\n",
          mesh.vertices.size(), mesh.faces.size());
  appendf(out, "\t\t*MESH_VERTEX_LIST {\n");
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    const Vec3& v = mesh.vertices[i];
    // A model coordinate of 0.044 is written as 2.2000. Four decimals at this scale keep the
    // rounding error within 0.000001 model units.
    appendf(out, "\t\t\t*MESH_VERTEX %4zu\t%.4f\t%.4f\t%.4f\n", i, v.x * k, v.y * k, v.z * k);
  }
  appendf(out, "\t\t}\n\t\t*MESH_FACE_LIST {\n");
  for (size_t i = 0; i < mesh.faces.size(); ++i) {
    const MeshFace& f = mesh.faces[i];
    // The colon must touch the face number, since the reader expects "N:" as a single token; the
    // padding widths do not matter to it. The smoothing value has to be present too, or the reader
    // would take *MESH_MTLID for it.
    appendf(out,
            "\t\t\t*MESH_FACE %4zu:    A: %4d B: %4d C: %4d AB:    1 BC:    1 CA:    1\t"
            " *MESH_SMOOTHING 1 \t*MESH_MTLID %d\n",
            i, f.a, f.b, f.c, f.material);
  }
  appendf(out, "\t\t}\n\t\t*MESH_NUMTVERTEX %zu\n\t\t*MESH_TVERTLIST {\n", mesh.texCoords.size());
  for (size_t i = 0; i < mesh.texCoords.size(); ++i)
    appendf(out, "\t\t\t*MESH_TVERT %zu\t%.4f\t%.4f\t0.0000\n", i, mesh.texCoords[i][0], mesh.texCoords[i][1]);
  // Texture faces pair with faces by position, and the reader rejects a count that differs from
  // *MESH_NUMFACES.
  appendf(out, "\t\t}\n\t\t*MESH_NUMTVFACES %zu\n\t\t*MESH_TFACELIST {\n", mesh.texFaces.size());
  for (size_t i = 0; i < mesh.texFaces.size(); ++i) {
    const auto& t = mesh.texFaces[i];
    appendf(out, "\t\t\t*MESH_TFACE %zu\t%d\t%d\t%d\n", i, t[0], t[1], t[2]);
  }
  appendf(out, "\t\t}\n\t\t*MESH_NORMALS {\n");
  for (size_t i = 0; i < mesh.faces.size(); ++i) {
    const MeshFace& f = mesh.faces[i];
    const Vec3 a = mesh.vertices[size_t(f.a)], b = mesh.vertices[size_t(f.b)], c = mesh.vertices[size_t(f.c)];
    // The cross product follows the winding: the normal points to the side from which a, b, c run
    // counterclockwise.
    const Vec3 n = normalized(cross(b - a, c - a));
    appendf(out, "\t\t\t*MESH_FACENORMAL %zu\t%.6f\t%.6f\t%.6f\n", i, n.x, n.y, n.z);
    // Normals are listed per face corner, so a vertex shared by five faces appears five times. The
    // repeats print the same stored value and therefore read back equal.
    for (int v : {f.a, f.b, f.c}) {
      const Vec3& vn = mesh.normals[size_t(v)];
      appendf(out, "\t\t\t\t*MESH_VERTEXNORMAL %d\t%.6f\t%.6f\t%.6f\n", v, vn.x, vn.y, vn.z);
    }
  }
  appendf(out, "\t\t}\n\t}\n\t*PROP_MOTIONBLUR 0\n\t*PROP_CASTSHADOW 1\n\t*PROP_RECVSHADOW 1\n"
               "\t*MATERIAL_REF 0\n}\n");
  return out;
}

// The output is cleared first and filled during parsing, so after an error it may hold a partial
// mesh. Normals are copied in only once every check has passed, and the name is not read back.
std::string readAseStrict(const std::string& text, MeshData& out) {
  out = MeshData();
  std::istringstream in(text);
  std::vector<std::string> tokens;
  for (std::string t; in >> t;) tokens.push_back(t);
  size_t pos = 0;
  // Returns null at the end of the text. The pointers stay valid because the token list no longer
  // changes once parsing starts.
  auto next = [&]() -> const std::string* { return pos < tokens.size() ? &tokens[pos++] : nullptr; };
  auto number = [&](double& value) {
    const std::string* t = next();
    if (!t) return false;
    char* end = nullptr;
    value = std::strtod(t->c_str(), &end);
    // The whole token must be consumed, so "1.5x" is refused rather than read as 1.5.
    return end && *end == '\0' && end != t->c_str();
  };
  auto integer = [&](long& value) {
    const std::string* t = next();
    if (!t) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so a leftover ERANGE would
    // reject a good value.
    errno = 0;
    value = std::strtol(t->c_str(), &end, 10);
    // Whole token, no overflow, and a value the program's 32-bit fields hold.
    return end && *end == '\0' && end != t->c_str() && errno != ERANGE && value >= INT32_MIN &&
           value <= INT32_MAX;
  };
  // The token is consumed even when it does not match, which is fine because the callers give up
  // at once on a mismatch.
  auto expect = [&](const char* word) {
    const std::string* t = next();
    return t && *t == word;
  };
  // A count that is never declared stays at -1, which equals no list size, so the comparisons
  // after the loop also catch missing counts.
  long numVertex = -1, numFaces = -1, numTVertex = -1, numTVFaces = -1;
  int depth = 0;
  // Ordered by vertex index, which the final check and the copy into the mesh both rely on.
  std::map<long, Vec3> normals;
  const double k = kAseUnitsPerModelUnit;
  // Tokens that match no branch are skipped, including the values of unhandled keywords such as
  // *MESH_FACENORMAL.
  while (const std::string* t = next()) {
    if (*t == "{") ++depth;
    else if (*t == "}") {
      // Failing as soon as the depth drops below zero refuses "} {", whose total would still come
      // out as zero.
      if (--depth < 0) return fail("unbalanced '}'");
    } else if (*t == "*MESH_NUMVERTEX") {
      if (!integer(numVertex)) return fail("bad *MESH_NUMVERTEX");
    } else if (*t == "*MESH_NUMFACES") {
      if (!integer(numFaces)) return fail("bad *MESH_NUMFACES");
    } else if (*t == "*MESH_NUMTVERTEX") {
      if (!integer(numTVertex)) return fail("bad *MESH_NUMTVERTEX");
    } else if (*t == "*MESH_NUMTVFACES") {
      if (!integer(numTVFaces)) return fail("bad *MESH_NUMTVFACES");
    } else if (*t == "*MESH_VERTEX") {
      long i;
      Vec3 v;
      // The index must equal the number of vertices read so far, so gaps, repeats and reordering
      // all fail at the first wrong entry.
      if (!integer(i) || i != long(out.vertices.size()) || !number(v.x) || !number(v.y) || !number(v.z))
        return fail("bad *MESH_VERTEX", long(out.vertices.size()));
      out.vertices.push_back(v * (1.0 / k));
    } else if (*t == "*MESH_FACE") {
      const long n = long(out.faces.size());
      const std::string* label = next();
      long a, b, c, ab, bc, ca, smoothing, material;
      if (!label || *label != std::to_string(n) + ":" || !expect("A:") || !integer(a) || !expect("B:") ||
          !integer(b) || !expect("C:") || !integer(c) || !expect("AB:") || !integer(ab) || !expect("BC:") ||
          !integer(bc) || !expect("CA:") || !integer(ca) || !expect("*MESH_SMOOTHING") ||
          !integer(smoothing) || !expect("*MESH_MTLID") || !integer(material))
        return fail("bad *MESH_FACE syntax", n);
      // The narrowing is lossless because integer() has already limited the values to 32 bits;
      // whether the indices exist is checked after the loop.
      out.faces.push_back({int(a), int(b), int(c), int(material)});
    } else if (*t == "*MESH_TVERT") {
      long i;
      double u, v, w;
      // The third texture coordinate must parse but is dropped.
      if (!integer(i) || i != long(out.texCoords.size()) || !number(u) || !number(v) || !number(w))
        return fail("bad *MESH_TVERT", long(out.texCoords.size()));
      out.texCoords.push_back({u, v});
    } else if (*t == "*MESH_TFACE") {
      long i, a, b, c;
      if (!integer(i) || i != long(out.texFaces.size()) || !integer(a) || !integer(b) || !integer(c))
        return fail("bad *MESH_TFACE", long(out.texFaces.size()));
      out.texFaces.push_back({int(a), int(b), int(c)});
    } else if (*t == "*MESH_VERTEXNORMAL") {
      long i;
      Vec3 n;
      if (!integer(i) || !number(n.x) || !number(n.y) || !number(n.z)) return fail("bad *MESH_VERTEXNORMAL");
      const auto it = normals.find(i);
      if (it != normals.end() && (it->second.x != n.x || it->second.y != n.y || it->second.z != n.z))
        return fail("vertex normal listed twice with different values", i);
      normals[i] = n;
    }
  }
  if (depth != 0) return fail("unbalanced '{'");
  if (numVertex != long(out.vertices.size())) return fail("*MESH_NUMVERTEX differs from the vertex list");
  if (numFaces != long(out.faces.size())) return fail("*MESH_NUMFACES differs from the face list");
  if (numTVertex != long(out.texCoords.size())) return fail("*MESH_NUMTVERTEX differs from the list");
  // Equal counts also let the range check below use one index for both face lists.
  if (numTVFaces != long(out.texFaces.size()) || numTVFaces != numFaces)
    return fail("*MESH_NUMTVFACES differs from the face count");
  // Indices are checked only now because faces could precede the vertex lists in the text.
  for (size_t i = 0; i < out.faces.size(); ++i) {
    const MeshFace& f = out.faces[i];
    for (int v : {f.a, f.b, f.c})
      if (v < 0 || v >= numVertex) return fail("face index out of range", long(i));
    for (int v : out.texFaces[i])
      if (v < 0 || v >= numTVertex) return fail("texture face index out of range", long(i));
  }
  // Map keys are distinct, so numVertex keys running from 0 to numVertex - 1 leave no gap. With
  // three vertices, keys 0, 1, 3 have the right number but fail on the last key.
  if (long(normals.size()) != numVertex || normals.begin()->first != 0 || normals.rbegin()->first != numVertex - 1)
    return fail("not exactly one normal for every vertex");
  for (const auto& [i, n] : normals) out.normals.push_back(n);
  return "";
}

}  // namespace gen
