// The benchmarks' reference pages, served from one folder: the bare page
// (bare.html: a window, a button and a <dialog>, no program) and the floor
// page (floor.html: the same, whose box a tiny WebAssembly module opens,
// fetched once the first frame's work is done, as the web page fetches its
// code). The module is written here, byte by byte, so that no WebAssembly
// tool is needed; the page fetches it as a file, as ours fetches its code.

import {mkdtempSync, rmSync, symlinkSync, writeFileSync} from 'node:fs';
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

// A folder with bare.html, floor.html and floor.wasm; remove() deletes it.
export function referenceFolder() {
  if (!WebAssembly.validate(floorModule))
    throw new Error('the floor page\'s module is not valid WebAssembly');
  const folder = mkdtempSync(join(tmpdir(), 'sortdemo-reference-'));
  for (const page of ['bare.html', 'floor.html'])
    symlinkSync(join(here, page), join(folder, page));
  writeFileSync(join(folder, 'floor.wasm'), floorModule);
  return {folder, remove: () => rmSync(folder, {recursive: true, force: true})};
}
