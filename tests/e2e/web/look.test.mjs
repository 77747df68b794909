// The main window in another look, built from a changed description
// (CMakeLists.txt: the look page), in headless chromium: what the page shows
// of its texts, colours and font, read from the DOM and computed styles.
//   SORTDEMO_WEB_LOOK_PAGE=build/web/tests/e2e/web/look node --test look.test.mjs

import assert from 'node:assert/strict';
import {after, before, describe, it} from 'node:test';

import {launchChromium, reportPolicyViolations, serveFolder} from './browser.mjs';

const lookFolder = process.env.SORTDEMO_WEB_LOOK_PAGE;
if (!lookFolder)
  throw new Error('set SORTDEMO_WEB_LOOK_PAGE');
const kTimeout = 10000;
// The description's caption, 'Caf'#233' '#128' '#150' '#156'uvre', and OK's,
// 'OK '#133, read as Windows-1252.
const kCaption = 'Caf\u00e9 \u20ac \u2013 \u0153uvre';
const kOk = 'OK \u2026';
// Font.Height = 20 at PixelsPerInch = 120: a cell 16 CSS pixels high.
const kCell = 16;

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
