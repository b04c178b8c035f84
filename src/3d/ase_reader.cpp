// ASE reader: the token scanner and entry parsers behind Mesh::loadAse; see
// ase_reader.h. Every number must be a whole token; every integer (counts,
// entry and corner indices, edge flags, smoothing groups, material ids) must
// lie in its field's range, read without overflow.
#include "3d/ase_reader.h"

#include <cctype>
#include <cstring>

#include "base/parse_float.h"
#include "base/parse_integer.h"

namespace virl {
namespace {


constexpr double kFileUnitsPerModelUnit = 50.0;
constexpr double kTexelsPerUnit = 255.0;
constexpr double kFixedScale = 65536.0;
constexpr int64_t kMaxSmoothingGroup = 32;  // groups 1..32; 0 = none
constexpr int64_t kMaxMaterialId = INT32_MAX;

// Tokens are kept up to this many characters; the keywords are at most 18
// characters long and no number of the format needs more.
constexpr size_t kTokenChars = 63;

// Whitespace-separated tokens with one token of push-back, so an optional
// part of an entry that is absent leaves its token to the main loop.
class TokenReader {
 public:
  explicit TokenReader(std::FILE* f) : file(f) {}

  // The next token; false at end of file. A token longer than kTokenChars is
  // read to its end and marked overlong: it never matches a keyword or a number.
  bool next() {
    if (pushedBack) {
      pushedBack = false;
      return true;
    }
    int c = std::fgetc(file);
    while (c != EOF && std::isspace(c)) c = std::fgetc(file);
    if (c == EOF) return false;
    length = 0;
    overlong = false;
    for (; c != EOF && !std::isspace(c); c = std::fgetc(file)) {
      if (length < kTokenChars) token[length++] = static_cast<char>(c);
      else overlong = true;
    }
    token[length] = '\0';
    return true;
  }
  // Makes the next call to next() return the current token again.
  void pushBack() { pushedBack = true; }

  bool is(const char* word) const {
    return !overlong && std::strlen(word) == length && std::memcmp(token, word, length) == 0;
  }
  // The token as an integer in [minValue, maxValue]; dropLast leaves out its
  // last character (the colon of a face index).
  IntegerParse integer(int64_t minValue, int64_t maxValue, int64_t& value, bool dropLast = false) const {
    if (overlong || (dropLast && length == 0)) return IntegerParse::NotANumber;
    return parseInteger(token, dropLast ? length - 1 : length, minValue, maxValue, value);
  }
  // The token as a single-precision number, as scanned with %f; false unless
  // the whole token is one.
  bool number(float& value) const { return !overlong && parseFloat(token, length, value); }
  char last() const { return length > 0 ? token[length - 1] : '\0'; }
  // Smoothing groups separated by commas ("1,2,5"): true when it has the
  // shape of such a list and some group lies outside [0, maxGroup].
  bool groupListOutOfRange(int64_t maxGroup) const {
    if (overlong || std::memchr(token, ',', length) == nullptr) return false;
    size_t start = 0;
    for (size_t i = 0; i <= length; ++i) {
      if (i < length && token[i] != ',') continue;
      int64_t group = 0;
      if (parseInteger(token + start, i - start, 0, maxGroup, group) == IntegerParse::OutOfRange) return true;
      start = i + 1;
    }
    return false;
  }

 private:
  std::FILE* file;
  char token[kTokenChars + 1] = {};
  size_t length = 0;
  bool overlong = false;
  bool pushedBack = false;
};

// Reads the next token as an integer of [minValue, maxValue] into out.
bool readInteger(TokenReader& in, int64_t minValue, int64_t maxValue, int32_t& out) {
  int64_t value = 0;
  if (!in.next() || in.integer(minValue, maxValue, value) != IntegerParse::Ok) return false;
  out = static_cast<int32_t>(value);  // the range lies inside 32 bits
  return true;
}

// Reads an entry's own index (a token stored nowhere: entries go in file
// order), which must still name a slot of its array.
bool readEntryIndex(TokenReader& in, int32_t count, bool withColon = false) {
  int64_t value = 0;
  return in.next() && (!withColon || in.last() == ':') &&
         in.integer(0, int64_t{count} - 1, value, withColon) == IntegerParse::Ok;
}

bool readNumber(TokenReader& in, float& out) { return in.next() && in.number(out); }

// value truncated toward zero into out; false when it does not fit 32 bits
// (or is not a number).
bool truncateToFixed(double value, Fixed& out) {
  if (!(value > -2147483649.0 && value < 2147483648.0)) return false;
  out = static_cast<Fixed>(value);  // truncates toward zero
  return true;
}

// How an optional item at the end of a face entry ended.
enum class Tail { Matched, Absent, Bad };

// An optional "LABEL integer" pair at the end of a face entry, as a scan
// format reads it: a different label or a token that is not a number ends the
// entry there (that token goes back to the main loop); a number outside
// [0, maxValue] is bad data. A list of smoothing groups ends the entry too,
// after its groups are checked.
Tail readLabelledInteger(TokenReader& in, const char* label, int64_t maxValue, int64_t& value) {
  if (!in.next()) return Tail::Absent;
  if (!in.is(label)) {
    in.pushBack();
    return Tail::Absent;
  }
  if (!in.next()) return Tail::Absent;
  switch (in.integer(0, maxValue, value)) {
    case IntegerParse::Ok:
      return Tail::Matched;
    case IntegerParse::OutOfRange:
      return Tail::Bad;
    case IntegerParse::NotANumber:
      break;
  }
  if (in.groupListOutOfRange(maxValue)) return Tail::Bad;
  in.pushBack();
  return Tail::Absent;
}

// The face entry after its keyword: "N: A: a B: b C: c", then optionally
// "AB: e BC: e CA: e *MESH_SMOOTHING s *MESH_MTLID m". Where the optional part
// stops early (an empty or listed smoothing group, a missing item), the face
// keeps material 0 (textured).
bool readFace(TokenReader& in, int32_t faceCount, int32_t vertexCount, Face& face) {
  const int64_t lastVertex = int64_t{vertexCount} - 1;
  if (!readEntryIndex(in, faceCount, true) || !in.next() || !readInteger(in, 0, lastVertex, face.a) ||
      !in.next() || !readInteger(in, 0, lastVertex, face.b) || !in.next() ||
      !readInteger(in, 0, lastVertex, face.c))
    return false;
  face.material = 0;
  const struct {
    const char* label;
    int64_t maxValue;
  } tail[] = {{"AB:", 1}, {"BC:", 1}, {"CA:", 1}, {"*MESH_SMOOTHING", kMaxSmoothingGroup},
              {"*MESH_MTLID", kMaxMaterialId}};
  int64_t value = 0;
  for (const auto& item : tail) {
    const Tail got = readLabelledInteger(in, item.label, item.maxValue, value);
    if (got == Tail::Bad) return false;
    if (got == Tail::Absent) return true;
  }
  face.material = static_cast<int32_t>(value);  // the last item read: the material id
  return true;
}

// A "*MESH_NUM..." count, which must be the count the caller gives.
bool countMatches(TokenReader& in, int32_t count) {
  int32_t value = 0;
  return readInteger(in, 0, INT32_MAX, value) && value == count;
}

}  // namespace

bool readAseMesh(std::FILE* file, int32_t vertexCount, int32_t faceCount, int32_t texCoordCount,
                 std::vector<Vertex>& vertices, std::vector<Face>& faces, std::vector<TexCoord>& texCoords,
                 std::vector<TexFace>& texFaces, void (*pause)()) {
  if (vertexCount < 0 || faceCount < 0 || texCoordCount < 0) return false;
  vertices.assign(static_cast<size_t>(vertexCount), Vertex{});
  faces.assign(static_cast<size_t>(faceCount), Face{});
  texCoords.assign(static_cast<size_t>(texCoordCount), TexCoord{});
  texFaces.assign(static_cast<size_t>(faceCount), TexFace{});

  int32_t nextVertex = 0, nextFace = 0, nextTexCoord = 0, nextTexFace = 0;
  TokenReader in(file);
  int32_t entries = 0;  // entries (a keyword and what follows it) read since the last pause
  while (in.next()) {
    if (pause && ++entries == kAsePauseEntries) {
      entries = 0;
      pause();
    }
    if (in.is("*MESH_VERTEX")) {
      float x, y, z;
      if (nextVertex >= vertexCount || !readEntryIndex(in, vertexCount) || !readNumber(in, x) ||
          !readNumber(in, y) || !readNumber(in, z))
        return false;
      Vertex& v = vertices[static_cast<size_t>(nextVertex++)];
      if (!truncateToFixed(static_cast<double>(x) / kFileUnitsPerModelUnit * kFixedScale, v.x) ||
          !truncateToFixed(static_cast<double>(y) / kFileUnitsPerModelUnit * kFixedScale, v.y) ||
          !truncateToFixed(static_cast<double>(z) / kFileUnitsPerModelUnit * kFixedScale, v.z))
        return false;
    } else if (in.is("*MESH_FACE")) {
      if (nextFace >= faceCount || !readFace(in, faceCount, vertexCount, faces[static_cast<size_t>(nextFace)]))
        return false;
      ++nextFace;
    } else if (in.is("*MESH_TVERT")) {
      float u, v;
      // The third coordinate stays in the stream and is skipped as a token.
      if (nextTexCoord >= texCoordCount || !readEntryIndex(in, texCoordCount) || !readNumber(in, u) ||
          !readNumber(in, v))
        return false;
      TexCoord& t = texCoords[static_cast<size_t>(nextTexCoord++)];
      if (!truncateToFixed(static_cast<double>(u) * kTexelsPerUnit * kFixedScale, t.u) ||
          !truncateToFixed((1.0 - static_cast<double>(v)) * kTexelsPerUnit * kFixedScale, t.v))
        return false;
    } else if (in.is("*MESH_TFACE")) {
      const int64_t lastTexCoord = int64_t{texCoordCount} - 1;
      if (nextTexFace >= faceCount || !readEntryIndex(in, faceCount)) return false;
      TexFace& t = texFaces[static_cast<size_t>(nextTexFace++)];
      if (!readInteger(in, 0, lastTexCoord, t.ta) || !readInteger(in, 0, lastTexCoord, t.tb) ||
          !readInteger(in, 0, lastTexCoord, t.tc))
        return false;
    } else if (in.is("*MESH_VERTEXNORMAL")) {
      int32_t index = 0;
      float nx, ny, nz;
      if (!readInteger(in, 0, int64_t{vertexCount} - 1, index) || !readNumber(in, nx) || !readNumber(in, ny) ||
          !readNumber(in, nz))
        return false;
      // A vertex listed several times keeps its last normal.
      Vertex& v = vertices[static_cast<size_t>(index)];
      if (!truncateToFixed(static_cast<double>(nx) * kFixedScale, v.nx) ||
          !truncateToFixed(static_cast<double>(ny) * kFixedScale, v.ny) ||
          !truncateToFixed(static_cast<double>(nz) * kFixedScale, v.nz))
        return false;
    } else if (in.is("*MESH_NUMVERTEX")) {
      if (!countMatches(in, vertexCount)) return false;
    } else if (in.is("*MESH_NUMFACES") || in.is("*MESH_NUMTVFACES")) {
      if (!countMatches(in, faceCount)) return false;
    } else if (in.is("*MESH_NUMTVERTEX")) {
      if (!countMatches(in, texCoordCount)) return false;
    }
  }
  return nextVertex == vertexCount && nextFace == faceCount && nextTexCoord == texCoordCount &&
         nextTexFace == faceCount;
}

}  // namespace virl
