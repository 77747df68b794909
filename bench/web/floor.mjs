// The benchmarks' reference pages, served from one folder: the bare page
// (bare.html: a window, a button and a <dialog>, no program) and the floor
// page (floor.html, made here from the bare page: the same window, button
// and look, whose box a tiny WebAssembly module opens, fetched once the
// first frame's work is done, as the web page fetches its code). The module
// is written here, byte by byte, so that no WebAssembly tool is needed; the
// page fetches it as a file, as ours fetches its code.

import {mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';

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

// The floor page: the bare page with its one script replaced by one that
// fetches the module, which opens the box.
const floorComment = `<!-- The floor for any page with compiled code: the bare page's window, button
     and <dialog>, whose box is opened by a tiny WebAssembly module (floor.wasm;
     bench/web/floor.mjs writes both, this page from bare.html),
     fetched as the web page fetches its code, once the first frame's work is
     done. Its exported run() calls the imported open(), which shows the box. -->`;
const floorScript = `<script>
  var box = document.getElementById('box');
  // A click made before the module runs is kept, and answered once it runs
  // (one box, however many clicks came); later clicks go straight to it.
  var run = null, kept = false;
  document.getElementById('press').addEventListener('click', function () {
    if (run)
      run();
    else
      kept = true;
  });
  document.getElementById('ok').addEventListener('click', function () {
    box.close();
  });
  var start = function () {
    WebAssembly.instantiateStreaming(fetch('floor.wasm'), {env: {open: function () { box.showModal(); }}})
      .then(function (result) {
        run = result.instance.exports.run;
        if (kept)
          run();
      });
  };
  requestAnimationFrame(function () { setTimeout(start, 0); });
</script>`;
export function floorPage() {
  const bare = readFileSync(join(here, 'bare.html'), 'utf8');
  const script = /<script>[\s\S]*?<\/script>/;
  const comment = /<!--[\s\S]*?-->/;
  if (!script.test(bare) || !comment.test(bare) || !bare.includes('<title>bare</title>'))
    throw new Error('bare.html no longer has the title, comment and script that the floor page replaces');
  return bare.replace('<title>bare</title>', '<title>floor</title>').replace(comment, () => floorComment)
    .replace(script, () => floorScript);
}

// A folder with bare.html, floor.html and floor.wasm; remove() deletes it.
export function referenceFolder() {
  if (!WebAssembly.validate(floorModule))
    throw new Error('the floor page\'s module is not valid WebAssembly');
  const folder = mkdtempSync(join(tmpdir(), 'sortdemo-reference-'));
  symlinkSync(join(here, 'bare.html'), join(folder, 'bare.html'));
  writeFileSync(join(folder, 'floor.html'), floorPage());
  writeFileSync(join(folder, 'floor.wasm'), floorModule);
  return {folder, remove: () => rmSync(folder, {recursive: true, force: true})};
}
