// What the page does where an engine falls short (called by engine_checks.mjs):
// the shortfalls simulated in Chromium by the probe (a context kept
// suspended, a refused decode, no element Fullscreen API), a track neither
// decoder can read (the server zeroes virl.ogg), the real one where
// it occurs (Firefox with no sound server), the line before the press on a
// touch screen and with keys; and every #t= form, good and bad, in one table.
// The show must never stand still and the page must say what is missing in
// a plain line, with no error reaching the console. Each shortfall's screen
// goes to SHOT_DIR as shortfall-*.png.
import path from 'node:path';

// The frame box and what lies over the title before the press: the picture
// rows 50-190 are the title frame's letterboxed picture.
function introLayout() {
  const box = document.getElementById('frame').getBoundingClientRect();
  const rects = [...document.querySelectorAll('#intro > *')].filter((e) => !e.hidden)
    .map((e) => e.getBoundingClientRect()).filter((r) => r.width > 0);
  const titleTop = box.top + box.height * 50 / 240, titleBottom = box.top + box.height * 191 / 240;
  return {
    hint: document.getElementById('hint').textContent,
    covers: rects.some((r) => r.bottom > titleTop + 0.5 && r.top < titleBottom - 0.5),
    inside: rects.every((r) => r.left >= box.left - 0.5 && r.right <= box.right + 0.5),
  };
}

// Runs one case; an exception fails it and the next case runs.
async function attempt(check, name, run) {
  try {
    await run();
  } catch (e) {
    check(name, false, String(e).split('\n')[0]);
  }
}

export async function shortfalls(shared) {
  const { launch, shotDir, check, sleep, pageState, stepSince, framesSince, waitState } = shared;
  // Each case: its name, the shortfalls simulated (or '' for none), the
  // viewport, and what it does with the loaded tab; its screen is kept as
  // shortfall-NAME.png where it says so.
  const table = [
    ['suspended', 'suspended', {}, async (tab) => {
      await tab.click('#start');
      const told = await waitState(tab, (s) => s.frames > 10 && /sound is blocked or unavailable/.test(s.message), 15000);
      check('a context kept suspended: the show plays and the page says the sound is blocked',
        told !== null && told.audio === 'suspended', JSON.stringify(told || await tab.eval(pageState)));
      const from = await tab.eval(() => performance.now());
      const shownBefore = (await tab.eval(pageState)).shown;
      await sleep(2000);
      const silent = await tab.eval(framesSince, from);
      const shownAfter = (await tab.eval(pageState)).shown;
      check('a context kept suspended: the picture moves on the page\'s clock',
        silent.count >= 45 && shownAfter - shownBefore >= 1500,
        `${silent.count} frames in 2 s, song time ${shownBefore} -> ${shownAfter} ms`);
      await tab.screenshot(shotPath('suspended'));
      // The engine lets the sound run now; a tap on the line tries again and the sound joins in step.
      await tab.eval(() => window.__probe.allowSound());
      await tab.click('#message');
      const joined = await waitState(tab, (s) => s.audio === 'running' && s.message === '', 5000);
      const joinAt = await tab.eval(() => performance.now());
      await sleep(1500);
      const step = await tab.eval(stepSince, joinAt + 300);
      check('a context kept suspended: a tap on the line tries again, the sound joins in step, the line goes',
        joined !== null && step !== null && step <= 30,
        `${joined ? 'running' : 'still ' + (await tab.eval(pageState)).audio}, ` +
        `sound within ${step === null ? "-" : step.toFixed(1)} ms of the picture (nine frames in ten)`);
    }],
    ['suspended, a key', 'suspended', {}, async (tab) => {
      await tab.key(' ');
      await waitState(tab, (s) => /sound is blocked/.test(s.message), 15000);
      await tab.eval(() => window.__probe.allowSound());
      await tab.key('Enter');
      const joined = await waitState(tab, (s) => s.audio === 'running' && s.message === '' && !s.paused, 5000);
      check('a context kept suspended: Enter tries again, the show goes on', joined !== null,
        JSON.stringify(await tab.eval(pageState)));
    }],
    ['refused decode', 'nodecode', {}, async (tab) => {
      await tab.click('#start');
      const playing = await waitState(tab, (s) => s.frames > 30, 30000);
      await sleep(1000);
      const step = playing ? await tab.eval(stepSince, 0) : null;
      // The page's decoder says so once the whole track is in: the rest of
      // it decodes while the show plays, a slice at a time.
      const s = (await waitState(tab, (t) => t.decoder !== '', 60000)) || await tab.eval(pageState);
      check('a refused decode: the page decodes the track itself and plays it in step, saying nothing',
        playing !== null && s.decoder === 'page' && s.audio === 'running' && step !== null && step <= 30 && s.message === '',
        `decoder ${s.decoder}, audio ${s.audio}, sound within ${step} ms of the picture (nine frames in ten) ${s.message}`);
      await tab.screenshot(shotPath('nodecode'));
    }],
    ['two decoders', '', {}, async (tab) => {
      // The track as the page streams it, block after block, against the
      // browser's own decoding of the whole file, sample for sample.
      const compared = await tab.eval(async () => {
        const { track } = await import('./decode.js');
        for (let i = 0; i < 600 && !track.ended && !track.failed; ++i) await new Promise((r) => setTimeout(r, 50));
        const bytes = await (await fetch('virl.ogg')).arrayBuffer();
        const theirs = await new OfflineAudioContext(2, 1, track.rate || 22050).decodeAudioData(bytes);
        let worst = 0, at = 0;
        for (const block of track.blocks) {
          for (let c = 0; c < 2; ++c) {
            const a = block.getChannelData(c), b = theirs.getChannelData(c);
            for (let i = 0; i < a.length && at + i < b.length; ++i) worst = Math.max(worst, Math.abs(a[i] - b[at + i]));
          }
          at += block.length;
        }
        return { own: track.length, blocks: at, theirs: theirs.length, rate: track.rate, channels: track.channels, worst };
      });
      check('the page\'s streamed Vorbis decoding gives the browser\'s samples',
        compared.own === compared.theirs && compared.blocks === compared.own && compared.channels === 2 &&
        compared.worst < 2e-3, JSON.stringify(compared));
    }],
    ['bad track', 'nodecode+badtrack', {}, async (tab) => {
      await tab.click('#start');
      const told = await waitState(tab, (s) => s.frames > 30 && s.message !== '', 30000);
      const s = told || await tab.eval(pageState);
      check('a track no decoder reads: the show plays silent, saying so plainly',
        told !== null && /sound/.test(s.message) && !/Mix_|SDL_|ExitStatus|undefined/.test(s.message),
        `"${s.message}"`);
      await tab.screenshot(shotPath('badtrack'));
    }],
    ...[['no fullscreen', { width: 1000, height: 700 }], ['no fullscreen, phone', { width: 390, height: 844 }]].map(
      ([name, viewport]) => [name, 'nofullscreen', viewport, async (tab) => {
        await tab.click('#start');
        await waitState(tab, (s) => s.frames > 10, 30000);
        const filled = () => {
          const box = document.getElementById('frame').getBoundingClientRect();
          return { on: document.documentElement.classList.contains('filled'), width: box.width, height: box.height,
            viewport: [innerWidth, innerHeight], button: !document.getElementById('fullscreen').hidden };
        };
        const fills = (f) => f.on && (Math.abs(f.width - f.viewport[0]) <= 1 || Math.abs(f.height - f.viewport[1]) <= 1);
        await tab.key('f');
        const byKey = await tab.eval(filled);
        await tab.screenshot(shotPath(name.replace(/\W+/g, '-')));
        await tab.key('f');
        const back = await tab.eval(filled);
        await tab.click('#fullscreen');
        const byButton = await tab.eval(filled);
        await tab.key('Escape');
        const escaped = await tab.eval(filled);
        await sleep(300);
        const playing = await tab.eval(() => !document.getElementById('controls').hidden);  // hidden once the show ends
        check(`no Fullscreen API (${viewport.width}x${viewport.height}): f and the button fill the window, ` +
          'f again and Escape leave it (the show goes on)',
          fills(byKey) && !back.on && fills(byButton) && byKey.button && !escaped.on && playing,
          JSON.stringify({ byKey, back, byButton, escaped, playing }));
      }]),
    // The line before the press: keys on a desktop, "tap" on a touch screen, never over the title.
    ...[['keys', { width: 1280, height: 800 }, /Space/], ['touch', { width: 390, height: 844, isMobile: true, hasTouch: true }, /^Tap start/]]
      .map(([name, viewport, want]) => [`intro, ${name}`, '', viewport, async (tab) => {
        const layout = await tab.eval(introLayout);
        check(`before the press (${name}): "${layout.hint}", clear of the title`,
          want.test(layout.hint) && !layout.covers && layout.inside, JSON.stringify(layout));
        await tab.screenshot(shotPath(`intro-${name}`));
      }]),
  ];
  const shotPath = (name) => path.join(shotDir, `shortfall-${name}.png`);

  const chromium = await launch('chromium');
  for (const [name, simulate, viewport, body] of table) await run(chromium, name, simulate, viewport, body, shared);
  await chromium.close();
}

// Opens a case's tab (with the shortfalls to simulate), waits for the start
// button, runs the case, checks that nothing reached the console as an
// error; an exception fails the case.
async function run(engine, name, simulate, viewport, body, { site, check, pageState, waitState }) {
  let tab = null;
  try {
    tab = await engine.open(site + (simulate ? `sim/${simulate}/` : '') + 'index.html', viewport);
    if (!(await waitState(tab, (s) => s.ready, 60000))) throw new Error('the start button never came');
    await body(tab);
    const s = await tab.eval(pageState);
    check(`${name}: no errors`, s.errors.length === 0, s.errors.slice(0, 3).join(' | '));
  } catch (e) {
    check(name, false, String(e).split('\n')[0]);
  } finally {
    if (tab) await tab.close().catch(() => {});
  }
}

// The real shortfall where it occurs: Firefox with no sound server.
export async function noSoundServer(shared) {
  const { launch, shotDir, check, pageState, waitState, engines } = shared;
  if (!engines.includes('firefox')) return;
  const firefox = await launch('firefox', { env: { PULSE_SERVER: 'unix:/nonexistent/virl-no-sound' } });
  await run(firefox, 'Firefox without a sound server', '', {}, async (tab) => {
    await tab.click('#start');
    const s = await waitState(tab, (x) => x.frames > 60 && (x.audio === 'running' || x.message !== ''), 30000);
    const state = s || await tab.eval(pageState);
    check('Firefox without a sound server: the show plays, and says so if the sound cannot run',
      s !== null && (state.audio === 'running' || /sound is blocked or unavailable/.test(state.message)),
      `audio ${state.audio}, says "${state.message}"`);
    await tab.screenshot(path.join(shotDir, 'shortfall-firefox-no-sound-server.png'));
  }, shared);
  await firefox.close();
}

// Every #t= form in one table: what it parses to, in the page itself; then
// a bad one end to end (the show starts from the beginning, nothing thrown).
export async function momentForms({ launch, site, check, pageState, waitState }) {
  const forms = [
    ['#t=108', 108000], ['#t=108.5', 108500], ['#t=1m48s', 108000], ['#t=1m48.5s', 108500], ['#t=1:48', 108000],
    ['#t=0:01:48', 108000], ['#t=1h', 3600000], ['#t=npt:108', 108000], ['#t=108,120', 108000], ['#a=1&t=5', 5000],
    ['#t=48s', 48000], ['#t=2m', 120000], ['#t=%31%30%38', 108000],
    ['#t=0', 0], ['#t=', 0], ['#t=%', 0], ['#t=1m%2', 0], ['#t=%E0%A4%A', 0], ['#t=abc', 0], ['#t=-5', 0],
    ['#t=1:2:3:4', 0], ['#t=1e3', 0], ['#t=Infinity', 0], ['#t=1m48x', 0], ['#x=5', 0], ['', 0],
  ];
  const chromium = await launch('chromium');
  await attempt(check, 'every #t= form', async () => {
    const tab = await chromium.open(site + 'index.html');
    await waitState(tab, (s) => s.ready, 60000);
    const got = await tab.eval(async (table) => {
      const { parseMoment } = await import('./moment.js');
      return table.map(([hash]) => {
        try { return parseMoment(hash); } catch (e) { return 'threw ' + e.name; }
      });
    }, forms);
    const wrong = forms.map(([hash, want], i) => [hash, want, got[i]]).filter(([, want, had]) => had !== want)
      .map(([hash, want, had]) => `${hash || '(none)'}: ${had} (want ${want})`);
    check(`every #t= form: ${forms.length} good and bad, each parsed or ignored`, wrong.length === 0, wrong.join(', '));
    await tab.close();
    for (const bad of ['#t=%', '#t=1m%2']) {
      const page = await chromium.open(site + 'index.html' + bad);
      await waitState(page, (s) => s.ready, 60000);
      await page.click('#start');
      const s = await waitState(page, (x) => x.frames > 10, 30000);
      const state = s || await page.eval(pageState);
      check(`a link ${bad} starts the show from the beginning, nothing thrown`,
        s !== null && state.shown < 5000 && state.errors.length === 0, `at ${state.shown} ms ${state.errors.join(' | ')}`);
      await page.close();
    }
  });
  await chromium.close();
}
