// A small value that one thread writes and others read without a lock: a
// sequence lock over words held in atomics, so a reader never sees half of one
// write and no access is a data race. Writers must not overlap (one thread,
// or every writer holding the same lock); a reader retries while a write is
// in progress. T is trivially copyable and a whole number of 32-bit words.
#pragma once
#include <atomic>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace virl {

template <class T>
class SharedCell {
  static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % 4 == 0);
  static constexpr size_t kWords = sizeof(T) / 4;

 public:
  void write(const T& value) {
    uint32_t words[kWords];
    std::memcpy(words, &value, sizeof(T));
    sequence.fetch_add(1, std::memory_order_acq_rel);  // odd: a write in progress
    for (size_t i = 0; i < kWords; ++i) cells[i].store(words[i], std::memory_order_relaxed);
    sequence.fetch_add(1, std::memory_order_release);
  }
  T read() const {
    uint32_t words[kWords];
    for (;;) {
      const uint32_t before = sequence.load(std::memory_order_acquire);
      for (size_t i = 0; i < kWords; ++i) words[i] = cells[i].load(std::memory_order_relaxed);
      std::atomic_thread_fence(std::memory_order_acquire);
      if (!(before & 1) && sequence.load(std::memory_order_relaxed) == before) break;
    }
    T value;
    std::memcpy(&value, words, sizeof(T));
    return value;
  }

 private:
  std::atomic<uint32_t> sequence{0};
  std::atomic<uint32_t> cells[kWords] = {};
};

}  // namespace virl
