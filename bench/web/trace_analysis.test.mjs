// The trace's reading from the first paint to the box open, on made-up
// traces of one load (times in ms from the navigation's start).
//   node --test bench/web/trace_analysis.test.mjs

import assert from 'node:assert/strict';
import {test} from 'node:test';

import {boxOpenMark, clickMark, pages} from './start_up.mjs';
import {analyse} from './trace_analysis.mjs';

const origin = 'http://127.0.0.1:1/';
const pid = 7, tid = 7;
const us = ms => 1000000 + ms * 1000;

// A load: its first paint and box open; `requests`: [path, sent, finished];
// `tasks`: the main thread's tasks, each [name, from, to, children, data]
// with children in the same form.
function load({url = origin, paint, boxOpen, requests = [], tasks = []}) {
  const events = [
    {name: 'navigationStart', cat: 'blink.user_timing', ph: 'R', pid, tid, ts: us(0),
     args: {data: {documentLoaderURL: url}}},
    {name: 'firstContentfulPaint', cat: 'loading', ph: 'R', pid, tid, ts: us(paint)},
    {name: clickMark, cat: 'blink.user_timing', ph: 'I', pid, tid, ts: us(10)},
    {name: boxOpenMark, cat: 'blink.user_timing', ph: 'I', pid, tid, ts: us(boxOpen)},
  ];
  requests.forEach(([path, sent, finished], i) => {
    events.push({name: 'ResourceSendRequest', ph: 'I', pid, tid, ts: us(sent),
                 args: {data: {url: origin.slice(0, -1) + path + '?build=1', requestId: String(i)}}});
    events.push({name: 'ResourceFinish', ph: 'I', pid, tid, ts: us(finished), args: {data: {requestId: String(i)}}});
  });
  const add = ([name, from, to, children = [], data]) => {
    events.push({name, cat: 'x', ph: 'X', pid, tid, ts: us(from), dur: (to - from) * 1000, args: {data}});
    children.forEach(add);
  };
  tasks.forEach(add);
  return events;
}

const round = parts => Object.fromEntries(Object.entries(parts).map(([part, ms]) => [part, Math.round(ms * 1000) / 1000]));

test('our page: the waits for the code and for the loader, then the loader and the program', () => {
  const result = analyse(load({
    paint: 50, boxOpen: 90,
    requests: [['/sortdemo.wasm', 40, 60], ['/sortdemo.js', 41, 70]],
    tasks: [
      ['RunTask', 52, 55, [['v8.wasm.compileConsume', 52, 55, [['wasm.OnBytesReceived', 52.5, 55]]]]],
      ['RunTask', 75, 90, [['ScriptRunner::ExecutePendingScript', 75, 90, [
        ['EvaluateScript', 76, 90, [['RunMicrotasks', 77, 90, [['wasm.CompileLazy', 80, 83], ['UpdateLayoutTree', 85, 86]]]],
         {url: `${origin}sortdemo.js?build=1`}]]]]],
    ],
  }), origin, pages.ours);
  assert.deepEqual(round(result.interactive.parts), {
    'busy: the code streamed in (the wasm\'s bytes received, its stream finished, validated)': 3,
    'busy: WebAssembly compiled on a function\'s first call': 3,
    'busy: script and compiled code running (the loader, the program)': 11,
    'busy: style': 1,
    'idle: waiting for the code to arrive (the loader and the wasm)': 17,
    'idle: waiting for the loader\'s turn (arrived to its script run)': 5,
  });
  assert.equal(result.interactive.total, 40);
  assert.deepEqual(Object.values(result.interactive.marks), [50, 10, 40, 70, 60, 75, 90]);
});

test('a page whose box opens before its first paint: a span of 0, no parts, the marks kept', () => {
  const result = analyse(load({paint: 70, boxOpen: 55, tasks: [['RunTask', 50, 60]]}), origin, pages.bare);
  assert.equal(result.interactive.total, 0);
  assert.deepEqual(result.interactive.parts, {});
  assert.equal(result.interactive.openedFirst, true);
  assert.equal(result.interactive.marks['the box open (interactive)'], 55);
  assert.equal(result.total, 70);
});

test('the floor page: no loader, so no wait for one; idle after its code is other idle', () => {
  const result = analyse(load({
    paint: 50, boxOpen: 80,
    requests: [['/floor.wasm', 45, 60]],
    tasks: [['RunTask', 70, 75, [['RunMicrotasks', 70, 75, [['wasm.SyncInstantiate', 70, 71]]]]]],
  }), origin, pages.floor);
  assert.deepEqual(round(result.interactive.parts), {
    'busy: WebAssembly instantiated': 1,
    'busy: script and compiled code running (the loader, the program)': 4,
    'idle: waiting for the code to arrive (the loader and the wasm)': 10,
    'idle: other (frames, input, work on other threads)': 15,
  });
  assert.equal(result.interactive.marks['the loader starts (its script run)'], undefined);
});

test('code that arrived before the first paint leaves no wait for it', () => {
  const result = analyse(load({
    paint: 50, boxOpen: 60,
    requests: [['/sortdemo.wasm', 30, 40], ['/sortdemo.js', 31, 45]],
    tasks: [['EvaluateScript', 55, 60, [], {url: `${origin}sortdemo.js`}]],
  }), origin, pages.ours);
  assert.deepEqual(round(result.interactive.parts), {
    'busy: script and compiled code running (the loader, the program)': 5,
    'idle: waiting for the loader\'s turn (arrived to its script run)': 5,
  });
});

test('a load without its box open is not read', () => {
  const events = load({paint: 50, boxOpen: 60}).filter(event => event.name !== boxOpenMark);
  assert.equal(analyse(events, origin, pages.ours), null);
});
