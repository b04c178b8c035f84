// Inflate: decompresses a zlib stream (deflate blocks of every kind: stored,
// fixed and dynamic Huffman) into a buffer of exactly the expected size.
// Every read of the input and every write and back-reference into the output
// is checked: a damaged, short or over-long stream fails instead of reading or
// writing outside its arrays. The Adler-32 checksum at the end is verified.
// Used by the browser build's PNG decoder (no zlib there). A caller that must
// not hold the thread for long passes pause, called after each deflate block
// (a few tens of KB of output; the stream's content decides).
#pragma once
#include <cstddef>
#include <cstdint>

namespace virl {

// Inflates the zlib stream in[0..inSize) into out, which must come out exactly
// outSize bytes long. False on any malformed, truncated or longer stream.
// pause (null: none) is called between blocks and changes nothing of the result.
bool zlibInflate(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize, void (*pause)() = nullptr);

}  // namespace virl
