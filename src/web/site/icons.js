// The buttons' pictures, drawn here rather than taken from a font (not every
// system has the symbols): SVG text for innerHTML.
const svg = (body) => `<svg viewBox="0 0 24 24" width="22" height="22" fill="currentColor" aria-hidden="true">${body}</svg>`;
const kSpeaker = '<path d="M3 9h4l5-4v14l-5-4H3z"/>';
export const icons = Object.freeze({
  sound: svg(kSpeaker + '<path d="M15 8.5a5 5 0 0 1 0 7M17.5 6a8.5 8.5 0 0 1 0 12" fill="none" stroke="currentColor" stroke-width="2"/>'),
  muted: svg(kSpeaker + '<path d="M15 9l6 6M21 9l-6 6" stroke="currentColor" stroke-width="2"/>'),
  fullscreen: svg('<path d="M3 9V3h6M15 3h6v6M21 15v6h-6M9 21H3v-6" fill="none" stroke="currentColor" stroke-width="2"/>'),
  play: svg('<path d="M7 4l13 8-13 8z"/>'),
  pause: svg('<path d="M6 4h4v16H6zM14 4h4v16h-4z"/>'),
});
