// web_trace.mjs's reading of a trace: where each millisecond of a load went,
// from the navigation's start to the first contentful paint, and from there
// to the box open (the user timing mark that start_up.mjs leaves).

import {boxOpenMark, clickMark} from './start_up.mjs';

// The kind of the main thread's work that a trace event is; undefined for
// an event that only wraps others (its time goes to its caller's kind).
export function kindOf(name) {
  if (/CommitNavigation|CreateWebView|CreateView|FrameLoader|DocumentLoader|Frame::|LocalFrame(?!View)|RenderFrameImpl|Document::Document|Document::Initialize|LayerTreeHost::Initialize|RequestNewLayerTreeFrameSink/.test(name))
    return 'busy: the navigation\'s commit, a new document and frame';
  if (/ParseStyleSheet|CSSParser|ParseAuthorStyleSheet/.test(name))
    return 'busy: style sheets parsed';
  if (/EvaluateScript|FunctionCall|v8\.|V8\.|TimerFire|FireAnimationFrame|RunMicrotasks|EventDispatch/.test(name))
    return 'busy: script';
  if (/ParseHTML|HTMLDocumentParser|BodyData|NavigationBodyLoader/.test(name))
    return 'busy: HTML parsed';
  if (/ResourceFetcher|PreloadHelper|ResourceLoader|ManifestManager|Resource::|ResourceRequestSender/.test(name))
    return 'busy: requests (the head\'s links, the code)';
  if (/UpdateLayoutTree|Blink\.Style|RecalculateStyles|updateActiveStyle/.test(name))
    return 'busy: style';
  if (/^Layout$|performLayout|Blink\.Layout|Blink\.ForcedStyleAndLayout/.test(name))
    return 'busy: layout (the fonts found)';
  if (/Paint|Layerize|^Commit$|UpdateLifecycle|BeginMainFrame|PrePaint|HitTest/.test(name))
    return 'busy: the frame painted and handed over';
  return undefined;
}

// The same for the span from the first contentful paint to the box open,
// where the program's code arrives, is compiled and runs: its kinds, first
// match first (a kind below the first few catches what they leave).
export const interactiveKinds = [
  [/^wasm\.(OnBytesReceived|FinishStreaming|ValidateFunctionsStreaming|StartStreamingCompilation|InitializeStreaming|WasmStreaming|GetStreamingCompilationOwnership|SetUrl|BaselineFinished)|^v8\.wasm\.(compileConsume|streamFromResponseCallback)/,
   'busy: the code streamed in (the wasm\'s bytes received, its stream finished, validated)'],
  [/^wasm\.(Compile|JSToWasm|Liftoff|Baseline)|^V8\.Wasm/, 'busy: WebAssembly compiled on a function\'s first call'],
  [/^wasm\.(SyncInstantiate|AsyncInstantiate|Instantiate)/, 'busy: WebAssembly instantiated'],
  [/^V8\.(Compile|Parse|PreParse|Lazy|Maglev|Turbofan|Optimize)|^v8\.(compile|produceCache|parseOnBackground)/,
   'busy: JavaScript compiled'],
  [/GC|V8\.Heap/, 'busy: garbage collected'],
  [/EvaluateScript|FunctionCall|v8\.|V8\.|wasm\.|TimerFire|FireAnimationFrame|RunMicrotasks|EventDispatch|ScriptRunner|PendingScript|serviceScriptedAnimations/,
   'busy: script and compiled code running (the loader, the program)'],
  [/UpdateLayoutTree|Blink\.Style|RecalculateStyles|updateActiveStyle|recalcStyle|updateStyle|rebuildLayoutTree|StyleInvalidation/,
   'busy: style'],
  [/^Layout$|performLayout|Blink\.Layout|ForcedStyleAndLayout|UpdateStyleAndLayout|ShapeText/, 'busy: layout'],
  [/Paint|Layerize|^Commit$|UpdateLifecycle|BeginMainFrame|PrePaint|HitTest|Accessibility|ScheduleAnimation|MainFrameAborted|TickAnimations|Blink\.Animate|CompositingCommit/,
   'busy: frames (animations, accessibility, paint, the commit)'],
  [/ResourceFetcher|PreloadHelper|ResourceLoader|Resource::|ResponseBodyLoader|ResourceRequestSender/,
   'busy: requests (the responses handled)'],
];
export const interactiveKindOf = name => interactiveKinds.find(([pattern]) => pattern.test(name))?.[1];
export const interactiveIdle = ['idle: waiting for the code to arrive (the loader and the wasm)',
                         'idle: waiting for the loader\'s turn (arrived to its script run)',
                         'idle: other (frames, input, work on other threads)'];

// Every millisecond of the main thread from `start` to `end` given to a
// part: its busy time by the kind of the innermost event (`kindOf`) of each
// task in `tops` (nested, with children), its idle time by the phase
// ([from, to, part]) it falls in.
function spanParts(tops, start, end, kindOf, phases) {
  const parts = {};
  const add = (part, from, to) => {
    from = Math.max(from, start);
    to = Math.min(to, end);
    if (to > from)
      parts[part] = (parts[part] || 0) + (to - from) / 1000;
  };
  const attribute = (event, inherited) => {
    const kind = kindOf(event.name) || inherited;
    let at = event.ts;
    for (const child of event.children) {
      add(kind, at, child.ts);
      attribute(child, kind);
      at = Math.max(at, child.ts + child.dur);
    }
    add(kind, at, event.ts + event.dur);
  };
  for (const task of tops) {
    if (task.ts < end && task.ts + task.dur > start)
      attribute(task, 'busy: other tasks');
  }
  // The idle time between the tasks, by what comes next.
  const busyIntervals = tops.map(t => [t.ts, t.ts + t.dur]);
  for (const [from, to, name] of phases) {
    let idle = Math.max(0, Math.min(to, end) - Math.max(from, start));
    for (const [a, b] of busyIntervals)
      idle -= Math.max(0, Math.min(b, to, end) - Math.max(a, from, start));
    if (idle > 0)
      parts[name] = (parts[name] || 0) + idle / 1000;
  }
  return parts;
}

function checkSum(url, what, parts, total) {
  const sum = Object.values(parts).reduce((a, b) => a + b, 0);
  if (Math.abs(sum - total) > 0.5)
    console.error(`${url}, ${what}: the parts add up to ${sum.toFixed(1)} of ${total.toFixed(1)} ms`);
}

// The load of `url` in `events` (a trace's traceEvents), a page of
// start_up.mjs's `pages`: {total, parts, requests, marks} to the first
// paint, and `interactive`, the same from there to the box open; null
// without a first paint or a box open.
export function analyse(events, url, page) {
  const navigation = events.find(e => e.name === 'navigationStart' && e.args?.data?.documentLoaderURL === url);
  const paint = navigation && events.find(e => e.name === 'firstContentfulPaint' && e.pid === navigation.pid &&
                                               e.ts > navigation.ts);
  if (!paint)
    return null;
  const {pid, tid} = navigation;
  const start = navigation.ts, end = paint.ts;
  const mark = name => events.find(e => e.name === name && e.cat === 'blink.user_timing' && e.pid === pid &&
                                        e.ts > start)?.ts;
  const boxOpen = mark(boxOpenMark);
  if (boxOpen === undefined)
    return null;
  const ms = us => us / 1000;
  const main = events.filter(e => e.pid === pid && e.tid === tid && e.ph === 'X' && e.dur > 0)
                 .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  // Nest the main thread's events; each instant goes to its innermost kind.
  const tops = [];
  const stack = [];
  for (const event of main) {
    while (stack.length && stack[stack.length - 1].ts + stack[stack.length - 1].dur <= event.ts)
      stack.pop();
    event.children = [];
    (stack.length ? stack[stack.length - 1].children : tops).push(event);
    stack.push(event);
  }
  // The first span's phases, which name its idle time.
  const firstOf = (name, from = start) => events.find(e => e.pid === pid && e.tid === tid && e.name === name && e.ts >= from);
  const commit = firstOf('RenderFrameImpl::CommitNavigation')?.ts ?? start;
  const parses = main.filter(e => e.name === 'ParseHTML' && e.ts >= start && e.ts < end);
  const parsed = parses.length ? Math.max(...parses.map(e => e.ts + e.dur)) : commit;
  const frames = main.filter(e => e.name === 'ProxyMain::BeginMainFrame' && e.ts >= parsed && e.ts < end);
  const frameStart = frames.length ? frames[0].ts : parsed;
  const frameDone = frames.length ? frames[frames.length - 1].ts + frames[frames.length - 1].dur : frameStart;
  const parts = spanParts(tops, start, end, kindOf, [
    [start, commit, 'idle: the navigation\'s request and response (browser, network)'],
    [commit, parsed, 'idle: while the document is parsed (its bytes, the parser\'s turns)'],
    [parsed, frameStart, 'idle: the first frame\'s turn'],
    [frameStart, frameDone, 'idle: between the frame\'s tasks'],
    [frameDone, end, 'idle: the frame rastered and presented (compositor, display)'],
  ]);
  checkSum(url, 'to the first paint', parts, ms(end - start));
  // The page's requests: when each was sent and finished (trace times).
  const sent = {};
  for (const e of events.filter(e => e.pid === pid && e.name === 'ResourceSendRequest' && e.ts >= start)) {
    const path = new URL(e.args.data.url).pathname;
    if (sent[path])
      continue; // the worker's copies, after the load
    const finish = events.find(f => f.name === 'ResourceFinish' && f.args?.data?.requestId === e.args.data.requestId);
    sent[path] = {sent: e.ts, finished: finish?.ts};
  }
  const requests = Object.fromEntries(Object.entries(sent).map(([path, {sent, finished}]) =>
    [path, {sent: ms(sent - start), finished: finished === undefined ? undefined : ms(finished - start)}]));

  // From the first paint to the box open: the code's download, the loader's
  // turn (its script run by the script runner), and the rest.
  // When the last of `paths` had arrived (trace time); undefined if one did not.
  const arrivedAt = paths => {
    const files = paths.map(path => sent[path]);
    return files.length && files.every(request => request?.finished !== undefined) ?
      Math.max(...files.map(request => request.finished)) : undefined;
  };
  const code = page.code.map(path => sent[path]).filter(Boolean);
  const arrived = arrivedAt(page.code.filter(path => sent[path]));
  const loaderRun = page.loader && main.find(e => e.name === 'EvaluateScript' && e.ts > start &&
                                                  e.args?.data?.url && new URL(e.args.data.url).pathname === page.loader);
  const loaderStart = loaderRun && (main.find(e => e.name === 'ScriptRunner::ExecutePendingScript' &&
                                                   e.ts <= loaderRun.ts && e.ts + e.dur >= loaderRun.ts) ?? loaderRun).ts;
  // A box that opens before the first paint is reported (the bare page's)
  // makes a span of 0 with no parts.
  const openedFirst = boxOpen <= end;
  let interactiveParts = {};
  if (!openedFirst) {
    const downloaded = Math.min(Math.max(arrived ?? end, end), boxOpen);
    const loaderTurn = Math.min(Math.max(loaderStart ?? downloaded, downloaded), boxOpen);
    interactiveParts = spanParts(tops, end, boxOpen, interactiveKindOf, [
      [end, downloaded, interactiveIdle[0]],
      [downloaded, loaderTurn, interactiveIdle[1]],
      [loaderTurn, boxOpen, interactiveIdle[2]],
    ]);
    checkSum(url, 'from the first paint to the box open', interactiveParts, ms(boxOpen - end));
  }
  const codeOf = pattern => {
    const at = arrivedAt(page.code.filter(path => pattern.test(path)));
    return at === undefined ? undefined : ms(at - start);
  };
  const clicked = mark(clickMark);
  return {total: ms(end - start), parts, requests, marks: {
    'the renderer commits the navigation': ms(commit - start),
    'the document parsed': ms(parsed - start),
    'the first frame begins': ms(frameStart - start),
    'the first frame handed to the compositor': ms(frameDone - start),
    'first contentful paint': ms(end - start),
  }, interactive: {total: openedFirst ? 0 : ms(boxOpen - end), parts: interactiveParts, openedFirst, marks: {
    'first contentful paint': ms(end - start),
    'the click made (the first frame after the window is in the document)':
      clicked === undefined ? undefined : ms(clicked - start),
    'the code asked for': code.length ? ms(Math.min(...code.map(request => request.sent)) - start) : undefined,
    'the loader arrived': codeOf(/\.js$/),
    'the wasm arrived': codeOf(/\.wasm$/),
    'the loader starts (its script run)': loaderStart === undefined ? undefined : ms(loaderStart - start),
    'the box open (interactive)': ms(boxOpen - start),
  }}};
}
