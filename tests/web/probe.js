// Put first into the page by engine_checks.mjs's server, before anything of
// the page runs. It gathers what would reach the console as an error in
// window.__probe.errors (console.error, uncaught errors, unhandled
// rejections), the same way in every engine, keeps the decoder that read the
// track in window.__probe.decoder, and simulates the shortfalls
// named in %SIMULATE% ('+' between names):
//   suspended     every AudioContext stays suspended (resume() does nothing)
//                 until window.__probe.allowSound() is called, as in an
//                 engine that will not play, or plays only after another gesture;
//   nodecode      decodeAudioData refuses the track, as engines without Vorbis do;
//   nofullscreen  no element Fullscreen API, as on an iPhone.
(function () {
  'use strict';
  const simulate = new Set('%SIMULATE%'.split('+').filter(Boolean));
  const probe = window.__probe = { errors: [], simulate: [...simulate] };
  const consoleError = console.error;
  console.error = function (...args) {
    probe.errors.push(args.map(String).join(' '));
    return consoleError.apply(this, args);
  };
  window.addEventListener('error', (e) => probe.errors.push('uncaught: ' + (e.message || e.type)));
  window.addEventListener('unhandledrejection', (e) => probe.errors.push('unhandled rejection: ' + String(e.reason)));
  // Which decoder read the track ('page' or 'none'), from the page's hook, once all of it is in.
  probe.decoder = '';
  document.addEventListener('DOMContentLoaded', () => {
    if (window.virlHook) virlHook.listen((event, detail) => { if (event === 'decoded') probe.decoder = detail.by; });
  });

  if (simulate.has('suspended') && window.AudioContext) {
    const proto = AudioContext.prototype;
    const resume = proto.resume;
    const made = [];
    let blocked = true;
    proto.resume = function () {
      return blocked ? new Promise(() => {}) : resume.call(this);
    };
    const Real = window.AudioContext;
    const Kept = function (options) {
      const context = new Real(options);
      made.push(context);
      context.suspend();
      return context;
    };
    Kept.prototype = proto;
    window.AudioContext = Kept;
    probe.allowSound = () => { blocked = false; };
  }
  if (simulate.has('nodecode')) {
    const refuse = function (bytes, ok, fail) {
      const error = new DOMException('Unable to decode audio data', 'EncodingError');
      if (fail) setTimeout(() => fail(error), 0);
      return Promise.reject(error);
    };
    for (const type of [window.BaseAudioContext, window.AudioContext, window.OfflineAudioContext])
      if (type && type.prototype.decodeAudioData) type.prototype.decodeAudioData = refuse;
  }
  if (simulate.has('nofullscreen')) {
    const none = { value: undefined, configurable: true, writable: true };
    for (const name of ['requestFullscreen', 'webkitRequestFullscreen', 'webkitRequestFullScreen', 'mozRequestFullScreen'])
      Object.defineProperty(Element.prototype, name, none);
    for (const name of ['exitFullscreen', 'webkitExitFullscreen', 'webkitCancelFullScreen'])
      Object.defineProperty(Document.prototype, name, none);
    for (const name of ['fullscreenElement', 'fullscreenEnabled', 'webkitFullscreenElement', 'webkitFullscreenEnabled'])
      Object.defineProperty(Document.prototype, name, { get: () => undefined, configurable: true });
  }
})();
