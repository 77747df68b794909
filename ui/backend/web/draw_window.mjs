// Draws the program's main window into its page when the page is built, so
// that the window is on screen before the program has loaded; the program
// takes it over when it starts. The program itself draws it: run here with
// no document, the page's side of the back end (web_page.js) makes the
// markup of the first window the program shows, with the same maker that
// makes the program's windows in the page, and then closes it.
//
//   node draw_window.mjs <program.js> <page template> <page>
//
// In the template, @CAPTION@ becomes the caption, @WINDOW@ the window and
// @WINDOW_STYLE@ the style sheet's rules for it. A
// program that shows no window (its form description cannot be read) draws
// none: it reports the fault when it starts in the page, as it would
// without this.

import {readFileSync, writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {dirname, resolve} from 'node:path';
import {runInThisContext} from 'node:vm';

const [program, template, output] = process.argv.slice(2);
if (!output) {
  console.error('usage: node draw_window.mjs <program.js> <page template> <page>');
  process.exit(2);
}

let drawn = {markup: '', caption: '', style: ''};
let failed = false;
const Module = {
  drawWindow(markup, caption, style) {
    drawn = {markup, caption, style};
  },
  drawFailed(message) {
    console.error(`${program}: no window drawn into the page: ${message}`);
    failed = true;
  },
};
// The program ends with exit(); what it drew is written then: the page
// without a window when the program said why it drew none, and nothing when
// it ended otherwise.
process.on('exit', code => {
  if (code !== 0 && !failed)
    return;
  process.exitCode = 0;
  const page = readFileSync(template, 'utf8')
                 .replaceAll('@CAPTION@', () => drawn.caption || 'SortDemo')
                 .replaceAll('@WINDOW@', () => drawn.markup)
                 .replaceAll('@WINDOW_STYLE@', () => drawn.style);
  writeFileSync(output, page);
});
// The loader finds its settings in a variable named Module, which a module of
// its own (require) would hide behind its own declaration: it runs in a
// function that is handed them. It is handed no fetch either: node's would
// be tried on the code's file path, and the loader reads the file instead.
const path = resolve(program);
runInThisContext(`(function (Module, require, __filename, __dirname, module, fetch) {${readFileSync(path, 'utf8')}\n})`,
                 {filename: path})(Module, createRequire(path), path, dirname(path), {exports: {}}, undefined);
