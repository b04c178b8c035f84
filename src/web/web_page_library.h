// The calls from the engine's browser side into the page (web_page_library.js,
// linked as an Emscripten JS library; the page's side is src/web/site). Everything the browser offers the program
// goes through here: the canvas, the clock and Web Audio. The page's keys and
// controls come the other way, as player actions (virl_web_act).
// Under Node (the hash tool) only webNowMs is ever called.
#pragma once
#include <cstdint>

extern "C" {
// Shows rows [top, top + rows) of a 320x240 RGBA frame on the canvas.
void virl_web_show_rows(const uint8_t* rgba, int32_t top, int32_t rows);
// Enters or leaves fullscreen.
void virl_web_toggle_fullscreen(void);
// The real clock in milliseconds: the page's clock until the music first
// plays, from then on the audio clock (continuous at the switch, never going back).
// Time flows one way: the page provides this clock, the program measures song
// time on it (the scheduler's music start) and the page asks the program for
// song time (virl_web_song_ms) instead of keeping its own.
double virl_web_now_ms(void);
// Sets the page's title.
void virl_web_set_title(const char* title);
// Whether the page offers a sound device: during every run, as the page plays
// the show silent where it has no audio context that runs.
int32_t virl_web_audio_open(void);
// Starts decoding the track at path in the packaged data (once per path) and
// tells how far it is: 0 still decoding, 1 ready, -1 failed (the page answers
// 1 also for a track it cannot decode, which it then plays silent).
int32_t virl_web_music_load(const char* path);
// Plays the decoded track from songMs, looping, so that songMs is heard when
// the clock (virl_web_now_ms) reads its value now; while paused it only moves
// the point the track resumes from. Pauses, resumes and stops it.
void virl_web_music_play(double songMs);
void virl_web_music_pause(void);
void virl_web_music_resume(void);
void virl_web_music_stop(void);
// Mutes or unmutes the music (the page's mute control follows); whether it is muted.
void virl_web_music_mute(int32_t mute);
int32_t virl_web_music_muted(void);
// Tells the page that the show has ended (it offers to play again).
void virl_web_show_ended(void);
// Tells the page that a frame was drawn: the grid point it was due at and the
// clock reading when it was drawn, in ms of virl_web_now_ms (the page hands
// them to its test hook, which measures the frame period and lateness).
void virl_web_frame_drawn(double dueMs, double drawnMs);
// Hands control back to the browser for one turn of its event loop and goes
// on at once (Asyncify; no timer, so no timer's 4 ms at the least).
void virl_web_yield(void);
// Tells the page that the loading bar has come to step `done` of `total`.
void virl_web_loading_step(int32_t done, int32_t total);
// Tells the page that a wake of the program's timer is over (the frames due
// drawn): the page brings its controls and address up to date then.
void virl_web_after_wake(void);
}

namespace virl {
inline void webShowRows(const uint8_t* rgba, int32_t top, int32_t rows) { virl_web_show_rows(rgba, top, rows); }
inline void webToggleFullscreen() { virl_web_toggle_fullscreen(); }
}  // namespace virl
