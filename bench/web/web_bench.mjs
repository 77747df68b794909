// The web page beside two reference pages: the bare page (bench/web/bare.html:
// one button and a <dialog>, no program) and the floor page (floor.html: the
// same, its box opened by a tiny WebAssembly module fetched after the first
// frame, as the page fetches its code; what any page with compiled code
// pays), and the floor page with its start in a fetched script
// (floor-script.html: the same module, instantiated by a script file fetched
// beside it, as the page fetches its loader beside its code). Start-up to
// the window shown, to a click on Sort array answered by its box, and Sort
// array's press to the box shown, in headless chromium; and the sizes of
// what ships, and of the reference pages.
// Chromium runs as a user's browser does (no switch a user's lacks: headless
// and, as root, no sandbox), each load in a new browser context, read two
// ways: with the bench's recorder installed before the page's scripts (it
// clicks the button in the first frame, for interactive), and with nothing
// of the bench's in the page (the paint entry read after the load, the
// press made once the page is idle), as a harness of no scripts of its own
// reads it.
// Prints markdown; never fails on a missed target. With a second page
// folder (another build of the page, say the one before a change), that page
// takes its turns with the others, for figures taken under the same load.
// With SORTDEMO_EMSCRIPTEN_FLOOR naming the folder that
// bench/web/emscripten_floor.cpp was built into (scripts/bench-web.sh does
// it), the two emscripten floor pages take their turns too: what
// emscripten's runtime costs any C++ program before its own work, its loader
// fetched after the first frame (as ours is) or already in the page.
//   node web_bench.mjs <page folder> [runs] [other page folder]

import {readdirSync, readFileSync, statSync} from 'node:fs';
import {join, relative} from 'node:path';
import {gzipSync} from 'node:zlib';

import {chromiumVersion, launchChromium, serveFolder} from '../../tests/e2e/web/browser.mjs';
import {floorModule, referenceFolder, serveReferences} from './floor.mjs';
import {boxOpenMark, clickMark, pages as knownPages, recordStartUp} from './start_up.mjs';

const pageFolder = process.argv[2];
const runs = Number(process.argv[3] || 11);
const otherFolder = process.argv[4];
if (!pageFolder) {
  console.error('usage: node web_bench.mjs <page folder> [runs] [other page folder]');
  process.exit(2);
}

const references = referenceFolder();
const pages = {ours: knownPages.ours,
               ...Object.fromEntries(Object.keys(references.pages).map(key => [key, knownPages[key]]))};
if (otherFolder)
  pages.other = {...pages.ours, name: `the other build (${otherFolder})`};
const keys = Object.keys(pages);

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

// A load read with nothing of the bench's in the page until it is idle:
// the first paint from the paint entry, then the press.
async function measurePlain(browser, url, page) {
  const context = await browser.createBrowserContext();
  try {
    const tab = await context.newPage();
    await tab.goto(url, {waitUntil: 'networkidle0'});
    const firstPaint = await tab.evaluate(() => new Promise(resolve => {
      new PerformanceObserver(list => {
        const entry = list.getEntries().find(paint => paint.name === 'first-contentful-paint');
        if (entry)
          resolve(entry.startTime);
      }).observe({type: 'paint', buffered: true});
    }));
    if (page.idle) {
      await tab.waitForFunction(() => document.getElementById('desktop').dataset.waitingFor === 'events',
                                {timeout: 15000});
    }
    return {firstPaintPlain: firstPaint, pressPlain: await press(tab, page)};
  } finally {
    await context.close();
  }
}

// Sort array (or the page's button) pressed with the mouse: from the press
// to the box open (and the time the page's own handling took, and the next
// frame).
async function press(tab, page) {
  await tab.evaluate(recordPress);
  const area = await tab.$eval(page.button, button => {
    const {left, top, width, height} = button.getBoundingClientRect();
    return {x: left + width / 2, y: top + height / 2};
  });
  await tab.mouse.click(area.x, area.y);
  await tab.waitForFunction(() => window.__press.frame !== undefined, {timeout: 15000});
  return tab.evaluate(() => window.__press);
}

async function measure(browser, url, page) {
  const context = await browser.createBrowserContext();
  try {
    const tab = await context.newPage();
    await tab.evaluateOnNewDocument(recordStartUp, page.window, page.button, clickMark, boxOpenMark);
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
    const pressed = await press(tab, page);
    return {
      downloaded: startUp.downloaded,
      inDocument: startUp.inDocument,
      frame: startUp.frame,
      firstPaint: startUp.firstPaint,
      interactive: startUp.boxOpen,
      takenOver: startUp.takenOver,
      pressToOpen: pressed.open - pressed.up,
      clickToOpen: pressed.open - pressed.click,
      pressToFrame: pressed.frame - pressed.up,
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

// Each reference page and the code it asks for, as served; sized now, as the
// folder is gone once the runs are done.
const referenceSizes = Object.entries(references.pages).map(([key, file]) =>
  ({key, files: fileSizes(references.folder, [file, ...pages[key].code.map(path => path.slice(1))])}));
// Cross-origin isolated, so that the paint entries have their full
// precision (chromium floors them to 4 ms otherwise, which medians keep).
const servers = {ours: await serveFolder(pageFolder, {isolated: true}),
                 ...await serveReferences(references, {isolated: true})};
if (otherFolder)
  servers.other = await serveFolder(otherFolder, {isolated: true});
const urls = Object.fromEntries(Object.entries(servers).map(([key, server]) => [key, server.url]));
const chromium = await launchChromium({asUser: true});
const results = Object.fromEntries(keys.map(key => [key, []]));
try {
  // A warm-up of each, then the pages take turns, each run in another
  // order, so that the machine's load falls on all alike; each run reads
  // each page both ways.
  for (const key of keys)
    await measure(chromium.browser, urls[key], pages[key]);
  for (let run = 0; run < runs; ++run) {
    const order = run % 2 ? [...keys].reverse() : keys;
    for (const key of order) {
      const plain = await measurePlain(chromium.browser, urls[key], pages[key]);
      results[key].push({...await measure(chromium.browser, urls[key], pages[key]),
                         firstPaintPlain: plain.firstPaintPlain,
                         pressToOpenPlain: plain.pressPlain.open - plain.pressPlain.up});
    }
  }
} finally {
  await chromium.close();
  for (const server of Object.values(servers))
    await server.close();
  references.remove();
}

const column = (key, field) => results[key].map(result => result[field]);
console.log(`${chromiumVersion()}, headless, as a user's browser runs (no other switch but --no-sandbox as root),`);
console.log('each load in a new browser context; pages served from 127.0.0.1 without caching, cross-origin isolated');
console.log('(for the paint entries\' full precision). Times in ms from');
console.log(`the navigation's start (start-up) or the press's mouseup (press), median (minimum–maximum) of ${runs} runs`);
console.log('after a warm-up, the pages taking turns; "alone": read with nothing of the bench\'s in the page.');
console.log();
console.log('| Page | Window in the document | First paint with the window | First paint, alone | Click in the first frame to box open (interactive) | Press to box open | Press to box open, alone | Click handled to box open | Press to the next frame |');
console.log('|---|---|---|---|---|---|---|---|---|');
for (const key of keys) {
  console.log(`| ${pages[key].name} | ${summary(column(key, 'inDocument'))} | ${summary(column(key, 'firstPaint'))} | ` +
              `${summary(column(key, 'firstPaintPlain'))} | ` +
              `${summary(column(key, 'interactive'))} | ${summary(column(key, 'pressToOpen'))} | ` +
              `${summary(column(key, 'pressToOpenPlain'))} | ` +
              `${summary(column(key, 'clickToOpen'))} | ${summary(column(key, 'pressToFrame'))} |`);
}

// The paint's time comes in steps of a frame's part, which medians keep:
// means beside them, for changes smaller than a step.
const mean = values => values.reduce((sum, value) => sum + value, 0) / values.length;
console.log();
console.log('Means (ms), first paint with the window / alone / interactive: ' +
            keys.map(key => `${pages[key].name} ${mean(column(key, 'firstPaint')).toFixed(1)} / ` +
                            `${mean(column(key, 'firstPaintPlain')).toFixed(1)} / ` +
                            `${mean(column(key, 'interactive')).toFixed(1)}`).join('; ') + '.');
console.log();
console.log('Where the page\'s start-up goes (medians, ms): the window, drawn into index.html, in the document at ' +
            `${median(column('ours', 'inDocument')).toFixed(1)} and first painted at ` +
            `${median(column('ours', 'firstPaint')).toFixed(1)}; the program's .js and .wasm downloaded at ` +
            `${median(column('ours', 'downloaded')).toFixed(1)}; the program compiled, started and the window taken ` +
            `over at ${median(column('ours', 'takenOver')).toFixed(1)}; the early click's box open at ` +
            `${median(column('ours', 'interactive')).toFixed(1)}. ` +
            'The bare page has no code to download or run; the floor page\'s module (' +
            `${floorModule.length} bytes) downloaded at ` +
            `${median(column('floor', 'downloaded')).toFixed(1)}, its box open at ` +
            `${median(column('floor', 'interactive')).toFixed(1)}.`);
console.log();
console.log('| File | Bytes | gzip -9 |');
console.log('|---|---|---|');
// Everything in the page's folder: what ships.
const shipped = fileSizes(pageFolder, readdirSync(pageFolder, {recursive: true, withFileTypes: true})
  .filter(entry => entry.isFile())
  .map(entry => relative(pageFolder, join(entry.parentPath ?? entry.path, entry.name))).sort());
for (const {name, size, gzip} of shipped)
  console.log(`| ${name} | ${size} | ${gzip} |`);
const total = shipped.reduce((sum, file) => ({size: sum.size + file.size, gzip: sum.gzip + file.gzip}), {size: 0, gzip: 0});
console.log(`| all | ${total.size} | ${total.gzip} |`);
for (const {key, files} of referenceSizes) {
  console.log(`| ${files.map(file => file.name).join(', ')} (${pages[key].name}) | ` +
              `${files.map(file => file.size).join(', ')} | ${files.map(file => file.gzip).join(', ')} |`);
}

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
target('web start-up, read alone (first paint)', median(column('ours', 'firstPaintPlain')),
       median(column('bare', 'firstPaintPlain')), 1.1);
target('web interactive (box open), against the bare page\'s first paint', median(column('ours', 'interactive')),
       bareStart, 1.25);
target('web press to box open', median(column('ours', 'pressToOpen')), median(column('bare', 'pressToOpen')), 1.1);
target('web press to box open, read alone', median(column('ours', 'pressToOpenPlain')),
       median(column('bare', 'pressToOpenPlain')), 1.1);
// Not targets: what a page pays before its own work (any page with compiled
// code fetched after its first frame, its start in the page or in a script
// fetched beside the code; any C++ program built by emscripten, its loader
// fetched as ours is or already in the page), beside the page's own figure
// above.
const floorLine = (key, name, pays) => {
  const interactive = median(column(key, 'interactive'));
  console.log(`| the ${name} page's interactive (box open), against the bare page's first paint | ` +
              `${interactive.toFixed(1)} ms (the ${name}) | ${bareStart.toFixed(1)} ms | ` +
              `${(interactive / bareStart).toFixed(2)}x | | ${pays} |`);
};
floorLine('floor', 'floor', 'what compiled code costs any page');
floorLine('floorScript', 'fetched-start floor',
          'what compiled code costs a page whose start is a script fetched after the first frame, as ours');
if (pages.emscripten) {
  floorLine('emscripten', 'emscripten floor',
            'what emscripten\'s runtime costs a C++ program whose loader is fetched after the first frame, as ours');
  floorLine('emscriptenInPage', 'in-page emscripten floor',
            'what emscripten\'s runtime costs a C++ program whose loader is in the page');
}
const limitBytes = 50000;
console.log(`| what ships, gzip -9 | ${(total.gzip / 1000).toFixed(1)} KB | | | ≤ 50 KB | ` +
            `${total.gzip <= limitBytes ? 'MET' : 'MISSED'} |`);
if (otherFolder) {
  target('the other build: first paint with the window', median(column('other', 'firstPaint')), bareStart, 1.1);
  target('the other build: interactive, against the bare page\'s first paint', median(column('other', 'interactive')),
         bareStart, 1.25);
}
