// An Ogg Vorbis stream decoded as its bytes arrive (stb_vorbis's push API):
// the page hands over the file piece by piece as the network delivers it
// (reserve, then commit what it wrote there) and reads the samples decoded so
// far, planar floats, in the order of the file. The samples are the same as
// decoding the whole file at once. The stream is open once its headers have
// arrived (channels and rate are known from then on); bytes that are not an
// Ogg Vorbis stream, or a stream that ends inside its headers, fail it.
// Nothing is read outside what was committed.
//
// A stream can also start in the middle of the file (a seek to a part that
// has not arrived): restartAt(offset) once its headers are in, then the bytes
// from that offset. Its samples then begin at the first packet whose place in
// the file is known exactly: the end of a page's last whole packet, which the
// page's granule position names (stb_vorbis's own reckoning after a resync
// can be 128 frames off). position() is the file's frame of the first frame
// the latest read returned.
#pragma once

#include <cstdint>

struct stb_vorbis;

namespace virl {

class VorbisStream {
 public:
  // What read() returns when it has no frames: more bytes are needed, the
  // stream has ended (all committed bytes decoded after endInput()), or it
  // failed (not a stream this decoder reads, or out of memory).
  static constexpr int32_t kNeedsBytes = 0;
  static constexpr int32_t kEnded = -1;
  static constexpr int32_t kFailed = -2;

  VorbisStream() = default;
  VorbisStream(const VorbisStream&) = delete;
  VorbisStream& operator=(const VorbisStream&) = delete;
  ~VorbisStream() { close(); }

  // Room for length more bytes of the file (null when there is no memory);
  // commit(length) then adds what was written there.
  uint8_t* reserve(int32_t length);
  void commit(int32_t length);
  // No more bytes come: what is left decodes, then read() says kEnded.
  void endInput() { inputEnded = true; }

  // Decodes up to maxFrames frames into out, channel c's at out + c *
  // maxFrames; the frames decoded (> 0), else kNeedsBytes, kEnded or kFailed.
  int32_t read(float* out, int32_t maxFrames);

  // 0 until the headers are in.
  int32_t channels() const { return channelCount; }
  int32_t rate() const { return sampleRate; }

  // Opens the stream from the committed bytes without decoding audio; true
  // once its headers are in.
  bool headersIn();
  // The bytes committed from now on are the file's from `offset` on (the
  // headers must be in); what was committed and not consumed is dropped.
  void restartAt(int64_t offset);
  // The file's frame of the first frame the latest read() returned.
  int64_t position() const { return readAt; }

  // Back to a new, empty stream.
  void close();

 private:
  static constexpr int kMaxChannels = 8;
  bool open();
  // The decoded frame not yet read: frame[c] + pendingAt, pendingLeft frames.
  int32_t takePending(float* out, int32_t maxFrames, int32_t at);
  // After a restart: reads the page headers among the committed bytes and
  // notes each page's last whole packet's end and granule position.
  void scanPages();
  // After a restart: whether a packet ending at file offset `end` ends a
  // page with a known granule position (then that is the frame after it).
  bool placeKnown(int64_t end, int64_t& granule) const;

  stb_vorbis* stream = nullptr;
  uint8_t* bytes = nullptr;       // the file's bytes not yet consumed lie at [start, filled)
  int32_t capacity = 0, start = 0, filled = 0;
  bool inputEnded = false, failed = false;
  int32_t channelCount = 0, sampleRate = 0;
  float** frame = nullptr;        // stb_vorbis's output of the latest decoded frame
  int32_t pendingAt = 0, pendingLeft = 0;
  int64_t base = 0;               // the file offset of bytes[0]
  int64_t nextFrame = 0;          // the file's frame of the next decoded frame (-1: not known yet)
  int64_t readAt = 0;             // see position()
  // After a restart, until the place is known: the pages read so far.
  static constexpr int kPagesKept = 64;
  struct PageEnd {
    int64_t packetEnd, granule;
  };
  PageEnd pages[kPagesKept] = {};
  int32_t pageCount = 0;
  int64_t scanAt = -1;            // the file offset where the page scan goes on (-1: no scan)
  bool pageFound = false;         // the scan has found a page: it follows them from there
};

}  // namespace virl
