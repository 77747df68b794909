// What the web benchmarks share about a page's start-up: the pages (ours and
// the reference pages), and the recorder of the start-up's moments that is
// installed before a page's own scripts.

import {controlChild} from '../../tests/e2e/web/main_form.mjs';

// Each page: its name, the window that counts as shown, the button that
// opens the box (ours: Sort array, where the tests' picture of the main form
// puts it), whether its program must be idle before a press, and the paths
// of its code, asked for after the first frame (`loader`: the script that
// starts the program, if any).
export const pages = {
  ours: {name: 'SortDemo page (WebAssembly)', window: '.sortdemo-window:not([hidden])',
         button: `.sortdemo-client > ${controlChild('btnSoftArray')}`, idle: true,
         code: ['/sortdemo.js', '/sortdemo.wasm'], loader: '/sortdemo.js'},
  bare: {name: 'bare page: one button and a <dialog>', window: '.window', button: '#press', idle: false,
         code: []},
  floor: {name: 'floor page: the bare page, its box opened by a tiny WebAssembly module',
          window: '.window', button: '#press', idle: false, code: ['/floor.wasm']},
  floorScript: {name: 'floor page with its start in a fetched script: the same module, instantiated by a script file',
                window: '.window', button: '#press', idle: false, code: ['/floor-start.js', '/floor.wasm'],
                loader: '/floor-start.js'},
  emscripten: {name: 'emscripten floor page: the bare page, its box opened by the smallest C++ program',
               window: '.window', button: '#press', idle: false,
               code: ['/emscripten_floor.js', '/emscripten_floor.wasm'], loader: '/emscripten_floor.js'},
  emscriptenInPage: {name: 'emscripten floor page with its loader in the page: the same, no loader to fetch',
                     window: '.window', button: '#press', idle: false, code: ['/emscripten_floor.wasm']},
};

// The user timing marks that recordStartUp leaves, which chromium's trace
// shows (blink.user_timing).
export const clickMark = 'sortdemo-bench: click';
export const boxOpenMark = 'sortdemo-bench: box open';

// Installed before the page's own scripts: times, from the navigation's
// start, when the window with its button is in the document, the first
// frame after that, the first contentful paint, and, for a click on the
// button in that first frame (as a quick user's), when its box is open.
// Passed to the page as its source: it uses nothing from this module.
export function recordStartUp(windowSelector, buttonSelector, clickMark, boxOpenMark) {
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
        performance.mark(clickMark);
        document.querySelector(buttonSelector).click();
      });
    }
    if (marks.boxOpen === undefined && document.querySelector('dialog[open]')) {
      marks.boxOpen = performance.now();
      performance.mark(boxOpenMark);
    }
    // Our program has taken over the drawn window.
    if (marks.inDocument !== undefined && marks.takenOver === undefined && !document.querySelector('[data-predrawn]'))
      marks.takenOver = performance.now();
  };
  new MutationObserver(check).observe(document, {subtree: true, childList: true, attributes: true});
}
