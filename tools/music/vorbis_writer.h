// Ogg Vorbis encoding of the mix with libvorbisenc: stereo, 22050 Hz, VBR at
// quality 0.5, a fixed stream serial number and no time stamps or other
// varying comments, so the same samples always give the same bytes.
#pragma once
#include <cstdint>
#include <vector>

namespace gen {

constexpr int kOggSerial = 0x5649524C;  // "VIRL"
constexpr float kVorbisQuality = 0.5f;

// Encodes left/right (equal lengths, full scale 1.0); empty on an encoder failure.
std::vector<uint8_t> encodeVorbis(const std::vector<float>& left, const std::vector<float>& right);

}  // namespace gen
