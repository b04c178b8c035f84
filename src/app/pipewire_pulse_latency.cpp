// pipeWireStreamLatencyUs: the stream's buffered target plus half a quantum,
// less the margin that keeps an error on the late side.
#include "app/pipewire_pulse_latency.h"

#include <cstring>

#include "base/parse_integer.h"

namespace virl {

uint32_t pipeWireStreamLatencyUs(const char* targetLengthBytes, const char* nodeLatency, uint32_t frameBytes,
                                 uint32_t rate) {
  if (!targetLengthBytes || !nodeLatency || frameBytes == 0 || rate == 0) return 0;
  int64_t target = 0;
  if (parseInteger(targetLengthBytes, 1, INT32_MAX, target) != IntegerParse::Ok) return 0;
  const char* slash = std::strchr(nodeLatency, '/');
  if (!slash) return 0;
  int64_t quantum = 0;
  int64_t quantumRate = 0;
  if (parseInteger(nodeLatency, static_cast<size_t>(slash - nodeLatency), 1, INT32_MAX, quantum) != IntegerParse::Ok ||
      parseInteger(slash + 1, 1, INT32_MAX, quantumRate) != IntegerParse::Ok)
    return 0;
  // Both in whole microseconds, truncated (64-bit: no product overflows for
  // values below 2^31); the result is clamped to 1 us .. 2^32 - 1 us, as 0
  // would mean no estimate.
  const int64_t bufferedUs = target / frameBytes * 1'000'000 / rate;
  const int64_t halfQuantumUs = quantum * 500'000 / quantumRate;
  const int64_t total = bufferedUs + halfQuantumUs - kSoundEarlyMarginUs;
  if (total < 1) return 1;
  return total > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(total);
}

}  // namespace virl
