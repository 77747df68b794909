// Where the time to first paint goes, and from there to the box open, from
// chromium's own trace: the web page, copies of it with parts of its head
// changed, the bare page (bench/web/bare.html) and the floor pages
// (floor.html: the bare page whose box a tiny WebAssembly module opens;
// floor-script.html: the same, its start a script fetched beside the module;
// the emscripten floors, as web_bench.mjs says), loaded in turn, each in a
// fresh browser context and traced from the navigation's start
// (blink.user_timing navigationStart) to the first contentful paint (loading
// firstContentfulPaint). Every millisecond of that
// span is given to one part: the renderer's main thread busy, by the kind of
// its innermost known trace event (the navigation's commit, HTML parse, style
// sheets, script, style, layout, paint, requests), or idle, by what it waits
// for at that point (the navigation's response, the rest of the document, the
// first frame's turn, the compositor presenting it). Each load also clicks the
// page's button in the first frame after its window is in the document (as
// web_bench.mjs does) and is traced on until that click's box is open (the
// user timing mark start_up.mjs leaves); the span from the first contentful
// paint to the box open is given to parts the same way, in a second table:
// the main thread busy with the code's streaming, WebAssembly's compilation
// on each function's first call, its instantiation, JavaScript's
// compilation, the script and the compiled code running, style, layout,
// frames, requests, or idle while the code downloads, while the loader waits
// for its turn, or otherwise. The parts' means add up to the mean span;
// medians are shown beside. Prints markdown.
//   node web_trace.mjs <page folder> [runs] [variant...]
// SORTDEMO_TRACE_DIR=folder keeps the traces; SORTDEMO_TRACE_JS_COMPILE=1
// traces JavaScript's compilation of each function too (slowing every page).
// Variants (all by default): ours (as built), head-preloads (the program's
// two files preloaded from the head, as the page once did), worker-at-load
// (the service worker registered at the load event, as the page once did),
// no-icon (without the tab's icon that the head names), no-manifest-icon
// (without the manifest and icon <link>s), script-file (the
// inline script moved to a file of the page's), loader-after-paint (the
// program's code fetched once the first paint is reported), no-shadow (the
// window without its shadow), bare-head (without the manifest and icon, the
// script in a file).

import {mkdtempSync, readdirSync, readFileSync, rmSync, symlinkSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';

import {chromiumVersion, keepPolicy, launchChromium, serveFolder} from '../../tests/e2e/web/browser.mjs';
import {referenceFolder, serveReferences} from './floor.mjs';
import {boxOpenMark, clickMark, pages, recordStartUp} from './start_up.mjs';
import {analyse, interactiveIdle, interactiveKinds} from './trace_analysis.mjs';

const pageFolder = process.argv[2];
const runs = Number(process.argv[3] || 9);
if (!pageFolder) {
  console.error('usage: node web_trace.mjs <page folder> [runs] [variant...]');
  process.exit(2);
}

// SORTDEMO_TRACE_JS_COMPILE=1: JavaScript's compilation traced too, each
// function's (V8.CompileCode, V8.ParseFunction), which slows every page.
const jsCompile = process.env.SORTDEMO_TRACE_JS_COMPILE === '1';
const categories = ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'loading', 'blink.user_timing',
                    'navigation', 'toplevel', 'v8.execute', 'blink', 'cc', 'benchmark', 'v8.wasm',
                    ...(jsCompile ? ['disabled-by-default-v8.compile'] : [])];

// The page changed, one part at a time.
const withoutManifestAndIcon = html => keepPolicy(html.replace(/<link rel="(manifest|icon)"[^>]*>\n?/g, ''));
// Asks for the program's code with the document: preloads of its two files in the head.
function withHeadPreloads(html) {
  const build = html.match(/var build = '([0-9a-f]+)';/)[1];
  return html.replace('<style>', `<link rel="preload" href="sortdemo.js?build=${build}" as="script">\n` +
    `<link rel="preload" href="sortdemo.wasm?build=${build}" as="fetch" type="application/wasm" crossorigin>\n<style>`);
}
function withScriptInFile(html, files) {
  const [whole, code] = html.match(/<script>([\s\S]*?)<\/script>/);
  files['start.js'] = code;
  return html.replace(whole, '<script src="start.js"></script>').replace(/ 'sha256-[^']*'(?=[^;]* 'wasm-unsafe-eval')/, '');
}
const firstFrame = 'requestAnimationFrame(function () { setTimeout(start, 0); });';
function replaced(html, what, by, missing) {
  if (!html.includes(what))
    throw new Error(missing);
  return keepPolicy(html.replace(what, by));
}
// The program's code fetched once the first paint is reported, instead of
// once the first frame's work is done.
const withLoaderAfterPaint = html => replaced(html, firstFrame, 'new PerformanceObserver(function (list, observer) { ' +
  'if (list.getEntriesByName(\'first-contentful-paint\').length) { observer.disconnect(); start(); } ' +
  '}).observe({type: \'paint\', buffered: true});', 'the page no longer fetches its code after the first frame');
// The service worker registered at the load event.
const withWorkerAtLoad = html => replaced(html, 'var keptForOffline = false;',
  'var keptForOffline = false; window.addEventListener(\'load\', function () { keepForOffline(); });',
  'the page no longer registers its worker through keepForOffline');
// The window drawn without its shadow, which the rasterizer blurs.
function withoutShadow(html) {
  const shadow = /box-shadow: [^;}]*;? ?/;
  if (!shadow.test(html))
    throw new Error('the page draws no shadow');
  return keepPolicy(html.replace(shadow, ''));
}
// Without the tab's icon that the head names (the browser then asks for a
// favicon.ico at the load event instead): what naming it costs.
const withoutIcon = html => replaced(html, '<link rel="icon" href="icons/32.png" sizes="32x32">', '',
                                     'the page names no 32-pixel icon in its head');
const variants = {
  'ours': html => html,
  'no-icon': withoutIcon,
  'head-preloads': withHeadPreloads,
  'worker-at-load': withWorkerAtLoad,
  'no-manifest-icon': withoutManifestAndIcon,
  'script-file': withScriptInFile,
  'loader-after-paint': withLoaderAfterPaint,
  'no-shadow': withoutShadow,
  'bare-head': (html, files) => withScriptInFile(withoutManifestAndIcon(html), files),
};
const chosen = process.argv.slice(4).length ? process.argv.slice(4) : Object.keys(variants);
for (const name of chosen) {
  if (!variants[name]) {
    console.error(`no variant ${name}; there are ${Object.keys(variants).join(', ')}`);
    process.exit(2);
  }
}

// A folder like the page's whose index.html (and any file the variant adds)
// is changed; the other files are links to the built ones.
function variantFolder(name) {
  const folder = mkdtempSync(join(tmpdir(), `sortdemo-trace-${name}-`));
  for (const entry of readdirSync(pageFolder)) {
    if (entry !== 'index.html')
      symlinkSync(resolve(pageFolder, entry), join(folder, entry));
  }
  const files = {};
  files['index.html'] = variants[name](readFileSync(join(pageFolder, 'index.html'), 'utf8'), files);
  for (const [file, text] of Object.entries(files))
    writeFileSync(join(folder, file), text);
  return folder;
}

async function trace(browser, url, key) {
  const context = await browser.createBrowserContext();
  try {
    const tab = await context.newPage();
    const page = pageOf(key);
    await tab.evaluateOnNewDocument(recordStartUp, page.window, page.button, clickMark, boxOpenMark);
    await tab.tracing.start({categories});
    await tab.goto(url, {waitUntil: 'load'});
    await tab.waitForFunction(() => performance.getEntriesByName('first-contentful-paint').length > 0 &&
                                    window.__bench.boxOpen !== undefined, {timeout: 15000});
    const buffer = await tab.tracing.stop();
    // SORTDEMO_TRACE_DIR: the traces kept, for chromium's own viewer.
    if (process.env.SORTDEMO_TRACE_DIR)
      writeFileSync(join(process.env.SORTDEMO_TRACE_DIR, `${key}-${Date.now()}.json`), buffer);
    return analyse(JSON.parse(new TextDecoder().decode(buffer)).traceEvents, url, page);
  } finally {
    await context.close();
  }
}

function median(values) {
  const sorted = values.filter(v => v !== undefined).sort((a, b) => a - b);
  if (!sorted.length)
    return undefined;
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}
const mean = values => values.reduce((sum, v) => sum + (v ?? 0), 0) / values.length;
const loadAverage = () => readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');

// The variants are copies of our page: its window, button and code.
const pageOf = key => pages[key] || pages.ours;
const folders = Object.fromEntries(chosen.map(name => [name, variantFolder(name)]));
// The reference pages, the emscripten floor's too when
// SORTDEMO_EMSCRIPTEN_FLOOR names its build (web_bench.mjs says more).
const references = referenceFolder();
const servers = await serveReferences(references);
for (const name of chosen)
  servers[name] = await serveFolder(folders[name]);
const urls = Object.fromEntries(Object.entries(servers).map(([name, server]) => [name, server.url]));
const keys = [...chosen, ...Object.keys(references.pages)];
const loadBefore = loadAverage();
const chromium = await launchChromium({asUser: true});
const results = Object.fromEntries(keys.map(key => [key, []]));
try {
  for (const key of keys)
    await trace(chromium.browser, urls[key], key);
  // The pages take turns, each run in another order, so that the machine's
  // load falls on all alike.
  for (let run = 0; run < runs; ++run) {
    const order = keys.map((_, i) => keys[(i + run) % keys.length]);
    for (const key of order) {
      const result = await trace(chromium.browser, urls[key], key);
      if (result)
        results[key].push(result);
    }
  }
} finally {
  await chromium.close();
  for (const server of Object.values(servers))
    await server.close();
  for (const folder of Object.values(folders))
    rmSync(folder, {recursive: true, force: true});
  references.remove();
}

const f = value => (value === undefined ? '–' : value.toFixed(1));
console.log(`${chromiumVersion()}, headless. Chromium's trace from the navigation's start to the first contentful ` +
            `paint, ${keys.map(key => `${key} ${results[key].length}`).join(', ')} runs, each in a fresh context, ` +
            `the pages taking turns; load average ${loadBefore} at the start, ${loadAverage()} at the end. ` +
            'Each load clicks the page\'s button in the first frame after its window is in the document, and is ' +
            'traced on until the box is open (the second table).');
console.log('Each cell: mean / median (ms). The means of the parts add up to the mean span; the last column is ' +
            `${chosen[0]}'s mean less the bare page's.`);
console.log();
console.log(`| Part | ${keys.join(' | ')} | ${chosen[0]} − bare |`);
console.log(`|---|${keys.map(() => '---|').join('')}---|`);
const row = (name, pick, reference = 'bare') => {
  const cells = keys.map(key => `${f(mean(results[key].map(pick)))} / ${f(median(results[key].map(pick)))}`);
  const difference = mean(results[chosen[0]].map(pick)) - mean(results[reference].map(pick));
  console.log(`| ${name} | ${cells.join(' | ')} | ${f(difference)} |`);
};
// A table of marks, each page's median: `marksOf(result)` gives a load's.
const markTable = marksOf => {
  console.log(`| Mark (median ms from the navigation's start) | ${keys.join(' | ')} |`);
  console.log(`|---|${keys.map(() => '---|').join('')}`);
  const first = results[keys[0]][0];
  for (const mark of Object.keys(first ? marksOf(first) : {}))
    console.log(`| ${mark} | ${keys.map(key => f(median(results[key].map(result => marksOf(result)[mark])))).join(' | ')} |`);
};
const parts = [...new Set(keys.flatMap(key => results[key].flatMap(result => Object.keys(result.parts))))].sort();
for (const part of parts)
  row(part, result => result.parts[part] || 0);
row('**navigation start to first contentful paint**', result => result.total);
console.log();
markTable(result => result.marks);
console.log();
console.log(`| Request (median ms sent → finished) | ${keys.join(' | ')} |`);
console.log(`|---|${keys.map(() => '---|').join('')}`);
const paths = [...new Set(keys.flatMap(key => results[key].flatMap(result => Object.keys(result.requests))))];
for (const path of paths) {
  const cells = keys.map(key => {
    const seen = results[key].map(result => result.requests[path]).filter(Boolean);
    return seen.length ? `${f(median(seen.map(r => r.sent)))} → ${f(median(seen.map(r => r.finished)))}` : '';
  });
  console.log(`| ${path} | ${cells.join(' | ')} |`);
}

// From the first contentful paint to the box open.
const openedFirst = keys.filter(key => results[key].some(result => result.interactive.openedFirst))
  .map(key => `${key} ${results[key].filter(result => result.interactive.openedFirst).length} of ` +
              `${results[key].length}`);
console.log();
console.log('From the first contentful paint to the box open, the same runs: the main thread busy by the kind of its ' +
            'innermost event, or idle by what comes next. Each cell: mean / median (ms); the means of the parts add ' +
            `up to the mean span; the last column is ${chosen[0]}'s mean less the floor page's. ` +
            (openedFirst.length ? `A load whose box opened before its first paint was reported (${openedFirst.join(', ')} ` +
                                  'loads) counts as a span of 0 with no parts; its box open, from the navigation\'s ' +
                                  'start, is among the marks below. ' : '') +
            (jsCompile ? 'JavaScript\'s lazy compilation traced (disabled-by-default-v8.compile), which slows every page.'
                       : 'JavaScript\'s lazy compilation of a function is not traced by these categories: its time is ' +
                         'in "script and compiled code running" (SORTDEMO_TRACE_JS_COMPILE=1 traces it, slowing every ' +
                         'page).'));
console.log();
console.log(`| Part | ${keys.join(' | ')} | ${chosen[0]} − floor |`);
console.log(`|---|${keys.map(() => '---|').join('')}---|`);
// In the order of the kinds, then of the phases.
const partOrder = [...interactiveKinds.map(([, part]) => part), 'busy: other tasks', ...interactiveIdle];
const rank = part => (partOrder.includes(part) ? partOrder.indexOf(part) : partOrder.length);
const interactiveParts = [...new Set(keys.flatMap(key => results[key].flatMap(result =>
  Object.keys(result.interactive.parts))))].sort((a, b) => rank(a) - rank(b));
for (const part of interactiveParts)
  row(part, result => result.interactive.parts[part] || 0, 'floor');
row('**first contentful paint to box open**', result => result.interactive.total, 'floor');
console.log();
markTable(result => result.interactive.marks);
