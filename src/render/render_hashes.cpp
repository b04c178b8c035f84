// Frame hashing and the hash list's text format.
#include "render/render_hashes.h"

#include "driver/tables.h"

#include <cinttypes>
#include <cstdlib>
#include <fstream>

namespace virl {
namespace {

// Computes 64-bit FNV-1a hashes of frames and of the sine table, and converts the hash list
// between text and HashListLine records. readHashList keeps blank and # lines verbatim beside the
// parsed entries. A caller can then replace each entry's hash with a frameHash result, and
// writeHashList prints the records in order, in a form that parses again.
constexpr uint64_t kFnvOffset = 0xcbf29ce484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001b3ull;

bool parseEntry(const std::string& line, HashListLine& entry) {
  size_t i = 0;
  uint64_t ms = 0;
  const size_t msStart = i;
  // Stops at the first value above UINT32_MAX, so ms cannot wrap in 64 bits however many digits
  // follow; 4294967296 is rejected below.
  while (i < line.size() && line[i] >= '0' && line[i] <= '9' && ms <= UINT32_MAX)
    ms = ms * 10 + static_cast<uint64_t>(line[i++] - '0');
  if (i == msStart || ms > UINT32_MAX || i >= line.size() || line[i] != ' ') return false;
  const size_t hashStart = ++i;
  while (i < line.size() && line[i] != ' ') ++i;
  const std::string hashText = line.substr(hashStart, i - hashStart);
  if (hashText == "-") {
    entry.hash = 0;
  } else {
    // Exactly the form %016 PRIx64 prints, so strtoull cannot overflow or stop early.
    if (hashText.size() != 16 || hashText.find_first_not_of("0123456789abcdef") != std::string::npos)
      return false;
    entry.hash = std::strtoull(hashText.c_str(), nullptr, 16);
  }
  if (i + 1 >= line.size()) return false;  // the label is not optional: it names the moment
  entry.isEntry = true;
  entry.songMs = static_cast<uint32_t>(ms);
  entry.label = line.substr(i + 1);
  return true;
}

}  // namespace

uint64_t frameHash(const FrameView& frame) {
  uint64_t hash = kFnvOffset;
  for (int32_t y = 0; y < kScreenHeight; ++y) {
    const Rgb565* row = frame.row(y);
    for (int32_t x = 0; x < kScreenWidth; ++x) {
      // Low byte, then high byte, by value: the result depends neither on host byte order nor on
      // row padding.
      hash = (hash ^ (row[x] & 0xFFu)) * kFnvPrime;
      hash = (hash ^ (row[x] >> 8)) * kFnvPrime;
    }
  }
  return hash;
}

// On failure, badLine 0 means the file did not open; otherwise it is the 1-based number of the
// rejected line, and lines keeps those before it.
bool readHashList(const char* path, std::vector<HashListLine>& lines, int& badLine) {
  lines.clear();
  badLine = 0;
  std::ifstream in(path);
  if (!in) return false;
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    ++number;
    HashListLine line;
    if (text.empty() || text[0] == '#') {
      line.text = text;
    } else if (!parseEntry(text, line)) {
      badLine = number;
      return false;
    }
    lines.push_back(std::move(line));
  }
  return true;
}

void writeHashList(std::FILE* out, const std::vector<HashListLine>& lines) {
  for (const HashListLine& line : lines) {
    if (line.isEntry)
      std::fprintf(out, "%" PRIu32 " %016" PRIx64 " %s\n", line.songMs, line.hash, line.label.c_str());
    else
      std::fprintf(out, "%s\n", line.text.c_str());
  }
}

void writeSineTableDigests(std::FILE* out) {
  constexpr int kBlock = 1024;
  buildTables(nullptr);
  for (int first = 0; first < kTableSize; first += kBlock) {
    uint64_t hash = kFnvOffset;
    // Runs a full block each time, so kTableSize must be a multiple of kBlock.
    for (int i = first; i < first + kBlock; ++i) {
      const uint32_t entry = static_cast<uint32_t>(sinTable[i]);
      for (int byte = 0; byte < 4; ++byte) hash = (hash ^ ((entry >> (8 * byte)) & 0xFFu)) * kFnvPrime;
    }
    std::fprintf(out, "sine %d-%d %016" PRIx64 "\n", first, first + kBlock - 1, hash);
  }
}

}  // namespace virl
