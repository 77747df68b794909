// Draws the program's main window into its page when the page is built, so
// that the window is on screen before the program has loaded; the program
// takes it over when it starts. The program itself draws it: run here with
// no document, the page's side of the back end (web_page.js) makes the
// markup of the first window the program shows, with the same maker that
// makes the program's windows in the page, and then closes it.
//
//   node draw_window.mjs <program.js> <page template> <page>
//
// In the template, @CAPTION@ becomes the caption and @WINDOW@ the window. A
// program that shows no window (its form description cannot be read) draws
// none: it reports the fault when it starts in the page, as it would
// without this.

import {readFileSync, writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {resolve} from 'node:path';

const [program, template, output] = process.argv.slice(2);
if (!output) {
  console.error('usage: node draw_window.mjs <program.js> <page template> <page>');
  process.exit(2);
}

let drawn = {markup: '', caption: ''};
let ended = false;
// The program ends with exit(), whatever its exit code (a broken description
// ends it with 1); what it drew is written then. A program that crashed
// writes nothing and fails the build.
process.on('exit', () => {
  if (!ended)
    return;
  process.exitCode = 0;
  const page = readFileSync(template, 'utf8')
                 .replaceAll('@CAPTION@', () => drawn.caption || 'SortDemo')
                 .replaceAll('@WINDOW@', () => drawn.markup);
  writeFileSync(output, page);
});
// The program's loader takes a global fetch for the page's; here it reads
// its code from the file beside it.
delete globalThis.fetch;
// Loaded as a module, the program hands over its Module object; its code
// starts later, once compiled, and finds these on it.
const Module = createRequire(import.meta.url)(resolve(program));
Module.drawWindow = (markup, caption) => {
  drawn = {markup, caption};
};
Module.onExit = () => {
  ended = true;
};
Module.drawFailed = message => {
  console.error(`${program}: no window drawn into the page: ${message}`);
};
