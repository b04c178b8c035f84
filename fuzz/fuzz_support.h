// Shared by the fuzz harnesses: a scratch file for the loaders that read a
// path, and the headless Screen that picture conversion and meshes need.
#pragma once
#include <cstddef>
#include <cstdint>

namespace virl::fuzz {

// Writes the bytes to this process's scratch file (in TMPDIR or /tmp,
// removed at exit) and returns its path, the same path every call.
const char* writeScratchFile(const uint8_t* data, size_t size);

// Creates the Screen on SDL's dummy video driver, once.
void openHeadlessScreen();

}  // namespace virl::fuzz
