// Which instrument plays which channel.
#include "music/voices.h"

namespace gen {

void renderNote(int channel, const NoteEvent& e, const VoiceOut& out) {
  switch (channel) {
    case kKick: renderKick(e, out); break;
    case kSnare: renderSnare(e, out); break;
    case kHats: renderHats(e, out); break;
    case kBass: renderBass(e, out); break;
    case kPad: renderPad(e, out); break;
    case kStrings: renderStrings(e, out); break;
    case kLead: renderLead(e, out); break;
    case kArp: renderArp(e, out); break;
    case kFx: renderFx(e, out); break;
    // Any channel value without its own case lands here, so a new channel added without a case
    // plays as the accent rather than staying silent.
    default: renderAccent(e, out); break;
  }
}

}  // namespace gen
