// Makes the program's loader (the .js beside its .wasm) smaller, in place:
// its names shortened and its code compacted, by Debian's terser. The page
// downloads and compiles the loader before the program can start, so this
// is time to the first click's answer as well as bytes. The names the page
// hands the loader its settings under (Module) stay as they are; what the
// loader looks up by text (its exports, Module's properties) are strings,
// which are kept.
//   NODE_PATH=/usr/share/nodejs node minify_loader.mjs <program.js>

import {readFileSync, writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';

const [file] = process.argv.slice(2);
if (!file) {
  console.error('usage: node minify_loader.mjs <program.js>');
  process.exit(2);
}
const {minify} = createRequire(import.meta.url)('terser');
const result = await minify(readFileSync(file, 'utf8'), {
  compress: true,
  mangle: {reserved: ['Module']},
  toplevel: true,
});
writeFileSync(file, result.code);
