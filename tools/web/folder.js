// The player's own folder as navik's folder, where the browser lets a page
// open one (the File System Access API): its files are mirrored into the
// page's memory, re-read when the capture tool changes them, and what navik
// writes goes back into it whole. Module.navikFolder is what page.js uses.
(function () {
  'use strict';
  var POLL_MS = 250;  // how often the folder is looked at while navik waits

  // The files navik reads or writes; the rest of the folder is left alone.
  var GAME_FILE = /\.(not|prt|sec|plt|pth|shp|trd|cfg)$/i;
  var NAVIK_FILE = /(\.(map|mjn|m\d|mrk)|^gamename|^printer\.txt|^navik\d{3}\.png)$/i;
  function wanted(name) {
    if (!allowedName(name)) return false;
    // A printer file named in the address is navik's too.
    var printer = typeof ENV !== 'undefined' && ENV.NAVIK_PRINTER;
    return GAME_FILE.test(name) || NAVIK_FILE.test(name) ||
      (!!printer && printer.toLowerCase() === name.toLowerCase());
  }
  // The whole-file writer's new files, before they are renamed into place.
  var PART_FILE = /^(~nvk\d+\.\d{3}|\.incoming)$/;

  function allowedName(n) {
    return n.length > 0 && n.length < 256 && n !== '.' && n !== '..' && !/[\/\\\x00-\x1f]/.test(n);
  }

  // --- the remembered folder: its handle in an IndexedDB of the page's own ---
  function store(mode, work) {
    return new Promise(function (resolve, reject) {
      var open = indexedDB.open('navik-page', 1);
      open.onupgradeneeded = function () { open.result.createObjectStore('handles'); };
      open.onerror = function () { reject(open.error); };
      open.onsuccess = function () {
        var db = open.result;
        var t = db.transaction('handles', mode);
        var request = work(t.objectStore('handles'));
        t.oncomplete = function () { db.close(); resolve(request && request.result); };
        t.onerror = t.onabort = function () { db.close(); reject(t.error); };
      };
    });
  }
  function remembered() {
    return store('readonly', function (s) { return s.get('folder'); }).catch(function () { return null; });
  }
  function remember(handle) {
    return store('readwrite', function (s) { return s.put(handle, 'folder'); });
  }
  function forget() {
    return store('readwrite', function (s) { return s.delete('folder'); });
  }

  // Handles of the page's private storage have no permission calls: always granted.
  function permission(handle, ask) {
    var call = ask ? handle.requestPermission : handle.queryPermission;
    if (!call) return Promise.resolve('granted');
    return call.call(handle, { mode: 'readwrite' });
  }

  // --- the mirror: the folder's files at path in the page's file system ---
  var dir = null, path = null, real = {};
  var known = new Map();    // name -> {size, modified} of the version mirrored or written
  var pending = new Map();  // name -> writes and removals of it not yet done
  var queue = Promise.resolve();
  var scanning = false, quiet = false;
  var failed = null;        // the last failure, said on the page
  var live = { note: function () {} };

  function say(text) { live.note(text); }

  function later(task) {
    queue = queue.then(task).catch(function (e) {
      failed = e;
      say('The folder ' + dir.name + ' cannot be used: ' + (e && e.message || e));
    });
    return queue;
  }

  // A file of the folder put in place whole, as a new file renamed over the
  // old one, so a file navik has open keeps the version it was reading.
  function install(name, data) {
    var target = path + '/' + name, part = path + '/.incoming';
    var old = FS.analyzePath(target).exists ? FS.lookupPath(target).node : null;
    quiet = true;
    try {
      FS.writeFile(part, data);
      real.rename(part, target);
    } finally {
      quiet = false;
    }
    // The file layer knows a file replaced under its name by the change
    // time, which here counts whole seconds: a new version in the same
    // second as the old one is dated a second on.
    var node = FS.lookupPath(target).node, second = function (n) { return Math.floor(n.timestamp / 1000); };
    if (old && second(node) <= second(old)) node.timestamp = (second(old) + 1) * 1000;
  }
  function uninstall(name) {
    var target = path + '/' + name;
    if (!FS.analyzePath(target).exists) return;
    quiet = true;
    try { real.unlink(target); } finally { quiet = false; }
  }

  // One look at the folder: each file navik uses whose size or modification
  // time changed since it was mirrored is read again, whole, in one version.
  async function scan() {
    var seen = new Set();
    for await (var entry of dir.entries()) {
      var name = entry[0], handle = entry[1];
      if (handle.kind !== 'file' || !wanted(name)) continue;
      seen.add(name);
      if (pending.has(name)) continue;  // navik's own write of it is on its way
      var file = await handle.getFile();
      var was = known.get(name);
      if (was && was.size === file.size && was.modified === file.lastModified) continue;
      var data;
      try {
        data = new Uint8Array(await file.arrayBuffer());
      } catch (e) {
        continue;  // changed while read: the next look takes it whole
      }
      install(name, data);
      known.set(name, { size: file.size, modified: file.lastModified });
    }
    known.forEach(function (_, name) {
      if (!seen.has(name) && !pending.has(name)) {
        uninstall(name);
        known.delete(name);
      }
    });
  }

  function poll() {
    if (scanning) return;
    scanning = true;
    later(scan).then(function () { scanning = false; });
  }

  // --- navik's writes, back into the folder in the order navik made them ---
  function pend(name, step) {
    pending.set(name, (pending.get(name) || 0) + 1);
    later(step).finally(function () {
      var n = pending.get(name) - 1;
      if (n > 0) pending.set(name, n); else pending.delete(name);
    });
  }
  function writeBack(name) {
    if (GAME_FILE.test(name)) {
      // navik never writes a game file; one made here stays out of the folder.
      console.warn('navik: ' + name + ' is a game file and is not written into the folder');
      return;
    }
    var data = FS.readFile(path + '/' + name);
    pend(name, async function () {
      if (!known.has(name) && await present(name)) {
        // A file navik never read is never written over.
        say('navik did not write ' + name + ' into ' + dir.name + ': the folder has a file of that name it never read');
        return;
      }
      var handle = await dir.getFileHandle(name, { create: true });
      // The browser writes a new file and puts it in place on close: a tab
      // closed meanwhile leaves the old file.
      var out = await handle.createWritable();
      try {
        await out.write(data);
        await out.close();
      } catch (e) {
        await out.abort().catch(function () {});
        throw e;
      }
      var file = await handle.getFile();
      known.set(name, { size: file.size, modified: file.lastModified });
    });
  }
  function present(name) {
    return dir.getFileHandle(name).then(function () { return true; }, function (e) {
      if (e.name === 'NotFoundError') return false;
      if (e.name === 'TypeMismatchError') return true;  // a folder has the name
      throw e;
    });
  }
  function removeBack(name) {
    if (GAME_FILE.test(name)) return;
    pend(name, async function () {
      if (!known.has(name)) return;  // nothing of navik's there to remove
      try {
        await dir.removeEntry(name);
      } catch (e) {
        if (e.name !== 'NotFoundError') throw e;
      }
      known.delete(name);
    });
  }

  // A path of the page's file system as the program names it, made whole.
  function absolute(p) {
    return PATH.normalize(p.charAt(0) === '/' ? p : FS.cwd() + '/' + p);
  }
  // The name of p's file when it is one of the folder's own, else null.
  function ours(p) {
    var a = absolute(p), slash = a.lastIndexOf('/');
    var name = a.slice(slash + 1);
    return a.slice(0, slash) === path && allowedName(name) && !PART_FILE.test(name) ? name : null;
  }

  function watchWrites(changed) {
    ['rename', 'unlink'].forEach(function (op) { real[op] = FS[op]; });
    FS.rename = function (from, to) {
      var r = real.rename.apply(this, arguments);
      if (!quiet) {
        var a = ours(from), b = ours(to);
        if (b) writeBack(b);
        if (a && a !== b) removeBack(a);
        changed();
      }
      return r;
    };
    FS.unlink = function (p) {
      var r = real.unlink.apply(this, arguments);
      if (!quiet) {
        var name = ours(p);
        if (name) removeBack(name);
        changed();
      }
      return r;
    };
    var close = FS.close;
    FS.close = function (stream) {
      var wrote = (stream.flags & 3) !== 0, p = stream.path;
      var r = close.apply(this, arguments);
      if (wrote && !quiet) {
        var name = ours(p);
        if (name) writeBack(name);
        changed();
      }
      return r;
    };
  }

  // Makes handle's folder navik's folder at mountPath: every file navik uses
  // read in, then looked at again every POLL_MS. Rejects when the folder
  // cannot be read (gone, or no permission).
  function open(handle, mountPath, changed) {
    return permission(handle, false).then(function (state) {
      if (state !== 'granted') throw new DOMException('no permission', 'NotAllowedError');
      dir = handle;
      path = mountPath;
      FS.mkdir(path);
      real.rename = FS.rename;
      real.unlink = FS.unlink;
      return later(scan).then(function () {
        if (failed) throw failed;
        watchWrites(changed);
        setInterval(poll, POLL_MS);
        document.addEventListener('visibilitychange', function () {
          if (!document.hidden) poll();
        });
      });
    });
  }

  Module.navikFolder = live;
  live.supported = typeof window.showDirectoryPicker === 'function';
  live.remembered = remembered;
  live.remember = remember;
  live.forget = forget;
  live.permission = permission;
  live.open = open;
  live.name = function () { return dir && dir.name; };
  // True when every write navik made is in the folder.
  live.kept = function () { return pending.size === 0; };
  live.absolute = absolute;
})();
