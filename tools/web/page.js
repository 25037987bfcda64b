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
  // What this tab removed since the last write-back, by absolute path: only
  // those go from IndexedDB, so a file there that this tab never had stays.
  var removedHere = {}, removing = null;
  var released = false;  // navik went to another tab: this one keeps nothing more
  function sync() {
    timer = null;
    if (syncing) { again = true; return; }
    syncing = true;
    removing = removedHere;
    removedHere = {};
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) {
        // Tried again with the next change; the player is told meanwhile.
        Object.keys(removing).forEach(function (k) { removedHere[k] = true; });
        navik.syncError = String(err);
        note.textContent = 'navik\'s folder could not be kept in this browser: ' + navik.syncError;
      } else {
        navik.synced += 1;
      }
      removing = null;
      if (again) { again = false; sync(); }
    });
  }
  function changed() {
    if (released) return;
    if (!timer) timer = setTimeout(sync, 100);
    listFiles();
  }
  // Calls done once every change so far is kept (or was tried).
  function keepAllThen(done) {
    if (timer) { clearTimeout(timer); sync(); }
    (function wait() {
      if (navik.kept()) done(); else setTimeout(wait, 50);
    })();
  }
  var absolute = Module.navikFolder.absolute;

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

  // --- touch: one finger works the mouse, as a mouse would be worked ---
  // A tap is a left click where it lands; a finger held still for
  // LONG_PRESS_MS is the right button, held while the finger moves (a
  // cell's move) until it lifts; a finger that moves first only moves the
  // pointer.
  var LONG_PRESS_MS = 500, STILL_PX = 10;
  var finger = null;
  function ourTouch(e) {
    for (var i = 0; finger && i < e.changedTouches.length; ++i)
      if (e.changedTouches[i].identifier === finger.id) return e.changedTouches[i];
    return null;
  }
  canvas.addEventListener('touchstart', function (e) {
    if (!running) return;
    e.preventDefault();  // no mouse events made up from it, no scrolling or zoom
    showKeys();
    if (finger || !e.changedTouches.length) return;
    var t = e.changedTouches[0];
    startAudio();
    finger = { id: t.identifier, x: t.clientX, y: t.clientY, last: t, right: false, moved: false };
    buttons = 0;
    feedMouse(t);
    var mine = finger;
    finger.timer = setTimeout(function () {
      if (finger !== mine || mine.moved) return;
      mine.right = true;
      buttons = 2;
      feedMouse(mine.last);
      if (navigator.vibrate) navigator.vibrate(15);
    }, LONG_PRESS_MS);
  }, { passive: false });
  canvas.addEventListener('touchmove', function (e) {
    var t = ourTouch(e);
    if (!t) return;
    e.preventDefault();
    finger.last = t;
    if (!finger.right && Math.hypot(t.clientX - finger.x, t.clientY - finger.y) > STILL_PX) finger.moved = true;
    feedMouse(t);
  }, { passive: false });
  function fingerUp(e) {
    var t = ourTouch(e);
    if (!t) return;
    e.preventDefault();
    clearTimeout(finger.timer);
    if (finger.right) {
      buttons = 0;
      feedMouse(t);
    } else if (!finger.moved && e.type === 'touchend') {
      // Pressed and let go at once: the mouse driver keeps a press this
      // short until the program has read it.
      buttons = 1;
      feedMouse(t);
      buttons = 0;
      feedMouse(t);
    }
    finger = null;
  }
  canvas.addEventListener('touchend', fingerUp, { passive: false });
  canvas.addEventListener('touchcancel', fingerUp, { passive: false });

  // --- the key strip of a touch screen: navik's keys, and the device's keyboard ---
  var keys = document.getElementById('keys');
  var typing = document.getElementById('typing');
  function showKeys() {
    if (!keys.hidden) return;
    keys.hidden = false;
    document.body.classList.add('touch');
  }
  // A touch screen shows it from the start; a desktop's mouse never does.
  if (window.matchMedia && matchMedia('(pointer: coarse)').matches) showKeys();
  function pressKey(code, typed) {
    if (!running) return;
    startAudio();
    callWithString(Module._navik_key, code, typed, 0);
  }
  keys.addEventListener('click', function (e) {
    var b = e.target.closest('button[data-code]');
    if (!b) return;
    var key = b.getAttribute('data-key');
    pressKey(b.getAttribute('data-code'), key ? key.codePointAt(0) : 0);
    // Typing goes on where it was.
    if (typingOn) typing.focus();
  });
  // The device's keyboard types into a field that keeps one character, so
  // that its Backspace has something to take: what it gains is typed, what
  // it loses is a Backspace.
  var KEEP = ' ', typingOn = false;
  typing.value = KEEP;
  document.getElementById('keyboard').addEventListener('click', function () {
    typingOn = true;
    typing.focus();
  });
  typing.addEventListener('blur', function () { typingOn = false; });
  function typed() {
    var now = typing.value;
    if (now.length < KEEP.length) pressKey('Backspace', 0);
    Array.from(now.slice(KEEP.length)).forEach(function (c) { pressKey('', c.codePointAt(0)); });
    typing.value = KEEP;
    typing.setSelectionRange(KEEP.length, KEEP.length);
  }
  typing.addEventListener('input', function (e) { if (!e.isComposing) typed(); });
  typing.addEventListener('compositionend', typed);
  typing.addEventListener('keydown', function (e) {
    if (e.key === 'Enter' || e.key === 'Escape') {
      e.preventDefault();
      pressKey(e.key, 0);
    }
  });
  canvas.addEventListener('wheel', function (e) { e.preventDefault(); }, { passive: false });

  // --- files in: the picker and dropping; files out: download ---
  // A file's name as the player reads it: in quotes, a control character
  // as its code.
  function quoted(n) {
    return '"' + n.replace(/[\x00-\x1f\x7f]/g, function (c) {
      return '\\x' + ('0' + c.charCodeAt(0).toString(16)).slice(-2);
    }) + '"';
  }
  // Shows a heading and a list beside the screen until OK (none: hides it).
  var told = document.getElementById('told');
  function tell(head, lines) {
    told.hidden = !head;
    document.getElementById('told-head').textContent = head;
    var list = document.getElementById('told-list');
    list.textContent = '';
    (lines || []).forEach(function (t) {
      var li = document.createElement('li');
      li.textContent = t;
      list.appendChild(li);
    });
  }
  document.getElementById('told-ok').addEventListener('click', function () { tell(''); canvas.focus(); });
  // Why a name cannot be a file of navik's folder, or '' when it can: the
  // program's own rule for names, and no hidden names (the list does not
  // show them, and the page's working files have such names).
  function refusal(n) {
    if (!n.length) return 'no name';
    if (new TextEncoder().encode(n).length > 255) return 'longer than 255 bytes';
    if (/[\/\\]/.test(n)) return 'a slash or backslash in it';
    if (/[\x00-\x1f\x7f]/.test(n)) return 'a control character in it';
    if (n.charAt(0) === '.') return 'a hidden name: it starts with a dot';
    if (n.indexOf('..') >= 0) return 'two dots in a row, which navik cannot open';
    return '';
  }
  // Copies files into the folder, each whole and renamed into place, and
  // says how many came in and which did not, and why.
  function addFiles(list) {
    var files = Array.from(list || []);
    if (!files.length) return Promise.resolve(0);
    if (liveOpen) {
      // The player's folder is navik's: files go there, never copied over it.
      note.textContent = 'navik reads ' + live.name() + ' itself: put the files into that folder';
      return Promise.resolve(0);
    }
    if (!running) {
      note.textContent = 'navik is not running in this tab: no file was added';
      return Promise.resolve(0);
    }
    var refused = [], seen = {};
    function refuse(name, why) { refused.push(quoted(name) + ': ' + why); }
    var wanted = files.filter(function (f) {
      var why = refusal(f.name), key = f.name.toLowerCase();
      if (!why && seen.hasOwnProperty(key))
        why = seen[key] === f.name ? 'offered twice' : 'the same name as ' + quoted(seen[key]) + ' in another case';
      if (why) { refuse(f.name, why); return false; }
      seen[key] = f.name;
      return true;
    });
    return Promise.all(wanted.map(function (f) {
      return f.arrayBuffer().then(function (data) { return { name: f.name, data: data }; }, function (e) {
        refuse(f.name, 'it could not be read: ' + (e && e.message || e));
        return null;
      });
    })).then(function (read) {
      var n = 0;
      read.forEach(function (r) {
        if (!r) return;
        try {
          var part = folder + '/.incoming';
          FS.writeFile(part, new Uint8Array(r.data));
          // A file of the same name in another case is replaced, not doubled.
          FS.readdir(folder).forEach(function (old) {
            if (old !== r.name && old.toLowerCase() === r.name.toLowerCase()) FS.unlink(folder + '/' + old);
          });
          FS.rename(part, folder + '/' + r.name);
          n += 1;
        } catch (e) {
          refuse(r.name, 'it could not be written: ' + (e && (e.code || e.message) || e));
        }
      });
      changed();
      note.textContent = n + (n === 1 ? ' file' : ' files') + ' added; GAME lists them' +
                         (refused.length ? '; ' + refused.length + ' not added' : '');
      tell(refused.length ? refused.length + (refused.length === 1 ? ' file was' : ' files were') +
           ' not added:' : '', refused);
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

  // --- a team-mate's exported document merged with the game into a new game ---
  function mergeFile(f) {
    if (!f) return Promise.resolve();
    // A team's game is a game of its own, never written into the folder the
    // capture tool writes.
    if (liveOpen) {
      note.textContent = 'Not merged: navik reads ' + live.name() + ' itself; merge in the browser\'s own folder';
      return Promise.resolve();
    }
    return f.arrayBuffer().then(function (data) {
      // The program merges it on its next turn and says so through merged.
      FS.writeFile(folder + '/.merge.json', new Uint8Array(data));
      note.textContent = 'Merging ' + f.name + '…';
      var top = stackSave();
      try {
        var args = [folder + '/.merge.json', refusal(f.name) ? 'their file' : f.name].map(function (t) {
          var size = lengthBytesUTF8(t) + 1, at = stackAlloc(size);
          stringToUTF8(t, at, size);
          return at;
        });
        Module._navik_merge(args[0], args[1]);
      } finally {
        stackRestore(top);
      }
    });
  }
  navik.merged = function (said) {
    changed();
    note.textContent = said;
  };
  navik.mergeFile = mergeFile;
  var mergePicker = document.getElementById('merge-picker');
  document.getElementById('merge').addEventListener('click', function () { mergePicker.click(); });
  mergePicker.addEventListener('change', function () {
    if (running) mergeFile(mergePicker.files[0]);
    else note.textContent = 'navik is not running in this tab: nothing was merged';
    mergePicker.value = '';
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
    keepAllThen(function () { location.reload(); });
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
    // Writing back removes from IndexedDB only what this tab removed.
    var reconcile = IDBFS.reconcile;
    IDBFS.reconcile = function (src, dst, callback) {
      if (dst.type === 'remote') {
        Object.keys(dst.entries).forEach(function (k) {
          if (!src.entries[k] && !(removing && removing[k])) src.entries[k] = dst.entries[k];
        });
      }
      return reconcile(src, dst, callback);
    };
    FS.syncfs(true, function () {
      // The program writes through these; each write is kept.
      ['rename', 'unlink'].forEach(function (op) {
        var real = FS[op];
        FS[op] = function (path) {
          var gone = absolute(path);
          var r = real.apply(this, arguments);
          removedHere[gone] = true;
          changed();
          return r;
        };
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

  // --- one tab at a time: every tab of this site shares the browser's
  // folder and the remembered one, and a tab writes its folder back whole,
  // so the tab holding the lock runs navik; another says so and can take
  // navik over, which the holder hands over once its last changes are kept ---
  var lockName = 'navik-folder';
  var channel = 'BroadcastChannel' in window ? new BroadcastChannel('navik') : null;
  var elsewhere = document.getElementById('elsewhere');
  var handOver = null;  // lets the lock go
  function showElsewhere(text, label, action) {
    document.getElementById('elsewhere-text').textContent = text;
    var button = document.getElementById('take');
    button.textContent = label;
    button.disabled = !action;
    button.onclick = action;
    elsewhere.hidden = false;
    note.textContent = text;
  }
  function holdFolder(start) {
    if (!navigator.locks) { start(); return; }  // a browser without locks: as before
    navigator.locks.request(lockName, { ifAvailable: true }, function (lock) {
      if (!lock) {
        showElsewhere('navik is open in another tab of this browser. One tab at a time runs it, ' +
                      'so that neither removes what the other saved.', 'Use navik in this tab instead',
                      function () { takeOver(start); });
        return null;
      }
      return held(start);
    });
  }
  function held(start) {
    return new Promise(function (resolve) {
      handOver = resolve;
      // The bar told of the other tab or of the wait: no more.
      if (!elsewhere.hidden) note.textContent = '';
      elsewhere.hidden = true;
      start();
    });
  }
  function takeOver(start) {
    showElsewhere('Waiting for the other tab to keep its last changes and hand navik over…',
                  'Use navik in this tab instead', null);
    var asking = setInterval(ask, 1000);
    function ask() { if (channel) channel.postMessage('take-over'); }
    navigator.locks.request(lockName, function () {
      clearInterval(asking);
      return held(start);
    });
    ask();
  }
  if (channel) channel.onmessage = function (e) {
    if (e.data !== 'take-over' || !handOver || released) return;
    // No more input, the program stays in the wait it is in, and once
    // everything is kept the lock goes to the tab that asked.
    running = false;
    navik.stopped = true;
    keepAllThen(function () {
      released = true;
      var letGo = handOver;
      handOver = null;
      letGo();
      showElsewhere('navik is now open in another tab. Reload this page to use it here again.',
                    'Reload', function () { location.reload(); });
    });
  };
  // --- start: settings from the address, then the folder ---
  Module.canvas = canvas;
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    new URLSearchParams(location.search).forEach(function (v, k) {
      if (/^NAVIK_[A-Z_]+$/.test(k)) ENV[k] = v;
    });
    addRunDependency('navik-folder');
    holdFolder(function () {
      chooseFolder(function () {
        running = true;
        if (note.textContent === 'Loading…') note.textContent = '';
        listFiles();
        removeRunDependency('navik-folder');
        canvas.focus();
      });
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
