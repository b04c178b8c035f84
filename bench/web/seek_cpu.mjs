// What preparing the seeks costs the tab: the whole show played twice in
// one run, once with the preparation turned off (virlHook.setPrepare) and once as
// the page plays it, each alone in the browser; prints each run's renderer
// CPU time as a share of one core averaged over the show, their difference,
// and the preparation's own time. Not part of the test run (about 7 minutes);
// a measuring script for the README's figures.
//   node seek_cpu.mjs SITE_URL
import { launchChromium } from '../../tests/web/chromium.mjs';

const [siteUrl] = process.argv.slice(2);
if (!siteUrl) {
  console.error('usage: node seek_cpu.mjs SITE_URL');
  process.exit(2);
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const browser = await launchChromium(null);
const session = await browser.target().createCDPSession();
async function rendererSeconds() {
  const { processInfo } = await session.send('SystemInfo.getProcessInfo');
  return processInfo.filter((p) => p.type === 'renderer').reduce((t, p) => t + p.cpuTime, 0);
}

const results = {};
for (const [name, prepare] of [['without', false], ['with', true]]) {
  const page = await browser.newPage();
  await page.goto(siteUrl + 'index.html');
  await page.waitForSelector('#start:not([disabled])', { timeout: 60000 });
  await page.evaluate((on) => virlHook.setPrepare(on), prepare);
  const cpu0 = await rendererSeconds();
  const t0 = Date.now();
  await page.click('#start');
  while (!(await page.evaluate(() => !document.getElementById('again').hidden))) await sleep(1000);
  const seconds = (Date.now() - t0) / 1000;
  const cpu = (await rendererSeconds()) - cpu0;
  const prepareMs = await page.evaluate(() => virlHook.measures().prepareMs);
  results[name] = { share: cpu / seconds, seconds, prepareMs };
  console.log(`${name} the preparation: tab ${(100 * cpu / seconds).toFixed(2)} % of a core over ${seconds.toFixed(0)} s` +
    ` (preparing ${(prepareMs / 1000).toFixed(2)} s)`);
  await page.close();
}
console.log(`the preparation adds ${(100 * (results.with.share - results.without.share)).toFixed(2)} points of a core ` +
  `(its own time: ${(100 * results.with.prepareMs / 1000 / results.with.seconds).toFixed(2)} points)`);
await browser.close();
