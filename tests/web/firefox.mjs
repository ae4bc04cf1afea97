// Firefox ESR driven over WebDriver BiDi by puppeteer-core, for the page's
// tests (engines.py): one JSON command a line on standard input, one JSON
// answer a line on standard output ({"value": ...} or {"error": text}).
// The commands are the few the tests use of a WebDriver session.
//
//   node firefox.mjs FIREFOX
import readline from 'node:readline';
import puppeteer from 'puppeteer-core';

const browser = await puppeteer.launch({browser: 'firefox', executablePath: process.argv[2], headless: true,
                                        protocolTimeout: 600000});
const page = await browser.newPage();
page.setDefaultTimeout(600000);
const logs = [];
page.on('pageerror', e => logs.push({level: 'SEVERE', message: String(e)}));
page.on('console', m => { if (m.type() === 'error') logs.push({level: 'SEVERE', message: m.text()}); });

// A script as WebDriver runs one: the body of a function of `arguments`;
// an async one is handed a last argument to call with its result.
function run(body, args, async) {
  return page.evaluate((body, args, async) => {
    const f = new Function(body);
    if (!async) return f.apply(null, args);
    return new Promise(resolve => f.apply(null, args.concat([resolve])));
  }, body, args, async);
}

const keynames = {'\ue007': 'Enter', '\ue003': 'Backspace', '\ue00c': 'Escape', '\ue004': 'Tab'};
const commands = {
  get: async c => { await page.goto(c.url); return null; },
  script: c => run(c.body, c.args, false),
  asyncscript: c => run(c.body, c.args, true),
  // The viewport, with touch emulated: true. A Firefox ESR older than 153
  // (bookworm's without its security updates) lacks the screen orientation
  // override that puppeteer sends with every viewport; the size is set by
  // then, but touch is not emulated: false.
  viewport: async c => {
    try {
      await page.setViewport({width: c.width, height: c.height, hasTouch: true});
      return true;
    } catch (e) {
      if (!String(e && e.message).includes('setScreenOrientationOverride')) throw e;
      return false;
    }
  },
  click: async c => { await page.click(c.selector); return null; },
  tap: async c => { await page.tap(c.selector); return null; },
  type: async c => {
    await page.focus(c.selector);
    for (const ch of c.keys) await page.keyboard.press(keynames[ch] || ch);
    return null;
  },
  upload: async c => { await (await page.$(c.selector)).uploadFile(...c.paths); return null; },
  logs: async () => logs.splice(0),
  quit: async () => { await browser.close(); process.exit(0); },
};

const lines = readline.createInterface({input: process.stdin});
for await (const line of lines) {
  const c = JSON.parse(line);
  let answer;
  try {
    const value = await commands[c.command](c);
    answer = {value: value === undefined ? null : value};
  } catch (e) {
    answer = {error: String(e && e.message || e)};
  }
  process.stdout.write(JSON.stringify(answer) + '\n');
}
await browser.close();
