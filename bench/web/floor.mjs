// The benchmarks' reference pages, served from one folder: the bare page
// (bare.html: a window, a button and a <dialog>, no program) and the floor
// pages (floor.html, made here from the bare page: the same window, button
// and look, whose box a tiny WebAssembly module opens, fetched once the
// first frame's work is done, as the web page fetches its code; and
// floor-script.html, the same with its start in a script fetched beside
// it). The module is written here, byte by byte, so that no WebAssembly tool
// is needed; the page fetches it as a file, as ours fetches its code.

import {mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';

import {serveFolder} from '../../tests/e2e/web/browser.mjs';

const here = dirname(fileURLToPath(import.meta.url));

// (module (import "env" "open" (func)) (func (export "run") call 0))
export const floorModule = Uint8Array.from([
  0, 97, 115, 109, 1, 0, 0, 0,                           // "\0asm", version 1
  1, 4, 1, 96, 0, 0,                                     // types: () -> ()
  2, 12, 1, 3, 101, 110, 118, 4, 111, 112, 101, 110, 0, 0, // imports: env.open, a function of type 0
  3, 2, 1, 0,                                            // functions: one of type 0
  7, 7, 1, 3, 114, 117, 110, 0, 1,                       // exports: "run", function 1
  10, 6, 1, 4, 0, 16, 0, 11,                             // code: no locals; call 0; end
]);

// The bare page with its title, comment and one script replaced.
function fromBarePage(title, comment, script) {
  const bare = readFileSync(join(here, 'bare.html'), 'utf8');
  const scripts = /<script>[\s\S]*?<\/script>/;
  const comments = /<!--[\s\S]*?-->/;
  if (!scripts.test(bare) || !comments.test(bare) || !bare.includes('<title>bare</title>'))
    throw new Error('bare.html no longer has the title, comment and script that the reference pages replace');
  return bare.replace('<title>bare</title>', `<title>${title}</title>`).replace(comments, () => comment)
    .replace(scripts, () => script);
}

// The script of a page whose box compiled code opens: `start`, run once the
// first frame's work is done (as the web page asks for its code then),
// loads the code, which calls ready(code) with what opens the box. Until
// then a click is kept, and answered once (one box, however many clicks
// came); later clicks go straight to the code. (Not `run`: that is a global
// of emscripten's loader, which the page with the loader in it also runs.)
const keptClickScript = start => `<script>
  var box = document.getElementById('box');
  var opener = null, kept = false;
  var ready = function (code) {
    opener = code;
    if (kept)
      opener();
  };
  document.getElementById('press').addEventListener('click', function () {
    if (opener)
      opener();
    else
      kept = true;
  });
  document.getElementById('ok').addEventListener('click', function () {
    box.close();
  });
${start}
  requestAnimationFrame(function () { setTimeout(start, 0); });
</script>`;

// What a page's start runs to fetch and run a script file (its loader).
const fetchScript = file => `
    var script = document.createElement('script');
    script.src = '${file}';
    document.body.appendChild(script);`;

// The floor module's one import, open(), shows the box.
const floorImports = `{env: {open: function () { box.showModal(); }}}`;

// The floor page: the module's exported run() calls the imported open(),
// which shows the box.
const floorComment = `<!-- The floor for any page with compiled code: the bare page's window, button
     and <dialog>, whose box is opened by a tiny WebAssembly module (floor.wasm;
     bench/web/floor.mjs writes both, this page from bare.html),
     fetched as the web page fetches its code, once the first frame's work is
     done. Its exported run() calls the imported open(), which shows the box. -->`;
const floorPage = () => fromBarePage('floor', floorComment, keptClickScript(`  var start = function () {
    WebAssembly.instantiateStreaming(fetch('floor.wasm'), ${floorImports})
      .then(function (result) { ready(result.instance.exports.run); });
  };`));

// The floor page with its start in a fetched script (floor-script.html): the
// same module, compiled as it arrives, beside a script file (floor-start.js)
// that instantiates it, the two asked for together once the first frame's
// work is done, as the web page asks for its code and its loader. What a page
// pays for a loader of its own fetched after the first frame, however little
// the loader does.
const floorStartScript = `window.floorCompiled.then(function (module) {
  return WebAssembly.instantiate(module, ${floorImports});
}).then(function (instance) { ready(instance.exports.run); });
`;
const floorScriptPage = () => fromBarePage('floor, its start in a fetched script',
  `<!-- The floor page, its start in a fetched script: the bare page's window,
     button and <dialog>, whose box the floor page's tiny WebAssembly module
     opens (floor.wasm; bench/web/floor.mjs writes this page from bare.html).
     Once the first frame's work is done the page asks for the module, compiled
     as it arrives, and for floor-start.js, which instantiates it. -->`,
  keptClickScript(`  var start = function () {
    window.floorCompiled = WebAssembly.compileStreaming(fetch('floor.wasm'));${fetchScript('floor-start.js')}
  };`));

// The emscripten floor pages: the smallest C++ program (emscripten_floor.cpp),
// its .wasm asked for once the first frame's work is done and compiled as
// it arrives, then handed to the loader. The loader is either fetched with
// the .wasm, as the web page fetches its own (emscripten.html), or already
// in the page, run as the page is read (emscripten-in-page.html), which
// leaves out the second download.
const emscriptenComment = where => `<!-- The floor for a C++ program built with emscripten: the bare page's window,
     button and <dialog>, whose box the smallest C++ program opens
     (bench/web/emscripten_floor.cpp; bench/web/floor.mjs writes this page
     from bare.html), ${where}. -->`;
const emscriptenScript = fetchesLoader => keptClickScript(`  var compile = null;
  var compiled = new Promise(function (resolve) { compile = resolve; });
  window.Module = {
    ready: function () { ready(Module._run); },
    instantiateWasm: function (imports, receive) {
      compiled.then(function (module) { return WebAssembly.instantiate(module, imports); })
        .then(function (instance) { receive(instance); });
      return {};
    },
  };
  var start = function () {
    compile(WebAssembly.compileStreaming(fetch('emscripten_floor.wasm')));${fetchesLoader ? fetchScript('emscripten_floor.js') : ''}
  };`);
const emscriptenFloorPage = () => fromBarePage('emscripten floor',
  emscriptenComment('loaded as the web page loads its program'), emscriptenScript(true));
// `loader`: the text of emscripten_floor.js.
function emscriptenInPageFloorPage(loader) {
  if (/<\/script/i.test(loader))
    throw new Error('the emscripten floor\'s loader cannot be put in a <script> element as it is');
  return fromBarePage('emscripten floor, its loader in the page',
    emscriptenComment('its loader in the page, its .wasm fetched as the web page fetches its code'),
    `${emscriptenScript(false)}\n<script>${loader}</script>`);
}
const emscriptenFloorFiles = ['emscripten_floor.js', 'emscripten_floor.wasm'];

// A folder with bare.html, floor.html, floor.wasm, floor-script.html and
// floor-start.js, and with
// emscripten.html, emscripten-in-page.html and the emscripten floor's
// program when `emscripten` (by default SORTDEMO_EMSCRIPTEN_FLOOR, which
// scripts/bench-web.sh sets) names the folder it was built into:
// {folder, pages: {key: file}, emscripten, remove()}, the keys those of
// start_up.mjs's pages.
export function referenceFolder({emscripten = process.env.SORTDEMO_EMSCRIPTEN_FLOOR} = {}) {
  if (!WebAssembly.validate(floorModule))
    throw new Error('the floor page\'s module is not valid WebAssembly');
  const folder = mkdtempSync(join(tmpdir(), 'sortdemo-reference-'));
  const pages = {bare: 'bare.html', floor: 'floor.html', floorScript: 'floor-script.html'};
  symlinkSync(join(here, 'bare.html'), join(folder, 'bare.html'));
  writeFileSync(join(folder, 'floor.html'), floorPage());
  writeFileSync(join(folder, 'floor.wasm'), floorModule);
  writeFileSync(join(folder, 'floor-script.html'), floorScriptPage());
  writeFileSync(join(folder, 'floor-start.js'), floorStartScript);
  if (emscripten) {
    pages.emscripten = 'emscripten.html';
    pages.emscriptenInPage = 'emscripten-in-page.html';
    writeFileSync(join(folder, 'emscripten.html'), emscriptenFloorPage());
    writeFileSync(join(folder, 'emscripten-in-page.html'),
                  emscriptenInPageFloorPage(readFileSync(resolve(emscripten, 'emscripten_floor.js'), 'utf8')));
    for (const file of emscriptenFloorFiles)
      symlinkSync(resolve(emscripten, file), join(folder, file));
  }
  return {folder, pages, emscripten, remove: () => rmSync(folder, {recursive: true, force: true})};
}

// Each reference page served on a port of its own, as every page the
// benchmarks load is (an origin to itself): {key: {url, close}}; `options`
// as serveFolder's.
export async function serveReferences(references, options = {}) {
  const served = {};
  for (const [key, file] of Object.entries(references.pages)) {
    const server = await serveFolder(references.folder, options);
    served[key] = {url: server.url + file, close: server.close};
  }
  return served;
}
