// The browser build's hash run, for Node: "virl_hashes.js --hashes LIST"
// renders the listed frames with the browser build's engine (its picture
// decoder, its Screen, the WebAssembly runtime's maths) on the offline clock
// and prints the list with their hashes, as "virl --hashes LIST" does on the
// desktop. "--sine-table" prints the digests of its sine table, which
// tests/golden/sine_table.txt holds for the desktop build. Run from a folder
// holding data/; files are the host's (NODERAWFS).
#include <cstdio>
#include <cstring>

#include "render/offline_timeline.h"
#include "render/render_hashes.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--sine-table") == 0) {
    virl::writeSineTableDigests(stdout);
    return 0;
  }
  if (argc != 3 || std::strcmp(argv[1], "--hashes") != 0) {
    std::fprintf(stderr, "usage: virl_hashes.js --hashes LIST | --sine-table\n");
    return 2;
  }
  return virl::runHashList(argv[2]);
}
