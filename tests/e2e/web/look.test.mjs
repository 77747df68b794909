// The main window in another look, built from a changed description
// (CMakeLists.txt: the look page), in headless chromium: what the page shows
// of its texts, colours and font, read from the DOM and computed styles.
//   SORTDEMO_WEB_LOOK_PAGE=build/web/tests/e2e/web/look node --test look.test.mjs

import assert from 'node:assert/strict';
import {after, before, describe, it} from 'node:test';

import {launchChromium, reportPolicyViolations, serveFolder} from './browser.mjs';
import {mainForm} from './main_form.mjs';

const lookFolder = process.env.SORTDEMO_WEB_LOOK_PAGE;
if (!lookFolder)
  throw new Error('set SORTDEMO_WEB_LOOK_PAGE');
const kTimeout = 10000;
// The description's caption, 'Caf'#233' '#128' '#150' '#156'uvre', and OK's,
// 'OK '#133, read as Windows-1252.
const kCaption = 'Caf\u00e9 \u20ac \u2013 \u0153uvre';
const kOk = 'OK \u2026';
// Font.Height = 20 at PixelsPerInch = 120: a cell 16 CSS pixels high. The
// form's sizes are at 120 pixels per inch too: CSS pixels are at 96.
const kCell = 16;
const toPage = value => Math.round(value * 96 / 120);

let server, chromium, page, context;
const errors = [];

before(async () => {
  server = await serveFolder(lookFolder);
  chromium = await launchChromium();
  context = await chromium.browser.createBrowserContext();
  page = await context.newPage();
  await reportPolicyViolations(page);
  page.on('pageerror', error => errors.push(error.message));
  page.on('console', message => {
    if (message.type() === 'error' && !message.text().startsWith('Failed to load resource'))
      errors.push(message.text());
  });
  await page.goto(server.url);
  await page.waitForFunction(() => document.getElementById('desktop').dataset.waitingFor === 'events',
                             {timeout: kTimeout});
});

after(async () => {
  await context?.close();
  await chromium?.close();
  await server?.close();
  assert.deepEqual(errors, [], 'errors on the page');
});

describe('the window in another look', () => {
  it('shows its 8-bit caption and button caption as Windows-1252: title bar, page title, name', async () => {
    const texts = await page.evaluate(() => {
      const root = document.querySelector('.sortdemo-window:not([hidden])');
      return {
        caption: root.querySelector('.sortdemo-titlebar > span').textContent,
        title: document.title,
        name: root.getAttribute('aria-label'),
        ok: root.querySelector('.sortdemo-client > button').textContent,
      };
    });
    assert.deepEqual(texts, {caption: kCaption, title: kCaption, name: kCaption, ok: kOk});
  });

  it('lays the window out at the form\'s resolution: its client area and OK scaled by their edges', async () => {
    const layout = await page.$eval('.sortdemo-client', client => {
      const area = client.getBoundingClientRect();
      const ok = client.querySelector('button').getBoundingClientRect();
      return {width: area.width, height: area.height,
              ok: {left: ok.left - area.left, top: ok.top - area.top, right: ok.right - area.left,
                   bottom: ok.bottom - area.top}};
    });
    const {clientWidth, clientHeight} = mainForm.form;
    const ok = mainForm.buttons.find(button => button.name === 'btnOk');
    assert.deepEqual(layout, {
      width: toPage(clientWidth),
      height: toPage(clientHeight),
      ok: {left: toPage(ok.left), top: toPage(ok.top), right: toPage(ok.left + ok.width),
           bottom: toPage(ok.top + ok.height)},
    });
  });

  it('hears a resize at the form\'s resolution: OK keeps its distance to the right edge', async () => {
    const area = await page.$eval('.sortdemo-client', client => {
      const {right, bottom} = client.getBoundingClientRect();
      return {right, bottom};
    });
    const okRight = () => page.$eval('.sortdemo-client', client =>
      client.getBoundingClientRect().right - client.querySelector('button').getBoundingClientRect().right);
    const margin = await okRight();
    // The resize grip, in the client area's bottom right corner.
    await page.mouse.move(area.right - 3, area.bottom - 3);
    await page.mouse.down();
    await page.mouse.move(area.right + 97, area.bottom + 47, {steps: 5});
    await page.mouse.up();
    await page.waitForFunction(width => document.querySelector('.sortdemo-client').getBoundingClientRect().width === width,
                               {timeout: kTimeout}, toPage(mainForm.form.clientWidth) + 100);
    await page.waitForFunction(() => document.getElementById('desktop').dataset.waitingFor === 'events',
                               {timeout: kTimeout});
    // 100 CSS pixels are 125 of the form's: OK moves by 125 of them, 100 CSS pixels.
    await page.waitForFunction(expected => {
      const client = document.querySelector('.sortdemo-client');
      return client.getBoundingClientRect().right - client.querySelector('button').getBoundingClientRect().right ===
        expected;
    }, {timeout: kTimeout}, margin);
  });

  it('paints a colour given as a number as #rrggbb, and a system colour of no known index black', async () => {
    const colours = await page.$eval('.sortdemo-client', client => {
      const style = getComputedStyle(client);
      return {background: style.backgroundColor, text: style.color};
    });
    // 3368601 is 0x00336699: blue 0x33, green 0x66, red 0x99.
    assert.deepEqual(colours, {background: 'rgb(153, 102, 51)', text: 'rgb(0, 0, 0)'});
  });

  it('sets a bold, italic, underlined font whose cell, not its size, is the height given', async () => {
    const font = await page.$eval('.sortdemo-client', client => {
      const style = getComputedStyle(client);
      const button = getComputedStyle(client.querySelector('button'));
      // An inline box is as high as its face's ascent and descent: the cell.
      const cellAt = size => {
        const probe = document.createElement('span');
        probe.textContent = 'Xg';
        probe.style.fontSize = `${size}px`;
        client.appendChild(probe);
        const height = probe.getBoundingClientRect().height;
        probe.remove();
        return height;
      };
      const size = parseFloat(style.fontSize);
      return {
        weight: style.fontWeight,
        style: style.fontStyle,
        decoration: style.textDecorationLine,
        size,
        cells: [size - 1, size, size + 1].map(cellAt),
        button: {size: button.fontSize, weight: button.fontWeight, style: button.fontStyle},
      };
    });
    assert.deepEqual({weight: font.weight, style: font.style, decoration: font.decoration},
                     {weight: '700', style: 'italic', decoration: 'underline'});
    assert.ok(Number.isInteger(font.size), `a size in whole pixels: ${font.size}`);
    // Of the whole sizes, the one whose cell is nearest the height given.
    const [below, at, above] = font.cells.map(cell => Math.abs(cell - kCell));
    assert.ok(at <= below && at <= above, `a ${font.size} px font's cell is ${font.cells[1]} px: ${font.cells}`);
    assert.ok(font.size < kCell, 'the font is smaller than its cell');
    assert.deepEqual(font.button, {size: `${font.size}px`, weight: '700', style: 'italic'}, 'the buttons take it');
  });
});
