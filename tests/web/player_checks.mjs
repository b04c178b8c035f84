// The page as a player, in headless Chromium (called by browser_test.mjs):
//  - before the press: poster, hint, title, description, share picture,
//    favicon, the canvas's label; Space starts the show;
//  - the keys, one table, while paused (each key's frame follows from the
//    description: a pattern is 5325 ms, a frame 33 ms, digits are tenths of
//    the show, End the first frame of the last pattern) and the address;
//  - 20 seeks after 15 s of play, from keys and drags on the seek bar, timed
//    from the input to the new frame, with the longest task during them;
//  - the sound in step with the picture after each kind of action;
//  - touch at 390x844 and 844x390: the picture's size, tap to start, show
//    the controls, pause, drag the seek bar, fullscreen, mute;
//  - the messages for a site without its data file and for file://.
// Screenshots of the page at 1280x800 and at phone size go to SHOT_DIR.
import path from 'node:path';

const kGridMs = 33, kPatternMs = 5325;
const kSeekGoalMs = 150, kSeekLimitMs = 450;  // fails only far beyond the goal
const kStepGoalMs = 5, kStepLimitMs = 15;
const kStatesLimit = 64 * 1024 * 1024;

// A small seeded generator, so the seeks are the same in every run.
function generator(seed) {
  let x = seed >>> 0;
  return () => {
    x = (x * 1664525 + 1013904223) >>> 0;
    return x / 2 ** 32;
  };
}
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function state(page) {
  return page.evaluate(() => ({
    shown: virlHook.shownMs(), paused: virlHook.paused(), hash: location.hash,
    muted: virlHook.state.muted, help: !document.getElementById('help').hidden,
    controls: !document.getElementById('controls').hidden && !document.getElementById('stage').classList.contains('idle'),
    fullscreenRequests: window.fullscreenRequests || 0, seeks: virlStats.seeks.length,
    frames: virlStats.frames.length, prepared: virlHook.measures().preparedFrames,
    last: virlHook.measures().lastFrame, lastPattern: virlHook.measures().lastPatternFrame,
  }));
}

// Counts the page's requests for fullscreen, as the hook tells them
// (headless Chromium may refuse them).
async function spyFullscreen(page) {
  await page.evaluate(() => {
    window.fullscreenRequests = 0;
    virlHook.listen((event, detail) => { if (event === 'fullscreen' && detail.on) window.fullscreenRequests += 1; });
  });
}

// How far the sound being heard is from the picture's song time, over the
// frames drawn in the next windowMs: the largest distance.
async function stepAfter(page, windowMs, sleep) {
  const from = await page.evaluate(() => performance.now() + 100);  // the action's own frame aside
  await sleep(windowMs);
  const offsets = await page.evaluate((t) => {
    const loop = virlHook.trackMs();  // the track loops: heard times wrap at its length
    return virlStats.frames.filter((f) => f.at > t && f.heard !== null).map((f) => {
      const d = (f.heard - f.picture) % loop;
      return d > loop / 2 ? d - loop : d < -loop / 2 ? d + loop : d;
    });
  }, from);
  return offsets.length ? Math.max(...offsets.map(Math.abs)) : Infinity;
}

async function waitUntil(page, test, timeoutMs, sleep) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const s = await state(page);
    if (test(s)) return s;
    if (Date.now() > until) return null;
    await sleep(30);
  }
}

// A tap on a button, until the browser makes a click of it. On a loaded
// machine headless Chromium now and then turns a tap that follows a drag into
// no click at all (touchstart and touchend reach the page, click does not),
// with the old page and the new alike: a user taps again, and so does this,
// at most three times. Whether the page acts on the click is the check's.
async function tapButton(page, selector, sleep) {
  for (let attempt = 0; attempt < 3; ++attempt) {
    await page.$eval(selector, (e) => {
      window.buttonClicked = false;
      e.addEventListener('click', () => { window.buttonClicked = true; }, { once: true, capture: true });
    });
    await page.tap(selector);
    for (let waited = 0; waited < 1000; waited += 50) {
      if (await page.evaluate(() => window.buttonClicked)) return;
      await sleep(50);
    }
  }
}

async function barPoint(page, share) {
  const box = await page.$eval('#seek', (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; });
  return { x: box[0] + box[2] * share, y: box[1] + box[3] / 2, width: box[2] };
}

export async function playerChecks({ browser, siteUrl, siteDir, shotDir, check, openPage, sleep }) {
  // ---- before the press, at 1280x800 ----
  const page = await openPage('', { viewport: { width: 1280, height: 800 } });
  const head = await page.evaluate(() => ({
    title: document.title,
    description: document.querySelector('meta[name=description]')?.content || '',
    image: document.querySelector('meta[property="og:image"]')?.content || '',
    icon: document.querySelector('link[rel=icon]')?.href || '',
    label: document.getElementById('screen').getAttribute('aria-label') || '',
    hint: document.getElementById('hint').textContent,
    poster: document.getElementById('poster').naturalWidth,
  }));
  const iconStatus = await page.evaluate(async (url) => (await fetch(url)).status, head.icon);
  check('before the press: poster, hint, title, description, share picture, favicon, labelled canvas',
    head.poster > 0 && /Space/.test(head.hint) && /\?/.test(head.hint) && head.title !== '' && head.description !== '' &&
    head.image !== '' && iconStatus === 200 && head.label !== '', JSON.stringify({ ...head, iconStatus }));
  await page.screenshot({ path: path.join(shotDir, 'page-start-1280x800.png') });

  await page.keyboard.press('Space');
  let s = await waitUntil(page, (x) => x.frames > 10, 60000, sleep);
  check('Space starts the show', s !== null);
  if (!s) { await page.close(); return; }
  await spyFullscreen(page);
  const steps = [['start', await stepAfter(page, 1500, sleep)]];

  // 15 s of play: the preparation is done by then.
  await sleep(Math.max(0, 15000 - s.frames * kGridMs));
  s = await state(page);
  check('seeking is prepared for the whole show within 15 s of play', s.prepared >= s.last + 1,
    `${s.prepared} of ${s.last + 1} frames`);
  const bytes = await page.evaluate(() => virlHook.measures().savedBytes);
  check('the saved states stay under 64 MB', bytes < kStatesLimit, `${(bytes / 1048576).toFixed(1)} MB`);

  // ---- 20 seeks while playing: digits and arrows, drags on the bar ----
  const random = generator(19);
  const times = [];
  const keyNames = ['ArrowLeft', 'ArrowRight', 'Home', 'End', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9'];
  const longest0 = await page.evaluate(() => virlStats.longTasks.length);
  let dragStep = null, keyStep = null;
  for (let i = 0; i < 20; ++i) {
    const before = (await state(page)).seeks;
    let how;
    if (i % 2 === 0) {
      how = keyNames[Math.floor(random() * keyNames.length)];
      await page.keyboard.press(how);
    } else {
      const point = await barPoint(page, random());
      how = 'drag';
      await page.mouse.move(point.x, point.y);
      await page.mouse.down();
      await page.mouse.move(point.x + 3, point.y);
      await page.mouse.up();
    }
    const after = await waitUntil(page, (x) => x.seeks > before, 3000, sleep);
    const seek = after && await page.evaluate((n) => virlStats.seeks[n], before);
    times.push(seek ? { how, ms: seek.shown - seek.input } : { how, ms: Infinity });
    if (i === 18) keyStep = await stepAfter(page, 1200, sleep);
    else if (i === 19) dragStep = await stepAfter(page, 1200, sleep);
    else await sleep(300 + random() * 500);
  }
  const longTasks = await page.evaluate((n) => virlStats.longTasks.slice(n).map((t) => t.duration), longest0);
  const ms = times.map((t) => t.ms);
  const slowest = times.reduce((a, b) => (b.ms > a.ms ? b : a));
  check('20 seeks show their frame in a blink', median(ms) <= kSeekGoalMs && slowest.ms <= kSeekLimitMs,
    `median ${median(ms).toFixed(0)} ms, slowest ${slowest.ms.toFixed(0)} ms (${slowest.how}); goal ${kSeekGoalMs} ms; ` +
    `longest task ${longTasks.length ? Math.max(...longTasks).toFixed(0) : '< 50'} ms`);
  steps.push(['key seek', keyStep], ['drag', dragStep]);

  // ---- the keys while paused, one table ----
  await page.keyboard.press('k');
  s = await waitUntil(page, (x) => x.paused, 2000, sleep);
  steps.push(['pause', 0]);  // nothing heard while paused: checked on resuming
  const last = s.last * kGridMs;
  const frameAt = (t) => Math.min(Math.floor(Math.max(0, t) / kGridMs) * kGridMs, last);
  const keyTable = [
    ['Home', () => 0],
    ['.', (t) => t + kGridMs],
    ['.', (t) => t + kGridMs],
    [',', (t) => t - kGridMs],
    ['ArrowRight', (t) => frameAt(t + kPatternMs)],
    ['ArrowLeft', (t) => frameAt(t - kPatternMs)],
    ['End', () => s.lastPattern * kGridMs],
    ['7', () => Math.floor((s.last + 1) * 7 / 10) * kGridMs],
    ['0', () => 0],
    [',', () => 0],  // no frame before the first
  ];
  for (const [key, want] of keyTable) {
    const before = await state(page);
    await page.keyboard.press(key);
    const expected = want(before.shown);
    const after = await waitUntil(page, (x) => x.shown === expected && x.hash === `#t=${(expected / 1000).toFixed(3).replace(/\.?0+$/, '')}` ||
      expected === 0 && x.hash === '#t=0', 3000, sleep);
    check(`paused, ${key} shows ${expected} ms and writes it into the address`, after !== null && after.paused,
      after ? after.hash : JSON.stringify(await state(page)));
  }
  const toggles = [
    ['m', (x) => x.muted], ['m', (x) => !x.muted], ['?', (x) => x.help], ['?', (x) => !x.help],
    ['f', (x) => x.fullscreenRequests === 1],
  ];
  for (const [key, test] of toggles) {
    await page.keyboard.press(key);
    check(`${key} acts`, (await waitUntil(page, test, 2000, sleep)) !== null);
  }
  await page.evaluate(() => document.fullscreenElement && document.exitFullscreen());
  await page.keyboard.press('4');
  await waitUntil(page, (x) => x.shown > 0, 3000, sleep);
  const mark = await page.$eval('.mark:nth-child(5)', (e) => { const r = e.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; });
  await page.mouse.move(mark[0], mark[1]);
  const tipText = await page.$eval('#tip', (e) => (e.hidden ? '' : e.textContent));
  check('hovering a scene mark names the scene', /logo overlay/.test(tipText), tipText);
  await sleep(300);
  await page.screenshot({ path: path.join(shotDir, 'page-paused-1280x800.png') });
  // The picture: a click resumes, a double-click asks for fullscreen (its two clicks cancel out).
  await page.mouse.click(640, 300);
  s = await waitUntil(page, (x) => !x.paused, 2000, sleep);
  check('a click on the picture resumes', s !== null);
  steps.push(['resume', await stepAfter(page, 1200, sleep)]);
  await page.mouse.click(640, 300, { clickCount: 1 });
  await page.mouse.click(640, 300, { clickCount: 2 });
  s = await waitUntil(page, (x) => x.fullscreenRequests === 2, 2000, sleep);
  check('a double-click on the picture asks for fullscreen', s !== null && !s.paused);
  await page.evaluate(() => document.fullscreenElement && document.exitFullscreen());
  // The control bar hides after a while without pointer movement, and shows again.
  s = await waitUntil(page, (x) => !x.controls, 4000, sleep);
  await page.mouse.move(600, 400);
  const shown = await waitUntil(page, (x) => x.controls, 1000, sleep);
  check('the controls hide while playing and show on pointer movement', s !== null && shown !== null);
  for (const [what, offset] of steps)
    if (what !== 'pause')
      check(`after ${what} the sound is in step with the picture`, offset <= kStepLimitMs,
        `at most ${offset.toFixed(1)} ms apart (goal ${kStepGoalMs} ms)`);
  await page.close();

  // ---- touch, portrait and landscape ----
  const phone = await openPage('', { viewport: { width: 390, height: 844, isMobile: true, hasTouch: true } });
  const cdp = await phone.target().createCDPSession();
  await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  await phone.screenshot({ path: path.join(shotDir, 'page-start-390x844.png') });
  await phone.tap('#start');
  s = await waitUntil(phone, (x) => x.frames > 10, 60000, sleep);
  check('touch: a tap on start starts the show', s !== null);
  if (!s) { await phone.close(); return; }
  await spyFullscreen(phone);
  const sizes = [];
  for (const [width, height] of [[390, 844], [844, 390]]) {
    await phone.setViewport({ width, height, isMobile: true, hasTouch: true });
    await sleep(200);
    const box = await phone.$eval('#frame', (e) => [e.clientWidth, e.clientHeight]);
    const scroll = await phone.evaluate(() => [window.scrollX, window.scrollY]);
    sizes.push(`${width}x${height}: picture ${box[0]}x${box[1]}`);
    check(`touch at ${width}x${height}: the picture fills the ${width < height ? 'width' : 'height'}`,
      (width < height ? box[0] === width : box[1] === height) && scroll[0] === 0 && scroll[1] === 0, sizes.at(-1));
  }
  await phone.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true });
  await sleep(200);
  const picture = await phone.$eval('#frame', (e) => { const r = e.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 3]; });
  s = await waitUntil(phone, (x) => !x.controls, 4000, sleep);
  const touchTable = [
    ['tap on the picture with the controls hidden shows them', () => phone.touchscreen.tap(picture[0], picture[1]),
      (x) => x.controls && !x.paused],
    ['tap on the picture with the controls showing pauses', () => phone.touchscreen.tap(picture[0], picture[1]),
      (x) => x.paused],
    ['drag on the seek bar seeks', async () => {
      const a = await barPoint(phone, 0.2), b = await barPoint(phone, 0.6);
      await phone.touchscreen.touchStart(a.x, a.y);
      await phone.touchscreen.touchMove((a.x + b.x) / 2, a.y);
      await phone.touchscreen.touchMove(b.x, b.y);
      await phone.touchscreen.touchEnd();
    }, (x) => Math.abs(x.shown - 0.6 * x.last * kGridMs) <= 0.01 * x.last * kGridMs],
    ['tap on fullscreen asks for it', () => tapButton(phone, '#fullscreen', sleep), (x) => x.fullscreenRequests === 1],
    ['tap on mute mutes', () => tapButton(phone, '#mute', sleep), (x) => x.muted],
    ['tap on play resumes', () => tapButton(phone, '#play', sleep), (x) => !x.paused],
  ];
  for (const [name, act, test] of touchTable) {
    await act();
    check(`touch: ${name}`, (await waitUntil(phone, test, 3000, sleep)) !== null, JSON.stringify(await state(phone)));
    if (name.startsWith('tap on fullscreen')) await phone.evaluate(() => document.fullscreenElement && document.exitFullscreen());
  }
  await phone.tap('#mute');
  await phone.tap('#play');
  await waitUntil(phone, (x) => x.paused, 2000, sleep);
  await phone.screenshot({ path: path.join(shotDir, 'page-paused-390x844.png') });
  await phone.close();

  // ---- a remembered audio delay is brought within the program's range ----
  for (const [stored, expected] of [['5000', 1000], ['-3000', -1000], ['40', 40], ['junk', 0]]) {
    const remembered = await openPage('', {
      before: (p) => p.evaluateOnNewDocument((value) => localStorage.setItem('virl.delay', value), stored),
    });
    const delay = await remembered.evaluate(() => virlHook.state.audioDelayMs);
    check(`a remembered audio delay of ${stored} reads ${expected} ms`, delay === expected, `read ${delay}`);
    await remembered.close();
  }

  // ---- what the page says when it cannot work ----
  const noData = await openPage('', {
    wait: false,
    before: async (p) => {
      p.errorsExpected = true;
      await p.setRequestInterception(true);
      p.on('request', (r) => (r.url().endsWith('/virl.data') ? r.respond({ status: 404, body: 'not found' }) : r.continue()));
    },
  });
  const said = await noData.waitForFunction(() => !document.getElementById('message').hidden, { timeout: 10000 })
    .then(() => noData.$eval('#message', (e) => e.textContent), () => '');
  check('a site without its data file says so, with the HTTP status', /virl\.data/.test(said) && /404/.test(said), said);
  await noData.close();
  if (siteDir) {
    const local = await openPage('', { wait: false, url: 'file://' + path.resolve(siteDir, 'index.html'),
      before: async (p) => { p.errorsExpected = true; } });
    const text = await local.waitForFunction(() => !document.getElementById('message').hidden, { timeout: 10000 })
      .then(() => local.$eval('#message', (e) => e.textContent), () => '');
    check('opened as file:// the page says how to serve it', /http\.server/.test(text), text);
    await local.close();
  }
}
