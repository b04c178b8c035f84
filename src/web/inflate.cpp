// zlib stream inflater. Huffman codes are decoded through one lookup table per
// code, indexed by the next maxLength input bits (least significant first, as
// deflate packs them): entry = symbol << 4 | code length, 0 for bit patterns
// that start no code. The bit buffer never holds more than 64 bits; reading
// past the input's end yields zero bits and fails once they are consumed.
#include "web/inflate.h"

#include <cstring>
#include <vector>

namespace virl {
namespace {

constexpr int kMaxCodeLength = 15;
constexpr int kLiteralCodes = 288;  // 286 and 287 take part in the fixed code but are never valid
constexpr int kDistanceCodes = 32;  // likewise 30 and 31

const uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const uint16_t kDistanceBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// Order in which a dynamic block lists the code lengths of the code-length code.
const uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

class BitReader {
 public:
  BitReader(const uint8_t* data, size_t size) : data(data), size(size) {}

  // The next n (0..32) bits without consuming them; zero bits past the end.
  uint32_t peek(int n) {
    refill();
    return static_cast<uint32_t>(buffer & ((uint64_t{1} << n) - 1));
  }
  // Consumes n bits; false when fewer are left in the input.
  bool skip(int n) {
    refill();
    if (n > count) return false;
    buffer >>= n;
    count -= n;
    return true;
  }
  bool read(int n, uint32_t& value) {
    value = peek(n);
    return skip(n);
  }
  // Drops the bits up to the next byte boundary.
  void alignToByte() { skip(count & 7); }
  // Copies the next n bytes to dst (at a byte boundary: the buffer's bytes
  // first, then the input's); false when fewer are left.
  bool copyBytes(uint8_t* dst, size_t n) {
    for (; n > 0 && count >= 8; --n, count -= 8, buffer >>= 8) *dst++ = static_cast<uint8_t>(buffer);
    if (n > size - position) return false;
    std::memcpy(dst, data + position, n);
    position += n;
    return true;
  }

 private:
  void refill() {
    while (count <= 56 && position < size) {
      buffer |= uint64_t{data[position++]} << count;
      count += 8;
    }
  }
  const uint8_t* data;
  size_t size;
  size_t position = 0;
  uint64_t buffer = 0;
  int count = 0;  // valid bits in buffer
};

class HuffmanTable {
 public:
  // Builds the canonical code of lengths[0..symbols); false for an
  // over-subscribed code and for an incomplete one, as zlib refuses them,
  // except the two incomplete codes zlib accepts for literals and distances:
  // no code at all, and a single code of one bit (allowIncomplete). The
  // patterns such a code leaves free decode as errors.
  bool build(const uint8_t* lengths, int symbols, bool allowIncomplete) {
    int perLength[kMaxCodeLength + 1] = {};
    maxLength = 0;
    for (int s = 0; s < symbols; ++s) {
      ++perLength[lengths[s]];
      if (lengths[s] > maxLength) maxLength = lengths[s];
    }
    perLength[0] = 0;
    int left = 1;
    for (int len = 1; len <= kMaxCodeLength; ++len) {
      left = (left << 1) - perLength[len];
      if (left < 0) return false;
    }
    if (left > 0 && maxLength > 1) return false;
    if (left > 0 && maxLength == 1 && !allowIncomplete) return false;
    uint32_t nextCode[kMaxCodeLength + 2] = {};
    uint32_t code = 0;
    for (int len = 1; len <= kMaxCodeLength; ++len) {
      code = (code + static_cast<uint32_t>(perLength[len - 1])) << 1;
      nextCode[len] = code;
    }
    const size_t tableSize = size_t{1} << maxLength;
    entries.assign(tableSize, 0);
    for (int s = 0; s < symbols; ++s) {
      const int len = lengths[s];
      if (len == 0) continue;
      const uint32_t c = nextCode[len]++;
      uint32_t reversed = 0;
      for (int b = 0; b < len; ++b) reversed |= ((c >> b) & 1u) << (len - 1 - b);
      for (size_t i = reversed; i < tableSize; i += size_t{1} << len)
        entries[i] = static_cast<uint16_t>((s << 4) | len);
    }
    return true;
  }

  // Decodes one symbol; -1 for an invalid code or the input's end.
  int decode(BitReader& bits) const {
    if (maxLength == 0) return -1;
    const uint16_t entry = entries[bits.peek(maxLength)];
    const int len = entry & 15;
    if (len == 0 || !bits.skip(len)) return -1;
    return entry >> 4;
  }

 private:
  std::vector<uint16_t> entries;
  int maxLength = 0;
};

class Inflater {
 public:
  Inflater(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize, void (*pause)())
      : bits(in, inSize), out(out), outSize(outSize), pause(pause) {}

  bool run() {
    uint32_t cmf = 0, flg = 0;
    if (!bits.read(8, cmf) || !bits.read(8, flg)) return false;
    if ((cmf & 15) != 8 || (cmf >> 4) > 7 || ((cmf << 8) | flg) % 31 != 0 || (flg & 0x20)) return false;
    uint32_t last = 0;
    do {
      uint32_t type = 0;
      if (!bits.read(1, last) || !bits.read(2, type)) return false;
      bool ok = false;
      if (type == 0) ok = storedBlock();
      if (type == 1) ok = fixedBlock();
      if (type == 2) ok = dynamicBlock();
      if (!ok) return false;
      if (pause) pause();
    } while (!last);
    if (written != outSize) return false;
    bits.alignToByte();
    uint32_t adler = 0;
    for (int i = 0; i < 4; ++i) {
      uint32_t byte = 0;
      if (!bits.read(8, byte)) return false;
      adler = (adler << 8) | byte;
    }
    return adler == adler32();
  }

 private:
  bool storedBlock() {
    bits.alignToByte();
    uint32_t len = 0, complement = 0;
    if (!bits.read(16, len) || !bits.read(16, complement) || (len ^ 0xFFFFu) != complement) return false;
    if (len > outSize - written || !bits.copyBytes(out + written, len)) return false;
    written += len;
    return true;
  }

  bool fixedBlock() {
    uint8_t lengths[kLiteralCodes + kDistanceCodes];
    for (int s = 0; s < kLiteralCodes; ++s) lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
    for (int s = 0; s < kDistanceCodes; ++s) lengths[kLiteralCodes + s] = 5;
    return literals.build(lengths, kLiteralCodes, false) &&
           distances.build(lengths + kLiteralCodes, kDistanceCodes, false) && codes();
  }

  bool dynamicBlock() {
    uint32_t hlit = 0, hdist = 0, hclen = 0;
    if (!bits.read(5, hlit) || !bits.read(5, hdist) || !bits.read(4, hclen)) return false;
    const int literalCount = static_cast<int>(hlit) + 257, distanceCount = static_cast<int>(hdist) + 1;
    if (literalCount > 286 || distanceCount > 30) return false;
    uint8_t codeLengthLengths[19] = {};
    for (uint32_t i = 0; i < hclen + 4; ++i) {
      uint32_t len = 0;
      if (!bits.read(3, len)) return false;
      codeLengthLengths[kCodeLengthOrder[i]] = static_cast<uint8_t>(len);
    }
    HuffmanTable codeLengths;
    if (!codeLengths.build(codeLengthLengths, 19, false)) return false;
    uint8_t lengths[286 + 30] = {};
    const int total = literalCount + distanceCount;
    for (int i = 0; i < total;) {
      const int symbol = codeLengths.decode(bits);
      if (symbol < 0) return false;
      if (symbol < 16) {
        lengths[i++] = static_cast<uint8_t>(symbol);
        continue;
      }
      uint32_t repeat = 0;
      uint8_t value = 0;
      if (symbol == 16) {
        if (i == 0 || !bits.read(2, repeat)) return false;
        value = lengths[i - 1];
        repeat += 3;
      } else if (symbol == 17) {
        if (!bits.read(3, repeat)) return false;
        repeat += 3;
      } else {
        if (!bits.read(7, repeat)) return false;
        repeat += 11;
      }
      if (repeat > static_cast<uint32_t>(total - i)) return false;
      for (uint32_t r = 0; r < repeat; ++r) lengths[i++] = value;
    }
    if (lengths[256] == 0) return false;  // the block could never end
    return literals.build(lengths, literalCount, true) &&
           distances.build(lengths + literalCount, distanceCount, true) && codes();
  }

  // The literal/length and distance symbols of one block, up to its end code.
  bool codes() {
    for (;;) {
      const int symbol = literals.decode(bits);
      if (symbol < 0) return false;
      if (symbol < 256) {
        if (written == outSize) return false;
        out[written++] = static_cast<uint8_t>(symbol);
        continue;
      }
      if (symbol == 256) return true;
      const int lengthIndex = symbol - 257;
      if (lengthIndex >= 29) return false;
      uint32_t extra = 0;
      if (!bits.read(kLengthExtra[lengthIndex], extra)) return false;
      const size_t length = kLengthBase[lengthIndex] + extra;
      const int distanceIndex = distances.decode(bits);
      if (distanceIndex < 0 || distanceIndex >= 30) return false;
      if (!bits.read(kDistanceExtra[distanceIndex], extra)) return false;
      const size_t distance = kDistanceBase[distanceIndex] + extra;
      if (distance > written || length > outSize - written) return false;
      for (size_t i = 0; i < length; ++i, ++written) out[written] = out[written - distance];
    }
  }

  // The sums are reduced once per kAdlerBlock bytes instead of per byte: at
  // most that many bytes keep b (and a) below 2^32 from sums below 65521
  // (zlib's NMAX), so the result is the same.
  uint32_t adler32() const {
    constexpr size_t kAdlerBlock = 5552;
    uint32_t a = 1, b = 0;
    for (size_t start = 0; start < written; start += kAdlerBlock) {
      const size_t end = written - start < kAdlerBlock ? written : start + kAdlerBlock;
      for (size_t i = start; i < end; ++i) {
        a += out[i];
        b += a;
      }
      a %= 65521;
      b %= 65521;
    }
    return (b << 16) | a;
  }

  BitReader bits;
  uint8_t* out;
  size_t outSize;
  void (*pause)();  // called after each block, null: never
  size_t written = 0;
  HuffmanTable literals;
  HuffmanTable distances;
};

}  // namespace

bool zlibInflate(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize, void (*pause)()) {
  Inflater inflater(in, inSize, out, outSize, pause);
  return inflater.run();
}

}  // namespace virl
