// The conformance suite's harness for the web page: serves the driver's
// page (the runner compiled to WebAssembly with the web back end), opens it
// in headless chromium, and answers the driver's requests (WebDriver.cpp):
// the user's actions as chromium's input events (DevTools protocol: mouse,
// keyboard, the resize grip dragged), and what the page shows, read from
// the DOM and its computed styles. Prints the runner's table of cases and
// exits with its exit code.
//   node run.mjs <folder with index.html, conformance_web.js and .wasm> [SUBSTRING]
// SUBSTRING: only the cases whose name contains it.

import {launchChromium, serveFolder} from '../../e2e/web/browser.mjs';

const folder = process.argv[2];
if (!folder) {
  console.error('usage: node run.mjs <page folder> [SUBSTRING]');
  process.exit(2);
}
const kTimeout = 240000;

const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// Windows' system colour indexes, 0 to 24, and the CSS system colour of the
// same role (the contract's, as the web back end maps them).
const kSystemColors = [
  'Scrollbar', 'Background', 'ActiveCaption', 'InactiveCaption', 'Menu', 'Window', 'WindowFrame', 'MenuText',
  'WindowText', 'CaptionText', 'ActiveBorder', 'InactiveBorder', 'AppWorkspace', 'Highlight', 'HighlightText',
  'ButtonFace', 'ButtonShadow', 'GrayText', 'ButtonText', 'InactiveCaptionText', 'ButtonHighlight',
  'ThreeDDarkShadow', 'ThreeDLightShadow', 'InfoText', 'InfoBackground',
];

const server = await serveFolder(folder);
const chromium = await launchChromium();
const context = await chromium.browser.createBrowserContext();
const page = await context.newPage();
const problems = [];
page.on('console', message => {
  if (message.type() === 'log' || message.type() === 'info')
    console.log(message.text());
  else if (!message.text().startsWith('Failed to load resource'))
    console.error(message.text());
});
page.on('pageerror', error => problems.push(error.message));

// In the page: `body(root, client, ...args)` on the window of id `id`, its
// element and its client area's.
async function inWindow(id, body, ...args) {
  const root = await page.$(`.sortdemo-window[data-window-id="${Number(id)}"]`);
  if (!root)
    throw new Error(`no window ${id} in the page`);
  const client = await root.$('.sortdemo-client');
  try {
    return await page.evaluate(body, root, client, ...args);
  } finally {
    await client.dispose();
    await root.dispose();
  }
}

const oneLine = text => String(text).replace(/\t/g, '\\t').replace(/\n/g, '\\n');

async function centreOf(id, selector) {
  return inWindow(id, (root, client, selector) => {
    const element = selector === null ? client : root.querySelector(selector);
    const area = element.getBoundingClientRect();
    return {x: area.left + area.width / 2, y: area.top + area.height / 2};
  }, selector);
}

// Two animation frames: what the page queued (a resize observer's report,
// a style) has run.
const settle = () => page.evaluate(() => new Promise(resolve => requestAnimationFrame(() => requestAnimationFrame(resolve))));

// The boxes: each watch is the dismissal of the next box shown, which the
// harness reads and dismisses while the program waits in it.
const watches = [];
let seen = [];
let watcher = null;

function startWatching() {
  if (watcher)
    return;
  watcher = (async () => {
    while (watches.length) {
      const open = await page.evaluate(() => !!document.querySelector('dialog[open]'));
      if (!open) {
        await sleep(5);
        continue;
      }
      const how = watches.shift();
      await settle();
      const box = await page.evaluate(() => {
        const dialog = document.querySelector('dialog[open]');
        const shown = dialog.getBoundingClientRect();
        const centre = {x: (shown.left + shown.right) / 2, y: (shown.top + shown.bottom) / 2};
        const view = {left: 0, top: 0, right: innerWidth, bottom: innerHeight};
        const windows = [...document.querySelectorAll('.sortdemo-window:not([hidden])')];
        // The page centres a box in the visible part of its owner, and an
        // ownerless one in the viewport.
        const centred = area => Math.abs((area.left + area.right) / 2 - centre.x) <= 1 &&
                                Math.abs((area.top + area.bottom) / 2 - centre.y) <= 1;
        let owner = centred(view) ? 0 : -1;
        for (const window of windows) {
          const area = window.getBoundingClientRect();
          const visible = {left: Math.max(area.left, 0), top: Math.max(area.top, 0),
                           right: Math.min(area.right, innerWidth), bottom: Math.min(area.bottom, innerHeight)};
          if (centred(visible))
            owner = Number(window.dataset.windowId);
        }
        // A window takes no input when a click at its client area's corner
        // (clear of the box and of the windows over it) would not reach it
        // or would reach an inert element.
        const blocked = window => {
          const client = window.querySelector('.sortdemo-client').getBoundingClientRect();
          const hit = document.elementFromPoint(client.left + 2, client.top + 2);
          return !hit || !window.contains(hit) || !!hit.closest('[inert]');
        };
        const ownerWindow = windows.find(window => Number(window.dataset.windowId) === owner);
        const disabled = ownerWindow ? blocked(ownerWindow) : windows.some(blocked);
        const othersDisabled = windows.some(window => window !== ownerWindow && blocked(window));
        return {
          text: dialog.querySelector('.sortdemo-box-body p').textContent,
          title: dialog.querySelector('.sortdemo-titlebar > span').textContent,
          owner,
          disabled,
          othersDisabled,
          close: !!dialog.querySelector('.sortdemo-titlebar button'),
        };
      });
      const click = async selector => {
        const at = await page.$eval(selector, element => {
          const area = element.getBoundingClientRect();
          return {x: area.left + area.width / 2, y: area.top + area.height / 2};
        });
        await page.mouse.click(at.x, at.y);
      };
      // Noted before it is dismissed: the program may ask for it as soon as
      // the box is gone, before the dismissal's input is acknowledged here.
      const closable = how !== 'titleBarClose' || box.close;
      seen.push(closable ? [box.text, box.title, box.owner, box.disabled ? 1 : 0, box.othersDisabled ? 1 : 0]
                             .map(oneLine).join('\t')
                         : 'n/a\tthe page\'s box has no close button in its title bar');
      if (how === 'titleBarClose' && box.close)
        await click('dialog[open] .sortdemo-titlebar button');
      else if (how === 'ok' || how === 'titleBarClose')
        await click('dialog[open] .sortdemo-box-buttons button');
      else
        await page.keyboard.press(how);
      await page.waitForFunction(() => !document.querySelector('dialog[open]'), {timeout: 10000});
    }
    watcher = null;
  })().catch(error => {
    problems.push(`watching for a box: ${error.message}`);
    watcher = null;
  });
}

const requests = {
  async settle() {
    await settle();
    return '';
  },
  title: id => inWindow(id, (root, client) => {
    const caption = root.querySelector('.sortdemo-titlebar > span').textContent;
    // The window's name and, for the window the user is in (the one with
    // the focus, or the only one), the page's title say the same.
    const others = [];
    if (root.getAttribute('aria-label') !== caption)
      others.push(`named "${root.getAttribute('aria-label')}"`);
    const windows = document.querySelectorAll('.sortdemo-window');
    const active = document.activeElement?.closest('.sortdemo-window') || (windows.length === 1 ? windows[0] : null);
    if (active === root && document.title !== caption)
      others.push(`the page titled "${document.title}"`);
    return others.length ? `${caption} (${others.join(', ')})` : caption;
  }).then(oneLine),
  clientSize: id => inWindow(id, (root, client) => {
    const area = client.getBoundingClientRect();
    return `${Math.round(area.width)}\t${Math.round(area.height)}`;
  }),
  visible: id => page.evaluate(id => {
    const root = document.querySelector(`.sortdemo-window[data-window-id="${id}"]`);
    return root && !root.hidden && root.getBoundingClientRect().width > 0 ? '1' : '0';
  }, id),
  background: id => inWindow(id, (root, client) => {
    const [r, g, b] = getComputedStyle(client).backgroundColor.match(/\d+/g).map(Number);
    return ((r << 16) | (g << 8) | b).toString(16);
  }),
  controls: id => inWindow(id, (root, client) => {
    const area = client.getBoundingClientRect();
    return [...client.children].map(control => {
      const shown = control.getBoundingClientRect();
      return [control.textContent.replace(/\t/g, '\\t').replace(/\n/g, '\\n'), Math.round(shown.left - area.left),
              Math.round(shown.top - area.top), Math.round(shown.width), Math.round(shown.height),
              document.activeElement === control ? 1 : 0].join('\t');
    }).join('\n');
  }),
  font: (id, index) => inWindow(id, (root, client, index) => {
    const control = client.children[Number(index)];
    const style = getComputedStyle(control);
    // An inline box is as high as its face's ascent and descent: the cell.
    const probe = document.createElement('span');
    probe.textContent = 'X';
    control.appendChild(probe);
    const cell = probe.getBoundingClientRect().height;
    probe.remove();
    const family = style.fontFamily.split(',')[0].trim().replace(/^["']|["']$/g, '');
    const lines = style.textDecorationLine;
    return [family, Math.round(parseFloat(style.fontSize)), Math.round(cell), parseInt(style.fontWeight, 10) >= 600 ? 1 : 0,
            /italic|oblique/.test(style.fontStyle) ? 1 : 0, lines.includes('underline') ? 1 : 0,
            lines.includes('line-through') ? 1 : 0].join('\t');
  }, index),
  platformColor: index => {
    const keyword = kSystemColors[Number(index)];
    if (!keyword)
      return '';
    return page.evaluate(keyword => {
      const probe = document.createElement('div');
      probe.style.backgroundColor = keyword;
      document.body.appendChild(probe);
      const [r, g, b] = getComputedStyle(probe).backgroundColor.match(/\d+/g).map(Number);
      probe.remove();
      return ((r << 16) | (g << 8) | b).toString(16);
    }, keyword);
  },
  async click(id, index) {
    const at = await centreOf(id, `.sortdemo-client > :nth-child(${Number(index) + 1})`);
    await page.mouse.click(at.x, at.y);
    return '';
  },
  async press(id, key) {
    await page.keyboard.press(key);
    return '';
  },
  async resize(id, width, height) {
    const area = await inWindow(id, (root, client) => {
      const {right, bottom, width, height} = client.getBoundingClientRect();
      return {right, bottom, width, height};
    });
    // The grip, in the client area's bottom right corner.
    const x = area.right - 3, y = area.bottom - 3;
    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.mouse.move(x + Number(width) - area.width, y + Number(height) - area.height, {steps: 5});
    await page.mouse.up();
    await settle();
    return '';
  },
  async close(id) {
    const at = await centreOf(id, '.sortdemo-close');
    await page.mouse.click(at.x, at.y);
    return '';
  },
  watch(how) {
    watches.push(how);
    startWatching();
    return '';
  },
  async boxes() {
    const lines = seen;
    seen = [];
    return lines.join('\n');
  },
  disarm() {
    watches.length = 0;
    seen = [];
    return '';
  },
};

await page.exposeFunction('sortdemoConformance', async request => {
  const [name, ...args] = request.split('\t');
  if (!Object.hasOwn(requests, name))
    throw new Error(`no request ${name}`);
  return requests[name](...args);
});

let code = 1;
try {
  // The page makes its Module (index.html); the runner's argument goes in.
  const only = process.argv[3];
  if (only) {
    await page.evaluateOnNewDocument(argument => {
      let module;
      Object.defineProperty(window, 'Module', {
        configurable: true,
        get: () => module,
        set: value => { module = Object.assign(value, {arguments: [argument]}); },
      });
    }, only);
  }
  await page.goto(server.url);
  await page.waitForFunction(() => document.body.dataset.exitCode !== undefined || document.body.dataset.aborted !== undefined,
                             {timeout: kTimeout, polling: 100});
  const end = await page.evaluate(() => ({code: document.body.dataset.exitCode, aborted: document.body.dataset.aborted}));
  if (end.aborted !== undefined)
    problems.push(`the program stopped: ${end.aborted}`);
  else
    code = Number(end.code);
} catch (error) {
  problems.push(error.message);
} finally {
  await context.close();
  await chromium.close();
  await server.close();
}
for (const problem of problems)
  console.error(`conformance_web: ${problem}`);
process.exit(problems.length ? 1 : code);
