// A second thread for the video output: the renderer hands over a copy of
// each shown frame and goes on with the next one while this thread converts
// the frame (to YUV4MPEG2, or to raw lossless bgr0) and writes it. Frames are written in the order handed
// over; two slots are enough to keep both threads busy. The thread touches
// nothing but its slots, the converter and the output stream.
#pragma once
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "render/bgr0_writer.h"
#include "render/y4m_writer.h"

namespace virl {

// How the frames are written: a YUV4MPEG2 stream (header, then "FRAME" and
// 4:2:0 planes per frame), or headerless bgr0 frames for a lossless encoder.
enum class FrameEncoding { Y4m, Bgr0 };

class FramePipeline {
 public:
  // Writes the stream header (if the encoding has one) to out, then starts
  // the writing thread.
  FramePipeline(std::FILE* out, int32_t scale, FrameEncoding encoding = FrameEncoding::Y4m);
  // Waits for the thread (as finish() does).
  ~FramePipeline();
  FramePipeline(const FramePipeline&) = delete;
  FramePipeline& operator=(const FramePipeline&) = delete;

  // Copies the frame into a free slot (waiting for one if both are taken).
  // False once any write has failed.
  bool submit(const FrameView& frame);
  // Waits until every frame handed over is written and ends the thread.
  // False if the header or any frame could not be written.
  bool finish();

 private:
  static constexpr int kSlots = 2;
  void run();

  bool writeFrame(const FrameView& frame);

  std::optional<Y4mWriter> y4m;    // exactly one of the two writers
  std::optional<Bgr0Writer> bgr0;
  std::vector<Rgb565> slots[kSlots];  // packed 320x240 frames
  int firstFull = 0;                  // oldest slot waiting to be written
  int fullCount = 0;                  // slots waiting to be written, 0..kSlots
  bool closing = false;               // no more frames will come
  bool failed = false;                // a write failed
  std::mutex mutex;
  std::condition_variable changed;
  std::thread thread;
};

}  // namespace virl
