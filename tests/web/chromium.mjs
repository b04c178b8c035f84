// What the browser scripts share, the tests of this folder and the measuring
// scripts of bench/web: Debian's Chromium, headless, started through
// puppeteer-core (VIRL_CHROMIUM names another binary; as root it runs
// without its sandbox, which root cannot have), and the CPU readings of the
// DevTools protocol, in seconds. puppeteer-core is pinned by this folder's
// package-lock.json, the one npm install of both (npm ci in tests/web).
import puppeteer from 'puppeteer-core';

export function launchChromium(windowSize = '960,720', extraArgs = []) {
  return puppeteer.launch({
    executablePath: process.env.VIRL_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: [...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []),
      ...(windowSize ? [`--window-size=${windowSize}`] : []), ...extraArgs],
  });
}

// CPU time so far of the browser's processes, by process type (renderer,
// GPU, ...), and over all of them as `all`; browserSession is a CDP session
// of the browser target.
export async function processCpuSeconds(browserSession) {
  const { processInfo } = await browserSession.send('SystemInfo.getProcessInfo');
  const byType = { all: 0 };
  for (const p of processInfo) {
    byType[p.type] = (byType[p.type] || 0) + p.cpuTime;
    byType.all += p.cpuTime;
  }
  return byType;
}

// The page's main thread time so far (TaskDuration); session is a CDP
// session of the page with the Performance domain enabled.
export async function mainThreadSeconds(session) {
  const { metrics } = await session.send('Performance.getMetrics');
  return metrics.find((m) => m.name === 'TaskDuration').value;
}

// A new 960x720 tab for a CPU measurement, the browser's first (blank) tab
// closed so that only measured tabs are open; the page's errors are gathered
// in errors.
export async function openMeasuredTab(browser, blank) {
  const page = await browser.newPage();
  if (blank && !blank.isClosed()) await blank.close();
  await page.setViewport({ width: 960, height: 720 });
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  return { page, errors };
}
