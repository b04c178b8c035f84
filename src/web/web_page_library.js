// Emscripten JS library: the functions of web_page_library.h. Each hands over
// to the page's object Module.virlPage (made by site/main.js from the page's
// modules), which owns the canvas, the clock and the Web
// Audio graph. Under Node (the hash
// run) there is no page: the clock is the process's, the caption goes
// nowhere, and nothing else is called there.
mergeInto(LibraryManager.library, {
  virl_web_show_rows: function (rgba, top, rows) {
    Module['virlPage'].showRows(HEAPU8, rgba, top, rows);
  },
  virl_web_toggle_fullscreen: function () {
    Module['virlPage'].toggleFullscreen();
  },
  virl_web_now_ms: function () {
    var page = Module['virlPage'];
    return page ? page.nowMs() : performance.now();
  },
  virl_web_set_title: function (title) {
    if (Module['virlPage']) Module['virlPage'].setTitle(UTF8ToString(title));
  },
  virl_web_audio_open: function () {
    var page = Module['virlPage'];
    return page && page.audioOpen() ? 1 : 0;
  },
  virl_web_music_load: function (path) {
    return Module['virlPage'].loadTrack(UTF8ToString(path));
  },
  virl_web_music_play: function (songMs) {
    Module['virlPage'].playTrack(songMs);
  },
  virl_web_music_pause: function () {
    Module['virlPage'].pauseTrack();
  },
  virl_web_music_resume: function () {
    Module['virlPage'].resumeTrack();
  },
  virl_web_music_stop: function () {
    Module['virlPage'].stopTrack();
  },
  virl_web_music_mute: function (mute) {
    Module['virlPage'].setMuted(mute !== 0);
  },
  virl_web_music_muted: function () {
    return Module['virlPage'].muted() ? 1 : 0;
  },
  virl_web_show_ended: function () {
    Module['virlPage'].showEnded();
  },
  virl_web_frame_drawn: function (dueMs, drawnMs) {
    Module['virlPage'].frameDrawn(dueMs, drawnMs);
  },
  virl_web_after_wake: function () {
    Module['virlPage'].afterWake();
  },
  // A message to itself wakes the program on the event loop's next turn,
  // after what the browser has waiting (input, painting); a timer would wait
  // 4 ms once nested.
  virl_web_yield: function () {
    Asyncify.handleSleep(function (wakeUp) {
      var channel = new MessageChannel();
      channel.port1.onmessage = function () {
        channel.port1.close();
        wakeUp();
      };
      channel.port2.postMessage(0);
    });
  },
  virl_web_loading_step: function (done, total) {
    Module['virlPage'].loadingStep(done, total);
  },
});
