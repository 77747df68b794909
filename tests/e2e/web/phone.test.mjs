// The page on a phone, in chromium's device emulation with touch: portrait
// and landscape, in a browser tab and in an app window (chromium --app, whose
// display-mode is standalone). The window takes the screen, the form's
// anchors place the buttons from the first frame on, taps work, and the box
// opens wholly on the screen. A desktop-sized page keeps its window as it is.
// Pictures go to SORTDEMO_WEB_SCREENSHOTS.
//   SORTDEMO_WEB_PAGE=build/web/site SORTDEMO_WEB_SCREENSHOTS=... node --test phone.test.mjs

import assert from 'node:assert/strict';
import {mkdirSync} from 'node:fs';
import {join} from 'node:path';
import {after, before, describe, it} from 'node:test';

import {launchChromium, reportPolicyViolations, serveSite} from './browser.mjs';
import {clientControls, controlChild, mainForm, placedControls} from './main_form.mjs';

const pageFolder = process.env.SORTDEMO_WEB_PAGE;
const screenshots = process.env.SORTDEMO_WEB_SCREENSHOTS;
if (!pageFolder || !screenshots)
  throw new Error('set SORTDEMO_WEB_PAGE and SORTDEMO_WEB_SCREENSHOTS');

// The form as the tests expect it (tests/support/main_form.json): its client
// area and its buttons in tab order, anchored top and right; Tahoma at 8
// points, 11 pixels at 96 dpi. On a touch screen the page lays the form out
// as a desktop set to 144 dpi would, as the picture's row for 144 dpi gives
// it: every edge half as far again, rounded, and the font's height so too.
const kClient = {width: mainForm.form.clientWidth, height: mainForm.form.clientHeight};
const kButtons = placedControls();
assert.ok(mainForm.controls.every(({anchors}) => anchors.join() === 'akTop,akRight'), 'the tests expect top-right anchors');
const kFontPixels = 11;
const kTouch = mainForm.atDpi.find(row => row.dpi === 144);
// The smallest text the browser's legibility audit takes as readable on a phone.
const kLegible = 12;
const kTitleBar = 26;
const kTimeout = 10000;
const kPortrait = {width: 390, height: 844};
const kLandscape = {width: 844, height: 390};

let server, chromium;

before(async () => {
  mkdirSync(screenshots, {recursive: true});
  server = await serveSite(pageFolder);
  chromium = await launchChromium();
});

after(async () => {
  await chromium?.close();
  await server?.close();
});

// A phone's screen: CSS pixels, 3 device pixels each, touch.
function phone(size) {
  return {width: size.width, height: size.height, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
          isLandscape: size.width > size.height};
}

// The page on the phone, in a tab or (app) in a window of its own. `hold`:
// the program's code waits until release(), so the drawn window is seen
// as it is before the program runs.
async function openOnPhone(size, {app = false, hold = false} = {}) {
  let browser, closeBrowser, page;
  if (app) {
    const own = await launchChromium({app: server.url});
    browser = own.browser;
    closeBrowser = own.close;
    page = (await browser.pages()).find(tab => tab.url() === server.url) || (await browser.pages())[0];
    // The window opens on an empty document while the page is on its way,
    // and the page, under its opener policy, replaces that document in a
    // renderer of its own. The emulation below reloads the window, which,
    // sent while the page is still on its way, may reach the document being
    // replaced ("Not attached to an active page"): the page loaded first.
    await page.waitForFunction(url => location.href === url && document.readyState === 'complete',
                               {timeout: kTimeout}, server.url);
  } else {
    const context = await chromium.browser.createBrowserContext();
    browser = context;
    closeBrowser = () => context.close();
    page = await context.newPage();
  }
  const errors = [];
  page.on('pageerror', error => errors.push(error.message));
  // A failed load (a 404, say) is one of them: the browser's console shows it.
  page.on('console', message => {
    if (message.type() === 'error')
      errors.push(message.text());
  });
  await reportPolicyViolations(page);
  await page.evaluateOnNewDocument(`(${recordFirstWait})(${seenInPage}, ${JSON.stringify(clientControls())})`);
  await page.emulate({viewport: phone(size),
                      userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
                                 'Chrome/156.0.0.0 Mobile Safari/537.36'});
  const held = [];
  let holding = hold;
  const release = () => {
    holding = false;
    held.splice(0).forEach(request => request.continue());
  };
  if (hold) {
    await page.setRequestInterception(true);
    page.on('request', request => {
      if (holding && /\.(js|wasm)$/.test(new URL(request.url()).pathname))
        held.push(request);
      else
        request.continue();
    });
  }
  // A reload: the app window opened the page before the emulation was on.
  await page.goto(server.url, {waitUntil: hold ? 'domcontentloaded' : 'load'});
  if (!hold)
    await waitUntilIdle(page);
  return {
    page,
    release,
    async close() {
      release();
      await closeBrowser();
      assert.deepEqual(errors, [], 'errors on the page');
    },
  };
}

async function waitUntilIdle(page) {
  await page.waitForFunction(() => document.getElementById('desktop').dataset.waitingFor === 'events',
                             {timeout: kTimeout});
}

// What the person sees: the viewport, whether the page scrolls sideways or is
// zoomed, the window's and title bar's boxes, and the controls (`controls`,
// their selector). Run in the page.
function seenInPage(controls) {
  const window_ = document.querySelector('.sortdemo-window');
  const client = window_.querySelector('.sortdemo-client').getBoundingClientRect();
  const title = window_.querySelector('.sortdemo-titlebar').getBoundingClientRect();
  return {
    viewport: {width: innerWidth, height: innerHeight},
    scrollWidth: document.documentElement.scrollWidth,
    scale: visualViewport.scale,
    window: window_.getBoundingClientRect().toJSON(),
    titleBar: title.height,
    client: client.toJSON(),
    buttons: [...window_.querySelectorAll(controls)].map(button => ({
      name: button.textContent,
      area: button.getBoundingClientRect().toJSON(),
      // As shown: the style's size times the zoom it is drawn at.
      fontSize: parseFloat(getComputedStyle(button).fontSize) * button.currentCSSZoom,
    })),
    // Each piece of text in the window as shown, in pixels.
    textSizes: [...window_.querySelectorAll('*')].filter(element =>
      [...element.childNodes].some(node => node.nodeType === Node.TEXT_NODE && node.textContent.trim()))
      .map(element => parseFloat(getComputedStyle(element).fontSize) * element.currentCSSZoom),
  };
}

function view(page) {
  return page.evaluate(seenInPage, clientControls());
}

// What the person sees when the program first waits for the user, before
// the page has drawn another frame: the size the window was shown at has
// reached the program by then, not only with the next frame's resize
// observer (which an app window's page, its code served by the worker, may
// draw after the program has laid the buttons out for the form's size).
function recordFirstWait(seen, controls) {
  new MutationObserver((_, observer) => {
    if (document.getElementById('desktop')?.dataset.waitingFor === 'events') {
      observer.disconnect();
      window.__seenAtFirstWait = seen(controls);
    }
  }).observe(document, {subtree: true, attributes: true, attributeFilter: ['data-waiting-for']});
}

// The window fills the screen, under its title bar in a tab and without one
// in an app window; each button keeps the form's distance to the right edge
// and its top and size, laid out at 144 dpi, wholly on the screen, its text
// at its size and legible. The buttons follow the right edge in the form's
// units and each edge is rounded to a whole pixel, so a pixel either way.
function assertMaximised(seen, size, app) {
  assert.deepEqual(seen.viewport, size, 'the page is as wide as the screen');
  assert.equal(seen.scale, 1, 'not zoomed');
  assert.ok(seen.scrollWidth <= size.width, `no sideways scroll: ${seen.scrollWidth} wide`);
  assert.deepEqual([seen.window.left, seen.window.top, seen.window.width, seen.window.height],
                   [0, 0, size.width, size.height], 'the window takes the screen');
  assert.equal(seen.titleBar, app ? 0 : kTitleBar, app ? 'no title bar of its own' : 'its title bar');
  assert.equal(seen.client.width, size.width);
  assert.equal(seen.client.bottom, size.height);
  assert.deepEqual(seen.buttons.map(button => button.name), kButtons.map(button => button.name));
  for (const [index, expected] of kButtons.entries()) {
    const {area, fontSize} = seen.buttons[index];
    const shown = {right: seen.client.right - area.right, top: area.top - seen.client.top, width: area.width,
                   height: area.height};
    const [left, top, right, bottom] = kTouch.controls[index];
    const placed = {right: kTouch.clientWidth - right, top, width: right - left, height: bottom - top};
    assert.ok(Object.keys(placed).every(key => Math.abs(shown[key] - placed[key]) <= 1),
              `${expected.name} where the form's anchors keep it at 144 dpi: ${JSON.stringify(shown)}, ` +
              `not ${JSON.stringify(placed)}`);
    assert.ok(area.left >= 0 && area.right <= size.width && area.bottom <= size.height, `${expected.name} on the screen`);
    assert.equal(fontSize, -kTouch.fontHeight, `${expected.name}'s text at its size`);
  }
  assert.ok(seen.textSizes.length > kButtons.length, 'the buttons\' and the title bar\'s text');
  assert.ok(seen.textSizes.every(pixels => pixels >= kLegible), `all text legible: ${seen.textSizes.join(', ')} px`);
}

async function tapButton(page, name) {
  const seen = await view(page);
  const {area} = seen.buttons.find(button => button.name === name);
  const at = {x: area.left + area.width / 2, y: area.top + area.height / 2};
  // The tap lands on the button named, not on whatever is there.
  assert.equal(await page.evaluate(({x, y}) => document.elementFromPoint(x, y)?.textContent, at), name);
  await page.touchscreen.tap(at.x, at.y);
}

// Sort array's box, tapped open: its text, wholly on the screen, in the middle
// of the window's visible part (give or take a pixel of rounding); tapping
// OK closes it and the program goes on.
async function tapSortArrayAndOk(page, size, picture) {
  await tapButton(page, 'Sort array');
  await page.waitForSelector('dialog[open]', {timeout: kTimeout});
  const box = await page.$eval('dialog[open]', dialog => ({
    text: dialog.querySelector('p').textContent,
    area: dialog.getBoundingClientRect().toJSON(),
    ok: dialog.querySelector('button').getBoundingClientRect().toJSON(),
  }));
  const window_ = (await view(page)).window;
  assert.equal(box.text, 'Array is sorted.');
  assert.ok(box.area.left >= 0 && box.area.top >= 0 && box.area.right <= size.width && box.area.bottom <= size.height,
            `the box on the screen: ${JSON.stringify(box.area)}`);
  assert.ok(box.ok.bottom <= size.height, 'its OK on the screen');
  const visibleMiddle = {x: (Math.max(0, window_.left) + Math.min(size.width, window_.right)) / 2,
                         y: (Math.max(0, window_.top) + Math.min(size.height, window_.bottom)) / 2};
  assert.ok(Math.abs(box.area.left + box.area.width / 2 - visibleMiddle.x) <= 1 &&
            Math.abs(box.area.top + box.area.height / 2 - visibleMiddle.y) <= 1,
            `the box in the middle of what is visible: ${JSON.stringify(box.area)}`);
  if (picture)
    await page.screenshot({path: join(screenshots, picture)});
  await page.touchscreen.tap(box.ok.left + box.ok.width / 2, box.ok.top + box.ok.height / 2);
  await page.waitForFunction(() => !document.querySelector('dialog'), {timeout: kTimeout});
  await waitUntilIdle(page);
}

describe('on a phone', () => {
  const cases = [
    {name: 'portrait, in a tab', size: kPortrait, app: false, picture: 'web-phone-portrait'},
    {name: 'landscape, in a tab', size: kLandscape, app: false, picture: 'web-phone-landscape'},
    {name: 'portrait, in an app window', size: kPortrait, app: true, picture: 'web-phone-app-portrait'},
    {name: 'landscape, in an app window', size: kLandscape, app: true, picture: 'web-phone-app-landscape'},
  ];
  for (const {name, size, app, picture} of cases) {
    it(`${name}: the window takes the screen, the buttons answer taps, the box opens on the screen`, async () => {
      const session = await openOnPhone(size, {app});
      try {
        assertMaximised(await session.page.evaluate(() => window.__seenAtFirstWait), size, app);
        assertMaximised(await view(session.page), size, app);
        await session.page.screenshot({path: join(screenshots, `${picture}.png`)});
        await tapSortArrayAndOk(session.page, size, `${picture}-box.png`);
        // Cancel, tapped, ends the program; the app window closes with it,
        // now and then before the tap's last step has had its answer.
        const closed = new Promise(resolve => session.page.once('close', resolve));
        const tapped = tapButton(session.page, 'Cancel');
        if (app) {
          await tapped.catch(error => {
            if (error.name !== 'TargetCloseError')
              throw error;
          });
          await closed;
        } else {
          await tapped;
          await session.page.waitForFunction(() => document.body.dataset.exitCode !== undefined, {timeout: kTimeout});
          assert.equal(await session.page.evaluate(() => document.body.dataset.exitCode), '0');
        }
      } finally {
        await session.close();
      }
    });
  }

  it('shows the buttons where the anchors keep them before the program runs, and the program keeps them there',
     async () => {
       const session = await openOnPhone(kPortrait, {hold: true});
       try {
         await session.page.waitForSelector('.sortdemo-window[data-predrawn]', {timeout: kTimeout});
         assertMaximised(await view(session.page), kPortrait, false);
         session.release();
         await session.page.waitForFunction(() => !document.querySelector('[data-predrawn]'), {timeout: kTimeout});
         await waitUntilIdle(session.page);
         assertMaximised(await view(session.page), kPortrait, false);
       } finally {
         await session.close();
       }
     });

  it('re-lays the window when the phone is turned, both ways', async () => {
    const session = await openOnPhone(kPortrait);
    try {
      for (const size of [kLandscape, kPortrait]) {
        await session.page.setViewport(phone(size));
        // The program hears of the new size and moves the buttons itself:
        // OK keeps its distance to the right edge, as at 144 dpi.
        await session.page.waitForFunction(
          (width, right, okSelector) => {
            const client = document.querySelector('.sortdemo-client').getBoundingClientRect();
            const ok = document.querySelector(okSelector).getBoundingClientRect();
            return client.width === width && Math.abs(client.right - ok.right - right) <= 1;
          },
          {timeout: kTimeout}, size.width, kTouch.clientWidth - kTouch.controls[0][2],
          `.sortdemo-client ${controlChild('btnOk')}`);
        await waitUntilIdle(session.page);
        assertMaximised(await view(session.page), size, false);
      }
      await tapSortArrayAndOk(session.page, kPortrait);
    } finally {
      await session.close();
    }
  });
});

describe('on a desktop', () => {
  // Wide enough for the window and its margins, or only too low with a mouse.
  for (const size of [{width: 1000, height: 800}, {width: 1000, height: 600}]) {
    it(`keeps the window as it is: ${size.width} x ${size.height}, a mouse`, async () => {
      const context = await chromium.browser.createBrowserContext();
      try {
        const page = await context.newPage();
        await page.setViewport({...size, deviceScaleFactor: 1});
        await page.goto(server.url);
        await waitUntilIdle(page);
        const seen = await view(page);
        assert.deepEqual([seen.window.left, seen.window.top], [24, 24]);
        assert.deepEqual([seen.client.width, seen.client.height], [kClient.width, kClient.height]);
        assert.equal(seen.titleBar, kTitleBar);
        // The form's own size, its own text: 96 dpi.
        assert.deepEqual(seen.buttons.map(({area}) => [area.width, area.height]),
                         kButtons.map(({width, height}) => [width, height]));
        assert.ok(seen.buttons.every(({fontSize}) => fontSize === kFontPixels));
      } finally {
        await context.close();
      }
    });
  }
});
