// Why two harnesses disagreed on the page's first paint against the bare
// page's: the first paint of ours and of the bare page, each load in a new
// browser context, with chromium launched as the tests launch it (their
// switches, a viewport set through the DevTools protocol), as a user's
// browser runs (no switch a user's lacks), and as a user's with each of the
// tests' switches added alone; read as the bench reads it (its recorder
// installed before the page's scripts, which clicks the button in the first
// frame) and as a harness of no scripts of its own reads it (the paint entry
// after the load event). Prints markdown; medians (minimum–maximum), ms.
//   node launch_switches.mjs <page folder> [runs] ["switch switch ..."]

import {launchChromium, serveFolder, testSwitches} from '../../tests/e2e/web/browser.mjs';
import {referenceFolder, serveReferences} from './floor.mjs';
import {clickMark, boxOpenMark, pages as knownPages, recordStartUp} from './start_up.mjs';

const pageFolder = process.argv[2];
const runs = Number(process.argv[3] || 15);
if (!pageFolder) {
  console.error('usage: node launch_switches.mjs <page folder> [runs]');
  process.exit(2);
}

// The switches to try alone, separated by spaces (all of the tests' by default; "" for none).
const only = process.argv[4] === undefined ? testSwitches : process.argv[4].split(' ').filter(Boolean);
const launches = [
  {name: 'as the tests launch it (the bench until now)', options: {}},
  {name: 'as a user\'s browser runs', options: {asUser: true}},
  {name: 'as a user\'s, the viewport set through the protocol as the tests set it', options: {asUser: true},
   viewport: true},
  ...only.map(name => ({name: `as a user's, with ${name.replace(/=.*/, '=…')}`,
                        options: {asUser: true, switches: [name]}})),
];

async function firstPaint(browser, url, page, recorder, viewport) {
  const context = await browser.createBrowserContext();
  try {
    const tab = await context.newPage();
    if (viewport)
      await tab.setViewport({width: 1000, height: 800, deviceScaleFactor: 1});
    if (recorder)
      await tab.evaluateOnNewDocument(recordStartUp, page.window, page.button, clickMark, boxOpenMark);
    await tab.goto(url, {waitUntil: 'load'});
    return await tab.evaluate(() => new Promise(resolve => {
      new PerformanceObserver(list => {
        const entry = list.getEntries().find(paint => paint.name === 'first-contentful-paint');
        if (entry)
          resolve(entry.startTime);
      }).observe({type: 'paint', buffered: true});
    }));
  } finally {
    await context.close();
  }
}

const median = values => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const mean = values => values.reduce((sum, value) => sum + value, 0) / values.length;
const summary = values => `${median(values).toFixed(1)} (${Math.min(...values).toFixed(1)}–` +
                          `${Math.max(...values).toFixed(1)}), mean ${mean(values).toFixed(1)}`;

const references = referenceFolder();
// Cross-origin isolated, SORTDEMO_FLOORED=1 not: chromium floors the paint
// entries of a page that is not to 4 ms, which medians keep.
const isolated = !process.env.SORTDEMO_FLOORED;
const ours = await serveFolder(pageFolder, {isolated});
const bare = (await serveReferences(references, {isolated})).bare;
const pages = {ours: {url: ours.url, page: knownPages.ours}, bare: {url: bare.url, page: knownPages.bare}};
console.log(`First paint (first-contentful-paint, ms from the navigation's start), ${runs} loads of each page for each ` +
            'launch and reading, the pages taking turns, each load in a new browser context; the pages ' +
            (isolated ? 'cross-origin isolated (paint times to 0.1 ms).' : 'not isolated (paint times floored to 4 ms).'));
console.log();
console.log('| Chromium launched | Read | Ours | Bare page | Ratio of medians | Ratio of means |');
console.log('|---|---|---|---|---|---|');
try {
  for (const {name, options, viewport} of launches) {
    const chromium = await launchChromium(options);
    try {
      for (const recorder of [true, false]) {
        const times = {ours: [], bare: []};
        for (const key of Object.keys(pages))
          await firstPaint(chromium.browser, pages[key].url, pages[key].page, recorder, viewport);
        for (let run = 0; run < runs; ++run) {
          for (const key of run % 2 ? ['bare', 'ours'] : ['ours', 'bare'])
            times[key].push(await firstPaint(chromium.browser, pages[key].url, pages[key].page, recorder, viewport));
        }
        console.log(`| ${name} | ${recorder ? 'the bench\'s recorder' : 'the paint entry alone'} | ` +
                    `${summary(times.ours)} | ${summary(times.bare)} | ${(median(times.ours) / median(times.bare)).toFixed(2)}x | ` +
                    `${(mean(times.ours) / mean(times.bare)).toFixed(2)}x |`);
      }
    } finally {
      await chromium.close();
    }
  }
} finally {
  await ours.close();
  await bare.close();
  references.remove();
}
