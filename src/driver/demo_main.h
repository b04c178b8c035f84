// demoMain: start-up with the loading bar, the main loop and shutdown. The
// start-up and shutdown are also used by the offline renderer, which runs the
// same start-up without a sound device and drives the frames on its own clock.
// The main loop is in main_loop.h.
#pragma once
#include <memory>

#include "driver/frame_scheduler.h"
#include "driver/music.h"
#include "driver/scene_set.h"
#include "gfx/font.h"

namespace virl {

// Everything demoMain owns from start-up to shutdown.
struct Production {
  std::unique_ptr<Font> font;
  SceneSet scenes;
  std::unique_ptr<FrameScheduler> scheduler;  // created once the scenes exist
  Music music;                                // not opened when started without sound
};

enum class Sound { Play, Silent };

// The start-up sequence: loadProduction, then startShow. Sound::Silent skips
// only the mixer calls: every step, random draw and clock reading happens as
// usual.
void startUp(Production& production, Sound sound);
// The start-up's first part: singletons, font, caption, the loading bar and
// its steps, the tables, the eight scenes. It reads no clock: the browser
// runs it before the press, while the visitor looks at the poster.
void loadProduction(Production& production);
// The start-up's second part: the song's start time and, with Sound::Play,
// the audio device and the music; the last steps of the loading bar.
void startShow(Production& production, Sound sound);
// The shutdown sequence; the mixer calls only if the music was started.
void shutDown(Production& production);

int demoMain(int argc, char** argv);

}  // namespace virl
