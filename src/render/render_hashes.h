// Frame hashes for the golden-frame test. A hash list is a text file of
// lines "MS HASH LABEL": the song time of a frame, the 16-hex-digit hash of
// the frame shown then (or "-" before it is first recorded) and a free label;
// blank lines and lines starting with '#' are kept as they are. Also the
// digests of the sine table, for comparing the tables of two builds.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "gfx/screen.h"

namespace virl {

// FNV-1a (64-bit) over the frame's 76800 pixels, each as two bytes, low byte first.
uint64_t frameHash(const FrameView& frame);

struct HashListLine {
  bool isEntry = false;
  std::string text;  // the line itself when it is not an entry
  uint32_t songMs = 0;
  uint64_t hash = 0;
  std::string label;
};

// Reads a hash list. False (with the 1-based number of the first bad line in
// badLine, 0 if the file cannot be read) on a line that is not an entry,
// comment or blank.
bool readHashList(const char* path, std::vector<HashListLine>& lines, int& badLine);
// Writes the list in the same format, every entry with its hash.
void writeHashList(std::FILE* out, const std::vector<HashListLine>& lines);

// Builds the sine table and writes one line per 1024 entries, "sine FIRST-LAST
// HASH" (FNV-1a over the entries, each as four bytes, low byte first), so two
// builds can compare their tables and see which stretch differs.
void writeSineTableDigests(std::FILE* out);

}  // namespace virl
