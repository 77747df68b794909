// The page's content policy, in headless chromium: what a script injected
// into the page tries is refused (each with its `securitypolicyviolation`),
// the program itself runs with none, and the service worker serves the page
// offline with the same policy in force.
//   SORTDEMO_WEB_PAGE=build/web/site node --test policy.test.mjs

import assert from 'node:assert/strict';
import {after, before, describe, it} from 'node:test';

import {launchChromium, serveSite} from './browser.mjs';
import {buttonChild} from './main_form.mjs';

const pageFolder = process.env.SORTDEMO_WEB_PAGE;
if (!pageFolder)
  throw new Error('set SORTDEMO_WEB_PAGE');
const kTimeout = 10000;

// Scripts of the page's own origin, served beside its files: code that the
// policy lets the page load, doing what the policy forbids. (Code run through
// DevTools, as page.evaluate's, is exempt from the policy's eval rule.)
const kProbes = {
  '/probe-eval.js': "try { eval('window.__ran = true'); } catch { /* refused */ }",
  '/probe-function.js': "try { new Function('window.__ran = true')(); } catch { /* refused */ }",
};

let server, elsewhere, chromium;

before(async () => {
  server = await serveSite(pageFolder, {scripts: kProbes});
  // Another origin (another port) with the same files.
  elsewhere = await serveSite(pageFolder);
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
  await page.click(`.sortdemo-client ${buttonChild('btnSoftArray')}`);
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
      await page.click(`.sortdemo-client ${buttonChild('btnCancel')}`);
      await page.waitForFunction(() => document.body.dataset.exitCode === '0', {timeout: kTimeout});
      assert.deepEqual(await violations(page), []);
    } finally {
      await close();
    }
  });

  // What an injected script might try, and the directive that refuses it.
  // `done`, where the page can see it, says whether the attempt got through.
  const loadProbe = name => {
    const script = document.createElement('script');
    script.src = name;
    document.body.append(script);
  };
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
    {name: 'eval in the page\'s own script', directive: 'script-src',
     run: loadProbe, argument: 'probe-eval.js', done: () => window.__ran === true},
    {name: 'new Function in the page\'s own script', directive: 'script-src',
     run: loadProbe, argument: 'probe-function.js', done: () => window.__ran === true},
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
    {name: 'an object', directive: 'object-src',
     run: url => document.body.insertAdjacentHTML('beforeend', `<object data="${url}icons/192.png"></object>`),
     done: () => document.querySelector('object').offsetWidth > 0},
    {name: 'a style attribute in markup', directive: 'style-src-attr',
     run: () => document.body.insertAdjacentHTML('beforeend', '<p id="styled" style="color: rgb(1, 2, 3)">x</p>'),
     done: () => getComputedStyle(document.getElementById('styled')).color === 'rgb(1, 2, 3)'},
    {name: 'a style sheet of its own', directive: 'style-src-elem',
     run: () => document.head.insertAdjacentHTML('beforeend', '<style>body { color: rgb(1, 2, 3); }</style>'),
     done: () => getComputedStyle(document.body).color === 'rgb(1, 2, 3)'},
  ];
  for (const {name, directive, run, argument, done} of attempts) {
    it(`refuses ${name} (${directive})`, async () => {
      const {page, close} = await open();
      try {
        await page.evaluate(run, argument ?? elsewhere.url);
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

  it('is served unchanged by the service worker offline, and refuses there as online', async () => {
    const own = await serveSite(pageFolder);
    const context = await chromium.browser.createBrowserContext();
    try {
      const policy = () => document.querySelector('meta[http-equiv="Content-Security-Policy"]')?.content;
      const online = await open(own.url, context);
      await online.page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: kTimeout});
      const onlinePolicy = await online.page.evaluate(policy);
      assert.match(onlinePolicy, /script-src 'self' 'sha256-/);
      await online.close();
      await own.close();

      const offline = await open(own.url, context);
      try {
        assert.equal(await offline.page.evaluate(() => navigator.serviceWorker.controller !== null), true,
                     'the page came from the worker');
        assert.equal(await offline.page.evaluate(policy), onlinePolicy);
        await sortArrayAndOk(offline.page);
        assert.deepEqual(await violations(offline.page), []);
        await offline.page.evaluate(() => document.head.insertAdjacentHTML('beforeend', '<style>body { color: rgb(1, 2, 3); }</style>'));
        await offline.page.waitForFunction(() => window.__violations.length > 0, {timeout: kTimeout});
        // Refused by each of the two policies the worker keeps: the page's
        // own and the server's header.
        assert.deepEqual((await violations(offline.page)).map(violation => violation.directive),
                         ['style-src-elem', 'style-src-elem']);
        assert.notEqual(await offline.page.evaluate(() => getComputedStyle(document.body).color), 'rgb(1, 2, 3)');
      } finally {
        await offline.close();
      }
    } finally {
      await context.close();
      await own.close();
    }
  });
});
