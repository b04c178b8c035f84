// A second thread for the video output: the renderer hands over a copy of
// each shown frame and goes on with the next one while this thread converts
// the frame to YUV and writes it. Frames are written in the order handed
// over; two slots are enough to keep both threads busy. The thread touches
// nothing but its slots, the converter and the output stream.
#pragma once
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "render/y4m_writer.h"

namespace virl {

class Y4mPipeline {
 public:
  // Writes the stream header to out, then starts the writing thread.
  Y4mPipeline(std::FILE* out, int32_t scale);
  // Waits for the thread (as finish() does).
  ~Y4mPipeline();
  Y4mPipeline(const Y4mPipeline&) = delete;
  Y4mPipeline& operator=(const Y4mPipeline&) = delete;

  // Copies the frame into a free slot (waiting for one if both are taken).
  // False once any write has failed.
  bool submit(const FrameView& frame);
  // Waits until every frame handed over is written and ends the thread.
  // False if the header or any frame could not be written.
  bool finish();

 private:
  static constexpr int kSlots = 2;
  void run();

  Y4mWriter writer;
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
