// The writing thread and the hand-over of frames between the two threads.
#include "render/render_pipeline.h"

#include <cstring>

namespace virl {

// Passes frames from the submitting thread to one writing thread through a small ring of reusable
// buffers. submit() fills the slot after the full ones and run() drains from firstFull; the mutex
// covers the counters and flags, while pixels are copied and written outside it. finish() lets the
// queue drain first, whereas a failed write stops both sides and drops what is still queued.
FramePipeline::FramePipeline(std::FILE* out, int32_t scale, FrameEncoding encoding) {
  for (std::vector<Rgb565>& slot : slots) slot.resize(kScreenPixels);
  if (encoding == FrameEncoding::Y4m) {
    y4m.emplace(out, scale);
    failed = !y4m->writeHeader();
  } else {
    bgr0.emplace(out, scale);
  }
  thread = std::thread(&FramePipeline::run, this);
}

bool FramePipeline::writeFrame(const FrameView& frame) {
  return y4m ? y4m->writeFrame(frame) : bgr0->writeFrame(frame);
}

FramePipeline::~FramePipeline() { finish(); }

bool FramePipeline::submit(const FrameView& frame) {
  std::unique_lock<std::mutex> lock(mutex);
  changed.wait(lock, [this] { return fullCount < kSlots || failed; });
  if (failed) return false;
  const int slot = (firstFull + fullCount) % kSlots;
  // A write that ends meanwhile moves firstFull up and fullCount down by one, so the chosen slot
  // stays the next free one. This holds for a single submitting thread only.
  lock.unlock();  // the writing thread never touches a slot that is not full
  Rgb565* dst = slots[slot].data();
  for (int32_t y = 0; y < kScreenHeight; ++y)
    std::memcpy(dst + y * kScreenWidth, frame.row(y), kScreenWidth * sizeof(Rgb565));
  lock.lock();
  ++fullCount;
  changed.notify_all();
  return true;
}

bool FramePipeline::finish() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    closing = true;
    changed.notify_all();
  }
  // Once joined, failed can be read without the lock; a second call just returns the same result.
  if (thread.joinable()) thread.join();
  return !failed;
}

void FramePipeline::run() {
  std::unique_lock<std::mutex> lock(mutex);
  for (;;) {
    changed.wait(lock, [this] { return fullCount > 0 || closing || failed; });
    if (failed || fullCount == 0) return;  // a failed stream, or closing with nothing left
    const FrameView view{reinterpret_cast<const uint8_t*>(slots[firstFull].data()), kScreenWidth * 2};
    lock.unlock();
    const bool written = writeFrame(view);
    lock.lock();
    failed = !written;
    firstFull = (firstFull + 1) % kSlots;
    --fullCount;
    changed.notify_all();
  }
}

}  // namespace virl
