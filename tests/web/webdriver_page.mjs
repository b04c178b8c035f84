// The few calls heard_checks.mjs makes of a puppeteer browser and page, over
// a WebKitGTK engine of engines.mjs (plain W3C WebDriver), so that what is
// heard is measured the same way in WebKit. WebDriver has no script that runs
// before the page's own: a page's init scripts (evaluateOnNewDocument) run
// once it has loaded, and the page is loaded a second time with what they
// stored (the sound settings) in place; nothing the checks wrap is used
// before the start is pressed.
//   const browser = webdriverBrowser(await launch('webkit', { env, autoplay: true }));
//   const page = await browser.newPage(); ... await browser.close();

function webdriverPage(engine, pages) {
  let tab = null;
  const inits = [];
  const runInits = async () => { for (const [fn, arg] of inits) await tab.eval(fn, arg); };
  let at = [0, 0];  // the mouse's latest point
  const page = {
    setViewport: async () => {},  // the window is the engine's 960x720
    on: () => {},
    evaluateOnNewDocument: async (fn, arg) => { inits.push([fn, arg]); },
    async goto(url) {
      if (tab) await tab.goto(url); else tab = await engine.open(url);
      await runInits();
      await tab.goto(url);
      await runInits();
    },
    async waitForSelector(selector, { timeout = 30000 } = {}) {
      for (const until = Date.now() + timeout; Date.now() < until;) {
        if (await tab.eval((s) => document.querySelector(s) !== null, selector)) return;
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
      throw new Error(`no ${selector} within ${timeout} ms`);
    },
    click: (selector) => tab.click(selector),
    evaluate: (fn, ...args) => tab.eval(fn, ...args),
    $eval: (selector, fn) => tab.eval((s, source) => (0, eval)(`(${source})`)(document.querySelector(s)),
      selector, String(fn)),
    keyboard: { press: (name) => tab.key(name) },
    mouse: {
      async move(x, y, { steps = 1 } = {}) {
        const from = at;
        const moves = [];
        for (let i = 1; i <= steps; ++i) moves.push({ move: [from[0] + (x - from[0]) * i / steps, from[1] + (y - from[1]) * i / steps] });
        at = [x, y];
        await tab.pointer(moves);
      },
      down: () => tab.pointer([{ move: at }, { down: true }]),
      up: () => tab.pointer([{ move: at }, { up: true }]),
      async click(x, y) {
        at = [x, y];
        await tab.pointer([{ move: at }, { down: true }, { up: true }]);
      },
    },
    async close() {
      pages.delete(page);
      if (tab) await tab.close();
    },
  };
  return page;
}

export function webdriverBrowser(engine) {
  const pages = new Set();
  return {
    async newPage() {
      const page = webdriverPage(engine, pages);
      pages.add(page);
      return page;
    },
    pages: async () => [...pages],
    close: () => engine.close(),
  };
}
