// The page around the program (webmain.cpp): it paints the screen model as
// text, hands the keys over one at a time, opens programs from files, drops,
// the editor and links, and saves pictures of the screen. The program never
// waits for the page: each key is handed to the session (web_key), which
// returns once it waits for the next one with the screen drawn; a long run
// returns between its slices, and the page runs the next slice (web_resume)
// in a task of its own, so that the browser paints and takes keys in between.
// window.jvmstep is the page's face for tests and for users' scripts.
//
// Around the screen: the examples built into the page (jvmstepExamples, made
// by scripts/web-examples.py, each a link's fragment), the buttons, which
// send the keys the keyboard would and give the keys back to the screen, and
// the panels: the run's screen is larger than 80x25 (webmain.cpp), and each
// panel's box of its outer cells is painted as a block of its own, beside
// the screen where the window has room, below it where it has not.

var jvmstepPage = (function () {
  'use strict';
  var page = {
    queue: [],          // keys not yet taken: {code, scripted}
    state: 0,           // the session: 0 none or ended, 1 waits for a key, 2 a run between slices
    slicedue: false,    // the run's next slice is asked for
    ending: false,      // the page is ending the run
    running: false,     // a run goes on (its session has not ended)
    idlewaiters: [],    // resolved once the run waits for a key with none queued
    shown: -1,          // the screen version painted last
    program: null,      // {kind: 'img'|'src'|'class', bytes, image: name, name, text: {name, bytes} or null}
    keytimes: [],       // when each real key came, for its repaint's time
    // When the first screen was painted (from the page's start); per key,
    // the time until its screen was painted, and until the frame showing it
    // had been drawn; when each key came.
    timings: {firstscreen: null, keyrepaint: [], keyframe: [], keys: []},
    started: performance.now(),
  };
  var session = false;  // the program is ready

  function $(id) { return document.getElementById(id); }

  function say(text, note) {
    var m = $('message');
    m.textContent = text || '';
    m.className = note ? 'note' : '';
  }

  function cstring(text) {
    var size = lengthBytesUTF8(text) + 1;
    var p = _malloc(size);
    stringToUTF8(text, p, size);
    return p;
  }
  function call(name, args, types) {
    var ptrs = [];
    var values = args.map(function (a, i) {
      if (types[i] === 's') { var p = cstring(a); ptrs.push(p); return p; }
      if (types[i] === 'b') { var q = _malloc(Math.max(1, a.length)); HEAPU8.set(a, q); ptrs.push(q); return q; }
      return a;
    });
    try { return Module['_' + name].apply(null, values); } finally { ptrs.forEach(function (p) { _free(p); }); }
  }
  function text(name, args, types) { return UTF8ToString(call(name, args || [], types || '')); }

  // ---- painting
  function escape(s) { return s.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;'); }
  function paint() {
    if (!session) return;
    var version = Module._web_screenversion();
    var cells = Module._web_cells() >> 1;
    var cursor = HEAPU16[cells + 4000 + 2] ? (HEAPU16[cells + 4000 + 1] - 1) * 80 + HEAPU16[cells + 4000] - 1 : -1;
    var key = version + ':' + cursor;
    if (key === page.shown) return;
    page.shown = key;
    var rows = screenrows();
    for (var row = 0; row < 25; ++row) {
      var html = '';
      var x = 0;
      while (x < 80) {
        var at = row * 80 + x;
        var attr = HEAPU16[cells + 2000 + at];
        var run = '';
        var end = x;
        while (end < 80 && HEAPU16[cells + 2000 + row * 80 + end] === attr && row * 80 + end !== cursor) {
          run += String.fromCharCode(HEAPU16[cells + row * 80 + end]);
          ++end;
        }
        var cls = 'c' + (attr & 15) + (attr & 128 ? ' blink' : '');
        if (end === x) {  // the cursor's cell on its own
          run = String.fromCharCode(HEAPU16[cells + at]);
          cls += ' cursor';
          end = x + 1;
        }
        html += '<span class="' + cls + '">' + escape(run) + '</span>';
        x = end;
      }
      sethtml(rows[row], html);
    }
    paintpanels();
    // While jvmstep's help screen is up, the page's own note on the keys in
    // the browser stands open beside it.
    var helping = rowtext(cells, 2).indexOf('jvmstep keys') === 2;
    if (helping !== page.helping) { page.helping = helping; if (helping) $('help').open = true; }
    var extended = Module._web_extended();
    var narration = extended ? rowtext(cells, 22).trim() : '';
    if ($('narration').textContent !== narration) $('narration').textContent = narration;
    if (page.timings.firstscreen === null && page.program) page.timings.firstscreen = performance.now();
    var now = performance.now();
    var keys = page.keytimes;
    page.keytimes = [];
    keys.forEach(function (t) { page.timings.keyrepaint.push(now - t); });
    // And until the browser has drawn the frame that shows it: the task
    // after the next animation frame's callbacks, which run just before the
    // browser lays out and paints that frame.
    if (keys.length) {
      requestAnimationFrame(function () {
        yieldtask(function () {
          var drawn = performance.now();
          keys.forEach(function (t) { page.timings.keyframe.push(drawn - t); });
        });
      });
    }
  }
  // The screen's rows, each an element of its own followed by its newline,
  // so that a key or a run's slice replaces only the rows it changed (a
  // slice changes the status row alone); the screen's text is the same.
  function screenrows() {
    var screen = $('screen');
    if (!screen.jvmsteprows) {
      screen.textContent = '';
      screen.jvmsteprows = [];
      for (var row = 0; row < 25; ++row) {
        var span = document.createElement('span');
        screen.appendChild(span);
        screen.appendChild(document.createTextNode('\n'));
        screen.jvmsteprows.push(span);
      }
    }
    return screen.jvmsteprows;
  }
  // The panels' boxes of outer cells (web_panelboxes), each painted into its
  // own block; the source panel's rows are taps for breakpoints. They are
  // painted again only when their cells or the breakpoints have changed
  // (web_outerversion).
  var boxes = null, panelsshown = null, panelsshownnames = '';
  function panelrows(box) {
    var outer = Module._web_outer() >> 1, size = boxes.cols * boxes.rows;
    var rows = [];
    for (var y = box[1]; y < box[1] + box[3]; ++y) {
      var chars = '', attrs = [];
      for (var x = box[0]; x < box[0] + box[2]; ++x) {
        var at = (y - 1) * boxes.cols + (x - 1);
        chars += String.fromCharCode(HEAPU16[outer + at]);
        attrs.push(HEAPU16[outer + size + at]);
      }
      rows.push({text: chars, attrs: attrs});
    }
    return rows;
  }
  // A row as the page shows it: its blanks at the end left out (they show
  // nothing), so that a wide panel below the screen, the calls or the
  // output, is only as wide as what it holds.
  function rowhtml(row) {
    var html = '', x = 0, length = row.text.replace(/ +$/, '').length;
    while (x < length) {
      var end = x;
      while (end < length && row.attrs[end] === row.attrs[x]) ++end;
      html += '<span class="c' + (row.attrs[x] & 15) + '">' + escape(row.text.slice(x, end)) + '</span>';
      x = end;
    }
    return html;
  }
  // What a row of the source panel stands for: a source line (its number)
  // or, where the panel shows the code, an instruction (its address).
  function sourcerow(title, row) {
    var number = /^\s*(\d+)/.exec(row);
    if (!number) return null;
    return /^\s*-- Code of /.test(title) ? {address: Number(number[1])} : {line: Number(number[1])};
  }
  var PANELS = ['source', 'locals', 'heap', 'calls', 'output'];
  function paintpanels() {
    var version = Module._web_outerversion();
    if (version === panelsshown) return;
    panelsshown = version;
    boxes = JSON.parse(text('web_panelboxes'));
    var breaks = JSON.parse(text('web_breakpoints')), files = JSON.parse(text('web_mapfiles'));
    var widest = 0, shown = '';
    PANELS.forEach(function (name) {
      var box = boxes[name];
      if (box[2] > 0 && box[3] > 0 && panelrows(box).some(function (r) { return r.text.trim(); })) {
        widest = Math.max(widest, box[2]);
        shown += name + ' ';
      }
    });
    // The panels' font fits the page again when their widths or which of
    // them are shown changed.
    var refit = (widest || 51) !== panelwidth || shown !== panelsshownnames;
    panelwidth = widest || 51;
    panelsshownnames = shown;
    PANELS.forEach(function (name) {
      var block = $('panel-' + name);
      var rows = panelrows(boxes[name]);
      var blank = rows.every(function (r) { return !r.text.trim(); });
      block.classList.toggle('hidden', blank);
      if (name !== 'source') { sethtml(block, rows.map(function (r) { return rowhtml(r) + '\n'; }).join('')); return; }
      // The file the panel shows is its title's ("-- Name.java:6 ---").
      var title = rows.length ? rows[0].text : '';
      var shown = /^\s*-- (.*):\d+ -/.exec(title);
      var file = shown ? files.indexOf(shown[1]) : -1;
      sethtml(block, rows.map(function (r, i) {
        var at = i ? sourcerow(title, r.text) : null;
        var marked = at && breaks.some(function (b) {
          return at.address !== undefined ? b[0] === at.address : b[1] === file && b[2] === at.line;
        });
        return '<div data-row="' + i + '"' + (marked ? ' class="break"' : '') + '>' + rowhtml(r) + '</div>';
      }).join(''));
    });
    if (refit) fit();
  }
  // A block's content, replaced only when it changed: most keys change the
  // frame and leave most panels as they were.
  function sethtml(block, html) {
    if (block.jvmstephtml === html) return;
    block.jvmstephtml = html;
    block.innerHTML = html;
  }
  // A tap on a row of the source panel: K with the line or the address, as
  // the keyboard would set that breakpoint (or clear it).
  function tapsource(e) {
    var row = e.target.closest && e.target.closest('#panel-source div');
    if (!row) return;
    var title = $('panel-source').firstChild ? $('panel-source').firstChild.textContent : '';
    var at = Number(row.getAttribute('data-row')) ? sourcerow(title, row.textContent) : null;
    if (at) press(at.address !== undefined ? 'K' + at.address + '\\r' : 'K:' + at.line + '\\r');
    else $('screen').focus();
  }
  function panels() {
    boxes = JSON.parse(text('web_panelboxes'));
    var out = {};
    PANELS.forEach(function (name) {
      out[name] = panelrows(boxes[name]).map(function (r) { return r.text; });
    });
    return out;
  }
  // The keys of a button or a tap, as the keyboard gives them (a key stops
  // a run), and the keys given back to the screen.
  function press(keys) {
    $('screen').focus({preventScroll: true});
    page.keytimes.push(performance.now());
    return window.jvmstep.keys(keys, false);
  }
  // The screen and the panels as large as the window lets them be: at most
  // their own size, and never wider than the page, so that a phone shows
  // the whole screen with no sideways scrolling.
  function fit() {
    var room = document.documentElement.clientWidth - 24;
    // The width of a row of 80 characters in the screen's font, from a probe
    // (the screen itself may be empty yet), at the size first guessed and
    // again at the size that gives: small sizes are not in proportion.
    var probe = document.createElement('pre');
    probe.style.cssText = 'position:absolute;visibility:hidden;margin:0;padding:0;white-space:pre';
    probe.style.fontFamily = getComputedStyle($('screen')).fontFamily;
    probe.textContent = 'M'.repeat(80);
    document.body.appendChild(probe);
    function sized(most, columns, room) {
      var size = most;
      for (var i = 0; i < 3; ++i) {
        probe.style.fontSize = size + 'px';
        var wide = probe.getBoundingClientRect().width * columns / 80;
        if (!(wide > 0) || wide <= room) break;
        size = Math.floor(size * room / wide * 100) / 100 - 0.05;
      }
      return Math.max(4, size);
    }
    // The screen: 80 columns, its padding and border; a panel: the widest
    // box of the layout (51 columns beside the frame, 80 below it), padding
    // and border.
    var screensize = sized(15, 80, room - 20);
    var panelsize = sized(12, widestpanel() + 1, room - 10);
    probe.remove();
    $('screen').style.fontSize = screensize + 'px';
    var pres = $('panels').querySelectorAll('pre');
    for (var i = 0; i < pres.length; ++i) pres[i].style.fontSize = panelsize + 'px';
    // Beside the screen the panels have the room the screen leaves: smaller
    // still until the widest one shown ends within the page.
    for (var k = 0; k < 3; ++k) {
      var worst = 1;
      for (var j = 0; j < pres.length; ++j) {
        var r = pres[j].getBoundingClientRect();
        if (r.width > 0 && r.right > room + 12) worst = Math.min(worst, (room + 12 - r.left) / r.width);
      }
      if (worst >= 1) break;
      panelsize = Math.max(4, Math.floor(panelsize * worst * 100) / 100 - 0.05);
      for (var m = 0; m < pres.length; ++m) pres[m].style.fontSize = panelsize + 'px';
    }
  }
  // The widest panel box of the last layout painted (51 columns before any).
  var panelwidth = 51;
  function widestpanel() { return panelwidth; }
  function rowtext(cells, row) {
    var s = '';
    for (var x = 0; x < 80; ++x) s += String.fromCharCode(HEAPU16[cells + (row - 1) * 80 + x]);
    return s;
  }

  // ---- keys
  function idle() {
    var waiters = page.idlewaiters;
    page.idlewaiters = [];
    waiters.forEach(function (w) { w(); });
  }
  // A task of its own, without the timers' least delay: the browser may
  // paint and take keys in between.
  var channel = new MessageChannel();
  var yielded = [];
  channel.port1.onmessage = function () { yielded.shift()(); };
  function yieldtask(then) { yielded.push(then); channel.port2.postMessage(0); }
  // One call into the session; it returns the session's state.
  function drive(name, args, types) {
    try {
      page.state = call(name, args || [], types || '');
    } catch (error) {
      page.state = 0;
      page.running = false;
      say('The program stopped: ' + error);
      paint();
      idle();
      return;
    }
    if (page.state === 0) ended();
  }
  function ended() {
    if (!page.running) return;
    page.running = false;
    var status = Module._web_status();
    paint();
    if (!page.ending) say('The run has ended (status ' + status + '). Open a program to run another.', true);
    idle();
  }
  // The keys queued go to the session while it waits for one; a run goes
  // on slice by slice. Once it waits with no key queued, the screen is
  // painted and whoever waits for the page to be idle goes on.
  function pump() {
    while (page.state === 1 && page.queue.length) drive('web_key', [page.queue.shift().code], 'i');
    if (page.state === 2) {
      if (!page.slicedue) { page.slicedue = true; paint(); yieldtask(slice); }
      return;
    }
    if (page.state === 1) { paint(); idle(); }
  }
  // Between two slices of a run: a key of the user's stops it (scripted
  // keys never do: they wait for the run's end).
  function slice() {
    page.slicedue = false;
    if (page.state !== 2) return;
    for (var i = 0; i < page.queue.length; ++i) {
      if (!page.queue[i].scripted) { drive('web_key', [page.queue.splice(i, 1)[0].code], 'i'); pump(); return; }
    }
    drive('web_resume');
    pump();
  }
  function givekeys(codes, scripted) {
    codes.forEach(function (c) { page.queue.push({code: c, scripted: scripted}); });
    pump();
  }
  // The terminal's key codes (screen.h): characters, and codes above 255
  // for keys without one.
  var named = {Enter: 13, Escape: 27, Backspace: 8, Tab: 9, Delete: 127, ArrowUp: 256, ArrowDown: 257,
               PageUp: 258, PageDown: 259, Home: 260, End: 261, ArrowLeft: 262, ArrowRight: 263};
  function keycode(e) {
    if (e.ctrlKey || e.altKey || e.metaKey) return -1;  // the browser's
    if (e.key in named) return named[e.key];
    if (e.key.length === 1 && e.key.charCodeAt(0) < 256) return e.key.charCodeAt(0);
    return -1;
  }
  function onkeydown(e) {
    // The page's keys are the program's, but where a field or a button of
    // the page has the focus: those keep theirs.
    var focus = document.activeElement;
    if (focus && focus !== document.body && focus !== $('screen')) return;
    var code = keycode(e);
    if (code < 0 || (code === 9)) return;  // Tab moves the focus, as a page's keys should
    e.preventDefault();
    page.keytimes.push(performance.now());
    page.timings.keys.push(performance.now());
    givekeys([code], false);
  }

  // ---- runs
  async function stop() {
    if (!page.running) return;
    page.ending = true;
    drive('web_end');
    page.state = 0;
    ended();
  }
  async function start(image, options) {
    await stop();
    page.ending = false;
    page.queue = [];
    page.shown = -1;
    panelsshown = null;
    options = options || {};
    var step = options.step === undefined || options.step === null ? -1 : Number(options.step);
    page.running = true;
    drive('web_session', [image, options.extended ? 1 : 0, options.scripted ? 1 : 0, step], 'siii');
    pump();
    // The first screen is up once the run waits for its first key.
    await whenidle();
  }
  function whenidle() {
    return new Promise(function (resolve) {
      if (!page.running || (page.state === 1 && !page.queue.length)) resolve();
      else page.idlewaiters.push(resolve);
    });
  }

  // ---- programs
  function safename(name) {
    name = String(name).split(/[\/\\]/).pop().replace(/[\x00-\x20\x7f]/g, '_');
    if (!name) name = 'program';
    return name.slice(0, 200);
  }
  function imagename(name) {
    var dot = name.lastIndexOf('.');
    return (dot > 0 ? name.slice(0, dot) : name) + '.img';
  }
  function showerrors(result) {
    var list = $('errors');
    list.innerHTML = '';
    $('errorline').textContent = '';
    (result.errors || []).forEach(function (e, i) {
      var li = document.createElement('li');
      li.textContent = e[0] + ':' + e[1] + ': ' + e[2];
      li.onclick = function () { markline(e[0], e[1]); };
      list.appendChild(li);
      if (i === 0) markline(e[0], e[1]);
    });
  }
  // The line of an error selected in the editor and shown with a caret
  // under its column.
  function markline(line, column) {
    var source = $('source');
    var lines = source.value.split('\n');
    if (line < 1 || line > lines.length) return;
    var start = 0;
    for (var i = 0; i < line - 1; ++i) start += lines[i].length + 1;
    // Focused first: some Chromium versions put a blurred textarea's
    // selection back where it was when it lost the focus.
    try {
      source.focus({preventScroll: true});
      source.setSelectionRange(start, start + lines[line - 1].length);
    } catch (e) { /* not shown */ }
    $('errorline').textContent = line + ': ' + lines[line - 1] + '\n' + ' '.repeat(String(line).length + 2 + Math.max(0, column - 1)) + '^';
  }
  // A file's bytes made into an image and run. kind: 'img', 'src' or
  // 'class' by the name's ending (the program checks what the bytes are).
  async function open(name, bytes, options) {
    name = safename(name);
    bytes = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes);
    var image = /\.img$/i.test(name) ? name : imagename(name);
    var result = JSON.parse(text('web_open', [name, bytes, bytes.length, image], 'sbis'));
    showerrors(result);
    if (!result.ok) {
      say(result.message);
      return result;
    }
    say(result.message, true);
    // A map given with an image goes beside it, as jvmstep finds one.
    if (options && options.map) FS.writeFile(image.replace(/\.img$/, '') + '.map', new Uint8Array(options.map));
    // The source file the map names, beside the image as jvmstep finds it;
    // never in the place of the image or its map.
    var textfile = null;
    if (options && options.text) {
      var textname = safename(options.text.name);
      if (textname !== image && textname !== image.replace(/\.img$/, '') + '.map' && textname !== name) {
        FS.writeFile(textname, new Uint8Array(options.text.bytes));
        textfile = {name: textname, bytes: new Uint8Array(options.text.bytes)};
      }
    }
    var kind = /\.img$/i.test(name) ? 'img' : /\.class$/i.test(name) || (bytes[0] === 0xCA && bytes[1] === 0xFE) ? 'class' : 'src';
    page.program = {kind: kind, bytes: bytes, image: image, name: name, text: textfile};
    await start(image, options);
    $('screen').focus();
    return result;
  }

  // ---- links
  async function unpack(bytes, limit) {
    var stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
    var reader = stream.getReader();
    var parts = [], total = 0;
    for (;;) {
      var r = await reader.read();
      if (r.done) break;
      total += r.value.length;
      if (total > limit) { reader.cancel(); throw new Error('it unpacks to more than ' + limit + ' bytes'); }
      parts.push(r.value);
    }
    var out = new Uint8Array(total), at = 0;
    parts.forEach(function (p) { out.set(p, at); at += p.length; });
    return out;
  }
  async function pack(bytes) {
    var stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate-raw'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }
  function unbase64url(s) {
    var b = atob(s.replace(/-/g, '+').replace(/_/g, '/'));
    var out = new Uint8Array(b.length);
    for (var i = 0; i < b.length; ++i) out[i] = b.charCodeAt(i);
    return out;
  }
  async function openlink(fragment) {
    var link = JSON.parse(text('web_parselink', [fragment], 's'));
    if (link.error) return empty('This link cannot be opened: ' + link.error);
    if (link.kind === 'none') return empty('');
    var bytes;
    try {
      bytes = await unpack(unbase64url(link.packed), link.kind === 'img' ? 15000 : 4 * 1024 * 1024);
    } catch (e) {
      return empty('This link cannot be opened: its program does not unpack (' + (e && e.message || e) + ').');
    }
    var options = {extended: link.extended};
    try {
      if (link.map) options.map = await unpack(unbase64url(link.map), 4 * 1024 * 1024);
      if (link.text) options.text = {name: link.textname, bytes: await unpack(unbase64url(link.text), 4 * 1024 * 1024)};
    } catch (e) {
      return empty('This link cannot be opened: its map or source text does not unpack (' + (e && e.message || e) + ').');
    }
    var name = link.name || (link.kind === 'img' ? 'link.img' : 'link.jsm');
    if (link.kind === 'img' && !/\.img$/i.test(name)) name += '.img';
    var result = await open(name, bytes, options);
    if (!result.ok) return empty('This link cannot be opened: ' + result.message);
    if (link.kind === 'src') $('source').value = new TextDecoder().decode(bytes);
    // The step as J goes there, so that the status row says where the link
    // has brought the machine.
    if (link.step >= 0) await window.jvmstep.keys('J' + link.step + '\\r');
    return result;
  }
  // The machine of an all-zero image, with a message.
  async function empty(message) {
    var zero = new Uint8Array(15000);
    var result = JSON.parse(text('web_open', ['empty.img', zero, zero.length, 'empty.img'], 'sbis'));
    page.program = {kind: 'img', bytes: zero, image: 'empty.img'};
    if (result.ok) await start('empty.img', {});
    say(message);
    return {ok: false, message: message};
  }
  // The longest link Copy link makes. Browsers take far longer addresses,
  // but mail and chat programs and some servers cut or refuse links beyond
  // a few tens of thousands of characters: a link longer than this would
  // reach some learners cut, so it is refused.
  var LINKLIMIT = 32000;
  async function currentlink() {
    if (!page.program) return '';
    var p = page.program, kind = p.kind, bytes = p.bytes, map = new Uint8Array(0);
    if (kind === 'class') { bytes = FS.readFile(p.image); kind = 'img'; }
    if (kind === 'img') {
      try { map = await pack(FS.readFile(p.image.replace(/\.img$/, '') + '.map')); } catch (e) { /* none */ }
    }
    var textpacked = p.text && kind === 'img' ? await pack(p.text.bytes) : new Uint8Array(0);
    var packed = await pack(bytes);
    var name = (kind === 'src' ? p.name : p.image).replace(/[^A-Za-z0-9._-]/g, '_').replace(/^\./, '_').slice(0, 100);
    var fragment = text('web_makelink', [kind === 'src' ? 1 : 0, packed, packed.length, name, map, map.length,
                                         p.text ? p.text.name : '', textpacked, textpacked.length, Module._web_step(),
                                         Module._web_extended()], 'ibisbisbiii');
    return location.href.replace(/#.*$/, '') + fragment;
  }
  // Why a link cannot be given, or '' when it can.
  function linkrefusal(link) {
    if (link.length <= LINKLIMIT) return '';
    return 'No link: it would be ' + link.length + ' characters long, and links longer than ' + LINKLIMIT +
           ' characters are cut by some mail and chat programs. Save the program and share the file instead.';
  }

  // Files picked or dropped: the program among them, with an image's map
  // when one comes along.
  // A .java file along with a class file is the source text its map names;
  // on its own it is the program, which the page refuses with what to do.
  async function openfiles(files) {
    var program = null, map = null, java = null;
    for (var i = 0; i < files.length; ++i) {
      if (/\.map$/i.test(files[i].name)) map = files[i];
      else if (/\.java$/i.test(files[i].name)) java = java || files[i];
      else if (!program) program = files[i];
    }
    if (!program && java) { program = java; java = null; }
    if (!program) { say('Open a program: an image (.img), an assembly source (.jsm) or a class file (.class).'); return; }
    var bytes = new Uint8Array(await program.arrayBuffer());
    if (!/\.(img|class|java)$/i.test(program.name)) $('source').value = new TextDecoder().decode(bytes);
    await open(program.name, bytes, {map: map ? new Uint8Array(await map.arrayBuffer()) : null,
                                     text: java ? {name: java.name, bytes: new Uint8Array(await java.arrayBuffer())} : null});
  }
  // The saved pictures are named after the program.
  function stem() {
    return page.program ? page.program.image.replace(/\.img$/, '') : 'jvmstep';
  }

  function save(content, type, name) {
    var a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([content], {type: type}));
    a.download = name;
    document.body.appendChild(a);
    a.click();
    setTimeout(function () { URL.revokeObjectURL(a.href); a.remove(); }, 1000);
  }

  function wire() {
    document.addEventListener('keydown', onkeydown);
    $('screen').addEventListener('mousedown', function () { $('screen').focus(); });
    $('file').addEventListener('change', async function () {
      await openfiles(this.files);
      this.value = '';
    });
    document.addEventListener('dragover', function (e) { e.preventDefault(); $('drop').style.display = 'block'; });
    document.addEventListener('dragleave', function () { $('drop').style.display = 'none'; });
    document.addEventListener('drop', async function (e) {
      e.preventDefault();
      $('drop').style.display = 'none';
      if (e.dataTransfer) await openfiles(e.dataTransfer.files);
    });
    $('copylink').addEventListener('click', async function () {
      var link = await currentlink();
      var refused = linkrefusal(link);
      if (refused) { $('linkfield').value = ''; say(refused); $('screen').focus(); return; }
      $('linkfield').value = link;
      try { await navigator.clipboard.writeText(link); say('The link is copied.', true); $('screen').focus(); }
      catch (e) { $('linkfield').select(); say('The link is in the field beside the button: copy it from there.', true); }
    });
    // A button done with gives the keys back to the screen.
    $('savesvg').addEventListener('click', function () {
      save(text('web_screen', [3], 'i'), 'image/svg+xml', stem() + '.svg');
      $('screen').focus();
    });
    $('savehtml').addEventListener('click', function () {
      save(text('web_screen', [2], 'i'), 'text/html', stem() + '.html');
      $('screen').focus();
    });
    // The editor opened takes the keys; closed, it gives them back.
    $('showeditor').addEventListener('click', function () {
      $('editor').classList.toggle('hidden');
      $($('editor').classList.contains('hidden') ? 'screen' : 'source').focus();
    });
    $('assemble').addEventListener('click', async function () {
      await open('editor.jsm', new TextEncoder().encode($('source').value));
    });
    window.addEventListener('hashchange', function () { openlink(location.hash); });
    $('keylist').textContent = text('web_keyhelp');
    // The buttons: a click (a tap, Enter or Space on a focused button) sends
    // their keys; a button never keeps the focus, so the next key is the
    // machine's again.
    var buttons = document.querySelectorAll('#controls button[data-keys]');
    for (var b = 0; b < buttons.length; ++b) {
      buttons[b].addEventListener('click', function () { press(this.getAttribute('data-keys')); });
    }
    $('goto').addEventListener('click', function () {
      var step = $('gotofield').value.trim();
      $('gotofield').value = '';
      // The digits only: anything else is J's own prompt for the keys.
      press(/^\d{1,16}$/.test(step) ? 'J' + step + '\\r' : 'J');
    });
    $('gotofield').addEventListener('keydown', function (e) {
      if (e.key === 'Enter') { e.preventDefault(); $('goto').click(); }
    });
    $('panel-source').addEventListener('click', tapsource);
    var menu = $('examples');
    ['assembly', 'Java'].forEach(function (kind) {
      var group = document.createElement('div');
      group.className = 'group';
      group.appendChild(document.createTextNode(kind === 'Java' ? 'Java examples:' : 'Assembly examples:'));
      jvmstepExamples.forEach(function (ex) {
        if (ex.kind !== kind) return;
        var button = document.createElement('button');
        button.type = 'button';
        button.textContent = ex.name;
        button.title = ex.title;
        button.setAttribute('data-example', ex.name);
        button.addEventListener('click', function () {
          page.opening = openlink(ex.link).then(function () { $('screen').focus({preventScroll: true}); });
        });
        group.appendChild(button);
      });
      menu.appendChild(group);
    });
  }

  // The page's face for tests and scripts.
  window.jvmstep = {
    screen: function () { return JSON.parse(text('web_screen', [1], 'i')); },
    text: function () { return text('web_screen', [0], 'i'); },
    // The panels beside the screen: each one's rows of text, its title first.
    panels: panels,
    examples: typeof jvmstepExamples === 'undefined' ? [] : jvmstepExamples,
    // Why this browser cannot run the page, or null.
    cannot: null,
    // The page's uncaught errors, as text, for the tests of engines whose
    // console a test cannot read.
    errors: [],
    // Keys as --keys writes them; scripted keys never stop a run. Resolves
    // once they are all taken and the run waits for another key.
    keys: function (keys, scripted) {
      givekeys(JSON.parse(text('web_parsekeys', [keys], 's')), scripted !== false);
      return whenidle();
    },
    open: open,
    openlink: openlink,
    link: currentlink,
    idle: whenidle,
    // Resolves once the example picked last is open and waits for a key.
    opened: function () { return page.opening || Promise.resolve(); },
    step: function () { return Module._web_step(); },
    // A file of the page's own file system, as base64 (null: none).
    file: function (name) {
      try { var b = FS.readFile(name); } catch (e) { return null; }
      var s = '';
      for (var i = 0; i < b.length; ++i) s += String.fromCharCode(b[i]);
      return btoa(s);
    },
    picture: function (form) { return text('web_screen', [form === 'svg' ? 3 : 2], 'i'); },
    message: function () { return $('message').textContent; },
    running: function () { return !!page.running; },
    timings: page.timings,
    ready: null,
  };

  window.addEventListener('error', function (e) { window.jvmstep.errors.push(String(e.message || e)); });
  window.addEventListener('unhandledrejection', function (e) { window.jvmstep.errors.push(String(e.reason)); });
  // Sized to the window at once, whether the program runs here or not.
  window.addEventListener('resize', fit);
  fit();
  var ready;
  window.jvmstep.ready = new Promise(function (resolve) { ready = resolve; });

  return {
    initialized: async function () {
      session = true;
      wire();
      await openlink(location.hash);
      $('screen').focus();
      ready();
    },
  };

})();
Module['onRuntimeInitialized'] = jvmstepPage.initialized;
