// The page around navik: its folder (the browser's own, or one of the
// player's, folder.js), the canvas, keys and mouse, the speaker, and the
// controls that bring files in and take them out. Runs before the program
// starts; Module.navik is what the program calls.
(function () {
  'use strict';
  var BROWSER_FOLDER = '/navik', LIVE_FOLDER = '/live';
  var folder = BROWSER_FOLDER;
  var live = Module.navikFolder, liveOpen = false;
  var canvas = document.getElementById('screen');
  var context = canvas.getContext('2d');
  var stage = document.getElementById('stage');
  var note = document.getElementById('note');
  var image = null;
  var running = false;

  // --- the kept folder: IndexedDB, written back shortly after each change ---
  var syncing = false, again = false, timer = null;
  function sync() {
    timer = null;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function () {
      syncing = false;
      navik.synced += 1;
      if (again) { again = false; sync(); }
    });
  }
  function changed() {
    if (!timer) timer = setTimeout(sync, 100);
    listFiles();
  }

  // --- the speaker: a square wave, the audio started on the first key or click ---
  var audio = null, osc = null, gain = null, pitch = 0;
  function startAudio() {
    try {
      if (!audio) {
        audio = new (window.AudioContext || window.webkitAudioContext)();
        gain = audio.createGain();
        gain.gain.value = 0.08;
        gain.connect(audio.destination);
      }
      applyTone();
    } catch (e) { audio = null; }
  }
  function applyTone() {
    if (!audio) return;
    if (osc) { osc.stop(); osc.disconnect(); osc = null; }
    if (pitch > 0 && pitch < audio.sampleRate / 2) {
      if (audio.state === 'suspended') audio.resume();
      osc = audio.createOscillator();
      osc.type = 'square';
      osc.frequency.value = pitch;
      osc.connect(gain);
      osc.start();
    } else if (audio.state === 'running') {
      audio.suspend();  // silence costs nothing
    }
  }

  var navik = Module.navik = {
    wake: null,
    frames: 0,
    synced: 0,
    present: function (rgba, w, h, pointer, graphics) {
      // When the frames came, for the page's benchmark.
      navik.lastFrameAt = performance.now();
      if (graphics && !navik.firstGraphicsAt) navik.firstGraphicsAt = navik.lastFrameAt;
      if (!navik.firstFrameAt) navik.firstFrameAt = navik.lastFrameAt;
      if (!image || image.width !== w || image.height !== h) image = context.createImageData(w, h);
      image.data.set(rgba);
      context.putImageData(image, 0, 0);
      // The emulated arrow is drawn into the picture; the desktop's would be a second.
      canvas.style.cursor = pointer ? 'none' : 'default';
      navik.frames += 1;
    },
    tone: function (hz) { pitch = hz; applyTone(); },
    filesChanged: changed,
    // True when every change of the folder is kept: in IndexedDB, or in the player's folder.
    kept: function () { return liveOpen ? live.kept() : !timer && !syncing; },
    folder: function () { return folder; }
  };

  // --- keys: characters as the player's layout types them, places as scan codes ---
  function modifiers(e) {
    var m = 0;
    if (e.shiftKey) m |= 1;
    if (e.ctrlKey) m |= 2;
    if (e.altKey) m |= 4;
    if (e.getModifierState && e.getModifierState('AltGraph')) m |= 8;
    if (e.getModifierState && e.getModifierState('CapsLock')) m |= 32;
    if (/^Numpad(\d|Decimal)$/.test(e.code)) {
      // The browser has applied Num Lock and Shift: a digit is a digit.
      m &= ~1;
      if (/^[0-9.,]$/.test(e.key)) m |= 16;
    }
    return m;
  }
  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (stage.requestFullscreen) stage.requestFullscreen();
    canvas.focus();
  }
  function isControl(t) {
    return t && t !== canvas && /^(INPUT|SELECT|BUTTON|TEXTAREA)$/.test(t.tagName);
  }
  window.addEventListener('keydown', function (e) {
    if (!running || isControl(e.target)) return;
    if (e.altKey && (e.code === 'Enter' || e.code === 'NumpadEnter')) {
      e.preventDefault();
      if (!e.repeat) toggleFullscreen();
      return;
    }
    // The browser keeps its own reload, full screen and developer keys.
    if (e.metaKey || e.code === 'F5' || e.code === 'F11' || (e.ctrlKey && e.shiftKey)) return;
    e.preventDefault();
    startAudio();
    if (e.key === 'Dead' || (e.code === 'F12' && e.repeat)) return;
    var chars = Array.from(e.key);
    var typed = chars.length === 1 ? chars[0].codePointAt(0) : 0;
    callWithString(Module._navik_key, e.code, typed, modifiers(e));
  });
  // Calls the program with a string on its stack and gives the stack back at
  // once. (The runtime's ccall, called while the program waits, takes that
  // wait for its own and never gives back the stack nor its hold on the
  // runtime, so every key cost stack and navik's end went unseen.)
  function callWithString(f, text, a, b) {
    var top = stackSave();
    try {
      var size = lengthBytesUTF8(text) + 1;
      var at = stackAlloc(size);
      stringToUTF8(text, at, size);
      f(at, a, b);
    } finally {
      stackRestore(top);
    }
  }

  // --- the mouse: the screen pixel under the pointer ---
  var buttons = 0;
  function feedMouse(e) {
    var r = canvas.getBoundingClientRect();
    if (r.width <= 0 || r.height <= 0) return;
    var x = Math.floor((e.clientX - r.left) * canvas.width / r.width);
    var y = Math.floor((e.clientY - r.top) * canvas.height / r.height);
    x = Math.max(0, Math.min(canvas.width - 1, x));
    y = Math.max(0, Math.min(canvas.height - 1, y));
    Module._navik_mouse(x, y, buttons);
  }
  function over(e) {
    var r = canvas.getBoundingClientRect();
    return e.clientX >= r.left && e.clientX < r.right && e.clientY >= r.top && e.clientY < r.bottom;
  }
  canvas.addEventListener('mousedown', function (e) {
    if (!running) return;
    e.preventDefault();
    canvas.focus();
    startAudio();
    buttons = e.buttons & 7;
    feedMouse(e);
  });
  window.addEventListener('mouseup', function (e) {
    if (!running || (!buttons && !over(e))) return;
    buttons = e.buttons & 7;
    feedMouse(e);
  });
  window.addEventListener('mousemove', function (e) {
    if (!running || (!buttons && !over(e))) return;
    buttons = e.buttons & 7;
    feedMouse(e);
  });
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  canvas.addEventListener('wheel', function (e) { e.preventDefault(); }, { passive: false });

  // --- files in: the picker and dropping; files out: download ---
  function allowedName(n) {
    return n.length > 0 && n.length < 256 && n !== '.' && n !== '..' && !/[\/\\\x00-\x1f]/.test(n);
  }
  function addFiles(list) {
    var files = Array.from(list || []);
    if (liveOpen && files.length) {
      // The player's folder is navik's: files go there, never copied over it.
      note.textContent = 'navik reads ' + live.name() + ' itself: put the files into that folder';
      return Promise.resolve(0);
    }
    var left = files.length;
    if (!left) return Promise.resolve(0);
    return Promise.all(files.map(function (f) {
      return f.arrayBuffer().then(function (data) {
        var name = f.name;
        if (!allowedName(name)) return 0;
        // A file of the same name in another case is replaced, not doubled.
        FS.readdir(folder).forEach(function (old) {
          if (old !== name && old.toLowerCase() === name.toLowerCase()) FS.unlink(folder + '/' + old);
        });
        // Whole, then renamed into place, as every file of the folder.
        var part = folder + '/.incoming';
        FS.writeFile(part, new Uint8Array(data));
        FS.rename(part, folder + '/' + name);
        return 1;
      });
    })).then(function (done) {
      changed();
      var n = done.reduce(function (a, b) { return a + b; }, 0);
      note.textContent = n + (n === 1 ? ' file' : ' files') + ' added; GAME lists them';
      canvas.focus();
      return n;
    });
  }
  navik.addFiles = addFiles;
  var picker = document.getElementById('picker');
  document.getElementById('open').addEventListener('click', function () { picker.click(); });
  picker.addEventListener('change', function () { addFiles(picker.files); picker.value = ''; });
  window.addEventListener('dragover', function (e) { e.preventDefault(); stage.classList.add('drop'); });
  window.addEventListener('dragleave', function () { stage.classList.remove('drop'); });
  window.addEventListener('drop', function (e) {
    e.preventDefault();
    stage.classList.remove('drop');
    addFiles(e.dataTransfer && e.dataTransfer.files);
  });

  var select = document.getElementById('files');
  function listFiles() {
    if (!running && !FS.analyzePath(folder).exists) return;
    var names = FS.readdir(folder).filter(function (n) {
      return n[0] !== '.' && FS.isFile(FS.stat(folder + '/' + n).mode);
    }).sort(function (a, b) { return a.toLowerCase() < b.toLowerCase() ? -1 : 1; });
    var shown = Array.from(select.options).map(function (o) { return o.value; });
    // The list the player is choosing from stays as it is unless it changed.
    if (shown.join('/') === names.join('/')) return;
    var keep = select.value;
    select.textContent = '';
    names.forEach(function (n) {
      var o = document.createElement('option');
      o.value = o.textContent = n;
      select.appendChild(o);
    });
    if (names.indexOf(keep) >= 0) select.value = keep;
    else if (names.indexOf('PRINTER.TXT') >= 0) select.value = 'PRINTER.TXT';
  }
  select.addEventListener('focus', listFiles);
  document.getElementById('download').addEventListener('click', function () {
    var name = select.value;
    if (!name) return;
    var blob = new Blob([FS.readFile(folder + '/' + name)], { type: 'application/octet-stream' });
    var a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(a.href); }, 1000);
    canvas.focus();
  });
  document.getElementById('full').addEventListener('click', toggleFullscreen);

  // --- the app: a service worker keeps this build's files for offline use ---
  if ('serviceWorker' in navigator && window.isSecureContext) {
    navigator.serviceWorker.register('sw.js').catch(function (e) {
      console.warn('navik: the page is not kept for offline use: ' + e);
    });
  }

  // --- the player's folder: opened, remembered, reopened, left ---
  var openButton = document.getElementById('folder');
  var reopenButton = document.getElementById('reopen');
  var leaveButton = document.getElementById('leave');
  var copyButton = document.getElementById('open');
  live.note = function (text) { note.textContent = text; };
  new MutationObserver(function () { note.title = note.textContent; }).observe(note, { childList: true });
  // A new folder takes effect as the page starts again, once what navik
  // wrote is kept.
  function restart() {
    if (!liveOpen) sync();
    var deadline = performance.now() + 3000;
    (function wait() {
      if (navik.kept() || performance.now() > deadline) location.reload();
      else setTimeout(wait, 50);
    })();
  }
  // The code after the picker; the tests give it a folder of the page's private storage.
  navik.openFolder = function (handle) {
    return live.remember(handle).then(restart);
  };
  if (live.supported) {
    openButton.addEventListener('click', function () {
      window.showDirectoryPicker({ id: 'navik', mode: 'readwrite' }).then(navik.openFolder, function (e) {
        if (e.name !== 'AbortError') note.textContent = 'The folder was not opened: ' + e.message;
      });
    });
  } else {
    openButton.disabled = true;
    openButton.textContent = 'Open folder: not in this browser';
    openButton.title = 'This browser does not let a page open a folder of yours; ' +
      'Open game files copies your game\'s files into the browser\'s own folder instead.';
  }
  function offerReopen(handle) {
    reopenButton.textContent = 'Reopen ' + handle.name;
    reopenButton.hidden = false;
    reopenButton.onclick = function () {
      // The browser asks the player now, on this click.
      live.permission(handle, true).then(function (state) {
        if (state === 'granted') restart();
        else note.textContent = 'navik may not use ' + handle.name + '; it uses the browser\'s own folder';
      }, function (e) {
        note.textContent = handle.name + ' cannot be opened (' + e.message + '); navik uses the browser\'s own folder';
      });
    };
  }
  leaveButton.addEventListener('click', function () { live.forget().then(restart); });

  // The browser's own folder: IndexedDB, read back before navik starts.
  function browserFolder(done) {
    FS.mkdir(folder);
    FS.mount(IDBFS, {}, folder);
    FS.chdir(folder);
    FS.syncfs(true, function () {
      // The program writes through these; each write is kept.
      ['rename', 'unlink'].forEach(function (op) {
        var real = FS[op];
        FS[op] = function () { var r = real.apply(this, arguments); changed(); return r; };
      });
      var close = FS.close;
      FS.close = function (stream) {
        var wrote = (stream.flags & 3) !== 0;
        var r = close.apply(this, arguments);
        if (wrote) changed();
        return r;
      };
      done();
    });
  }
  // The folder remembered from the last visit when the browser still lets
  // navik use it, else the browser's own.
  function chooseFolder(done) {
    live.remembered().then(function (handle) {
      if (!handle) return browserFolder(done);
      return live.permission(handle, false).then(function (state) {
        if (state !== 'granted') {
          offerReopen(handle);
          return browserFolder(done);
        }
        return live.open(handle, LIVE_FOLDER, changed).then(function () {
          folder = LIVE_FOLDER;
          liveOpen = true;
          FS.chdir(folder);
          // No demo game is made in the player's folder.
          ENV.NAVIK_PAGE_LIVE = '1';
          leaveButton.textContent = 'Leave ' + handle.name;
          leaveButton.hidden = false;
          copyButton.hidden = true;
          done();
        });
      }).catch(function (e) {
        offerReopen(handle);
        var why = e.name === 'NotFoundError' ? 'is gone' : 'cannot be read (' + e.message + ')';
        note.textContent = 'The folder ' + handle.name + ' ' + why + '; navik uses the browser\'s own folder';
        browserFolder(done);
      });
    });
  }

  // --- start: settings from the address, then the folder ---
  Module.canvas = canvas;
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    new URLSearchParams(location.search).forEach(function (v, k) {
      if (/^NAVIK_[A-Z_]+$/.test(k)) ENV[k] = v;
    });
    addRunDependency('navik-folder');
    chooseFolder(function () {
      running = true;
      if (note.textContent === 'Loading…') note.textContent = '';
      listFiles();
      removeRunDependency('navik-folder');
      canvas.focus();
    });
  });
  navik.ended = function (status) {
    running = false;
    navik.status = status;
    sync();
    note.textContent = 'navik has ended; reload the page to start it again';
  };
  Module.print = function (t) { console.log(t); };
  Module.printErr = function (t) { console.warn(t); };
})();
