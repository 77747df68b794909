// The page's content policy, in headless chromium: what a script injected
// into the page tries is refused (each with its `securitypolicyviolation`),
// and the program itself runs with none.
//   SORTDEMO_WEB_PAGE=build/web node --test policy.test.mjs

import assert from 'node:assert/strict';
import {after, before, describe, it} from 'node:test';

import {launchChromium, serveFolder} from './browser.mjs';

const pageFolder = process.env.SORTDEMO_WEB_PAGE;
if (!pageFolder)
  throw new Error('set SORTDEMO_WEB_PAGE');
const kTimeout = 10000;

let server, elsewhere, chromium;

before(async () => {
  server = await serveFolder(pageFolder);
  // Another origin (another port) with the same files.
  elsewhere = await serveFolder(pageFolder);
  chromium = await launchChromium();
});

after(async () => {
  await chromium?.close();
  await server?.close();
  await elsewhere?.close();
});

// The page with its program idle; its violations are collected in the page.
async function open(url = server.url, context = null) {
  const own = context || await chromium.browser.createBrowserContext();
  const page = await own.newPage();
  await page.evaluateOnNewDocument(() => {
    window.__violations = [];
    document.addEventListener('securitypolicyviolation', event => {
      window.__violations.push({directive: event.effectiveDirective, blocked: event.blockedURI});
    }, true);
  });
  await page.goto(url);
  await waitUntilIdle(page);
  return {page, close: () => (context ? page.close() : own.close())};
}

function waitUntilIdle(page) {
  return page.waitForFunction(() => document.getElementById('desktop')?.dataset.waitingFor === 'events',
                              {timeout: kTimeout});
}

const violations = page => page.evaluate(() => window.__violations);

async function sortArrayAndOk(page) {
  await page.click('.sortdemo-client button:nth-child(3)');
  await page.waitForSelector('dialog[open]', {timeout: kTimeout});
  assert.equal(await page.$eval('dialog[open] p', text => text.textContent), 'Array is sorted.');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => !document.querySelector('dialog'), {timeout: kTimeout});
  await waitUntilIdle(page);
}

describe('the content policy', () => {
  it('lets the program run whole with no violation: the window, Sort array and its box, Cancel', async () => {
    const {page, close} = await open();
    try {
      await sortArrayAndOk(page);
      await page.click('.sortdemo-client button:nth-child(2)');
      await page.waitForFunction(() => document.body.dataset.exitCode === '0', {timeout: kTimeout});
      assert.deepEqual(await violations(page), []);
    } finally {
      await close();
    }
  });

  // What an injected script might try, and the directive that refuses it.
  // `done`, where the page can see it, says whether the attempt got through.
  const attempts = [
    {name: 'an inline script', directive: 'script-src-elem',
     run: () => {
       const script = document.createElement('script');
       script.textContent = 'window.__ran = true;';
       document.body.append(script);
     },
     done: () => window.__ran === true},
    {name: 'an inline event handler', directive: 'script-src-attr',
     run: () => document.body.insertAdjacentHTML('beforeend', '<img src="icons/192.png" onload="window.__ran = true">'),
     done: () => window.__ran === true},
    {name: 'a script from another origin', directive: 'script-src-elem',
     run: url => {
       const script = document.createElement('script');
       script.onload = () => { window.__ran = true; };
       script.src = url + 'sw.js';
       document.body.append(script);
     },
     done: () => window.__ran === true},
    {name: 'a connection to another origin', directive: 'connect-src',
     run: url => fetch(url + 'manifest.webmanifest').then(() => { window.__ran = true; }, () => {}),
     done: () => window.__ran === true},
    {name: 'an image from another origin', directive: 'img-src',
     run: url => {
       const image = new Image();
       image.onload = () => { window.__ran = true; };
       image.src = url + 'icons/192.png';
     },
     done: () => window.__ran === true},
    {name: 'a frame', directive: 'frame-src',
     run: url => document.body.insertAdjacentHTML('beforeend', `<iframe src="${url}"></iframe>`)},
  ];
  for (const {name, directive, run, done} of attempts) {
    it(`refuses ${name} (${directive})`, async () => {
      const {page, close} = await open();
      try {
        await page.evaluate(run, elsewhere.url);
        await page.waitForFunction(() => window.__violations.length > 0, {timeout: kTimeout});
        // Give an attempt that got through the time to show it.
        await new Promise(resolve => setTimeout(resolve, 200));
        if (done)
          assert.equal(await page.evaluate(done), false, 'it got through');
        assert.deepEqual([...new Set((await violations(page)).map(violation => violation.directive))], [directive]);
        // The program is unharmed.
        await sortArrayAndOk(page);
      } finally {
        await close();
      }
    });
  }
});
