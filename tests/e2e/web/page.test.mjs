// The program's page in headless chromium, driven as a person would: the
// mouse, the keyboard, the resize grip, and what a screen reader gets (the
// accessibility tree). Each test loads the page afresh; the broken-form page
// is a second build of the program. Screenshots go to SORTDEMO_WEB_SCREENSHOTS.
//   SORTDEMO_WEB_PAGE=build/web/site SORTDEMO_WEB_BROKEN_PAGE=... node --test page.test.mjs

import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {mkdirSync, readFileSync} from 'node:fs';
import {join} from 'node:path';
import {after, before, describe, it} from 'node:test';

import {keepPolicy, launchChromium, reportPolicyViolations, serveFolder, serveSite} from './browser.mjs';
import {clientControls, controlChild, controlNamed, firstFocus, focusWalk, kindFact, mainForm, nextFocus, placedControls}
  from './main_form.mjs';

const pageFolder = process.env.SORTDEMO_WEB_PAGE;
const brokenPageFolder = process.env.SORTDEMO_WEB_BROKEN_PAGE;
const rebuiltPageFolder = process.env.SORTDEMO_WEB_REBUILT_PAGE;
const screenshots = process.env.SORTDEMO_WEB_SCREENSHOTS;
if (!pageFolder || !brokenPageFolder || !rebuiltPageFolder || !screenshots)
  throw new Error('set SORTDEMO_WEB_PAGE, SORTDEMO_WEB_BROKEN_PAGE, SORTDEMO_WEB_REBUILT_PAGE and SORTDEMO_WEB_SCREENSHOTS');

// The main form as every lane's tests expect it.
const kCaption = mainForm.form.caption;
const kClient = {width: mainForm.form.clientWidth, height: mainForm.form.clientHeight};
// The buttons as the form places them, in tab order, by their captions; all
// controls anchored top and right.
const kButtons = placedControls();
assert.ok(mainForm.controls.every(({anchors}) => anchors.join() === 'akTop,akRight'), 'the tests expect top-right anchors');
const kButton = Object.fromEntries(kButtons.map(button => [button.name, button]));
const captionOf = name => controlNamed(name).caption;
const kOk = captionOf('btnOk');
const kCancel = captionOf('btnCancel');
const kSortArray = captionOf('btnSoftArray');
// OK's distance to the right edge, which it keeps.
const kOkMargin = kClient.width - (kButton[kOk].left + kButton[kOk].width);
const kMessage = 'Array is sorted.';
const kTimeout = 10000;

let server, brokenServer, chromium;

before(async () => {
  mkdirSync(screenshots, {recursive: true});
  server = await serveSite(pageFolder);
  brokenServer = await serveSite(brokenPageFolder);
  chromium = await launchChromium();
});

after(async () => {
  await chromium?.close();
  await server?.close();
  await brokenServer?.close();
});

// A fresh page with the program's window up and its loop waiting for input.
// Errors on the page fail the test that made it. `options.hold`: the
// program's code is held back until session.release() (the page as it is
// before the program runs); `options.rewrite(html)`: the page is served
// changed so; `options.context`: a browser context to use instead of a new
// (incognito) one. `options.hold` may be a pattern of the paths to hold
// back instead of the program's two files.
async function open(url = server.url, options = {}) {
  const context = options.context || await chromium.browser.createBrowserContext();
  const page = await context.newPage();
  await reportPolicyViolations(page);
  const errors = [];
  page.on('pageerror', error => errors.push(error.message));
  // A failed load (a 404, say) is one of them: the browser's console shows it.
  page.on('console', message => {
    if (message.type() === 'error')
      errors.push(message.text());
  });
  let release = () => {};
  if (options.hold || options.rewrite) {
    const held = [];
    let holding = !!options.hold;
    release = () => {
      holding = false;
      held.splice(0).forEach(request => request.continue());
    };
    await page.setRequestInterception(true);
    page.on('request', async request => {
      const path = new URL(request.url()).pathname;
      if (options.rewrite && (path === '/' || path === '/index.html')) {
        const response = await fetch(request.url());
        request.respond({status: 200, contentType: 'text/html; charset=utf-8',
                         body: keepPolicy(options.rewrite(await response.text()))});
      } else if (holding && (options.hold instanceof RegExp ? options.hold : /\.(js|wasm)$/).test(path)) {
        held.push(request);
      } else {
        request.continue();
      }
    });
  }
  if (options.beforeLoad)
    await page.evaluateOnNewDocument(options.beforeLoad);
  await page.goto(url, {waitUntil: options.hold ? 'domcontentloaded' : 'load'});
  return {
    release,
    page,
    errors,
    async close() {
      if (options.context)
        await page.close();
      else
        await context.close();
      assert.deepEqual(errors, [], 'errors on the page');
    },
  };
}

async function openProgram() {
  const session = await open();
  await session.page.waitForSelector('.sortdemo-window:not([hidden])', {timeout: kTimeout});
  await waitUntilWaitingFor(session.page, 'events');
  return session;
}

// The page from a server of its own, visited once so that its service
// worker controls it: `body(page, server)`, then both are closed.
async function withControlledPage(body) {
  const ownServer = await serveSite(pageFolder);
  const session = await open(ownServer.url);
  try {
    await waitUntilWaitingFor(session.page, 'events');
    await session.page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: kTimeout});
    await body(session.page, ownServer);
  } finally {
    await session.close();
    await ownServer.close();
  }
}

// What the program's loop is suspended in: 'events' (idle, waiting for the
// user), 'box' (a handler blocked in a message box) or '' (running).
function waitingFor(page) {
  return page.$eval('#desktop', desktop => desktop.dataset.waitingFor || '');
}

async function waitUntilWaitingFor(page, what) {
  await page.waitForFunction(
    expected => document.getElementById('desktop').dataset.waitingFor === expected, {timeout: kTimeout}, what);
}

// The window as the page shows it: positions relative to the client area.
function windowState(page) {
  return page.evaluate(controls => {
    const windows = [...document.querySelectorAll('.sortdemo-window')];
    if (windows.length !== 1 || windows[0].hidden)
      return null;
    const client = windows[0].querySelector('.sortdemo-client').getBoundingClientRect();
    const buttons = [...windows[0].querySelectorAll(controls)].map(button => {
      const area = button.getBoundingClientRect();
      return {
        name: button.textContent,
        left: area.left - client.left,
        top: area.top - client.top,
        width: area.width,
        height: area.height,
      };
    });
    return {
      caption: windows[0].querySelector('.sortdemo-titlebar span').textContent,
      title: document.title,
      client: {left: client.left, top: client.top, width: client.width, height: client.height},
      buttons,
      focused: document.activeElement?.closest('.sortdemo-client') ? document.activeElement.textContent : null,
    };
  }, clientControls());
}

// Clicks where the form places the button, whatever the page did with it:
// a button drawn elsewhere misses the click.
async function clickButton(page, name) {
  const state = await windowState(page);
  const button = kButton[name];
  // Anchored to the right: it keeps its distance to the right edge.
  const left = state.client.width - (kClient.width - button.left);
  await page.mouse.click(state.client.left + left + button.width / 2, state.client.top + button.top + button.height / 2);
}

function openBox(page) {
  return page.evaluate(() => {
    const boxes = [...document.querySelectorAll('dialog[open]')];
    return boxes.map(box => ({
      title: box.querySelector('.sortdemo-titlebar').textContent,
      text: box.querySelector('p').textContent,
      buttons: [...box.querySelectorAll('button')].map(button => button.textContent),
      // The windows it leaves without input, by their captions.
      inert: [...document.querySelectorAll('.sortdemo-window')].filter(window => window.inert)
        .map(window => window.getAttribute('aria-label')),
      focused: box.contains(document.activeElement) ? document.activeElement.textContent : null,
    }));
  });
}

async function waitForBox(page) {
  await page.waitForSelector('dialog[open]', {timeout: kTimeout});
  const boxes = await openBox(page);
  assert.equal(boxes.length, 1, 'one box');
  return boxes[0];
}

async function waitForNoBox(page) {
  await page.waitForFunction(() => !document.querySelector('dialog'), {timeout: kTimeout});
}

async function waitForExit(page) {
  await page.waitForFunction(() => document.body.dataset.exitCode !== undefined, {timeout: kTimeout});
  return page.evaluate(() => ({
    code: Number(document.body.dataset.exitCode),
    status: document.getElementById('status').textContent,
    windows: document.querySelectorAll('.sortdemo-window').length,
    boxes: document.querySelectorAll('dialog').length,
    title: document.title,
  }));
}

// The accessibility tree's nodes, flattened, as a screen reader gets them.
async function accessibleNodes(page) {
  const nodes = [];
  const walk = node => {
    if (!node)
      return;
    nodes.push(node);
    (node.children || []).forEach(walk);
  };
  walk(await page.accessibility.snapshot());
  return nodes;
}

// The roles the window's controls have in the tree, by their kinds; the
// window's close button and the box's OK are buttons whatever the form holds.
const kControlRoles = new Set(['button', ...mainForm.controls.map(control => kindFact(control, 'web', 'role'))]);

// The names of the nodes that are controls, the window's or the box's.
async function accessibleControls(page) {
  return (await accessibleNodes(page)).filter(node => kControlRoles.has(node.role)).map(node => node.name);
}

// A picture of one element with a margin of the page around it.
async function shoot(page, selector, name) {
  const area = await page.$eval(selector, element => {
    const {left, top, width, height} = element.getBoundingClientRect();
    return {left, top, width, height};
  });
  const margin = 12;
  const x = Math.max(0, area.left - margin), y = Math.max(0, area.top - margin);
  await page.screenshot({
    path: join(screenshots, name),
    clip: {x, y, width: area.left + area.width + margin - x, height: area.top + area.height + margin - y},
  });
}

// The tab's icon as the page names it: the size of the picture it loads,
// null while the page names none.
function tabIcon(page) {
  return page.evaluate(() => {
    const links = document.querySelectorAll('link[rel="icon"]');
    if (links.length === 0)
      return null;
    return new Promise((resolve, reject) => {
      const image = new Image();
      image.onload = () => resolve({count: links.length, size: `${image.naturalWidth}x${image.naturalHeight}`});
      image.onerror = () => reject(new Error(`the icon ${links[0].href} does not load`));
      image.src = links[0].href;
    });
  });
}

// Lets anything the page queued run its course: two animation frames.
function settle(page) {
  return page.evaluate(() => new Promise(resolve => requestAnimationFrame(() => requestAnimationFrame(resolve))));
}

describe('the window', () => {
  it(`has its caption, a ${kClient.width} x ${kClient.height} client area, the buttons at their bounds in tab order, and OK focused`,
     async () => {
       const session = await openProgram();
       try {
         const state = await windowState(session.page);
         assert.equal(state.caption, kCaption);
         assert.equal(state.title, kCaption, 'the page is titled with the caption');
         assert.equal(state.client.width, kClient.width);
         assert.equal(state.client.height, kClient.height);
         // Document order is the order Tab follows.
         assert.deepEqual(state.buttons, kButtons);
         assert.equal(state.focused, kOk);
         // clBtnFace and clWindowText are the browser's colours of those roles.
         const look = await session.page.$eval('.sortdemo-client', client => {
           const probe = document.createElement('div');
           probe.style.cssText = 'background-color: ButtonFace; color: WindowText';
           document.body.appendChild(probe);
           const system = getComputedStyle(probe);
           const style = getComputedStyle(client);
           const result = {
             font: style.fontFamily,
             size: style.fontSize,
             background: style.backgroundColor === system.backgroundColor,
             text: style.color === system.color,
           };
           probe.remove();
           return result;
         });
         assert.ok([mainForm.form.font.name, `"${mainForm.form.font.name}"`].map(name => `${name}, sans-serif`).includes(look.font),
                   look.font);
         assert.equal(look.size, `${-mainForm.form.font.height}px`);
         assert.ok(look.background, 'the form is in the button face colour');
         assert.ok(look.text, 'its text is in the window text colour');
         await session.page.screenshot({path: join(screenshots, 'page-window.png')});
         await shoot(session.page, '.sortdemo-window', 'web-window.png');
         // A click on the window's face leaves the focus where it was.
         await session.page.mouse.click(state.client.left + 200, state.client.top + 300);
         assert.equal((await windowState(session.page)).focused, kOk);
       } finally {
         await session.close();
       }
     });

  it('reaches the accessibility tree: its controls by role and caption, OK focused', async () => {
    const session = await openProgram();
    try {
      const nodes = await accessibleNodes(session.page);
      const controls = nodes.filter(node => kControlRoles.has(node.role));
      assert.deepEqual(controls.map(node => [node.role, node.name]),
                       [['button', 'Close'],
                        ...mainForm.controls.map(control => [kindFact(control, 'web', 'role'), control.caption])]);
      assert.equal(controls.find(node => node.focused)?.name, kOk);
      assert.ok(nodes.some(node => node.name === kCaption && node.role !== 'RootWebArea'),
                'the window is named by its caption');
    } finally {
      await session.close();
    }
  });

  // One walk from the start, each key with the control that has the focus
  // after it: round the ring of the controls that take it, in tab order,
  // not off to the page, and round backwards.
  const tabWalk = [true, false].flatMap(forward => {
    const steps = [];
    let at = firstFocus();
    do {
      at = nextFocus(at, forward);
      steps.push({key: forward ? 'Tab' : 'Shift+Tab', focused: at.caption});
    } while (at !== firstFocus());
    return steps;
  });
  it('moves the focus round the controls with Tab and Shift+Tab', async () => {
    const session = await openProgram();
    try {
      assert.equal((await windowState(session.page)).focused, kOk, 'at the start');
      for (const [step, {key, focused}] of tabWalk.entries()) {
        await pressKeys(session.page, [key]);
        assert.equal((await windowState(session.page)).focused, focused, `step ${step + 1}: ${key}`);
      }
    } finally {
      await session.close();
    }
  });

  // Elements that the browser itself would not stop at by Tab, put on the
  // window after its last control: the ring goes round the controls as
  // before, past them. A mouse-down on one that takes no focus at all is
  // one on the window's face, which keeps the focus where it was; one out
  // of the tab order takes the focus, and Tab goes on from there round the
  // ring.
  const kExtra = 'Extra';
  const notInTheRing = [
    {name: 'a hidden button', markup: `<button class="sortdemo-control" type="button" hidden>${kExtra}</button>`,
     clicked: kOk},
    {name: 'a disabled button', markup: `<button class="sortdemo-control" type="button" disabled>${kExtra}</button>`,
     clicked: kOk},
    {name: 'a button out of the tab order', clicked: kExtra,
     markup: `<button class="sortdemo-control" type="button" tabindex="-1">${kExtra}</button>`},
    {name: 'an element that takes no focus', markup: `<span class="sortdemo-control">${kExtra}</span>`, clicked: kOk},
  ];
  for (const {name, markup, clicked} of notInTheRing) {
    it(`leaves ${name} out of the Tab ring, and a click on it ${clicked === kOk ? 'keeps' : 'moves'} the focus`,
       async () => {
         const session = await openProgram();
         const {page} = session;
         try {
           // Placed through the DOM: the page's content policy refuses style attributes.
           const spot = {left: 100, top: 400, width: 80, height: 24};
           await page.evaluate((markup, spot) => {
             const client = document.querySelector('.sortdemo-client');
             client.insertAdjacentHTML('beforeend', markup);
             Object.assign(client.lastElementChild.style, {left: `${spot.left}px`, top: `${spot.top}px`,
                                                           width: `${spot.width}px`, height: `${spot.height}px`});
           }, markup, spot);
           for (const [step, {key, focused}] of tabWalk.entries()) {
             await pressKeys(page, [key]);
             assert.equal((await windowState(page)).focused, focused, `step ${step + 1}: ${key}`);
           }
           const {client} = await windowState(page);
           await page.mouse.click(client.left + spot.left + spot.width / 2, client.top + spot.top + spot.height / 2);
           assert.equal((await windowState(page)).focused, clicked, 'after the click');
           await pressKeys(page, ['Tab']);
           // Out of the tab order, the clicked element is after the last control.
           const after = clicked === kOk ? nextFocus(firstFocus(), true) : firstFocus();
           assert.equal((await windowState(page)).focused, after.caption, 'Tab after the click');
         } finally {
           await session.close();
         }
       });
  }
});

// Presses each step's key once the window's button `on` has the focus: a
// key meant for one button must not reach another unseen.
async function pressOn(page, steps) {
  for (const [n, {key, on}] of steps.entries()) {
    assert.equal((await windowState(page))?.focused, on, `before key ${n + 1}, ${key}, the focus is on ${on}`);
    await pressKeys(page, [key]);
  }
}

// The steps that take the focus from where the window opens with it to the
// control `name` by Tab (`forward`) or Shift+Tab, in the tab order of the
// controls that take it, then `key` on that control, for pressOn.
function walkThenPress(name, forward, key) {
  const walk = focusWalk(firstFocus(), controlNamed(name), forward);
  return [...walk.slice(0, -1).map(control => ({key: forward ? 'Tab' : 'Shift+Tab', on: control.caption})),
          {key, on: walk.at(-1).caption}];
}

// The keys of pressOn's steps, as a test's name gives them.
const keyNames = steps => steps.map(({key}) => key).join(', ');

async function pressKeys(page, keys) {
  for (const key of keys) {
    if (key.startsWith('Shift+')) {
      await page.keyboard.down('Shift');
      await page.keyboard.press(key.slice(6));
      await page.keyboard.up('Shift');
    } else {
      await page.keyboard.press(key);
    }
  }
}

describe('Sort array', () => {
  // Each way in is paired with a way out; together they cover both lists.
  const cases = [
    {opening: 'a click', keys: null, dismissal: 'Enter'},
    {keys: walkThenPress('btnSoftArray', true, 'Space'), dismissal: 'Escape'},
    {keys: walkThenPress('btnSoftArray', true, 'Enter'), dismissal: 'a click on OK'},
    {keys: walkThenPress('btnSoftArray', false, 'Space'), dismissal: 'Space'},
  ].map(test => ({...test, opening: test.opening ?? keyNames(test.keys)}));
  for (const {opening, keys, dismissal} of cases) {
    it(`shows the box with an empty title, blocking the handler: opened by ${opening}, dismissed by ${dismissal}`,
       async () => {
         const session = await openProgram();
         const {page} = session;
         try {
           if (keys)
             await pressOn(page, keys);
           else
             await clickButton(page, kSortArray);
           const box = await waitForBox(page);
           assert.deepEqual(box, {title: '', text: kMessage, buttons: ['OK'], inert: [kCaption], focused: 'OK'});
           // The click's handler is still running, suspended in the box.
           assert.equal(await waitingFor(page), 'box');
           if (dismissal === 'a click on OK')
             await page.click('dialog[open] button');
           else
             await page.keyboard.press(dismissal);
           await waitForNoBox(page);
           await waitUntilWaitingFor(page, 'events');
           const state = await windowState(page);
           assert.ok(state, 'the window stays');
           assert.equal(state.focused, kSortArray, 'the focus goes back to the button pressed');
         } finally {
           await session.close();
         }
       });
  }

  it('reaches the accessibility tree as a modal alert dialog named by its window\'s caption (its title is empty), its text as description',
     async () => {
    const session = await openProgram();
    try {
      await clickButton(session.page, kSortArray);
      await waitForBox(session.page);
      const nodes = await accessibleNodes(session.page);
      const dialog = nodes.find(node => node.role === 'alertdialog');
      assert.ok(dialog, 'an alert dialog');
      assert.equal(dialog.name, kCaption);
      assert.equal(dialog.description, kMessage);
      assert.equal(dialog.modal, true);
      // The window's buttons have left the tree: only the box's remains.
      assert.deepEqual(await accessibleControls(session.page), ['OK']);
      await session.page.screenshot({path: join(screenshots, 'page-box.png')});
      await shoot(session.page, 'dialog[open]', 'web-box.png');
    } finally {
      await session.close();
    }
  });

  it('leaves the window without input while the box is open: mouse, keyboard, scripted clicks', async () => {
    const session = await openProgram();
    const {page} = session;
    try {
      await clickButton(page, kSortArray);
      await waitForBox(page);
      // The mouse on each of the window's buttons and its close button.
      for (const {name} of kButtons)
        await clickButton(page, name);
      const close = await page.$eval('.sortdemo-close', button => {
        const area = button.getBoundingClientRect();
        return {x: area.left + area.width / 2, y: area.top + area.height / 2};
      });
      await page.mouse.click(close.x, close.y);
      // The keyboard cannot leave the box for the window.
      await pressKeys(page, ['Tab', 'Shift+Tab', 'Tab']);
      assert.equal(await page.evaluate(() => !!document.activeElement.closest('.sortdemo-window')), false);
      // What an assistive technology's default action does: a click event.
      await page.$$eval(`.sortdemo-window button, ${clientControls()}`,
                        controls => controls.forEach(control => control.click()));
      await settle(page);
      assert.equal((await openBox(page)).length, 1, 'still the one box');
      assert.equal(await waitingFor(page), 'box');
      // Dismissed, nothing of the above reaches the program afterwards.
      await page.click('dialog[open] button');
      await waitForNoBox(page);
      await waitUntilWaitingFor(page, 'events');
      await settle(page);
      assert.deepEqual(await openBox(page), []);
      assert.ok(await windowState(page), 'the window is still there');
      assert.equal(await page.evaluate(() => document.body.dataset.exitCode), undefined, 'the program runs on');
    } finally {
      await session.close();
    }
  });

  it('shows the box at every press, the program running on between them', async () => {
    const session = await openProgram();
    const {page} = session;
    try {
      for (let press = 1; press <= 5; ++press) {
        if (press % 2)
          await clickButton(page, kSortArray);
        else
          await pressOn(page, [{key: 'Enter', on: kSortArray}]); // Sort array keeps the focus after its box
        const box = await waitForBox(page);
        assert.equal(box.text, kMessage, `press ${press}`);
        await page.keyboard.press('Enter');
        await waitForNoBox(page);
        await waitUntilWaitingFor(page, 'events');
      }
      // Resumed at every box through main(), which the loader tracks; its
      // trampolines for C++ exceptions reached the code directly
      // (direct_table_calls.js). A dynCall_ stub still in place was not called.
      const exports = await page.evaluate(() => Object.keys(Module).filter(name => /^(dynCall_|_main$)/.test(name))
        .filter(name => !/Module\["asm"\]/.test(String(Module[name])))
        .map(name => ({name, direct: /\[native code\]/.test(String(Module[name]))})));
      assert.ok(exports.some(({name}) => name.startsWith('dynCall_')), 'the trampolines called the code');
      assert.deepEqual(exports.filter(({name, direct}) => direct !== name.startsWith('dynCall_')), [],
                       'only main() goes through the loader\'s wrapper');
    } finally {
      await session.close();
    }
  });
  // A developer who stops at every exception, caught or not, is not
  // stopped by the program going about its work (suspended_main.js: not when
  // main() returns to wait for the user).
  it('throws no exception on its way from the start through a box and back to waiting', async () => {
    const context = await chromium.browser.createBrowserContext();
    try {
      const page = await context.newPage();
      const devtools = await page.createCDPSession();
      const thrown = [], scripts = new Map();
      devtools.on('Debugger.scriptParsed', script => scripts.set(script.scriptId, script.url));
      devtools.on('Debugger.paused', event => {
        const [frame] = event.callFrames;
        // The page's own scripts: not those the test's tools run in it.
        if (event.reason === 'exception' && scripts.get(frame.location.scriptId)?.startsWith(server.url))
          thrown.push(`${event.data?.description ?? 'a value'} in ${frame.functionName || 'a script'}`);
        devtools.send('Debugger.resume').catch(() => {});
      });
      await devtools.send('Debugger.enable');
      await devtools.send('Debugger.setPauseOnExceptions', {state: 'all'});
      await page.goto(server.url);
      await waitUntilWaitingFor(page, 'events');
      await clickButton(page, kSortArray);
      assert.equal((await waitForBox(page)).text, kMessage);
      await page.keyboard.press('Enter');
      await waitForNoBox(page);
      await waitUntilWaitingFor(page, 'events');
      assert.deepEqual(thrown, []);
    } finally {
      await context.close();
    }
  });

  // Chromium honours the request only on a script's first line; otherwise
  // the first press waits for the page's functions on its path to compile.
  it('ships a loader whose first line asks the browser to compile all of it as it arrives', () => {
    const [firstLine] = readFileSync(join(pageFolder, 'sortdemo.js'), 'utf8').split('\n', 1);
    assert.equal(firstLine, '//# allFunctionsCalledOnLoad');
  });
});

// A field of a control's state that a peer sets by name goes through the
// page's table of fields (SortDemoPage.fields), for the program's element
// and for the drawn window's markup alike. The program's own controls have
// none yet, so the page's side runs here on its own, in a blank page, with a
// field of the test's: a number shown as an attribute, none for 0.
describe('a control\'s field set by name', () => {
  const library = readFileSync(new URL('../../../ui/backend/web/web_page.js', import.meta.url), 'utf8');
  const cases = [{value: 7, attribute: '7'}, {value: 0, attribute: null}, {value: 1, attribute: '1'}];

  it('shows on the element as the drawn markup has it, each value in turn; an unknown field is an error', async () => {
    const context = await chromium.browser.createBrowserContext();
    try {
      const page = await context.newPage();
      await page.setContent('<main id="desktop"></main>');
      const seen = await page.evaluate((library, cases) => {
        const functions = {};
        Object.assign(window, {
          LibraryManager: {library: functions},
          mergeInto: (into, more) => Object.assign(into, more),
          // Texts go in as they are, not as bytes in the program's memory.
          UTF8ToString: text => text,
          Module: {},
        });
        (0, eval)(library);
        window.SortDemoPage = functions.$SortDemoPage;
        SortDemoPage.fields.mark = value => ({'data-mark': value ? String(value) : null});
        functions.sortdemo_page_open();
        const control = functions.sortdemo_control_create(functions.sortdemo_form_create(), 'button');
        const {element, state} = SortDemoPage.elements[control];
        const drawn = document.createElement('div');
        const seen = cases.map(({value}) => {
          functions.sortdemo_control_set(control, 'mark', value);
          drawn.innerHTML = SortDemoPage.controlMarkup(state, true, false);
          return {element: element.getAttribute('data-mark'), drawn: drawn.firstChild.getAttribute('data-mark')};
        });
        let unknown = null;
        try {
          functions.sortdemo_control_set(control, 'no such field', 1);
        } catch (error) {
          unknown = error.message;
        }
        return {seen, unknown};
      }, library, cases);
      assert.deepEqual(seen.seen, cases.map(({attribute}) => ({element: attribute, drawn: attribute})));
      assert.ok(seen.unknown, 'setting a field the page does not know throws');
    } finally {
      await context.close();
    }
  });
});

describe('resizing', () => {
  // The user drags the resize grip, the client area's bottom right corner.
  const drags = [
    {name: 'larger', dx: 200, dy: 100},
    {name: 'smaller', dx: -300, dy: -250},
  ];
  for (const {name, dx, dy} of drags) {
    it(`keeps the buttons at their distance to the right edge: ${name}`, async () => {
      const session = await openProgram();
      const {page} = session;
      try {
        const before = await windowState(page);
        const cornerX = before.client.left + before.client.width - 3;
        const cornerY = before.client.top + before.client.height - 3;
        await page.mouse.move(cornerX, cornerY);
        await page.mouse.down();
        await page.mouse.move(cornerX + dx, cornerY + dy, {steps: 8});
        await page.mouse.up();
        await page.waitForFunction(
          (width, height, margin, ok) => {
            const client = document.querySelector('.sortdemo-client').getBoundingClientRect();
            return client.width === width && client.height === height &&
                   document.querySelector(ok).getBoundingClientRect().right === client.right - margin;
          },
          {timeout: kTimeout}, kClient.width + dx, kClient.height + dy, kOkMargin,
          `.sortdemo-client ${controlChild('btnOk')}`);
        const after = await windowState(page);
        assert.equal(after.client.width, kClient.width + dx);
        assert.equal(after.client.height, kClient.height + dy);
        assert.deepEqual(after.buttons, kButtons.map(button => ({...button, left: button.left + dx})));
        if (dx > 0) {
          await page.screenshot({path: join(screenshots, `page-resized-${name}.png`)});
          // Still the buttons at their places: a click on Sort array's new place.
          await clickButton(page, kSortArray);
          await waitForBox(page);
          await page.keyboard.press('Escape');
          await waitForNoBox(page);
        }
      } finally {
        await session.close();
      }
    });
  }
});

describe('ending', () => {
  const endings = [
    {name: 'OK', act: page => clickButton(page, kOk)},
    {name: 'Cancel', act: page => clickButton(page, kCancel)},
    {name: 'the title bar\'s close button', act: page => page.click('.sortdemo-close')},
    {name: 'Enter on the focused OK', act: page => pressOn(page, [{key: 'Enter', on: kOk}])},
    {name: 'Tab to Cancel and Space', act: page => pressOn(page, walkThenPress('btnCancel', true, 'Space'))},
  ];
  for (const {name, act} of endings) {
    it(`ends the program with exit code 0 by ${name}`, async () => {
      const session = await openProgram();
      try {
        await act(session.page);
        const end = await waitForExit(session.page);
        assert.deepEqual(end, {
          code: 0,
          status: 'The program has ended (exit code 0).',
          windows: 0,
          boxes: 0,
          title: 'SortDemo',
        });
      } finally {
        await session.close();
      }
    });
  }

  it('says that the program stopped when its code does not compile, and keeps the drawn window', async () => {
    const context = await chromium.browser.createBrowserContext();
    try {
      const page = await context.newPage();
      await page.setRequestInterception(true);
      page.on('request', request => {
        if (new URL(request.url()).pathname.endsWith('.wasm'))
          request.respond({status: 200, contentType: 'application/wasm', body: Buffer.from('not a module')});
        else
          request.continue();
      });
      await page.goto(server.url, {waitUntil: 'load'});
      await page.waitForFunction(() => document.body.dataset.aborted !== undefined, {timeout: kTimeout});
      assert.match(await page.$eval('#status', status => status.hidden ? '' : status.textContent),
                   /^The program stopped: CompileError/);
      assert.equal(await page.$$eval('.sortdemo-window[data-predrawn]', windows => windows.length), 1);
    } finally {
      await context.close();
    }
  });

  it('shows the error of a broken form description, opens no window, and exits with 1', async () => {
    const session = await open(brokenServer.url);
    const {page} = session;
    try {
      const box = await waitForBox(page);
      assert.equal(box.title, 'SortDemo');
      assert.match(box.text, /^Form description, line \d+: .*clPuce/);
      assert.deepEqual(box.buttons, ['OK']);
      assert.equal(await page.$('.sortdemo-window:not([hidden])'), null, 'no window');
      const dialog = (await accessibleNodes(page)).find(node => node.role === 'alertdialog');
      assert.equal(dialog?.name, 'SortDemo');
      assert.equal(dialog?.description, box.text);
      // Modal to the whole page, which has no window to leave input to.
      assert.equal(dialog?.modal, true);
      await page.screenshot({path: join(screenshots, 'page-broken-form.png')});
      await page.keyboard.press('Enter');
      const end = await waitForExit(page);
      assert.equal(end.code, 1);
      assert.equal(end.status, 'The program has ended (exit code 1).');
      assert.equal(end.boxes, 0);
    } finally {
      await session.close();
    }
  });

  it('without a page (node), says why on standard error and exits with 1', () => {
    // node's own fetch would take the program's file name for a URL.
    const result = spawnSync(process.execPath, ['--no-experimental-fetch', join(pageFolder, 'sortdemo.js')],
                             {encoding: 'utf8', timeout: kTimeout});
    assert.equal(result.status, 1, result.stderr);
    assert.equal(result.stderr, 'SortDemo: no web page to show the window in: the program runs in a browser\n');
  });
});

// The window and its elements as a tree of tags, attributes and texts, the
// page's own id of the window left out.
function windowTree(page) {
  return page.$eval('.sortdemo-window', root => {
    // Styles by their declarations, whatever order they were written in.
    const value = (element, attribute) => attribute.name !== 'style' ? attribute.value :
      [...element.style].map(name => `${name}: ${element.style.getPropertyValue(name)}`).sort().join('; ');
    const describe = element => ({
      tag: element.tagName,
      attributes: [...element.attributes].filter(a => a.name !== 'data-window-id')
                    .map(a => `${a.name}=${value(element, a)}`).sort(),
      text: element.children.length ? undefined : element.textContent,
      children: [...element.children].map(describe),
    });
    return describe(root);
  });
}

// What the user sees of the window: its state, its client area's look.
async function windowLook(page) {
  const look = await page.$eval('.sortdemo-client', client => {
    const style = getComputedStyle(client);
    return {font: style.font, color: style.color, background: style.backgroundColor,
            shadow: getComputedStyle(client.closest('.sortdemo-window')).boxShadow};
  });
  return {...await windowState(page), look};
}

const buildOf = folder => /var build = '([0-9a-f]+)'/.exec(readFileSync(join(folder, 'index.html'), 'utf8'))[1];

describe('before the program runs', () => {
  it('keeps a click made on the window while the rest of the page is still on its way', async () => {
    let release;
    const rest = new Promise(resolve => { release = resolve; });
    const slow = await serveFolder(pageFolder, {pause: {after: '</main>', until: rest}});
    const context = await chromium.browser.createBrowserContext();
    try {
      const page = await context.newPage();
      const loaded = page.goto(slow.url, {waitUntil: 'load'});
      // Puppeteer's own queries wait for the load; DevTools' do not. The
      // program's code does not wait for the rest of the page: it may take
      // the window over between two looks, so either window will do.
      const devtools = await page.createCDPSession();
      const sortArray = async () => (await devtools.send('Runtime.evaluate', {returnByValue: true, expression: `
        (button => button && JSON.stringify(button.getBoundingClientRect()))(
          document.querySelector('.sortdemo-window:not([hidden]) .sortdemo-client > ${controlChild('btnSoftArray')}'))`})).result.value;
      let area;
      for (const start = Date.now(); !area && Date.now() - start < kTimeout;)
        area = await sortArray();
      assert.ok(area, 'the window arrives before the rest of the page');
      const {left, top, width, height} = JSON.parse(area);
      await page.mouse.click(left + width / 2, top + height / 2);
      release();
      await loaded;
      assert.equal((await waitForBox(page)).text, kMessage);
    } finally {
      release();
      await context.close();
      await slow.close();
    }
  });

  it('shows the window as the program then has it: places, sizes, names, focus, look', async () => {
    const session = await open(server.url, {hold: true});
    const {page} = session;
    try {
      await page.waitForFunction(ok => document.activeElement?.textContent === ok, {timeout: kTimeout}, kOk);
      const drawn = await windowLook(page);
      assert.equal(drawn.caption, kCaption);
      assert.equal(drawn.client.width, kClient.width);
      assert.deepEqual(drawn.buttons, kButtons);
      assert.equal(drawn.focused, kOk);
      assert.equal(await waitingFor(page), '', 'no program yet');
      session.release();
      await waitUntilWaitingFor(page, 'events');
      // The same, and with its shadow, which is drawn once the program waits.
      const taken = await windowLook(page);
      assert.notEqual(taken.look.shadow, 'none', 'the window casts its shadow');
      assert.deepEqual(taken, {...drawn, look: {...drawn.look, shadow: taken.look.shadow}});
      assert.equal(await page.$('[data-predrawn]'), null, 'the program took the window over');
    } finally {
      await session.close();
    }
  });

  it('takes over a window just as the program would have made it', async () => {
    const made = await open(server.url, {rewrite: html => html.replace(/<main id="desktop">.*?<\/main>/s, '<main id="desktop"></main>')});
    const adopted = await open();
    try {
      await made.page.waitForSelector('.sortdemo-window:not([hidden])', {timeout: kTimeout});
      await waitUntilWaitingFor(made.page, 'events');
      await waitUntilWaitingFor(adopted.page, 'events');
      assert.deepEqual(await windowTree(adopted.page), await windowTree(made.page));
      assert.deepEqual(await windowLook(adopted.page), await windowLook(made.page));
    } finally {
      await made.close();
      await adopted.close();
    }
  });

  // What the user does before the program runs, and what the program then does.
  const tabToSortArray = walkThenPress('btnSoftArray', true, 'Space');
  const early = [
    {name: 'a click on Sort array', act: page => clickButton(page, kSortArray), ends: false},
    {name: keyNames(tabToSortArray), act: page => pressOn(page, tabToSortArray), ends: false},
    {name: 'a click on Sort array, then on Cancel',
     act: async page => { await clickButton(page, kSortArray); await clickButton(page, kCancel); }, ends: true},
  ];
  for (const {name, act, ends} of early) {
    it(`delivers ${name} once, in order, when the program runs`, async () => {
      const session = await open(server.url, {hold: true});
      const {page} = session;
      try {
        await page.waitForFunction(ok => document.activeElement?.textContent === ok, {timeout: kTimeout}, kOk);
        await act(page);
        await settle(page);
        assert.deepEqual(await openBox(page), [], 'no box before the program runs');
        session.release();
        const box = await waitForBox(page);
        assert.equal(box.text, kMessage);
        await page.keyboard.press('Enter');
        if (ends) {
          assert.equal((await waitForExit(page)).code, 0);
        } else {
          await waitForNoBox(page);
          await waitUntilWaitingFor(page, 'events');
          await settle(page);
          assert.deepEqual(await openBox(page), [], 'one box only');
          assert.equal((await windowState(page)).focused, kSortArray);
        }
      } finally {
        await session.close();
      }
    });
  }
});

describe('as an app', () => {
  it('is installable: chromium reports no error; the manifest names it, its icons and colours', async () => {
    // Not incognito: chromium installs nothing from there.
    const session = await open(server.url, {context: chromium.browser.defaultBrowserContext()});
    const {page} = session;
    try {
      const cdp = await page.createCDPSession();
      assert.deepEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
      const {data, errors} = await cdp.send('Page.getAppManifest');
      assert.deepEqual(errors, []);
      const manifest = JSON.parse(data);
      assert.equal(manifest.name, 'SortDemo');
      assert.equal(manifest.display, 'standalone');
      assert.deepEqual(manifest.icons.map(icon => `${icon.sizes} ${icon.purpose}`),
                       ['192x192 any', '512x512 any', '512x512 maskable']);
      const seen = await page.evaluate(async ({icons, background, theme}) => {
        const rgb = colour => {
          const probe = document.createElement('div');
          probe.style.color = colour;
          document.body.appendChild(probe);
          const value = getComputedStyle(probe).color;
          probe.remove();
          return value;
        };
        const sizes = await Promise.all(icons.map(icon => new Promise((resolve, reject) => {
          const image = new Image();
          image.onload = () => resolve(`${image.naturalWidth}x${image.naturalHeight}`);
          image.onerror = reject;
          image.src = icon.src;
        })));
        return {
          background: getComputedStyle(document.body).backgroundColor,
          titleBar: getComputedStyle(document.querySelector('.sortdemo-window')).backgroundColor,
          meta: rgb(document.querySelector('meta[name="theme-color"]').content),
          manifestBackground: rgb(background),
          manifestTheme: rgb(theme),
          sizes,
        };
      }, {icons: manifest.icons, background: manifest.background_color, theme: manifest.theme_color});
      assert.deepEqual(seen.sizes, ['192x192', '512x512', '512x512'], 'the icons load at their sizes');
      assert.equal(seen.manifestBackground, seen.background, 'background_color is the page\'s');
      assert.equal(seen.manifestTheme, seen.titleBar, 'theme_color is the title bar\'s');
      assert.equal(seen.meta, seen.titleBar);
    } finally {
      await session.close();
    }
  });

  it('names its tab\'s icon in its head, and registers its worker once the program has started, not while its code is on its way',
     async () => {
    // The loader runs and the load event fires; the compiled code is held back.
    const ownServer = await serveSite(pageFolder);
    const session = await open(ownServer.url, {hold: /\.wasm$/});
    const {page} = session;
    try {
      await page.waitForFunction(() => document.readyState === 'complete' && window.Module.calledRun === undefined,
                                 {timeout: kTimeout});
      await new Promise(resolve => setTimeout(resolve, 500));
      assert.equal(await page.evaluate(() => navigator.serviceWorker.getRegistration().then(Boolean)), false);
      assert.deepEqual(await tabIcon(page), {count: 1, size: '32x32'}, 'the tab\'s icon from the first');
      session.release();
      await waitUntilWaitingFor(page, 'events');
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: kTimeout});
      assert.deepEqual(await tabIcon(page), {count: 1, size: '32x32'});
    } finally {
      await session.close();
      await ownServer.close();
    }
  });

  it('works offline once visited: a reload with no server starts the program, and Sort array works', async () => {
    await withControlledPage(async (page, ownServer) => {
      await ownServer.close();
      await page.reload({waitUntil: 'load'});
      await page.waitForFunction(() => !document.querySelector('[data-predrawn]'), {timeout: kTimeout});
      await waitUntilWaitingFor(page, 'events');
      await clickButton(page, kSortArray);
      assert.equal((await waitForBox(page)).text, kMessage);
      await page.keyboard.press('Enter');
      await waitForNoBox(page);
      await page.waitForFunction(() => document.querySelector('link[rel="icon"]'), {timeout: kTimeout});
      assert.deepEqual(await tabIcon(page), {count: 1, size: '32x32'}, 'the tab\'s icon from the worker');
    });
  });

  it('after a new build, serves the new build whole at the next load and removes the old cache', async () => {
    await withControlledPage(async (page, ownServer) => {
      const [oldBuild, newBuild] = [buildOf(pageFolder), buildOf(rebuiltPageFolder)];
      assert.notEqual(oldBuild, newBuild);
      assert.deepEqual(await page.evaluate(() => caches.keys()), [`sortdemo-${oldBuild}`]);

      await ownServer.serve(rebuiltPageFolder);
      const code = [];
      const collect = response => {
        if (/\.(js|wasm)\?/.test(response.url()))
          code.push(response.buffer().then(body => ({url: response.url(), body})));
      };
      page.on('response', collect);
      await page.reload({waitUntil: 'load'});
      await waitUntilWaitingFor(page, 'events');
      page.off('response', collect);
      const rebuilt = `${kCaption}, rebuilt`;
      assert.equal((await windowState(page)).caption, rebuilt, 'the new build\'s window, and its program');
      assert.equal(await page.title(), rebuilt);
      const fetched = await Promise.all(code);
      assert.deepEqual(fetched.map(file => new URL(file.url).pathname).sort(), ['/sortdemo.js', '/sortdemo.wasm']);
      for (const {url, body} of fetched) {
        const {pathname, searchParams} = new URL(url);
        assert.equal(searchParams.get('build'), newBuild, pathname);
        assert.ok(body.equals(readFileSync(join(rebuiltPageFolder, pathname))), `${pathname} is the new build's`);
      }
      await page.waitForFunction(
        name => caches.keys().then(names => names.length === 1 && names[0] === name), {timeout: kTimeout},
        `sortdemo-${newBuild}`);
      await clickButton(page, kSortArray);
      assert.equal((await waitForBox(page)).text, kMessage);
      await page.keyboard.press('Enter');
    });
  });

  // Headless chromium opens an installed app in a tab (display-mode stays
  // "browser"), so the page is served with its standalone rules in force.
  const standalone = html => html.replaceAll('(display-mode: standalone)', 'all');
  for (const button of [kOk, kCancel]) {
    it(`in an app window, is the window: no title bar of its own, the client area filling it; ${button} ends it and closes it`,
       async () => {
         // The size the page asks the app window for, as the client area it
         // would give (headless chromium's window ignores the request).
         const recordResize = () => {
           window.resizeTo = (width, height) => {
             window.askedClient = {width: width - (outerWidth - innerWidth), height: height - (outerHeight - innerHeight)};
           };
         };
         const session = await open(server.url, {rewrite: standalone, beforeLoad: recordResize});
         const {page} = session;
         try {
           assert.deepEqual(await page.evaluate(() => window.askedClient), kClient,
                            'the app window is asked for the form\'s client size when it opens');
           await page.evaluate(() => { window.close = () => { window.closeAsked = true; }; });
           await waitUntilWaitingFor(page, 'events');
           const viewport = page.viewport();
           await page.waitForFunction(
             (width, margin, ok) => document.querySelector(ok).getBoundingClientRect().right === width - margin,
             {timeout: kTimeout}, viewport.width, kOkMargin, `.sortdemo-client ${controlChild('btnOk')}`);
           const state = await windowState(page);
           assert.equal(await page.$eval('.sortdemo-titlebar', bar => getComputedStyle(bar).display), 'none');
           assert.deepEqual(state.client, {left: 0, top: 0, width: viewport.width, height: viewport.height});
           assert.deepEqual(state.buttons,
                            kButtons.map(b => ({...b, left: b.left + viewport.width - kClient.width})));
           assert.equal(state.title, kCaption, 'the app window\'s title is the caption');
           if (button === kOk)
             await page.screenshot({path: join(screenshots, 'page-standalone.png')});
           await clickButton(page, button);
           assert.equal((await waitForExit(page)).code, 0);
           assert.equal(await page.evaluate(() => window.closeAsked), true, 'the app window is closed');
         } finally {
           await session.close();
         }
       });
  }
});
