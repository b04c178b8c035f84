// The three browser engines the page is checked in, behind one small adapter,
// so that one table of cases runs in each:
//   chromium  Debian's Chromium, headless, DevTools protocol (puppeteer-core);
//   firefox   Debian's Firefox ESR, headless, WebDriver BiDi (puppeteer-core);
//   webkit    WebKitGTK's MiniBrowser through Debian's WebKitWebDriver, plain
//             W3C WebDriver over HTTP (the few commands below, with fetch),
//             on an Xvfb display of its own when there is none.
// None of them is downloaded: each is the installed package's binary.
// An engine: { name, open(url, { width, height }) -> tab, close() }. A tab:
//   eval(fn, ...args)  runs fn(...args) in the page (fn's source is sent; it
//                      may return a promise), resolves to its JSON value;
//   click(selector), key(name)  (a gesture, as a person's would be; key names
//                      as KeyboardEvent.key gives them: ' ', 'k', 'ArrowRight', ...);
//   pointer(steps)     (WebKit only) a mouse's steps at page points: { move: [x, y] },
//                      { down: true }, { up: true };
//   goto(url), screenshot(path), close().
// Options of launch(name, { env, autoplay }): the environment of the browser's
// processes (to point Firefox's sound at no server, say); autoplay (WebKit):
// the MiniBrowser lets pages play sound without asking (its own default
// keeps a page's sound silent, also after a WebDriver click).
import fs from 'node:fs';
import { spawn } from 'node:child_process';
import puppeteer from 'puppeteer-core';

const kMiniBrowser = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

// ---- Chromium and Firefox: puppeteer-core ----
function puppeteerTab(page) {
  return {
    page,
    eval: (fn, ...args) => page.evaluate(fn, ...args),
    click: (selector) => page.click(selector),
    key: (name) => page.keyboard.press(name === ' ' ? 'Space' : name),
    goto: (url) => page.goto(url),
    screenshot: (path) => page.screenshot({ path }),
    close: () => page.close(),
  };
}

async function launchPuppeteer(name, env) {
  const root = process.getuid && process.getuid() === 0;
  const protocolTimeout = 60000;  // a page that stops answering fails its case within a minute
  const browser = await puppeteer.launch(name === 'firefox'
    ? { browser: 'firefox', protocolTimeout, executablePath: process.env.VIRL_FIREFOX || '/usr/bin/firefox-esr', headless: true,
      env: { ...process.env, ...env },
      // Autoplay is left as a visitor's browser has it: sound starts only from the press.
      extraPrefsFirefox: { 'media.autoplay.default': 1 } }
    : { protocolTimeout, executablePath: process.env.VIRL_CHROMIUM || '/usr/bin/chromium', headless: true,
      env: { ...process.env, ...env },
      args: [...(root ? ['--no-sandbox'] : []), '--autoplay-policy=user-gesture-required'] });
  return {
    name,
    // viewport: puppeteer's (width, height, isMobile, hasTouch); 960x720 unless given.
    async open(url, viewport = {}) {
      const page = await browser.newPage();
      await page.setViewport({ width: 960, height: 720, ...viewport });
      await page.goto(url);
      return puppeteerTab(page);
    },
    close: () => browser.close(),
  };
}

// ---- WebKitGTK: W3C WebDriver over HTTP ----
const kWebDriverKeys = { Escape: '\uE00C', Enter: '\uE007', ArrowLeft: '\uE012', ArrowRight: '\uE014',
  Home: '\uE011', End: '\uE010' };
const kElement = 'element-6066-11e4-a52e-4f735466cecf';  // the W3C key of an element reference

// An X display for the MiniBrowser: the one there is, else an Xvfb started here.
async function display() {
  if (process.env.DISPLAY) return { name: process.env.DISPLAY, stop: () => {} };
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  const number = await new Promise((resolve, reject) => {
    let text = '';
    xvfb.stdio[3].on('data', (d) => { text += d; if (text.includes('\n')) resolve(text.trim()); });
    xvfb.on('exit', () => reject(new Error('Xvfb did not start')));
  });
  return { name: `:${number}`, stop: () => xvfb.kill() };
}

async function freePort() {
  const net = await import('node:net');
  return new Promise((resolve) => {
    const server = net.createServer().listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// How long one WebDriver call may take: a script runs for at most 120 s
// (the session's script timeout); making a session (starting a MiniBrowser)
// far less. A call past it fails its case instead of holding the run.
const kCallMs = 130000;
const kSessionMs = 30000;

async function launchWebKit(env, autoplay) {
  const screen = await display();
  let driver = null;
  let base = '';
  // The driver in a process group of its own, so that ending it ends every
  // MiniBrowser and web process it started, whatever state they are in.
  async function startDriver() {
    const port = await freePort();
    driver = spawn(process.env.VIRL_WEBKITDRIVER || '/usr/bin/WebKitWebDriver', [`--port=${port}`],
      { stdio: 'ignore', detached: true, env: { ...process.env, ...env, DISPLAY: screen.name } });
    base = `http://127.0.0.1:${port}`;
    for (let i = 0; ; ++i) {
      try { await call('GET', '/status', undefined, 2000); return; } catch (e) { if (i > 100) throw e; }
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }
  function stopDriver() {
    try { process.kill(-driver.pid, 'SIGKILL'); } catch (e) { /* already gone */ }
  }
  async function call(method, path, body, timeoutMs = kCallMs) {
    const response = await fetch(base + path, { method, headers: { 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body), signal: AbortSignal.timeout(timeoutMs) });
    const reply = await response.json();
    if (reply.value && reply.value.error) throw new Error(`WebDriver ${path}: ${reply.value.error}: ${reply.value.message}`);
    return reply.value;
  }
  // A new session (a MiniBrowser): now and then one never answers on a
  // loaded machine; then the driver and what it started are ended, and a
  // fresh driver tries again (at most three times).
  async function newSession() {
    const capabilities = { alwaysMatch: {
      'webkitgtk:browserOptions': { binary: process.env.VIRL_MINIBROWSER || kMiniBrowser,
        args: ['--automation', ...(autoplay ? ['--autoplay-policy=allow'] : [])] },
      timeouts: { script: 120000 } } };
    for (let attempt = 1; ; ++attempt) {
      try {
        return await call('POST', '/session', { capabilities }, kSessionMs);
      } catch (e) {
        if (attempt === 3) throw e;
        console.log(`(webkit: no session after ${kSessionMs / 1000} s (${e.message}); the driver starts again)`);
        sessions.clear();
        stopDriver();
        await startDriver();
      }
    }
  }
  const sessions = new Set();
  await startDriver();
  return {
    name: 'webkit',
    // One MiniBrowser session (one window) per tab: the cases never share one.
    async open(url, { width = 960, height = 720 } = {}) {
      const session = await newSession();
      const at = `/session/${session.sessionId}`;
      sessions.add(at);
      // The window's outer size: the page gets a little less (the window's own bars).
      await call('POST', at + '/window/rect', { width, height });
      const tab = {
        // fn runs as an async function's body would: its value, or its promise's.
        eval: (fn, ...args) => call('POST', at + '/execute/async', { args, script:
          `const done = arguments[arguments.length - 1];
           Promise.resolve().then(() => (${fn}).apply(null, Array.prototype.slice.call(arguments, 0, -1)))
             .then((v) => done({ v: v === undefined ? null : v }), (e) => done({ e: String(e && e.stack || e) }));` })
          .then((r) => { if (r && 'e' in r) throw new Error(r.e); return r.v; }),
        async click(selector) {
          const element = await call('POST', at + '/element', { using: 'css selector', value: selector });
          await call('POST', `${at}/element/${element[kElement]}/click`, {});
        },
        async key(name) {
          const value = kWebDriverKeys[name] || name;
          await call('POST', at + '/actions', { actions: [{ type: 'key', id: 'keyboard', actions: [
            { type: 'keyDown', value }, { type: 'keyUp', value }] }] });
        },
        async pointer(steps) {
          const actions = steps.map((step) => (step.move
            ? { type: 'pointerMove', origin: 'viewport', x: Math.round(step.move[0]), y: Math.round(step.move[1]), duration: 0 }
            : { type: step.down ? 'pointerDown' : 'pointerUp', button: 0 }));
          await call('POST', at + '/actions', { actions: [{ type: 'pointer', id: 'mouse',
            parameters: { pointerType: 'mouse' }, actions }] });
        },
        goto: (target) => call('POST', at + '/url', { url: target }),
        async screenshot(path) {
          fs.writeFileSync(path, Buffer.from(await call('GET', at + '/screenshot'), 'base64'));
        },
        async close() {
          sessions.delete(at);
          await call('DELETE', at).catch(() => {});
        },
      };
      await tab.goto(url);
      return tab;
    },
    async close() {
      for (const at of sessions) await call('DELETE', at, undefined, kSessionMs).catch(() => {});
      stopDriver();
      screen.stop();
    },
  };
}

export async function launch(name, { env = {}, autoplay = false } = {}) {
  if (name === 'webkit') return launchWebKit(env, autoplay);
  if (name === 'chromium' || name === 'firefox') return launchPuppeteer(name, env);
  throw new Error(`no engine called ${name}`);
}
