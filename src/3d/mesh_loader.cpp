// ASE mesh loader: reads the vertex, face, texture-vertex, texture-face and
// vertex-normal entries of an ASCII scene export into a Mesh of the counts the
// caller gives. Entries are stored in file order. Positions are file units / 50,
// texture coordinates texels 0..255, normals unit length, all in 16.16.
// The file must match the counts exactly and every index must lie inside its
// array; anything else is bad data and ends the process with the loading error,
// so the draw code can trust the arrays.
#include <cctype>
#include <cstdio>

#include "3d/mesh.h"
#include "gfx/image.h"
#include "gfx/screen.h"

namespace virl {
namespace {

constexpr double kFileUnitsPerModelUnit = 50.0;
constexpr double kTexelsPerUnit = 255.0;
constexpr double kFixedScale = 65536.0;
constexpr Fixed kDefaultFocalLength = 250 << kFixedShift;

// Tokens are read at most this many characters at a time; the keywords are at
// most 18 characters long.
constexpr int kTokenChars = 63;

// Reads the next whitespace-delimited token into token. A token longer than
// the buffer is read to its end and reported as overlong, so it can never
// match a keyword by its tail. False at end of file.
bool readToken(std::FILE* file, char (&token)[kTokenChars + 1], bool& overlong) {
  if (std::fscanf(file, "%63s", token) != 1) return false;
  overlong = false;
  int c = std::fgetc(file);
  while (c != EOF && !std::isspace(c)) {
    overlong = true;
    c = std::fgetc(file);
  }
  if (c != EOF) std::ungetc(c, file);
  return true;
}

// value truncated toward zero into out; false when it does not fit 32 bits
// (or is not a number), which the caller treats as an unreadable entry.
bool truncateToFixed(double value, Fixed& out) {
  if (!(value > -2147483649.0 && value < 2147483648.0)) return false;
  out = static_cast<Fixed>(value);  // truncates toward zero
  return true;
}

bool isKeyword(const char* token, const char* keyword) {
  int i = 0;
  for (; keyword[i] != '\0'; ++i)
    if (token[i] != keyword[i]) return false;
  return token[i] == '\0';
}

}  // namespace

Mesh::Mesh(const char* path, const Image* texturePicture, const Image* envPicture, int32_t vertexTotal,
           int32_t faceTotal, int32_t texCoordTotal) {
  screen = Screen::instance();
  std::FILE* file = std::fopen(path, "r");
  if (!file || vertexTotal < 0 || faceTotal < 0 || texCoordTotal < 0) failLoading(path);

  vertices.resize(static_cast<size_t>(vertexTotal));
  faces.resize(static_cast<size_t>(faceTotal));
  texCoords.resize(static_cast<size_t>(texCoordTotal));
  texFaces.resize(static_cast<size_t>(faceTotal));
  projX.resize(static_cast<size_t>(vertexTotal));
  projY.resize(static_cast<size_t>(vertexTotal));
  projZ.resize(static_cast<size_t>(vertexTotal));

  noNormals = 0;
  loaded = true;
  Matrix3::identity(matrix);
  vertexCount = vertexTotal;
  faceCount = faceTotal;
  texCoordCount = texCoordTotal;
  texture = texturePicture;
  envMap = envPicture;

  int32_t nextVertex = 0, nextFace = 0, nextTexCoord = 0, nextTexFace = 0;
  char token[kTokenChars + 1];
  bool overlong = false;
  while (readToken(file, token, overlong)) {
    if (overlong) continue;
    if (isKeyword(token, "*MESH_VERTEX")) {
      float x, y, z;
      if (nextVertex >= vertexCount || std::fscanf(file, "%*s %f %f %f", &x, &y, &z) != 3) failLoading(path);
      Vertex& v = vertices[static_cast<size_t>(nextVertex++)];
      if (!truncateToFixed(static_cast<double>(x) / kFileUnitsPerModelUnit * kFixedScale, v.x) ||
          !truncateToFixed(static_cast<double>(y) / kFileUnitsPerModelUnit * kFixedScale, v.y) ||
          !truncateToFixed(static_cast<double>(z) / kFileUnitsPerModelUnit * kFixedScale, v.z))
        failLoading(path);
    } else if (isKeyword(token, "*MESH_FACE")) {
      int a, b, c, material = 0;
      if (nextFace >= faceCount) failLoading(path);
      const int got = std::fscanf(
          file, "%*s %*s %d %*s %d %*s %d AB: %*d BC: %*d CA: %*d *MESH_SMOOTHING %*d *MESH_MTLID %d", &a, &b, &c,
          &material);
      // An empty or comma-separated smoothing group stops the scan before the
      // material id: such a face keeps material 0 (textured).
      if (got < 3 || a < 0 || a >= vertexCount || b < 0 || b >= vertexCount || c < 0 || c >= vertexCount)
        failLoading(path);
      Face& face = faces[static_cast<size_t>(nextFace++)];
      face.a = a;
      face.b = b;
      face.c = c;
      face.material = got == 4 ? material : 0;
    } else if (isKeyword(token, "*MESH_TVERT")) {
      float u, v;
      // The third coordinate stays in the stream and is skipped as a token.
      if (nextTexCoord >= texCoordCount || std::fscanf(file, "%*s %f %f", &u, &v) != 2) failLoading(path);
      TexCoord& t = texCoords[static_cast<size_t>(nextTexCoord++)];
      if (!truncateToFixed(static_cast<double>(u) * kTexelsPerUnit * kFixedScale, t.u) ||
          !truncateToFixed((1.0 - static_cast<double>(v)) * kTexelsPerUnit * kFixedScale, t.v))
        failLoading(path);
    } else if (isKeyword(token, "*MESH_TFACE")) {
      int ta, tb, tc;
      if (nextTexFace >= faceCount || std::fscanf(file, "%*s %d %d %d", &ta, &tb, &tc) != 3 || ta < 0 ||
          ta >= texCoordCount || tb < 0 || tb >= texCoordCount || tc < 0 || tc >= texCoordCount)
        failLoading(path);
      TexFace& t = texFaces[static_cast<size_t>(nextTexFace++)];
      t.ta = ta;
      t.tb = tb;
      t.tc = tc;
    } else if (isKeyword(token, "*MESH_VERTEXNORMAL")) {
      int index;
      float nx, ny, nz;
      if (std::fscanf(file, "%d %f %f %f", &index, &nx, &ny, &nz) != 4 || index < 0 || index >= vertexCount)
        failLoading(path);
      // A vertex listed several times keeps its last normal.
      Vertex& v = vertices[static_cast<size_t>(index)];
      if (!truncateToFixed(static_cast<double>(nx) * kFixedScale, v.nx) ||
          !truncateToFixed(static_cast<double>(ny) * kFixedScale, v.ny) ||
          !truncateToFixed(static_cast<double>(nz) * kFixedScale, v.nz))
        failLoading(path);
    }
  }
  std::fclose(file);
  if (nextVertex != vertexCount || nextFace != faceCount || nextTexCoord != texCoordCount ||
      nextTexFace != faceCount)
    failLoading(path);

  pixels = screen->pixels;
  depthBuffer = screen->depth;
  setTexels(texture);
  focalLength = kDefaultFocalLength;
}

}  // namespace virl
