// The tests' picture of the main form (tests/support/main_form.json), for the
// web page's tests, and where each of its buttons stands in the page: the
// window's client area holds them in tab order, as the picture lists them.

import {readFileSync} from 'node:fs';

export const mainForm = JSON.parse(readFileSync(new URL('../../support/main_form.json', import.meta.url), 'utf8'));

// The selector of button `name` (btnOk, ...) among the client area's children.
export function buttonChild(name) {
  const index = mainForm.buttons.findIndex(button => button.name === name);
  if (index < 0)
    throw new Error(`the main form has no button ${name}`);
  return `button:nth-child(${index + 1})`;
}
