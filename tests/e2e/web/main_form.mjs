// The tests' picture of the main form (tests/support/main_form.json), for the
// web page's tests: its controls in tab order, each with its kind, and where
// each stands in the page: the window's client area holds them in tab order,
// as the picture lists them.

import {readFileSync} from 'node:fs';

export const mainForm = JSON.parse(readFileSync(new URL('../../support/main_form.json', import.meta.url), 'utf8'));

// The fact `path` (keys, as in 'web', 'element') that the picture's kinds
// give the kind of `control`. A control whose kind has no entry, or whose
// entry lacks the fact, throws, naming the control, its kind and the fact.
export function kindFact(control, ...path) {
  const entry = mainForm.kinds?.[control.kind];
  if (!entry)
    throw new Error(`the main form's control ${control.name} is of kind ${control.kind}, which has no entry in kinds`);
  return path.reduce((value, key) => {
    if (value === null || typeof value !== 'object' || !Object.hasOwn(value, key))
      throw new Error(`the main form's control ${control.name} is of kind ${control.kind}, ` +
                      `whose entry in kinds has no ${path.join('.')}`);
    return value[key];
  }, entry);
}

// The controls as the form places them, in tab order, by their captions,
// each read through its kind's element on the page: {name, left, top, width,
// height}. Every control's kind must name its element.
export function placedControls() {
  return mainForm.controls.map(control => {
    kindFact(control, 'web', 'element');
    const {caption, left, top, width, height} = control;
    return {name: caption, left, top, width, height};
  });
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
  const element = kindFact(control, 'web', 'element');
  return `${element}:nth-child(${mainForm.controls.indexOf(control) + 1})`;
}

// The selector of every control in the client area, by the elements their
// kinds are shown as.
export function clientControls() {
  const elements = new Set(mainForm.controls.map(control => kindFact(control, 'web', 'element')));
  return `.sortdemo-client > :is(${[...elements].join(', ')})`;
}

// Whether the kind of `control` takes the keyboard focus.
const takesFocus = control => kindFact(control, 'takesFocus') === true;

// The control that has the focus as the window opens: the first in tab
// order that takes it.
export function firstFocus() {
  const control = mainForm.controls.find(takesFocus);
  if (!control)
    throw new Error('no control of the main form takes the focus');
  return control;
}

// Where Tab (`forward`) or Shift+Tab moves the focus from `control`: the
// next control that takes it in tab order that way, round past either end.
export function nextFocus(control, forward) {
  const {controls} = mainForm;
  const at = controls.indexOf(control);
  for (let step = 1; step <= controls.length; ++step) {
    const next = controls[(at + (forward ? step : controls.length - step)) % controls.length];
    if (takesFocus(next))
      return next;
  }
  throw new Error('no control of the main form takes the focus');
}

// The controls that have the focus on the way from `from` to `to` by Tab
// (`forward`) or Shift+Tab: `from` first, `to` last, one entry per key and
// one more. Throws if `to` does not take the focus.
export function focusWalk(from, to, forward) {
  if (!takesFocus(to))
    throw new Error(`the main form's control ${to.name} does not take the focus`);
  const walk = [from];
  while (walk.at(-1) !== to)
    walk.push(nextFocus(walk.at(-1), forward));
  return walk;
}
