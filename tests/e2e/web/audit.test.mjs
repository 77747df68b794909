// The page under the browser's audits, served by nginx as it is deployed:
// the axe accessibility engine (every rule it runs by default, best
// practices too) finds no violation on a desktop or on a phone, before the
// program runs, with the program waiting, with its box open and after it has
// ended; and no visit leaves an error in the browser's console, a failed
// load (a 404) or a refused request among them.
//   SORTDEMO_WEB_PAGE=build/web/site node --test audit.test.mjs

import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {after, before, describe, it} from 'node:test';

import {launchChromium, reportPolicyViolations, serveSite} from './browser.mjs';
import {buttonChild} from './main_form.mjs';

const pageFolder = process.env.SORTDEMO_WEB_PAGE;
if (!pageFolder)
  throw new Error('set SORTDEMO_WEB_PAGE');
const kTimeout = 10000;
const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

let server, chromium;

before(async () => {
  server = await serveSite(pageFolder);
  chromium = await launchChromium();
});

after(async () => {
  await chromium?.close();
  await server?.close();
});

const screens = {
  desktop: {width: 1000, height: 800, deviceScaleFactor: 1},
  phone: {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true},
};

// The page on `screen`, everything its console and the network report
// collected; `hold`: its code held back until release().
async function open(screen, {hold = false} = {}) {
  const context = await chromium.browser.createBrowserContext();
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', error => errors.push(error.message));
  page.on('console', message => {
    if (message.type() === 'error' || message.type() === 'warn')
      errors.push(`console: ${message.text()}`);
  });
  page.on('response', response => {
    if (response.status() >= 400)
      errors.push(`${response.status()} for ${response.url()}`);
  });
  page.on('requestfailed', request => {
    if (!held.includes(request))
      errors.push(`failed: ${request.url()} (${request.failure()?.errorText})`);
  });
  await reportPolicyViolations(page);
  await page.setViewport(screens[screen]);
  const held = [];
  if (hold) {
    await page.setRequestInterception(true);
    page.on('request', request => {
      if (/\.wasm$/.test(new URL(request.url()).pathname))
        held.push(request);
      else
        request.continue();
    });
  }
  await page.goto(server.url, {waitUntil: 'load'});
  return {
    page,
    errors,
    async close() {
      await context.close();
    },
  };
}

function waitUntilWaitingFor(page, what) {
  return page.waitForFunction(
    expected => document.getElementById('desktop').dataset.waitingFor === expected, {timeout: kTimeout}, what);
}

// axe's violations on the page as it is now: one line for each, with the
// elements it found.
async function violations(page) {
  if (!await page.evaluate(() => 'axe' in window))
    await page.evaluate(axeSource);
  const found = await page.evaluate(async () => (await window.axe.run(document, {resultTypes: ['violations']})).violations
    .map(violation => `${violation.id} (${violation.impact}): ${violation.help}: ` +
                      violation.nodes.map(node => node.target.join(' ')).join(', ')));
  return found;
}

const states = [
  {name: 'before the program runs (its code held back)', hold: true,
   reach: page => page.waitForSelector('.sortdemo-window[data-predrawn]', {timeout: kTimeout})},
  {name: 'with the program waiting for the user',
   reach: page => waitUntilWaitingFor(page, 'events')},
  {name: 'with the box open',
   reach: async page => {
     await waitUntilWaitingFor(page, 'events');
     await page.click(`.sortdemo-client ${buttonChild('btnSoftArray')}`);
     await waitUntilWaitingFor(page, 'box');
     await page.waitForSelector('dialog[open]', {timeout: kTimeout});
   }},
  {name: 'after the program has ended (Cancel)',
   reach: async page => {
     await waitUntilWaitingFor(page, 'events');
     await page.click(`.sortdemo-client ${buttonChild('btnCancel')}`);
     await page.waitForFunction(() => document.body.dataset.exitCode === '0', {timeout: kTimeout});
   }},
];

for (const screen of Object.keys(screens)) {
  describe(`on a ${screen}`, () => {
    for (const {name, hold, reach} of states) {
      it(`has no accessibility violation and no error in the console ${name}`, async () => {
        const session = await open(screen, {hold});
        try {
          await reach(session.page);
          assert.deepEqual(await violations(session.page), []);
          // The tab's icon and the worker, which come once the program waits.
          if (!hold)
            await session.page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: kTimeout});
          assert.deepEqual(session.errors, []);
        } finally {
          await session.close();
        }
      });
    }
  });
}
