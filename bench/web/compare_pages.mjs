// CPU time of several pages side by side, in one headless Chromium driven
// through the DevTools protocol: each round opens every page in turn (the
// order reversed every other round, one tab open at a time), presses its
// start button, lets it settle and reads the CPU time over the same span, per
// Chromium process type (SystemInfo.getProcessInfo: renderer, GPU, audio
// service, ...) and the page's main thread (Performance.getMetrics
// TaskDuration). Prints each round and the medians, in shares of one core.
// Used to try a way of presenting before building it into the page, e.g.
//   node compare_pages.mjs http://127.0.0.1:8000/floor.html http://127.0.0.1:8000/floor_webgl.html
// with floor.html and floor_webgl.html served from this folder.
//   VIRL_CPU_ROUNDS (default 3), VIRL_CPU_SECONDS (default 10)
import { launchChromium, mainThreadSeconds, openMeasuredTab, processCpuSeconds } from '../../tests/web/chromium.mjs';

const urls = process.argv.slice(2);
if (urls.length === 0) {
  console.error('usage: node compare_pages.mjs URL [URL ...]');
  process.exit(2);
}
const rounds = Number(process.env.VIRL_CPU_ROUNDS || 3);
const seconds = Number(process.env.VIRL_CPU_SECONDS || 10);
const kSettleMs = 4000;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const browser = await launchChromium();
const browserSession = await browser.target().createCDPSession();
const [blank] = await browser.pages();

async function measure(url) {
  const { page, errors } = await openMeasuredTab(browser, blank);
  await page.goto(url);
  await page.waitForSelector('#start:not([disabled])', { timeout: 60000 });
  await page.click('#start');
  await sleep(kSettleMs);
  const session = await page.target().createCDPSession();
  await session.send('Performance.enable');
  const cpu0 = await processCpuSeconds(browserSession);
  const main0 = await mainThreadSeconds(session);
  const t0 = Date.now();
  await sleep(seconds * 1000);
  const cpu1 = await processCpuSeconds(browserSession);
  const main1 = await mainThreadSeconds(session);
  const span = (Date.now() - t0) / 1000;
  await page.close();
  const shares = { 'main thread': (main1 - main0) / span };
  for (const type of Object.keys(cpu1)) shares[type] = (cpu1[type] - (cpu0[type] || 0)) / span;
  return { shares, errors };
}

const percent = (share) => `${(share * 100).toFixed(1)} %`;
const describe = (shares) => Object.entries(shares).filter(([, v]) => v >= 0.0005)
  .map(([type, v]) => `${type} ${percent(v)}`).join(', ');
const results = urls.map(() => []);
for (let round = 0; round < rounds; ++round) {
  for (let k = 0; k < urls.length; ++k) {
    const which = round % 2 ? urls.length - 1 - k : k;
    const { shares, errors } = await measure(urls[which]);
    results[which].push(shares);
    console.log(`round ${round + 1} ${urls[which]}: ${describe(shares)}${errors.length ? ' ERRORS ' + errors.join(' | ') : ''}`);
  }
}
await browser.close();

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
for (let k = 0; k < urls.length; ++k) {
  const types = [...new Set(results[k].flatMap((shares) => Object.keys(shares)))];
  const medians = Object.fromEntries(types.map((type) => [type, median(results[k].map((s) => s[type] || 0))]));
  console.log(`median ${urls[k]}: ${describe(medians)}`);
}
