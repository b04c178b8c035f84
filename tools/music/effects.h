// Send effects of the mix: a stereo reverb (parallel damped combs into
// all-passes, tuned for 22050 Hz) and a ping-pong echo of six rows (a dotted
// eighth at 8 rows per beat). Both read a mono send bus and add their stereo
// return into the mix; both are plain recursive filters, so they are
// deterministic and, with feedback below 1, always decay.
#pragma once
#include <vector>

namespace gen {

// Adds the reverb of `send` into left/right (all of equal length).
void addReverb(const std::vector<float>& send, std::vector<float>& left, std::vector<float>& right);

// Adds the ping-pong echo of `send` into left/right, and a share of the
// echoes into `reverbSend` so they sit in the same room.
void addEcho(const std::vector<float>& send, std::vector<float>& left, std::vector<float>& right,
             std::vector<float>& reverbSend);

}  // namespace gen
