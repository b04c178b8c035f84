// Where a page's main thread spends its time while playing: the DevTools
// protocol's sampling profiler over a few seconds, self time summed by
// function (the wasm functions by their names), the largest first.
//   node profile_page.mjs URL [SECONDS]
// URL is the site's index.html or floor.html; the start button is pressed.
import { launchChromium } from '../../tests/web/chromium.mjs';

const [url, secondsArg] = process.argv.slice(2);
const seconds = Number(secondsArg || 8);
const browser = await launchChromium();
const page = await browser.newPage();
await page.setViewport({ width: 960, height: 720 });
await page.goto(url);
await page.waitForSelector('#start:not([disabled])', { timeout: 60000 });
await page.click('#start');
await new Promise((resolve) => setTimeout(resolve, 6000));
const session = await page.target().createCDPSession();
await session.send('Profiler.enable');
await session.send('Profiler.setSamplingInterval', { interval: 200 });
await session.send('Profiler.start');
await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
const { profile } = await session.send('Profiler.stop');
await browser.close();

const byId = new Map(profile.nodes.map((n) => [n.id, n]));
const self = new Map();
const deltas = profile.timeDeltas;
let total = 0;
profile.samples.forEach((id, i) => {
  const node = byId.get(id);
  const name = `${node.callFrame.functionName || '(anonymous)'} ${node.callFrame.url.split('/').pop()}`;
  const us = deltas[i] || 0;
  total += us;
  self.set(name, (self.get(name) || 0) + us);
});
const busy = total - (self.get('(idle) ') || 0);
console.log(`${(busy / 1000).toFixed(0)} ms busy of ${(total / 1000).toFixed(0)} ms (${((100 * busy) / total).toFixed(1)} %)`);
for (const [name, us] of [...self].sort((a, b) => b[1] - a[1]).slice(0, 25))
  console.log(`${(us / 1000).toFixed(1).padStart(8)} ms ${((100 * us) / total).toFixed(2).padStart(6)} %  ${name}`);
