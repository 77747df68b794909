// The page's side of the web back end, linked into the program as an
// emscripten JavaScript library (--js-library). It draws windows, buttons and
// message boxes as DOM elements and turns the user's input into a queue of
// events, which the program's message loop takes one at a time. DOM listeners
// only queue: every C++ call runs from the one loop, suspended (ASYNCIFY) in
// sortdemo_page_wait_event or, inside a click's handler, in
// sortdemo_page_show_box. C++ names elements by small integer ids.

var SortDemoPageLibrary = {
  $SortDemoPage: {
    elements: [null], // id -> record; 0 is no element
    queue: [],
    wake: null, // resolves the loop's pending wait
    modal: 0, // message boxes open
    pageTitle: null,
    desktop: null,

    css: `
.sortdemo-window { position: absolute; left: 24px; top: 24px; display: flex; flex-direction: column;
  border: 1px solid #4a5d7a; background: #4a5d7a; box-shadow: 0 4px 16px rgba(0, 0, 0, .35); }
.sortdemo-window[hidden] { display: none; }
.sortdemo-titlebar { display: flex; align-items: center; height: 26px; padding: 0 2px 0 8px; color: #fff;
  font: 12px sans-serif; user-select: none; cursor: default; }
.sortdemo-titlebar > span { flex: 1; overflow: hidden; white-space: nowrap; text-overflow: ellipsis; }
.sortdemo-close { width: 30px; height: 22px; border: 0; background: transparent; color: #fff; font: 15px sans-serif; }
.sortdemo-close:hover { background: #c42b1c; }
.sortdemo-client { position: relative; overflow: hidden; resize: both; min-width: 16px; min-height: 16px; }
.sortdemo-client > button { position: absolute; box-sizing: border-box; margin: 0; padding: 0 4px;
  font: inherit; color: inherit; white-space: nowrap; overflow: hidden; }
dialog.sortdemo-box { padding: 0; border: 1px solid #4a5d7a; min-width: 180px; max-width: 480px;
  background: #f0f0f0; color: #000; font: 12px sans-serif; box-shadow: 0 4px 16px rgba(0, 0, 0, .35); }
dialog.sortdemo-box::backdrop { background: transparent; }
.sortdemo-box .sortdemo-titlebar { background: #4a5d7a; }
.sortdemo-box-body { display: flex; gap: 12px; align-items: center; padding: 20px 24px 16px; }
.sortdemo-box-body p { margin: 0; white-space: pre-wrap; }
.sortdemo-box-icon { flex: none; width: 28px; height: 28px; border-radius: 50%; background: #c42b1c; color: #fff;
  font: bold 18px/28px sans-serif; text-align: center; }
.sortdemo-box-buttons { display: flex; justify-content: flex-end; padding: 0 12px 12px; }
.sortdemo-box-buttons button { min-width: 80px; height: 24px; font: inherit; }
`,

    // Strings reach the page as bytes of the program's single-byte character
    // set, read as Latin-1 (as the Linux back end reads them), whose 256
    // characters are Unicode's first 256.
    text: function(ptr, length) {
      var result = '';
      for (var i = 0; i < length; ++i)
        result += String.fromCharCode(HEAPU8[ptr + i]);
      return result;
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

    // Input for a window counts only while no box is open: the inert
    // attribute keeps the pointer, the keyboard and assistive technology
    // away, and this keeps scripted clicks away as well.
    input: function(event) {
      if (SortDemoPage.modal === 0)
        SortDemoPage.post(event);
    },

    setWaiting: function(what) {
      if (SortDemoPage.desktop)
        SortDemoPage.desktop.dataset.waitingFor = what;
    },

    // Tab and Shift+Tab go round the window's buttons, as in a dialog,
    // instead of leaving for the rest of the page.
    wrapTab: function(client, event) {
      if (event.key !== 'Tab' || event.altKey || event.ctrlKey || event.metaKey)
        return;
      var buttons = client.querySelectorAll('button');
      if (buttons.length === 0)
        return;
      var first = buttons[0], last = buttons[buttons.length - 1];
      var next = null;
      if (event.shiftKey && document.activeElement === first)
        next = last;
      else if (!event.shiftKey && document.activeElement === last)
        next = first;
      if (next) {
        event.preventDefault();
        next.focus();
      }
    },
  },

  sortdemo_page_open__deps: ['$SortDemoPage'],
  sortdemo_page_open: function() {
    if (typeof document === 'undefined')
      return 0;
    var page = SortDemoPage;
    page.desktop = document.getElementById('desktop') || document.body;
    page.pageTitle = document.title;
    if (!document.getElementById('sortdemo-style')) {
      var style = document.createElement('style');
      style.id = 'sortdemo-style';
      style.textContent = page.css;
      document.head.appendChild(style);
    }
    return 1;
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
    var root = document.createElement('section');
    root.className = 'sortdemo-window';
    root.hidden = true;
    var titleBar = document.createElement('div');
    titleBar.className = 'sortdemo-titlebar';
    var caption = document.createElement('span');
    var close = document.createElement('button');
    close.className = 'sortdemo-close';
    close.type = 'button';
    close.tabIndex = -1; // a title bar is not in the window's tab order
    close.setAttribute('aria-label', 'Close');
    close.title = 'Close';
    close.textContent = '\u2715';
    titleBar.append(caption, close);
    var client = document.createElement('div');
    client.className = 'sortdemo-client';
    root.append(titleBar, client);
    page.desktop.appendChild(root);

    var record = {root: root, caption: caption, client: client, width: 0, height: 0, focus: null, observer: null};
    var id = page.add(record);
    root.dataset.windowId = String(id);
    close.addEventListener('click', function() { page.input({kind: 3, target: id}); });
    // A click on the window's face keeps the focus on its button. Not on the
    // resize grip in the corner, whose drag that would cancel.
    client.addEventListener('mousedown', function(event) {
      var area = client.getBoundingClientRect();
      var onGrip = event.clientX >= area.right - 16 && event.clientY >= area.bottom - 16;
      if (event.target === client && !onGrip)
        event.preventDefault();
    });
    client.addEventListener('keydown', function(event) { page.wrapTab(client, event); });
    // The user drags the resize grip; the program hears of sizes other than
    // the one it set last, and none while the window is hidden.
    record.observer = new ResizeObserver(function(entries) {
      if (root.hidden)
        return;
      var box = entries[entries.length - 1].contentRect;
      var width = Math.round(box.width), height = Math.round(box.height);
      if (width === record.width && height === record.height)
        return;
      record.width = width;
      record.height = height;
      page.post({kind: 2, target: id, width: width, height: height});
    });
    record.observer.observe(client);
    return id;
  },

  sortdemo_form_destroy__deps: ['$SortDemoPage'],
  sortdemo_form_destroy: function(id) {
    var record = SortDemoPage.elements[id];
    record.observer.disconnect();
    record.root.remove();
    SortDemoPage.elements[id] = null;
    document.title = SortDemoPage.pageTitle;
  },

  sortdemo_form_set_caption__deps: ['$SortDemoPage'],
  sortdemo_form_set_caption: function(id, ptr, length) {
    var record = SortDemoPage.elements[id];
    var caption = SortDemoPage.text(ptr, length);
    record.caption.textContent = caption;
    record.root.setAttribute('aria-label', caption);
    document.title = caption;
  },

  sortdemo_form_set_client_size__deps: ['$SortDemoPage'],
  sortdemo_form_set_client_size: function(id, width, height) {
    var record = SortDemoPage.elements[id];
    record.width = width;
    record.height = height;
    record.client.style.width = width + 'px';
    record.client.style.height = height + 'px';
  },

  sortdemo_form_set_colors__deps: ['$SortDemoPage'],
  sortdemo_form_set_colors: function(id, background, foreground) {
    var style = SortDemoPage.elements[id].client.style;
    style.backgroundColor = UTF8ToString(background);
    style.color = UTF8ToString(foreground);
  },

  sortdemo_form_set_font__deps: ['$SortDemoPage'],
  sortdemo_form_set_font: function(id, family, length, pixels, bold, italic, underline, strikeOut) {
    var style = SortDemoPage.elements[id].client.style;
    // The named face where the system has it, the usual sans-serif elsewhere.
    style.fontFamily = JSON.stringify(SortDemoPage.text(family, length)) + ', sans-serif';
    style.fontSize = pixels + 'px';
    style.fontWeight = bold ? 'bold' : 'normal';
    style.fontStyle = italic ? 'italic' : 'normal';
    var lines = [];
    if (underline)
      lines.push('underline');
    if (strikeOut)
      lines.push('line-through');
    style.textDecoration = lines.length ? lines.join(' ') : 'none';
  },

  sortdemo_form_show__deps: ['$SortDemoPage'],
  sortdemo_form_show: function(id) {
    var record = SortDemoPage.elements[id];
    record.root.hidden = false;
    // A hidden element takes no focus: the button chosen before the window
    // showed gets it now.
    if (record.focus)
      record.focus.focus();
  },

  sortdemo_form_hide__deps: ['$SortDemoPage'],
  sortdemo_form_hide: function(id) {
    SortDemoPage.elements[id].root.hidden = true;
  },

  sortdemo_button_create__deps: ['$SortDemoPage'],
  sortdemo_button_create: function(formId) {
    var page = SortDemoPage;
    var form = page.elements[formId];
    var button = document.createElement('button');
    button.type = 'button';
    form.client.appendChild(button); // creation order is the tab order
    var id = page.add({button: button, form: form});
    // Space and Enter on the focused button click it, as a click does.
    button.addEventListener('click', function() { page.input({kind: 1, target: id}); });
    return id;
  },

  sortdemo_button_destroy__deps: ['$SortDemoPage'],
  sortdemo_button_destroy: function(id) {
    var record = SortDemoPage.elements[id];
    if (record.form.focus === record.button)
      record.form.focus = null;
    record.button.remove();
    SortDemoPage.elements[id] = null;
  },

  sortdemo_button_set_bounds__deps: ['$SortDemoPage'],
  sortdemo_button_set_bounds: function(id, left, top, width, height) {
    var style = SortDemoPage.elements[id].button.style;
    style.left = left + 'px';
    style.top = top + 'px';
    style.width = width + 'px';
    style.height = height + 'px';
  },

  sortdemo_button_set_caption__deps: ['$SortDemoPage'],
  sortdemo_button_set_caption: function(id, ptr, length) {
    SortDemoPage.elements[id].button.textContent = SortDemoPage.text(ptr, length);
  },

  sortdemo_button_focus__deps: ['$SortDemoPage'],
  sortdemo_button_focus: function(id) {
    var record = SortDemoPage.elements[id];
    record.form.focus = record.button;
    if (!record.form.root.hidden)
      record.button.focus();
  },

  // Waits for the user's next input and writes it to `out`, a PageEvent:
  // kind, target id, width, height.
  sortdemo_page_wait_event__deps: ['$SortDemoPage'],
  sortdemo_page_wait_event: function(out) {
    return Asyncify.handleAsync(async function() {
      var page = SortDemoPage;
      if (page.queue.length === 0) {
        page.setWaiting('events');
        await new Promise(function(resolve) { page.wake = resolve; });
      }
      page.setWaiting('');
      var event = page.queue.shift();
      HEAP32[out >> 2] = event.kind;
      HEAP32[(out >> 2) + 1] = event.target;
      HEAP32[(out >> 2) + 2] = event.width || 0;
      HEAP32[(out >> 2) + 3] = event.height || 0;
    });
  },

  // A modal box over window `owner` (0: over the page) with a title bar,
  // `text` and one OK button; returns when it is dismissed by OK, Enter,
  // Space or Esc. While it is up the rest of the page is inert.
  sortdemo_page_show_box__deps: ['$SortDemoPage'],
  sortdemo_page_show_box: function(owner, title, titleLength, text, textLength, error) {
    return Asyncify.handleAsync(async function() {
      var page = SortDemoPage;
      var box = document.createElement('dialog');
      box.className = 'sortdemo-box';
      var titleBar = document.createElement('div');
      titleBar.className = 'sortdemo-titlebar';
      var caption = document.createElement('span');
      caption.id = 'sortdemo-box-title';
      caption.textContent = page.text(title, titleLength);
      titleBar.appendChild(caption);
      var body = document.createElement('div');
      body.className = 'sortdemo-box-body';
      if (error) {
        var icon = document.createElement('span');
        icon.className = 'sortdemo-box-icon';
        icon.setAttribute('aria-hidden', 'true');
        icon.textContent = '\u2715';
        body.appendChild(icon);
      }
      var message = document.createElement('p');
      message.id = 'sortdemo-box-text';
      message.textContent = page.text(text, textLength);
      body.appendChild(message);
      var buttons = document.createElement('div');
      buttons.className = 'sortdemo-box-buttons';
      var ok = document.createElement('button');
      ok.type = 'button';
      ok.textContent = 'OK';
      ok.autofocus = true;
      ok.addEventListener('click', function() { box.close(); });
      buttons.appendChild(ok);
      box.append(titleBar, body, buttons);
      // Named by its title (empty for the program's box) and described by its text.
      box.setAttribute('aria-labelledby', caption.id);
      box.setAttribute('aria-describedby', message.id);
      page.desktop.appendChild(box);

      var closed = new Promise(function(resolve) { box.addEventListener('close', resolve, {once: true}); });
      // Over the middle of the window that owns it; the box centres itself
      // on that point, so that it is not laid out here only to be measured.
      var ownerRecord = owner ? page.elements[owner] : null;
      if (ownerRecord && !ownerRecord.root.hidden) {
        var area = ownerRecord.root.getBoundingClientRect();
        box.style.margin = '0';
        box.style.right = box.style.bottom = 'auto';
        box.style.left = Math.round(area.left + area.width / 2) + 'px';
        box.style.top = Math.round(area.top + area.height / 2) + 'px';
        box.style.transform = 'translate(-50%, -50%)';
      }
      ++page.modal;
      page.setWaiting('box');
      box.showModal();
      try {
        await closed;
      } finally {
        --page.modal;
        page.setWaiting('');
        box.remove();
      }
    });
  },
};

mergeInto(LibraryManager.library, SortDemoPageLibrary);
