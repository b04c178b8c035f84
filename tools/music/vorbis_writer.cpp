// Vorbis encoder driver; see vorbis_writer.h.
#include "music/vorbis_writer.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

#include "music/song.h"

namespace gen {
namespace {

// Copies the bytes at once, because the page points into the stream's own memory, which later
// libogg calls may reuse.
void appendPage(std::vector<uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

// The encoder's state, torn down in reverse order of set-up.
struct Encoder {
  vorbis_info info;
  vorbis_comment comment;
  vorbis_dsp_state dsp;
  vorbis_block block;
  ogg_stream_state stream;
  bool ready = false;

  Encoder() {
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
    // On failure dsp, block and stream are not set up yet, so ready stays false and the destructor
    // clears just info and comment.
    if (vorbis_encode_init_vbr(&info, 2, kSampleRate, kVorbisQuality) != 0) return;
    vorbis_comment_add_tag(&comment, "TITLE", "tirrowave");
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_init(&stream, kOggSerial);
    ready = true;
  }
  ~Encoder() {
    if (ready) {
      ogg_stream_clear(&stream);
      vorbis_block_clear(&block);
      vorbis_dsp_clear(&dsp);
    }
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
  }
  // dsp keeps a pointer to info, and block one to dsp, so a copied Encoder would point into the
  // old one.
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;
};

}  // namespace

std::vector<uint8_t> encodeVorbis(const std::vector<float>& left, const std::vector<float>& right) {
  std::vector<uint8_t> out;
  Encoder enc;
  if (!enc.ready) return out;

  ogg_packet header, commentHeader, codeHeader;
  vorbis_analysis_headerout(&enc.dsp, &enc.comment, &header, &commentHeader, &codeHeader);
  ogg_stream_packetin(&enc.stream, &header);
  ogg_stream_packetin(&enc.stream, &commentHeader);
  ogg_stream_packetin(&enc.stream, &codeHeader);
  ogg_page page;
  // The headers get pages of their own, as the format asks.
  while (ogg_stream_flush(&enc.stream, &page) != 0) appendPage(out, page);

  constexpr size_t kChunk = 1024;
  const size_t total = std::min(left.size(), right.size());
  size_t at = 0;
  bool ended = false;
  // With 2500 samples the passes submit 1024, 1024, 452 and then 0. Empty input goes straight to
  // the 0, and the loop runs until the end-of-stream page is written.
  while (!ended) {
    if (at < total) {
      const size_t n = std::min(kChunk, total - at);
      float** buffer = vorbis_analysis_buffer(&enc.dsp, static_cast<int>(n));
      std::copy(left.begin() + at, left.begin() + at + n, buffer[0]);
      std::copy(right.begin() + at, right.begin() + at + n, buffer[1]);
      vorbis_analysis_wrote(&enc.dsp, static_cast<int>(n));
      at += n;
    } else {
      vorbis_analysis_wrote(&enc.dsp, 0);  // end of stream
    }
    // A chunk need not match the encoder's block size, so one pass may yield no block or several.
    while (vorbis_analysis_blockout(&enc.dsp, &enc.block) == 1) {
      // No packet is taken here: the block goes through the bitrate manager, which hands packets
      // out below.
      vorbis_analysis(&enc.block, nullptr);
      vorbis_bitrate_addblock(&enc.block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&enc.dsp, &packet) == 1) {
        ogg_stream_packetin(&enc.stream, &packet);
        // Returns full pages, so packets may wait in the stream across chunks. The last packet
        // carries the end mark, which forces out the final, partly filled page.
        while (ogg_stream_pageout(&enc.stream, &page) != 0) {
          appendPage(out, page);
          if (ogg_page_eos(&page) != 0) ended = true;
        }
      }
    }
  }
  return out;
}

}  // namespace gen
