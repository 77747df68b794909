// The web page beside a bare page (bench/web/bare.html: one button and a
// <dialog>, no program): start-up to the window shown, to a click on Sort
// array answered by its box, and Sort array's press to the box shown, in
// headless chromium; and the sizes of what ships.
// Prints markdown; never fails on a missed target. With a second page
// folder (another build of the page, say the one before a change), that page
// takes its turns with the two, for figures taken under the same load.
//   node web_bench.mjs <page folder> [runs] [other page folder]

import {readFileSync, statSync} from 'node:fs';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {gzipSync} from 'node:zlib';

import {chromiumVersion, launchChromium, serveFolder} from '../../tests/e2e/web/browser.mjs';
import {buttonChild} from '../../tests/e2e/web/main_form.mjs';

const pageFolder = process.argv[2];
const runs = Number(process.argv[3] || 11);
const otherFolder = process.argv[4];
if (!pageFolder) {
  console.error('usage: node web_bench.mjs <page folder> [runs] [other page folder]');
  process.exit(2);
}
const here = dirname(fileURLToPath(import.meta.url));

// Each page: where it is, the window that counts as shown, the button that
// opens the box (ours: Sort array, where the tests' picture of the main form
// puts it), and whether its program must be idle before a press.
const pages = {
  ours: {name: 'SortDemo page (WebAssembly)', window: '.sortdemo-window:not([hidden])',
         button: `.sortdemo-client > ${buttonChild('btnSoftArray')}`, idle: true},
  bare: {name: 'bare page: one button and a <dialog>', window: '.window', button: '#press', idle: false},
};
if (otherFolder)
  pages.other = {...pages.ours, name: `the other build (${otherFolder})`};
const keys = Object.keys(pages);

// Installed before the page's own scripts: times, from the navigation's
// start, when the window with its button is in the document, the first
// frame after that, the first contentful paint, and, for a click on the
// button in that first frame (as a quick user's), when its box is open.
function recordStartUp(windowSelector, buttonSelector) {
  const marks = {};
  window.__bench = marks;
  new PerformanceObserver(list => {
    for (const entry of list.getEntries()) {
      if (entry.name === 'first-contentful-paint')
        marks.firstPaint = entry.startTime;
    }
  }).observe({type: 'paint', buffered: true});
  const check = () => {
    const shown = document.querySelector(windowSelector);
    if (marks.inDocument === undefined && shown && shown.querySelector('button') && shown.checkVisibility()) {
      marks.inDocument = performance.now();
      requestAnimationFrame(() => {
        marks.frame = performance.now();
        document.querySelector(buttonSelector).click();
      });
    }
    if (marks.boxOpen === undefined && document.querySelector('dialog[open]'))
      marks.boxOpen = performance.now();
    // Our program has taken over the drawn window.
    if (marks.inDocument !== undefined && marks.takenOver === undefined && !document.querySelector('[data-predrawn]'))
      marks.takenOver = performance.now();
  };
  new MutationObserver(check).observe(document, {subtree: true, childList: true, attributes: true});
}

// From the press (the mouse button's release, which clicks a button) to the
// dialog's `open`, and to the frame after.
function recordPress() {
  const marks = {};
  window.__press = marks;
  window.addEventListener('mouseup', event => { marks.up = event.timeStamp; }, {capture: true, once: true});
  // When the page gets to handle the click: from here on it is the page's own work.
  window.addEventListener('click', () => { marks.click = performance.now(); }, {capture: true, once: true});
  const observer = new MutationObserver(() => {
    if (document.querySelector('dialog[open]')) {
      observer.disconnect();
      marks.open = performance.now();
      requestAnimationFrame(() => { marks.frame = performance.now(); });
    }
  });
  observer.observe(document, {subtree: true, childList: true, attributes: true, attributeFilter: ['open']});
}

async function measure(browser, url, page) {
  const context = await browser.createBrowserContext();
  try {
    const tab = await context.newPage();
    await tab.evaluateOnNewDocument(recordStartUp, page.window, page.button);
    await tab.goto(url);
    await tab.waitForFunction(() => window.__bench.boxOpen !== undefined && window.__bench.firstPaint !== undefined,
                              {timeout: 15000});
    const startUp = await tab.evaluate(() => ({
      ...window.__bench,
      // When the last of the page's scripts and code had arrived.
      downloaded: Math.max(0, ...performance.getEntriesByType('resource')
                                 .filter(entry => /\.(js|wasm)(\?|$)/.test(entry.name))
                                 .map(entry => entry.responseEnd)),
    }));
    // The first box dismissed (its OK has the focus), then the press.
    await tab.keyboard.press('Enter');
    await tab.waitForFunction(() => !document.querySelector('dialog[open]'), {timeout: 15000});
    if (page.idle) {
      await tab.waitForFunction(() => document.getElementById('desktop').dataset.waitingFor === 'events',
                                {timeout: 15000});
    }
    await tab.evaluate(recordPress);
    const area = await tab.$eval(page.button, button => {
      const {left, top, width, height} = button.getBoundingClientRect();
      return {x: left + width / 2, y: top + height / 2};
    });
    await tab.mouse.click(area.x, area.y);
    await tab.waitForFunction(() => window.__press.frame !== undefined, {timeout: 15000});
    const press = await tab.evaluate(() => window.__press);
    return {
      downloaded: startUp.downloaded,
      inDocument: startUp.inDocument,
      frame: startUp.frame,
      firstPaint: startUp.firstPaint,
      interactive: startUp.boxOpen,
      takenOver: startUp.takenOver,
      pressToOpen: press.open - press.up,
      clickToOpen: press.open - press.click,
      pressToFrame: press.frame - press.up,
    };
  } finally {
    await context.close();
  }
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

function summary(values) {
  const f = value => value.toFixed(1);
  return `${f(median(values))} (${f(Math.min(...values))}–${f(Math.max(...values))})`;
}

function fileSizes(folder, names) {
  return names.map(name => {
    const bytes = readFileSync(join(folder, name));
    return {name, size: statSync(join(folder, name)).size, gzip: gzipSync(bytes, {level: 9}).length};
  });
}

const servers = {ours: await serveFolder(pageFolder), bare: await serveFolder(here)};
if (otherFolder)
  servers.other = await serveFolder(otherFolder);
const urls = Object.fromEntries(Object.entries(servers).map(([key, server]) => [key, server.url]));
urls.bare += 'bare.html';
const chromium = await launchChromium();
const results = Object.fromEntries(keys.map(key => [key, []]));
try {
  // A warm-up of each, then the pages take turns, each run in another
  // order, so that the machine's load falls on all alike.
  for (const key of keys)
    await measure(chromium.browser, urls[key], pages[key]);
  for (let run = 0; run < runs; ++run) {
    const order = run % 2 ? [...keys].reverse() : keys;
    for (const key of order)
      results[key].push(await measure(chromium.browser, urls[key], pages[key]));
  }
} finally {
  await chromium.close();
  for (const server of Object.values(servers))
    await server.close();
}

const column = (key, field) => results[key].map(result => result[field]);
console.log(`${chromiumVersion()}, headless, 96 dpi; pages served from 127.0.0.1 without caching. Times in ms from`);
console.log(`the navigation's start (start-up) or the press's mouseup (press), median (minimum–maximum) of ${runs} runs`);
console.log('after a warm-up, the pages taking turns.');
console.log();
console.log('| Page | Window in the document | First paint with the window | Click in the first frame to box open (interactive) | Press to box open | Click handled to box open | Press to the next frame |');
console.log('|---|---|---|---|---|---|---|');
for (const key of keys) {
  console.log(`| ${pages[key].name} | ${summary(column(key, 'inDocument'))} | ${summary(column(key, 'firstPaint'))} | ` +
              `${summary(column(key, 'interactive'))} | ${summary(column(key, 'pressToOpen'))} | ` +
              `${summary(column(key, 'clickToOpen'))} | ${summary(column(key, 'pressToFrame'))} |`);
}

// The paint's time comes in steps of a frame's part, which medians keep:
// means beside them, for changes smaller than a step.
const mean = values => values.reduce((sum, value) => sum + value, 0) / values.length;
console.log();
console.log('Means (ms), first paint with the window / interactive: ' +
            keys.map(key => `${pages[key].name} ${mean(column(key, 'firstPaint')).toFixed(1)} / ` +
                            `${mean(column(key, 'interactive')).toFixed(1)}`).join('; ') + '.');
console.log();
console.log('Where the page\'s start-up goes (medians, ms): the window, drawn into index.html, in the document at ' +
            `${median(column('ours', 'inDocument')).toFixed(1)} and first painted at ` +
            `${median(column('ours', 'firstPaint')).toFixed(1)}; the program's .js and .wasm downloaded at ` +
            `${median(column('ours', 'downloaded')).toFixed(1)}; the program compiled, started and the window taken ` +
            `over at ${median(column('ours', 'takenOver')).toFixed(1)}; the early click's box open at ` +
            `${median(column('ours', 'interactive')).toFixed(1)}. ` +
            'The bare page has no code to download or run.');
console.log();
console.log('| File | Bytes | gzip -9 |');
console.log('|---|---|---|');
const shipped = fileSizes(pageFolder, ['index.html', 'sortdemo.js', 'sortdemo.wasm', 'sw.js', 'manifest.webmanifest',
                                       'icons/192.png', 'icons/512.png']);
for (const {name, size, gzip} of shipped)
  console.log(`| ${name} | ${size} | ${gzip} |`);
const total = shipped.reduce((sum, file) => ({size: sum.size + file.size, gzip: sum.gzip + file.gzip}), {size: 0, gzip: 0});
console.log(`| all | ${total.size} | ${total.gzip} |`);
const [bare] = fileSizes(here, ['bare.html']);
console.log(`| bare.html (the bare page) | ${bare.size} | ${bare.gzip} |`);

console.log();
console.log('| Target | Ours | Reference | Ratio | Limit | |');
console.log('|---|---|---|---|---|---|');
const oursStart = median(column('ours', 'firstPaint'));
const bareStart = median(column('bare', 'firstPaint'));
const target = (name, ours, reference, limit, unit = 'ms') => {
  const ratio = ours / reference;
  console.log(`| ${name} | ${ours.toFixed(1)} ${unit} | ${reference.toFixed(1)} ${unit} | ${ratio.toFixed(2)}x | ` +
              `≤ ${limit.toFixed(2)}x | ${ratio <= limit ? 'MET' : 'MISSED'} |`);
};
target('web start-up (first paint with the window)', oursStart, bareStart, 1.1);
target('web interactive (box open), against the bare page\'s first paint', median(column('ours', 'interactive')),
       bareStart, 1.25);
target('web press to box open', median(column('ours', 'pressToOpen')), median(column('bare', 'pressToOpen')), 1.1);
const limitBytes = 50000;
console.log(`| what ships, gzip -9 | ${(total.gzip / 1000).toFixed(1)} KB | | | ≤ 50 KB | ` +
            `${total.gzip <= limitBytes ? 'MET' : 'MISSED'} |`);
if (otherFolder) {
  target('the other build: first paint with the window', median(column('other', 'firstPaint')), bareStart, 1.1);
  target('the other build: interactive, against the bare page\'s first paint', median(column('other', 'interactive')),
         bareStart, 1.25);
}
