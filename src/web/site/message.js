// The message line under the picture: what the page says when loading fails,
// when the show plays without its sound, or what the program prints. One
// line at a time; a new one replaces it.
const message = document.getElementById('message');

export function showMessage(text) {
  message.textContent = text;
  message.hidden = false;
}
export function hideMessage() {
  message.hidden = true;
}
