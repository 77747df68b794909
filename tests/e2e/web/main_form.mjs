// The tests' picture of the main form (tests/support/main_form.json), for the
// web page's tests: its controls in tab order, each with its kind, and where
// each stands in the page: the window's client area holds them in tab order,
// as the picture lists them.

import {readFileSync} from 'node:fs';

export const mainForm = JSON.parse(readFileSync(new URL('../../support/main_form.json', import.meta.url), 'utf8'));

// What a test does with each kind of control: `what` names the test, `handlers`
// maps the kinds it knows to a function of the control. A control of another
// kind throws, naming the control, its kind and the test, so that a new kind
// in the picture names each test that must learn it.
export function byKind(control, what, handlers) {
  if (!Object.hasOwn(handlers, control.kind))
    throw new Error(`the main form's control ${control.name} is of kind ${control.kind}, unknown to ${what}`);
  return handlers[control.kind](control);
}

export function controlNamed(name) {
  const control = mainForm.controls.find(control => control.name === name);
  if (!control)
    throw new Error(`the main form has no control ${name}`);
  return control;
}

// The selector of control `name` (btnOk, ...) among the client area's
// children, by the element its kind is shown as.
export function controlChild(name) {
  const control = controlNamed(name);
  const element = byKind(control, 'controlChild (tests/e2e/web/main_form.mjs)', {button: () => 'button'});
  return `${element}:nth-child(${mainForm.controls.indexOf(control) + 1})`;
}
