// Where the time to first paint goes, from chromium's own trace: the web
// page, copies of it with parts of its head changed, and the bare page
// (bench/web/bare.html), loaded in turn, each in a fresh browser context and
// traced from the navigation's start (blink.user_timing navigationStart) to
// the first contentful paint (loading firstContentfulPaint). Every
// millisecond of that span is given to one part: the renderer's main thread
// busy, by the kind of its innermost known trace event (the navigation's
// commit, HTML parse, style sheets, script, style, layout, paint, requests),
// or idle, by what it waits for at that point (the navigation's response, the
// rest of the document, the first frame's turn, the compositor presenting
// it). The parts' means add up to the mean span; medians are shown beside.
// Prints markdown.
//   node web_trace.mjs <page folder> [runs] [variant...]
// Variants (all by default): ours (as built), head-preloads (the program's
// two files preloaded from the head, as the page once did), worker-at-load
// (the service worker registered at the load event, as the page once did),
// icon-in-head (the tab's icon named in the head, asked for at the load
// event, as the page once did), no-manifest-icon (without the manifest and
// icon <link>s, the icon's named by the page too), script-file (the
// inline script moved to a file of the page's), loader-after-paint (the
// program's code fetched once the first paint is reported), no-shadow (the
// window without its shadow), bare-head (without the manifest and icon, the
// script in a file).

import {mkdtempSync, readdirSync, readFileSync, rmSync, symlinkSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';

import {chromiumVersion, keepPolicy, launchChromium, serveFolder} from '../../tests/e2e/web/browser.mjs';

const pageFolder = process.argv[2];
const runs = Number(process.argv[3] || 9);
if (!pageFolder) {
  console.error('usage: node web_trace.mjs <page folder> [runs] [variant...]');
  process.exit(2);
}
const here = dirname(fileURLToPath(import.meta.url));

const categories = ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'loading', 'blink.user_timing',
                    'navigation', 'toplevel', 'v8.execute', 'blink', 'cc', 'benchmark'];

// The page changed, one part at a time.
const withoutManifestAndIcon = html => keepPolicy(html.replace(/<link rel="(manifest|icon)"[^>]*>\n?/g, '')
  .replace('var iconShown = false;', 'var iconShown = true;'));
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
// The tab's icon named in the head, which the browser asks for at the load
// event, as the page once did, instead of by the page once the program waits.
const withIconInHead = html => replaced(
  replaced(html, '<link rel="manifest" href="manifest.webmanifest">',
           '<link rel="manifest" href="manifest.webmanifest">\n<link rel="icon" href="icons/192.png">',
           'the page names no manifest'),
  'var iconShown = false;', 'var iconShown = true;', 'the page no longer names its icon through showIcon');
const variants = {
  'ours': html => html,
  'icon-in-head': withIconInHead,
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

// The kind of the main thread's work that a trace event is; undefined for
// an event that only wraps others (its time goes to its caller's kind).
function kindOf(name) {
  if (/CommitNavigation|CreateWebView|CreateView|FrameLoader|DocumentLoader|Frame::|LocalFrame(?!View)|RenderFrameImpl|Document::Document|Document::Initialize|LayerTreeHost::Initialize|RequestNewLayerTreeFrameSink/.test(name))
    return 'busy: the navigation\'s commit, a new document and frame';
  if (/ParseStyleSheet|CSSParser|ParseAuthorStyleSheet/.test(name))
    return 'busy: style sheets parsed';
  if (/EvaluateScript|FunctionCall|v8\.|V8\.|TimerFire|FireAnimationFrame|RunMicrotasks|EventDispatch/.test(name))
    return 'busy: script';
  if (/ParseHTML|HTMLDocumentParser|BodyData|NavigationBodyLoader/.test(name))
    return 'busy: HTML parsed';
  if (/ResourceFetcher|PreloadHelper|ResourceLoader|ManifestManager|Resource::|ResourceRequestSender/.test(name))
    return 'busy: requests (the head\'s links, the code)';
  if (/UpdateLayoutTree|Blink\.Style|RecalculateStyles|updateActiveStyle/.test(name))
    return 'busy: style';
  if (/^Layout$|performLayout|Blink\.Layout|Blink\.ForcedStyleAndLayout/.test(name))
    return 'busy: layout (the fonts found)';
  if (/Paint|Layerize|^Commit$|UpdateLifecycle|BeginMainFrame|PrePaint|HitTest/.test(name))
    return 'busy: the frame painted and handed over';
  return undefined;
}

function analyse(events, url) {
  const navigation = events.find(e => e.name === 'navigationStart' && e.args?.data?.documentLoaderURL === url);
  const paint = navigation && events.find(e => e.name === 'firstContentfulPaint' && e.pid === navigation.pid &&
                                               e.ts > navigation.ts);
  if (!paint)
    return null;
  const {pid, tid} = navigation;
  const start = navigation.ts, end = paint.ts;
  const ms = us => us / 1000;
  const parts = {};
  const add = (part, from, to) => {
    from = Math.max(from, start);
    to = Math.min(to, end);
    if (to > from)
      parts[part] = (parts[part] || 0) + ms(to - from);
  };
  const main = events.filter(e => e.pid === pid && e.tid === tid && e.ph === 'X' && e.dur > 0)
                 .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  // Nest the main thread's events; each instant goes to its innermost kind.
  const tops = [];
  const stack = [];
  for (const event of main) {
    while (stack.length && stack[stack.length - 1].ts + stack[stack.length - 1].dur <= event.ts)
      stack.pop();
    event.children = [];
    (stack.length ? stack[stack.length - 1].children : tops).push(event);
    stack.push(event);
  }
  const attribute = (event, inherited) => {
    const kind = kindOf(event.name) || inherited;
    let at = event.ts;
    for (const child of event.children) {
      add(kind, at, child.ts);
      attribute(child, kind);
      at = Math.max(at, child.ts + child.dur);
    }
    add(kind, at, event.ts + event.dur);
  };
  for (const task of tops) {
    if (task.ts < end && task.ts + task.dur > start)
      attribute(task, 'busy: other tasks');
  }
  // The idle time between the tasks, by what comes next.
  const firstOf = (name, from = start) => events.find(e => e.pid === pid && e.tid === tid && e.name === name && e.ts >= from);
  const commit = firstOf('RenderFrameImpl::CommitNavigation')?.ts ?? start;
  const parses = main.filter(e => e.name === 'ParseHTML' && e.ts >= start && e.ts < end);
  const parsed = parses.length ? Math.max(...parses.map(e => e.ts + e.dur)) : commit;
  const frames = main.filter(e => e.name === 'ProxyMain::BeginMainFrame' && e.ts >= parsed && e.ts < end);
  const frameStart = frames.length ? frames[0].ts : parsed;
  const frameDone = frames.length ? frames[frames.length - 1].ts + frames[frames.length - 1].dur : frameStart;
  const phases = [
    [start, commit, 'idle: the navigation\'s request and response (browser, network)'],
    [commit, parsed, 'idle: while the document is parsed (its bytes, the parser\'s turns)'],
    [parsed, frameStart, 'idle: the first frame\'s turn'],
    [frameStart, frameDone, 'idle: between the frame\'s tasks'],
    [frameDone, end, 'idle: the frame rastered and presented (compositor, display)'],
  ];
  const busyIntervals = tops.map(t => [t.ts, t.ts + t.dur]);
  for (const [from, to, name] of phases) {
    let idle = Math.max(0, Math.min(to, end) - Math.max(from, start));
    for (const [a, b] of busyIntervals)
      idle -= Math.max(0, Math.min(b, to, end) - Math.max(a, from, start));
    if (idle > 0)
      parts[name] = (parts[name] || 0) + ms(idle);
  }
  // The page's requests: when each was sent and finished.
  const requests = {};
  for (const e of events.filter(e => e.pid === pid && e.name === 'ResourceSendRequest' && e.ts >= start)) {
    const path = new URL(e.args.data.url).pathname;
    if (requests[path])
      continue; // the worker's copies, after the load
    const finish = events.find(f => f.name === 'ResourceFinish' && f.args?.data?.requestId === e.args.data.requestId);
    requests[path] = {sent: ms(e.ts - start), finished: finish ? ms(finish.ts - start) : undefined};
  }
  const sum = Object.values(parts).reduce((a, b) => a + b, 0);
  if (Math.abs(sum - ms(end - start)) > 0.5)
    console.error(`${url}: the parts add up to ${sum.toFixed(1)} of ${ms(end - start).toFixed(1)} ms`);
  return {total: ms(end - start), parts, requests, marks: {
    'the renderer commits the navigation': ms(commit - start),
    'the document parsed': ms(parsed - start),
    'the first frame begins': ms(frameStart - start),
    'the first frame handed to the compositor': ms(frameDone - start),
    'first contentful paint': ms(end - start),
  }};
}

async function trace(browser, url) {
  const context = await browser.createBrowserContext();
  try {
    const tab = await context.newPage();
    await tab.tracing.start({categories});
    await tab.goto(url, {waitUntil: 'load'});
    await tab.waitForFunction(() => performance.getEntriesByName('first-contentful-paint').length > 0, {timeout: 15000});
    const buffer = await tab.tracing.stop();
    // SORTDEMO_TRACE_DIR: the traces kept, for chromium's own viewer.
    if (process.env.SORTDEMO_TRACE_DIR)
      writeFileSync(join(process.env.SORTDEMO_TRACE_DIR, `${new URL(url).port}-${Date.now()}.json`), buffer);
    return analyse(JSON.parse(new TextDecoder().decode(buffer)).traceEvents, url);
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

const folders = Object.fromEntries(chosen.map(name => [name, variantFolder(name)]));
const servers = {bare: await serveFolder(here)};
for (const name of chosen)
  servers[name] = await serveFolder(folders[name]);
const urls = Object.fromEntries(Object.entries(servers).map(([name, server]) => [name, server.url]));
urls.bare += 'bare.html';
const keys = [...chosen, 'bare'];
const loadBefore = loadAverage();
const chromium = await launchChromium();
const results = Object.fromEntries(keys.map(key => [key, []]));
try {
  for (const key of keys)
    await trace(chromium.browser, urls[key]);
  // The pages take turns, each run in another order, so that the machine's
  // load falls on all alike.
  for (let run = 0; run < runs; ++run) {
    const order = keys.map((_, i) => keys[(i + run) % keys.length]);
    for (const key of order) {
      const result = await trace(chromium.browser, urls[key]);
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
}

const f = value => (value === undefined ? '–' : value.toFixed(1));
console.log(`${chromiumVersion()}, headless. Chromium's trace from the navigation's start to the first contentful ` +
            `paint, ${keys.map(key => `${key} ${results[key].length}`).join(', ')} runs, each in a fresh context, ` +
            `the pages taking turns; load average ${loadBefore} at the start, ${loadAverage()} at the end.`);
console.log('Each cell: mean / median (ms). The means of the parts add up to the mean span; the last column is ' +
            `${chosen[0]}'s mean less the bare page's.`);
console.log();
console.log(`| Part | ${keys.join(' | ')} | ${chosen[0]} − bare |`);
console.log(`|---|${keys.map(() => '---|').join('')}---|`);
const row = (name, pick) => {
  const cells = keys.map(key => `${f(mean(results[key].map(pick)))} / ${f(median(results[key].map(pick)))}`);
  const difference = mean(results[chosen[0]].map(pick)) - mean(results.bare.map(pick));
  console.log(`| ${name} | ${cells.join(' | ')} | ${f(difference)} |`);
};
const parts = [...new Set(keys.flatMap(key => results[key].flatMap(result => Object.keys(result.parts))))].sort();
for (const part of parts)
  row(part, result => result.parts[part] || 0);
row('**navigation start to first contentful paint**', result => result.total);
console.log();
console.log(`| Mark (median ms from the navigation's start) | ${keys.join(' | ')} |`);
console.log(`|---|${keys.map(() => '---|').join('')}`);
for (const mark of Object.keys(results[keys[0]][0]?.marks || {}))
  console.log(`| ${mark} | ${keys.map(key => f(median(results[key].map(result => result.marks[mark])))).join(' | ')} |`);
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
