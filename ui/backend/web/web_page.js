// The page's side of the web back end, linked into the program as an
// emscripten JavaScript library (--js-library). It draws windows, buttons and
// message boxes as DOM elements and turns the user's input into a queue of
// events, which the program's message loop takes one at a time. DOM listeners
// only queue: every C++ call runs from the one loop, suspended (ASYNCIFY) in
// sortdemo_page_wait_event or, inside a click's handler, in
// sortdemo_page_show_box. C++ names elements by small integer ids.
//
// The page (index.html) holds the styles, the keyboard's and mouse's rules
// that need no program, and the main window as drawn when the page was built
// ([data-predrawn]): the first window and buttons that the program makes
// take over those elements, with whatever the user clicked meanwhile.

var SortDemoPageLibrary = {
  $SortDemoPage: {
    elements: [null], // id -> record; 0 is no element
    queue: [],
    wake: null, // resolves the loop's pending wait
    windows: [], // the windows' records, in the order they were made
    active: null, // the window whose caption is the tab's title
    pageTitle: null,
    spareBox: null, // the next box's parts, made before it is needed
    desktop: null,
    early: null, // the drawn window's elements that the user clicked before the program ran
    drawing: false, // the build runs the program to draw its window into the page
    drawnWindow: 0,
    drawnLayout: null, // the drawn window's layout at the form's size, until the drawing is finished

    // The drawn window, if one is still waiting for the program.
    predrawn: function() {
      return SortDemoPage.desktop.querySelector('.sortdemo-window[data-predrawn]');
    },

    // Turns the clicks made before the program ran into events, now that
    // their elements have ids; elements the program did not take are skipped.
    postEarly: function() {
      var page = SortDemoPage;
      var clicked = page.early || [];
      page.early = null;
      clicked.forEach(function(element) {
        for (var id = 1; id < page.elements.length; ++id) {
          var record = page.elements[id];
          if (record && record.element === element)
            page.post({kind: 1, target: id});
          else if (record && record.close === element)
            page.post({kind: 3, target: id});
        }
      });
    },


    // Strings reach the page as bytes of the program's single-byte character
    // set, Windows-1252: Latin-1, whose 256 characters are Unicode's first
    // 256, but for 0x80 to 0x9F, these (the five it leaves out stay as they
    // are, as Windows reads them).
    windows1252: '\u20ac\x81\u201a\u0192\u201e\u2026\u2020\u2021\u02c6\u2030\u0160\u2039\u0152\x8d\u017d\x8f' +
      '\x90\u2018\u2019\u201c\u201d\u2022\u2013\u2014\u02dc\u2122\u0161\u203a\u0153\x9d\u017e\u0178',
    text: function(ptr, length) {
      var result = '';
      for (var i = 0; i < length; ++i) {
        var byte = HEAPU8[ptr + i];
        result += byte >= 0x80 && byte < 0xa0 ? SortDemoPage.windows1252[byte - 0x80] : String.fromCharCode(byte);
      }
      return result;
    },

    // An event as the program reads it (PageEvent): kind, target id, width, height.
    write: function(event, out) {
      HEAP32[out >> 2] = event.kind;
      HEAP32[(out >> 2) + 1] = event.target;
      HEAP32[(out >> 2) + 2] = event.width || 0;
      HEAP32[(out >> 2) + 3] = event.height || 0;
    },

    add: function(record) {
      SortDemoPage.elements.push(record);
      return SortDemoPage.elements.length - 1;
    },

    post: function(event) {
      var queue = SortDemoPage.queue;
      // The latest size is all the program needs from a drag.
      var last = queue[queue.length - 1];
      if (event.kind === 2 && last && last.kind === 2 && last.target === event.target)
        queue.pop();
      queue.push(event);
      if (SortDemoPage.wake) {
        var wake = SortDemoPage.wake;
        SortDemoPage.wake = null;
        wake();
      }
    },

    // Input for a window counts only while no box over it is open: the
    // inert attribute keeps the pointer, the keyboard and assistive
    // technology away, and this keeps scripted clicks away as well. The
    // other windows keep theirs.
    input: function(event) {
      var record = SortDemoPage.elements[event.target];
      var window = record && (record.form || record);
      if (window && !window.boxes)
        SortDemoPage.post(event);
    },

    // The tab's title is the caption of the window the user is in: the one
    // shown last or, after that, the one the focus went into last; the
    // page's name once no window is left.
    activate: function(record) {
      var page = SortDemoPage;
      page.active = record;
      document.title = record ? record.state.caption : page.pageTitle;
    },

    // Window `id`'s client area is on the page at this size: the program
    // hears of it if it is not the size it set or heard of last.
    clientShownAt: function(id, width, height) {
      var state = SortDemoPage.elements[id].state;
      if (width === state.width && height === state.height)
        return;
      state.width = width;
      state.height = height;
      SortDemoPage.post({kind: 2, target: id, width: width, height: height});
    },

    setWaiting: function(what) {
      if (SortDemoPage.desktop)
        SortDemoPage.desktop.dataset.waitingFor = what;
      // The page hears when the program waits for the user.
      if (what && Module['onWaiting'])
        Module['onWaiting']();
    },

    // The one maker of a window's markup. The program's windows are made
    // from it when it runs, and the build draws the main window into the
    // page with it (draw_window.mjs runs the program to that end), so the
    // drawn window and the program's cannot differ. A window's state:
    // caption, width, height, background and color (CSS), font (family,
    // pixels, cellHeight, bold, italic, underline, strikeOut; null until
    // set), visible, predrawn, and its controls' states (kind, left, top,
    // width, height, caption, fields) in tab order, focus the focused one's. The
    // markup carries no style attributes, which the page's content policy
    // refuses: the program styles its elements through the DOM, and the drawn
    // window's styles are rules of the page's style sheet (drawnStyle).
    html: function(text) {
      return String(text).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')
        .replace(/"/g, '&quot;');
    },

    clientStyle: function(state) {
      var style = 'width: ' + state.width + 'px; height: ' + state.height + 'px;';
      if (state.background)
        style += ' background-color: ' + state.background + '; color: ' + state.color + ';';
      var font = state.font;
      if (font) {
        var lines = [];
        if (font.underline)
          lines.push('underline');
        if (font.strikeOut)
          lines.push('line-through');
        // A height of 0 is the browser's default size.
        style += ' font-family: ' + SortDemoPage.fontFamily(font) + '; font-size: ' +
          (font.pixels ? SortDemoPage.emPixels(font) + 'px' : 'medium') + '; font-weight: ' +
          (font.bold ? 'bold' : 'normal') + '; font-style: ' + (font.italic ? 'italic' : 'normal') +
          '; text-decoration: ' + (lines.length ? lines.join(' ') : 'none') + ';';
      }
      return style;
    },

    // The named face where the system has it, the usual sans-serif elsewhere.
    fontFamily: function(font) {
      return JSON.stringify(font.family) + ', sans-serif';
    },

    // A font's size in CSS pixels. A cell height (font.cellHeight: ascent
    // and descent, the internal leading included) gives the size whose cell
    // is nearest it in whole pixels, as Windows picks one, by the face that
    // the browser shows for the font, whose cell is a fixed multiple of its
    // size: measured in a canvas, which picks faces as the page does. With
    // no canvas to measure in (the build's drawing, under node), Tahoma's:
    // its ascent and descent are 2472 of its 2048 units to the em.
    cellRatios: {},
    emPixels: function(font) {
      if (!font.cellHeight)
        return font.pixels;
      var page = SortDemoPage;
      var face = (font.italic ? 'italic ' : '') + (font.bold ? 'bold ' : '') + page.fontFamily(font);
      var ratio = page.cellRatios[face];
      if (ratio === undefined) {
        ratio = 2472 / 2048;
        if (typeof document !== 'undefined') {
          var context = document.createElement('canvas').getContext('2d');
          context.font = face.replace(/^((?:italic |bold )*)/, '$1200px ');
          var metrics = context.measureText('');
          if (metrics.fontBoundingBoxAscent + metrics.fontBoundingBoxDescent > 0)
            ratio = (metrics.fontBoundingBoxAscent + metrics.fontBoundingBoxDescent) / 200;
        }
        page.cellRatios[face] = ratio;
      }
      return Math.max(1, Math.round(font.pixels / ratio));
    },

    // Each kind of control: its element and the attributes that make it one.
    // Every control's element carries the class sortdemo-control, by which
    // the page's style places it and the page's script (index.html.in) finds
    // it for the Tab ring and the clicks made before the program ran, and
    // sortdemo-<kind>, by which the style gives the kind its look.
    kinds: {
      button: {tag: 'button', attributes: ' type="button"'},
    },

    controlStyle: function(control) {
      return 'left: ' + control.left + 'px; top: ' + control.top + 'px; width: ' + control.width + 'px; height: ' +
        control.height + 'px;';
    },

    // How an element shows the fields of its control's state beyond its
    // kind, bounds and caption, which a peer sets by name
    // (sortdemo_control_set): from a field's value (a number, or a flag as
    // 0 or 1), the attributes that show it, null for one left off. The
    // program's elements and the drawn window's markup take them from here
    // alike (fieldAttributes), so that the two cannot differ. A field that
    // every control has goes here as one that a kind adds does; a flag that
    // hides the control, say, would be
    //   visible: function(value) { return {hidden: value ? null : ''}; },
    fields: {},

    // The attributes that show the fields of `control`'s state, or only
    // those `names` (a name the table lacks throws).
    fieldAttributes: function(control, names) {
      var attributes = {};
      (names || Object.keys(control.fields)).forEach(function(name) {
        Object.assign(attributes, SortDemoPage.fields[name](control.fields[name]));
      });
      return attributes;
    },

    controlMarkup: function(control, predrawn, focused) {
      var page = SortDemoPage, kind = page.kinds[control.kind];
      var fields = page.fieldAttributes(control), shown = '';
      for (var name in fields) {
        if (fields[name] !== null)
          shown += ' ' + name + '="' + page.html(fields[name]) + '"';
      }
      return '<' + kind.tag + ' class="sortdemo-control sortdemo-' + control.kind + '"' + kind.attributes + shown +
        (predrawn ? ' data-predrawn' : '') + (focused ? ' autofocus' : '') +
        '>' + page.html(control.caption) + '</' + kind.tag + '>';
    },

    windowMarkup: function(state) {
      var page = SortDemoPage, html = page.html;
      var controls = state.controls.map(function(control) {
        return page.controlMarkup(control, state.predrawn, control === state.focus);
      });
      // The drawn window names its client size, which the page's script
      // reads to size an app window before the program runs.
      return '<section class="sortdemo-window"' +
        (state.predrawn ? ' data-predrawn="' + state.width + 'x' + state.height + '"' : '') +
        (state.visible ? '' : ' hidden') + ' aria-label="' + html(state.caption) +
        '"><div class="sortdemo-titlebar"><span>' + html(state.caption) +
        '</span><button class="sortdemo-close" type="button" tabindex="-1" aria-label="Close" title="Close">' +
        '\u2715</button></div><div class="sortdemo-client">' + controls.join('') + '</div></section>';
    },

    // A window's frame on the page: its distance to the page's edges, its
    // border and its title bar (web_page.css draws and places them).
    frame: {margin: 24, border: 1, titleBar: 26},
    // CSS pixels to the inch that the page lays a window out at: a desktop's
    // usual 96, and on a touch screen (a coarse pointer) 144, as a desktop
    // set to that resolution scales a form (the program's MulDiv, by edges):
    // text and buttons half as large again, for reading and for a finger.
    pixelsPerInch: 96,
    touchPixelsPerInch: 144,
    // A length at 96 to the inch at `pixelsPerInch`, rounded as the program
    // rounds (halves away from zero).
    scaled: function(value, pixelsPerInch) {
      var exact = value * pixelsPerInch / 96;
      return Math.sign(exact) * Math.round(Math.abs(exact));
    },
    // A window's layout (client size, font, controls' bounds, as the
    // drawing records them, at 96 to the inch) at `pixelsPerInch`.
    scaledLayout: function(layout, pixelsPerInch) {
      var scaled = function(value) { return SortDemoPage.scaled(value, pixelsPerInch); };
      return Object.assign({}, layout, {
        width: scaled(layout.width), height: scaled(layout.height),
        font: layout.font && Object.assign({}, layout.font, {pixels: scaled(layout.font.pixels)}),
        controls: layout.controls.map(function(control) {
          var left = scaled(control.left), top = scaled(control.top);
          return {left: left, top: top, width: scaled(control.left + control.width) - left,
                  height: scaled(control.top + control.height) - top};
        }),
      });
    },

    // One coordinate of a button as a CSS length that follows the client
    // area's size as the program's own layout does: `at` at the drawn size
    // `size`, moving by `slope` pixels for each pixel the client area grows
    // (0: held to the near edge; 1: to the far edge; 0.5: centred).
    follow: function(at, slope, size) {
      if (slope === 0)
        return at + 'px';
      return 'calc(' + (at - slope * size) + 'px + ' + (slope * 100) + '%)';
    },

    // The page's rules for the drawn window, from the program's layout at the
    // form's size (`drawn`) and at a larger one (`grown`): the client area as
    // the program sets it up, each control where the form's anchors keep it at
    // any size of the client area, and, on a screen too small for the window
    // and its margins (or too low on a touch screen), the window maximised.
    // The buttons then stand where the program will put them from the first
    // frame on, whatever the screen.
    drawnStyle: function(drawn, grown) {
      var page = SortDemoPage, frame = page.frame;
      var window = '.sortdemo-window[data-predrawn]';
      var layoutRules = function(drawn, grown) {
        var dw = grown.width - drawn.width, dh = grown.height - drawn.height;
        var rules = [window + ' > .sortdemo-client { ' + page.clientStyle(drawn) + ' }'];
        drawn.controls.forEach(function(control, index) {
          var other = grown.controls[index];
          var slope = function(from, to, growth) { return (to - from) / growth; };
          rules.push(window + ' > .sortdemo-client > :nth-child(' + (index + 1) + ') { left: ' +
            page.follow(control.left, slope(control.left, other.left, dw), drawn.width) + '; top: ' +
            page.follow(control.top, slope(control.top, other.top, dh), drawn.height) + '; width: ' +
            page.follow(control.width, slope(control.width, other.width, dw), drawn.width) + '; height: ' +
            page.follow(control.height, slope(control.height, other.height, dh), drawn.height) + '; }');
        });
        return rules;
      };
      var touchDrawn = page.scaledLayout(drawn, page.touchPixelsPerInch);
      var touchGrown = page.scaledLayout(grown, page.touchPixelsPerInch);
      var rules = layoutRules(drawn, grown);
      // On a touch screen, the same window laid out at the page's resolution
      // there, as the program lays it out once it runs.
      rules.push('@media (pointer: coarse) { ' + layoutRules(touchDrawn, touchGrown).join(' ') + ' }');
      var outer = function(layout) {
        return {width: layout.width + 2 * (frame.margin + frame.border) - 0.02,
                height: layout.height + frame.titleBar + 2 * (frame.margin + frame.border) - 0.02};
      };
      var desk = outer(drawn), touch = outer(touchDrawn);
      rules.push('@media (max-width: ' + desk.width + 'px), (pointer: coarse) and (max-width: ' + touch.width +
        'px), (pointer: coarse) and (max-height: ' + touch.height + 'px) { .sortdemo-window { position: fixed; ' +
        'inset: 0; border: 0; box-shadow: none; } .sortdemo-client { flex: 1; width: auto !important; ' +
        'height: auto !important; resize: none; } }');
      return rules.join('\n');
    },

    // The build's drawing, once the program has laid the window out at the
    // form's size and again at a larger one: the markup and rules of the
    // first, and the window closes, which ends the program.
    finishDrawing: function() {
      var page = SortDemoPage;
      var record = page.elements[page.drawnWindow];
      var drawn = page.drawnLayout, state = record.state;
      page.drawnLayout = null;
      var grown = {width: state.width, height: state.height, controls: state.controls.map(page.bounds)};
      // The markup names the size the page's rules draw, the form's, not
      // the larger one the window has now.
      var markup = page.windowMarkup(Object.assign({}, state, {predrawn: true, width: drawn.width, height: drawn.height}));
      Module['drawWindow'](markup, page.html(state.caption), page.drawnStyle(drawn, grown));
      page.post({kind: 3, target: page.drawnWindow});
    },

    bounds: function(button) {
      return {left: button.left, top: button.top, width: button.width, height: button.height};
    },

    // The client area's style, from the window's state, each time a part of it changes.
    styleClient: function(record) {
      if (record.client)
        record.client.style.cssText = SortDemoPage.clientStyle(record.state);
    },

    // A message box's elements, made before the program asks for a box
    // (once it first waits for the user: sortdemo_page_wait_event) and kept
    // out of the document while no box is up, so that a press only fills
    // them in. A box shown over another (an error while one is up) is made
    // then. OK, Enter and Space on OK, and Esc dismiss it; Tab stays on its
    // one button, and a click on its face keeps the focus there.
    boxesMade: 0,
    makeBox: function() {
      var number = ++SortDemoPage.boxesMade;
      var box = document.createElement('dialog');
      box.className = 'sortdemo-box';
      box.setAttribute('role', 'alertdialog');
      var titleBar = document.createElement('div');
      titleBar.className = 'sortdemo-titlebar';
      var caption = document.createElement('span');
      caption.id = 'sortdemo-box-title-' + number;
      titleBar.appendChild(caption);
      var body = document.createElement('div');
      body.className = 'sortdemo-box-body';
      var icon = document.createElement('span');
      icon.className = 'sortdemo-box-icon';
      icon.setAttribute('aria-hidden', 'true');
      icon.textContent = '\u2715';
      var message = document.createElement('p');
      message.id = 'sortdemo-box-text-' + number;
      body.append(icon, message);
      box.setAttribute('aria-describedby', message.id);
      var buttons = document.createElement('div');
      buttons.className = 'sortdemo-box-buttons';
      var ok = document.createElement('button');
      ok.type = 'button';
      ok.textContent = 'OK';
      ok.autofocus = true;
      ok.addEventListener('click', function() { box.close(); });
      buttons.appendChild(ok);
      box.append(titleBar, body, buttons);
      box.addEventListener('keydown', function(event) {
        if (event.key === 'Escape' || event.key === 'Tab') {
          event.preventDefault();
          if (event.key === 'Escape')
            box.close();
          else
            ok.focus();
        }
      });
      box.addEventListener('mousedown', function(event) {
        if (event.target !== ok)
          event.preventDefault();
      });
      return {box: box, caption: caption, icon: icon, message: message};
    },
  },

  sortdemo_page_open__deps: ['$SortDemoPage'],
  sortdemo_page_open: function() {
    var page = SortDemoPage;
    // The build's drawing of the main window: no document, and the first
    // window the program shows is the drawing, which then closes.
    if (Module['drawWindow']) {
      page.drawing = true;
      return page.pixelsPerInch;
    }
    if (typeof document === 'undefined')
      return 0;
    if (matchMedia('(pointer: coarse)').matches)
      page.pixelsPerInch = page.touchPixelsPerInch;
    page.desktop = document.getElementById('desktop') || document.body;
    // The page's own name, for when the program's window has gone.
    var name = document.querySelector('meta[name="application-name"]');
    page.pageTitle = name ? name.content : document.title;
    return page.pixelsPerInch;
  },

  sortdemo_page_close__deps: ['$SortDemoPage'],
  sortdemo_page_close: function() {
    SortDemoPage.queue = [];
    SortDemoPage.wake = null;
    SortDemoPage.setWaiting('');
  },

  sortdemo_form_create__deps: ['$SortDemoPage'],
  sortdemo_form_create: function() {
    var page = SortDemoPage;
    var state = {caption: '', width: 0, height: 0, background: '', color: '', font: null, visible: false,
                 predrawn: false, controls: [], focus: null};
    var record = {state: state, root: null, caption: null, close: null, client: null, focus: null, observer: null,
                  drawn: false, boxes: 0};
    var id = page.add(record);
    if (page.drawing)
      return id;
    var root = page.predrawn();
    if (root) {
      // Already on screen, as the program is about to set it up.
      record.drawn = true;
      page.early = Module['takeEarlyInput'] ? Module['takeEarlyInput']() : [];
    } else {
      page.desktop.insertAdjacentHTML('beforeend', page.windowMarkup(state));
      root = page.desktop.lastElementChild;
      if (page.windows.length)
        root.style.setProperty('--sortdemo-cascade', String(page.windows.length));
    }
    record.root = root;
    record.caption = root.querySelector('.sortdemo-titlebar > span');
    record.close = root.querySelector('.sortdemo-close');
    record.client = root.querySelector('.sortdemo-client');
    if (!record.drawn)
      page.styleClient(record);
    root.dataset.windowId = String(id);
    record.close.addEventListener('click', function() { page.input({kind: 3, target: id}); });
    // The user drags the resize grip; the program hears of sizes other than
    // the one it set last, and none while the window is hidden.
    record.observer = new ResizeObserver(function(entries) {
      if (root.hidden)
        return;
      var box = entries[entries.length - 1].contentRect;
      page.clientShownAt(id, Math.round(box.width), Math.round(box.height));
    });
    record.observer.observe(record.client);
    root.addEventListener('focusin', function() {
      if (page.active !== record)
        page.activate(record);
    });
    page.windows.push(record);
    return id;
  },

  sortdemo_form_destroy__deps: ['$SortDemoPage'],
  sortdemo_form_destroy: function(id) {
    var page = SortDemoPage;
    var record = page.elements[id];
    page.elements[id] = null;
    if (!record.root)
      return;
    record.observer.disconnect();
    record.root.remove();
    page.windows.splice(page.windows.indexOf(record), 1);
    if (page.active === record || !page.active) {
      var shown = page.windows.filter(function(window) { return !window.root.hidden; });
      page.activate(shown.length ? shown[shown.length - 1] : null);
    }
  },

  sortdemo_form_set_caption__deps: ['$SortDemoPage'],
  sortdemo_form_set_caption: function(id, ptr, length) {
    var record = SortDemoPage.elements[id];
    var caption = record.state.caption = SortDemoPage.text(ptr, length);
    if (!record.root)
      return;
    record.caption.textContent = caption;
    record.root.setAttribute('aria-label', caption);
    // Before any window is shown, the first to be given a caption names the tab.
    if (SortDemoPage.active === record || !SortDemoPage.active)
      SortDemoPage.activate(record);
  },

  sortdemo_form_set_client_size__deps: ['$SortDemoPage'],
  sortdemo_form_set_client_size: function(id, width, height) {
    var record = SortDemoPage.elements[id];
    record.state.width = width;
    record.state.height = height;
    SortDemoPage.styleClient(record);
  },

  sortdemo_form_set_colors__deps: ['$SortDemoPage'],
  sortdemo_form_set_colors: function(id, background, foreground) {
    var record = SortDemoPage.elements[id];
    record.state.background = UTF8ToString(background);
    record.state.color = UTF8ToString(foreground);
    SortDemoPage.styleClient(record);
  },

  sortdemo_form_set_font__deps: ['$SortDemoPage'],
  sortdemo_form_set_font: function(id, family, length, pixels, cellHeight, bold, italic, underline, strikeOut) {
    var record = SortDemoPage.elements[id];
    record.state.font = {family: SortDemoPage.text(family, length), pixels: pixels, cellHeight: !!cellHeight,
                         bold: !!bold, italic: !!italic, underline: !!underline, strikeOut: !!strikeOut};
    SortDemoPage.styleClient(record);
  },

  sortdemo_form_show__deps: ['$SortDemoPage'],
  sortdemo_form_show: function(id) {
    var page = SortDemoPage;
    var record = page.elements[id];
    record.state.visible = true;
    if (page.drawing) {
      // The first window shown is the drawing. The program lays it out again
      // at a larger size, which shows how its buttons follow the edges; the
      // drawing is finished when it waits for the next event.
      if (!page.drawnWindow) {
        var state = record.state;
        page.drawnWindow = id;
        page.drawnLayout = {caption: state.caption, width: state.width, height: state.height,
                            background: state.background, color: state.color, font: state.font,
                            controls: state.controls.map(page.bounds)};
        // As the page does when the user resizes the window.
        state.width += 100;
        state.height += 100;
        page.post({kind: 2, target: id, width: state.width, height: state.height});
      }
      return;
    }
    if (!record.root)
      return;
    if (record.drawn) {
      // Taken over: from here on it is the program's window like any other.
      record.drawn = false;
      record.root.removeAttribute('data-predrawn');
      record.client.querySelectorAll('[data-predrawn]').forEach(function(control) { control.remove(); });
    }
    record.root.hidden = false;
    page.activate(record);
    // The size the window shows at may not be the one the program set (the
    // page maximises it on a small screen): the program hears of it now,
    // not only when the resize observer is next given a turn, which a page
    // that draws no frame (in the background, say) may not give it for a
    // long while.
    page.clientShownAt(id, record.client.clientWidth, record.client.clientHeight);
    // A hidden element takes no focus: the button chosen before the window
    // showed gets it now.
    if (record.focus)
      record.focus.focus();
  },

  sortdemo_form_hide__deps: ['$SortDemoPage'],
  sortdemo_form_hide: function(id) {
    var record = SortDemoPage.elements[id];
    record.state.visible = false;
    if (record.root)
      record.root.hidden = true;
  },

  // A control of `kind` (a key of SortDemoPage.kinds) on window `formId`.
  sortdemo_control_create__deps: ['$SortDemoPage'],
  sortdemo_control_create: function(formId, kind) {
    var page = SortDemoPage;
    var form = page.elements[formId];
    var state = {kind: UTF8ToString(kind), left: 0, top: 0, width: 0, height: 0, caption: '', fields: {}};
    form.state.controls.push(state);
    var record = {state: state, element: null, form: form};
    var id = page.add(record);
    if (!form.root)
      return id;
    // The drawn window's controls are taken in order, which is the tab order.
    var element = form.drawn ? form.client.querySelector('[data-predrawn]') : null;
    if (element) {
      element.removeAttribute('data-predrawn');
      element.removeAttribute('autofocus');
    } else {
      // Creation order is the tab order.
      form.client.insertAdjacentHTML('beforeend', page.controlMarkup(state, false, false));
      element = form.client.lastElementChild;
      element.style.cssText = page.controlStyle(state);
    }
    record.element = element;
    // Space and Enter on a focused button click it, as a click does.
    element.addEventListener('click', function() { page.input({kind: 1, target: id}); });
    return id;
  },

  sortdemo_control_destroy__deps: ['$SortDemoPage'],
  sortdemo_control_destroy: function(id) {
    var record = SortDemoPage.elements[id];
    var form = record.form;
    SortDemoPage.elements[id] = null;
    form.state.controls.splice(form.state.controls.indexOf(record.state), 1);
    if (form.state.focus === record.state)
      form.state.focus = null;
    if (!record.element)
      return;
    if (form.focus === record.element)
      form.focus = null;
    record.element.remove();
  },

  sortdemo_control_set_bounds__deps: ['$SortDemoPage'],
  sortdemo_control_set_bounds: function(id, left, top, width, height) {
    var record = SortDemoPage.elements[id];
    var state = record.state;
    state.left = left;
    state.top = top;
    state.width = width;
    state.height = height;
    if (record.element)
      record.element.style.cssText = SortDemoPage.controlStyle(state);
  },

  sortdemo_control_set_caption__deps: ['$SortDemoPage'],
  sortdemo_control_set_caption: function(id, ptr, length) {
    var record = SortDemoPage.elements[id];
    record.state.caption = SortDemoPage.text(ptr, length);
    if (record.element)
      record.element.textContent = record.state.caption;
  },

  // Field `field` of the control's state (a key of SortDemoPage.fields) is
  // `value` now.
  sortdemo_control_set__deps: ['$SortDemoPage'],
  sortdemo_control_set: function(id, field, value) {
    var page = SortDemoPage;
    var record = page.elements[id];
    var name = UTF8ToString(field);
    record.state.fields[name] = value;
    if (!record.element)
      return;
    var shown = page.fieldAttributes(record.state, [name]);
    for (var attribute in shown) {
      if (shown[attribute] === null)
        record.element.removeAttribute(attribute);
      else
        record.element.setAttribute(attribute, shown[attribute]);
    }
  },

  sortdemo_control_focus__deps: ['$SortDemoPage'],
  sortdemo_control_focus: function(id) {
    var record = SortDemoPage.elements[id];
    var form = record.form;
    form.state.focus = record.state;
    if (!record.element)
      return;
    // On the drawn window, a control that the user has moved the focus to
    // keeps it.
    var active = document.activeElement;
    if (form.drawn && active !== record.element && active && active !== form.client && form.client.contains(active)) {
      form.focus = active;
      return;
    }
    form.focus = record.element;
    if (!form.root.hidden)
      record.element.focus();
  },

  // Waits for the user's next input and writes it to `out`, a PageEvent:
  // kind, target id, width, height. An event already queued (a click kept
  // from before the program ran, the size a window was shown at) is taken
  // at once: the program is suspended (its stack unwound, and rewound when
  // the event comes) only when there is none.
  sortdemo_page_wait_event__deps: ['$SortDemoPage'],
  sortdemo_page_wait_event: function(out) {
    return Asyncify.handleSleep(function(wakeUp) {
      var page = SortDemoPage;
      if (page.early)
        page.postEarly();
      if (page.drawnLayout && page.queue.length === 0)
        page.finishDrawing();
      var take = function() {
        page.setWaiting('');
        page.write(page.queue.shift(), out);
        wakeUp();
      };
      if (page.queue.length !== 0) {
        take();
        return;
      }
      page.setWaiting('events');
      if (!page.spareBox && page.desktop)
        page.spareBox = page.makeBox();
      // The program goes on after the listener that posted the event, in a
      // promise's turn as before: its exit() (which throws) is a rejection,
      // which the page expects, not an error thrown in the listener.
      page.wake = function() { Promise.resolve().then(take); };
    });
  },

  sortdemo_page_take_event__deps: ['$SortDemoPage'],
  sortdemo_page_take_event: function(out) {
    var page = SortDemoPage;
    if (page.early)
      page.postEarly();
    if (page.queue.length === 0)
      return 0;
    page.write(page.queue.shift(), out);
    return 1;
  },

  // A box over window `owner` (0: over the page) with a title bar, `text`
  // and one OK button; returns when it is dismissed by OK, Enter, Space or
  // Esc. An owned box leaves its window without input until it goes, an
  // error box every window; the other windows keep theirs (a click there
  // waits for the box to go: the program is in it), as does every window
  // under a box with no owner. The box is not the page's modal dialog: it
  // stands over its window, the focus held in it.
  sortdemo_page_show_box__deps: ['$SortDemoPage'],
  sortdemo_page_show_box: function(owner, title, titleLength, text, textLength, error) {
    // No box while drawing: the error is the reason no window was drawn.
    if (SortDemoPage.drawing) {
      if (error)
        Module['drawFailed'](SortDemoPage.text(text, textLength));
      return;
    }
    return Asyncify.handleAsync(async function() {
      var page = SortDemoPage;
      // In the middle of what is visible of the window that owns it (the
      // whole screen when it owns none, or none of it shows): the box
      // centres itself (auto margins) in that part of the visible viewport.
      // All of it measured before the box changes the page, so that the
      // browser lays the page out for it once at most, not again for each.
      var view = window.visualViewport;
      var screen = view ? {left: view.offsetLeft, top: view.offsetTop, right: view.offsetLeft + view.width,
                           bottom: view.offsetTop + view.height}
                        : {left: 0, top: 0, right: innerWidth, bottom: innerHeight};
      var root = document.documentElement;
      var pageWidth = root.clientWidth, pageHeight = root.clientHeight;
      var ownerRecord = owner ? page.elements[owner] : null;
      var area = screen;
      if (ownerRecord && !ownerRecord.root.hidden) {
        var shown = ownerRecord.root.getBoundingClientRect();
        var visible = {left: Math.max(shown.left, screen.left), top: Math.max(shown.top, screen.top),
                       right: Math.min(shown.right, screen.right), bottom: Math.min(shown.bottom, screen.bottom)};
        if (visible.right > visible.left && visible.bottom > visible.top)
          area = visible;
      }

      var parts = page.spareBox || page.makeBox();
      page.spareBox = null;
      var box = parts.box;
      parts.caption.textContent = page.text(title, titleLength);
      parts.icon.hidden = !error;
      parts.message.textContent = page.text(text, textLength);
      // An alert dialog, named by its title, or, where that is empty (as the
      // program's box has it), by its window's caption (the page's name when
      // no window owns it), so that a screen reader has a name to say; its
      // text describes it.
      if (parts.caption.textContent) {
        box.removeAttribute('aria-label');
        box.setAttribute('aria-labelledby', parts.caption.id);
      } else {
        box.removeAttribute('aria-labelledby');
        box.setAttribute('aria-label', (ownerRecord && ownerRecord.state.caption) || page.pageTitle || document.title);
      }
      var place = function(area) {
        box.style.left = area.left + 'px';
        box.style.top = area.top + 'px';
        box.style.right = Math.max(0, pageWidth - area.right) + 'px';
        box.style.bottom = Math.max(0, pageHeight - area.bottom) + 'px';
      };
      place(area);

      // The windows it leaves without input.
      var blocked = error ? page.windows.slice() : ownerRecord ? [ownerRecord] : [];
      // Where the focus goes back to: inert, the window loses it.
      var before = document.activeElement;
      blocked.forEach(function(record) {
        if (record.boxes++ === 0)
          record.root.inert = true;
      });
      // Modal, for a screen reader, when no window of the page takes input
      // beside it: an error box's, or an owned box's over the one window shown.
      var others = page.windows.some(function(record) { return !record.boxes && !record.root.hidden; });
      box.setAttribute('aria-modal', error || (ownerRecord && !others) ? 'true' : 'false');
      var closed = new Promise(function(resolve) { box.addEventListener('close', resolve, {once: true}); });
      page.desktop.appendChild(box);
      page.setWaiting('box');
      box.show();
      // Wholly on the screen: a box larger than the visible part of its
      // window is centred on the screen instead. Read in the frame that
      // first shows it, whose layout the browser makes anyway.
      if (area !== screen) {
        requestAnimationFrame(function() {
          var placed = box.getBoundingClientRect();
          if (box.open && (placed.left < screen.left || placed.top < screen.top || placed.right > screen.right ||
                           placed.bottom > screen.bottom))
            place(screen);
        });
      }
      try {
        await closed;
      } finally {
        blocked.forEach(function(record) {
          if (--record.boxes === 0 && record.root)
            record.root.inert = false;
        });
        page.setWaiting('');
        box.remove();
        if (!page.spareBox)
          page.spareBox = parts;
        // Back to where the focus was, unless the user has taken it elsewhere.
        var now = document.activeElement;
        if (before && before.isConnected && (!now || now === document.body))
          before.focus();
      }
    });
  },
};

mergeInto(LibraryManager.library, SortDemoPageLibrary);
