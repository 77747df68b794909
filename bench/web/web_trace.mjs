// Where the time to first paint goes, from chromium's own trace: the web
// page and the bare page (bench/web/bare.html) loaded in turn, each in a fresh
// browser context, traced from the navigation's start to the first
// contentful paint. For each page, the median over the runs of every part of
// that span: the renderer's main thread busy by task kind, idle on it, and
// the marks on the way (response, parse, first frame). Prints markdown.
//   node web_trace.mjs <page folder> [runs]

import {dirname} from 'node:path';
import {fileURLToPath} from 'node:url';

import {launchChromium, serveFolder} from '../../tests/e2e/web/browser.mjs';

const pageFolder = process.argv[2];
const runs = Number(process.argv[3] || 9);
if (!pageFolder) {
  console.error('usage: node web_trace.mjs <page folder> [runs]');
  process.exit(2);
}
const here = dirname(fileURLToPath(import.meta.url));

const categories = ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'loading', 'blink.user_timing',
                    'navigation', 'toplevel', 'v8.execute'];

// The main thread's work, in the kinds that a page's start is made of.
function kindOf(name) {
  if (/ParseHTML|ParseAuthorStyleSheet/.test(name))
    return 'parse HTML and styles';
  if (/EvaluateScript|FunctionCall|v8\.|TimerFire|FireAnimationFrame|EventDispatch|RunMicrotasks/.test(name))
    return 'script';
  if (/UpdateLayoutTree|RecalculateStyles|Layout|PrePaint|Paint|Layerize|Commit|UpdateLayer|HitTest|IntersectionObserver/.test(name))
    return 'style, layout, paint';
  if (/Resource|Preload|Manifest|Fetch/.test(name))
    return 'requests (renderer side)';
  return 'other';
}

function analyse(events, url) {
  const navigation = events.find(e => e.name === 'navigationStart' && e.args?.data?.documentLoaderURL === url);
  const paint = events.find(e => e.name === 'firstContentfulPaint' && navigation && e.pid === navigation.pid);
  if (!navigation || !paint)
    return null;
  const {pid, tid} = navigation;
  const start = navigation.ts, end = paint.ts;
  const ms = us => us / 1000;
  // Top-level tasks on the renderer's main thread, clipped to the span.
  const tasks = events.filter(e => e.pid === pid && e.tid === tid && e.ph === 'X' && e.name === 'RunTask' &&
                                   e.ts < end && e.ts + (e.dur || 0) > start);
  const parts = {};
  let busy = 0;
  for (const task of tasks) {
    const from = Math.max(task.ts, start), to = Math.min(task.ts + task.dur, end);
    busy += to - from;
    // The task's time goes to the kind of its longest direct child.
    const children = events.filter(e => e.pid === pid && e.tid === tid && e.ph === 'X' && e !== task &&
                                        e.ts >= task.ts && e.ts + (e.dur || 0) <= task.ts + task.dur && e.dur > 0);
    let kind = 'other';
    let longest = 0;
    for (const child of children) {
      if (child.name === 'RunTask' || child.name === 'ThreadControllerImpl::RunTask')
        continue;
      const k = kindOf(child.name);
      if (k !== 'other' && child.dur > longest) {
        longest = child.dur;
        kind = k;
      }
    }
    parts[kind] = (parts[kind] || 0) + ms(to - from);
  }
  parts['main thread idle'] = ms(end - start - busy);
  const mark = name => {
    const e = events.find(x => x.name === name && x.pid === pid && x.ts >= start);
    return e ? ms(e.ts - start) : undefined;
  };
  const firstParse = events.find(e => e.pid === pid && e.tid === tid && e.name === 'ParseHTML' && e.ts >= start);
  return {
    total: ms(end - start),
    parts,
    marks: {
      'response (commit)': mark('commitNavigationEnd') ?? mark('CommitLoad'),
      'first parse': firstParse ? ms(firstParse.ts - start) : undefined,
      'DOM content loaded': mark('domContentLoadedEventEnd') ?? mark('MarkDOMContent'),
      'first frame committed': (() => {
        const commits = events.filter(e => e.pid === pid && e.tid === tid && e.name === 'Commit' && e.ts < end);
        return commits.length ? ms(commits[commits.length - 1].ts - start) : undefined;
      })(),
      'first contentful paint': ms(end - start),
    },
  };
}

async function trace(browser, url) {
  const context = await browser.createBrowserContext();
  try {
    const tab = await context.newPage();
    await tab.tracing.start({categories});
    await tab.goto(url, {waitUntil: 'load'});
    await tab.waitForFunction(() => performance.getEntriesByName('first-contentful-paint').length > 0, {timeout: 15000});
    const buffer = await tab.tracing.stop();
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

const servers = {ours: await serveFolder(pageFolder), bare: await serveFolder(here)};
const urls = {ours: servers.ours.url, bare: servers.bare.url + 'bare.html'};
const chromium = await launchChromium();
const results = {ours: [], bare: []};
try {
  for (const key of ['ours', 'bare'])
    await trace(chromium.browser, urls[key]);
  for (let run = 0; run < runs; ++run) {
    for (const key of run % 2 ? ['bare', 'ours'] : ['ours', 'bare']) {
      const result = await trace(chromium.browser, urls[key]);
      if (result)
        results[key].push(result);
    }
  }
} finally {
  await chromium.close();
  await servers.ours.close();
  await servers.bare.close();
}

const f = value => (value === undefined ? '–' : value.toFixed(1));
console.log(`Chromium's trace, navigation start to first contentful paint; medians (ms) of ${results.ours.length} and ` +
            `${results.bare.length} runs, each in a fresh context, the pages taking turns.`);
console.log();
console.log('| Part | Ours | Bare page | Ours − bare |');
console.log('|---|---|---|---|');
const parts = new Set([...results.ours, ...results.bare].flatMap(result => Object.keys(result.parts)));
const row = (name, pick) => {
  const ours = median(results.ours.map(pick)), bare = median(results.bare.map(pick));
  console.log(`| ${name} | ${f(ours)} | ${f(bare)} | ${ours !== undefined && bare !== undefined ? f(ours - bare) : '–'} |`);
};
for (const part of [...parts].sort())
  row(`main thread: ${part}`, result => result.parts[part] || 0);
row('**navigation start to first paint**', result => result.total);
console.log();
console.log('| Mark (from the navigation\'s start) | Ours | Bare page |');
console.log('|---|---|---|');
for (const mark of Object.keys(results.ours[0]?.marks || {})) {
  console.log(`| ${mark} | ${f(median(results.ours.map(result => result.marks[mark])))} | ` +
              `${f(median(results.bare.map(result => result.marks[mark])))} |`);
}
