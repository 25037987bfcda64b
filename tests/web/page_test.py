#!/usr/bin/env python3
"""navik's page in a real browser (headless Chromium or Firefox, driven as a
person would: key and mouse events through the browser's input, the canvas
read back; browsers.py drives each). The page's canvas equals navik-script's screenshots on the same walk,
the printed report downloads byte for byte as the scripted machine printed
it, saved maps survive a reload, and opened files become a game; a folder
of the page's private storage, opened as a player's folder, is read as it
is now and takes the saved maps; after one visit the page runs offline.

    page_test.py --page build/web --bin build/release/bin [--browser chromium|firefox]
                 [--shuffle] [-k NAME]

Each test starts its own HTTP server and its own browser with a fresh
profile; everything it writes goes into temporary folders.
"""
import argparse
import base64
import calendar
import functools
import http.server
import json
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import zlib

sys.dont_write_bytecode = True  # nothing left in the source tree
import browsers  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
# What the service worker keeps: the page and each of its files.
OFFLINE_FILES = ['./', 'index.html', 'index.js', 'index.wasm', 'manifest.webmanifest', 'icon.svg',
                 'icon-192.png', 'icon-512.png']
PAGE = None  # the built page's folder
BIN = None   # the desktop build's programs: demogen, navik-script
BROWSER = 'chromium'  # which browser drives the page
SHOT_WAIT_S = 20  # how long the page may take to show what the script shot


# --- PNG files, 8-bit RGB as navik-script writes them -----------------------

def read_png(path):
    return decode_png(open(path, 'rb').read(), path)


def decode_png(data, name):
    """8-bit RGB pixels of a PNG file; the browser's encoder adds alpha, dropped here."""
    assert data[:8] == b'\x89PNG\r\n\x1a\n', name
    pos, idat, width, height, bpp = 8, b'', 0, 0, 3
    while pos < len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b'IHDR':
            width, height, depth, colour = struct.unpack('>IIBB', body[:10])
            assert depth == 8 and colour in (2, 6) and body[12] == 0, 'not 8-bit RGB without interlace'
            bpp = 3 if colour == 2 else 4
        elif kind == b'IDAT':
            idat += body
    raw = zlib.decompress(idat)
    stride = width * bpp
    out = bytearray()
    prev = bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out += line if bpp == 3 else b''.join(line[i:i + 3] for i in range(0, stride, 4))
        prev = line
    return width, height, bytes(out)


def nearest(src, n):
    """The source row of each of n rows scaled from src, the window's 16.16 nearest-pixel rule."""
    inc = (src << 16) // max(n, 1)
    return [min((inc // 2 + i * inc) >> 16, src - 1) for i in range(n)]


def write_png(path, width, height, rgb):
    raw = b''.join(b'\0' + rgb[y * width * 3:(y + 1) * width * 3] for y in range(height))

    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
                + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))


# --- the scripted machine ------------------------------------------------------

def keep_both(png, keep_dir, seen):
    """Keeps the page's picture beside navik-script's for a person to look at; gives the name."""
    name = os.path.basename(png)
    os.makedirs(keep_dir, exist_ok=True)
    write_png(os.path.join(keep_dir, 'page-' + name), *seen)
    shutil.copy(png, os.path.join(keep_dir, 'script-' + name))
    return name


def demogen(folder, name, seed):
    subprocess.run([os.path.join(BIN, 'demogen'), '--name', name, '--seed', str(seed)], cwd=folder,
                   check=True, stdout=subprocess.DEVNULL)


def navik_script(folder, shots, script_text, as_user=False):
    """Runs a script on the scripted machine; as_user: as an ordinary user,
    for whom a read-only file is one (root's programs may write any file)."""
    script = os.path.join(shots, 'walk.txt')
    with open(script, 'w') as f:
        f.write(script_text)
    command = [os.path.join(BIN, 'navik-script'), '--dir', folder, '--shots', shots, script]
    if as_user and os.geteuid() == 0:
        # Copies of the programs beside the shots (the build's folder may be
        # closed to others); the child programs are found beside navik-script.
        programs = os.path.join(shots, 'bin')
        os.mkdir(programs)
        for n in ('gamsel', 'pairex', 'navik-script'):
            command[0] = shutil.copy(os.path.join(BIN, n), programs)
        command = ['setpriv', '--reuid=65534', '--regid=65534', '--clear-groups'] + command
    subprocess.run(command, check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


# --- the page in a browser -------------------------------------------------------

class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, missing=None, **kwargs):
        self.missing = missing
        super().__init__(*args, **kwargs)

    def log_message(self, *args):
        pass

    def send_error(self, code, *args, **kwargs):
        if code == 404 and self.missing is not None:
            self.missing.append(self.path)
        super().send_error(code, *args, **kwargs)


# The object store in which the page's folder is kept, by the build's file
# system layer: one database named after the folder, one entry a path.
KEPT_STORE = """
    var name = arguments[0];
    function store(mode) {
      return new Promise(function (resolve, reject) {
        var open = indexedDB.open('/navik');
        open.onsuccess = function () {
          resolve(open.result.transaction('FILE_DATA', mode).objectStore('FILE_DATA'));
        };
        open.onerror = function () { reject(open.error); };
      });
    }
"""

# Keys by the script's names: the browser's key, its place, its key code, its text.
NAMED_KEYS = {
    'enter': ('Enter', 'Enter', 13, '\r'), 'esc': ('Escape', 'Escape', 27, ''),
    'escape': ('Escape', 'Escape', 27, ''), 'backspace': ('Backspace', 'Backspace', 8, ''),
    'tab': ('Tab', 'Tab', 9, ''), 'space': (' ', 'Space', 32, ' '),
    'up': ('ArrowUp', 'ArrowUp', 38, ''), 'down': ('ArrowDown', 'ArrowDown', 40, ''),
    'left': ('ArrowLeft', 'ArrowLeft', 37, ''), 'right': ('ArrowRight', 'ArrowRight', 39, ''),
    'f12': ('F12', 'F12', 123, ''),
}
PUNCTUATION = {
    ' ': ('Space', 32, False), '-': ('Minus', 189, False), '_': ('Minus', 189, True),
    '.': ('Period', 190, False), ',': ('Comma', 188, False), '/': ('Slash', 191, False),
    '?': ('Slash', 191, True), '!': ('Digit1', 49, True), ':': ('Semicolon', 186, True),
}
BUTTONS = {'left': 1, 'right': 2, 'middle': 4}


class Page:
    """One tab of a browser on the page; the first tab of a page starts its
    own browser, with its own profile and download folder, and its own web
    server."""

    def __init__(self, query='', directory=None, wait_for_picture=True, browser=None, beside=None,
                 before_load=None):
        self.first = beside is None
        if beside:
            # Another tab of the same browser, on the same site.
            self.temp, self.downloads, self.missing = beside.temp, beside.downloads, beside.missing
            self.server, self.port = None, beside.port
            self.browser = beside.browser
            self.tab = self.browser.new_tab()
        else:
            self.temp = tempfile.mkdtemp(prefix='navik-page-')
            self.downloads = os.path.join(self.temp, 'downloads')
            os.mkdir(self.downloads)
            self.server = None
            self.missing = []  # what the browser asked for and did not get
            self.serve(directory or PAGE)
            try:
                self.browser = browsers.start(browser or BROWSER, self.temp, self.downloads)
            except BaseException:
                self.stop_serving()
                shutil.rmtree(self.temp, ignore_errors=True)
                raise
            self.tab = self.browser.first
        if before_load:
            self.tab.before_load(before_load)
        self.buttons = 0
        self.url = 'http://127.0.0.1:%d/%s' % (self.port, query)
        if wait_for_picture:
            self.open()
        else:
            self.tab.get(self.url)

    def serve(self, directory, port=0):
        """Serves directory, on the port it had before when given one (the same site)."""
        handler = functools.partial(QuietHandler, directory=directory, missing=self.missing)
        self.server = http.server.ThreadingHTTPServer(('127.0.0.1', port), handler)
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def stop_serving(self):
        """The site is gone: no server answers on its port."""
        if self.server:
            self.server.shutdown()
            self.server.server_close()
            self.server = None

    def close(self):
        """Ends the browser (the first tab's page only); the uncaught errors its log held."""
        if not self.first:
            return []
        try:
            errors = self.browser.uncaught_errors()
        finally:
            try:
                self.browser.quit()
            finally:
                self.stop_serving()
                shutil.rmtree(self.temp, ignore_errors=True)
        return errors

    def js(self, code, *args):
        return self.tab.js(code, *args)

    def open(self, reload=False):
        if reload:
            self.tab.reload()
        else:
            self.tab.get(self.url)
        self.wait_started()

    def wait_started(self):
        deadline = time.time() + 20
        while not self.js('return !!(window.Module && Module.navik && Module.navik.frames > 0)'):
            if time.time() > deadline:
                raise AssertionError('the page never showed a picture')
            time.sleep(0.05)

    def element(self, element_id, what='textContent'):
        """A property of an element of the page's bar."""
        return self.js('return document.getElementById(arguments[0])[arguments[1]]', element_id, what)

    # A folder of the page's private storage (the same kind of handle as a
    # folder the player picks), for the page to open as the player's folder.
    OPFS = '''
        function bytes(b64) { return Uint8Array.from(atob(b64), function (c) { return c.charCodeAt(0); }); }
        function text(data) {
          var s = '';
          for (var k = 0; k < data.length; k += 8192) s += String.fromCharCode.apply(null, data.subarray(k, k + 8192));
          return btoa(s);
        }
        function folder(name, create) {
          return navigator.storage.getDirectory().then(function (root) {
            return root.getDirectoryHandle(name, { create: create });
          });
        }
        function write(dir, name, data, at) {
          return dir.getFileHandle(name, { create: true }).then(function (h) {
            return h.createWritable({ keepExistingData: at !== null }).then(function (w) {
              return (at === null ? w.write(data) : w.write({ type: 'write', position: at, data: data }))
                .then(function () { return w.close(); });
            });
          });
        }
    '''

    def opfs(self, code, *args):
        """Runs code, a function body whose promise settles with a value, beside the helpers above."""
        return self.js(self.OPFS + code, *args)

    def opfs_fill(self, name, files):
        """Makes the private folder name hold exactly these files."""
        self.opfs('''
            var name = arguments[0], files = arguments[1];
            return navigator.storage.getDirectory().then(function (root) {
              return root.removeEntry(name, { recursive: true }).catch(function () {}).then(function () {
                return folder(name, true);
              });
            }).then(function (dir) {
              return Promise.all(Object.keys(files).map(function (n) { return write(dir, n, bytes(files[n]), null); }));
            }).then(function () { return null; });''', name,
                  {n: base64.b64encode(data).decode() for n, data in files.items()})

    def opfs_write_at(self, name, file, offset, data):
        """Writes data into a file of the private folder in place, as the capture tool does."""
        self.opfs('''
            var name = arguments[1], at = arguments[2], data = bytes(arguments[3]);
            return folder(arguments[0], false).then(function (dir) {
              return write(dir, name, data, at);
            }).then(function () { return null; });''', name, file, offset, base64.b64encode(data).decode())

    def opfs_remove(self, name):
        self.opfs('''
            var name = arguments[0];
            return navigator.storage.getDirectory().then(function (root) {
              return root.removeEntry(name, { recursive: true });
            }).then(function () { return null; });''', name)

    def opfs_files(self, name):
        """The files of the private folder name."""
        got = self.opfs('''
            var out = {};
            return folder(arguments[0], false).then(async function (dir) {
              for await (var entry of dir.entries()) {
                if (entry[1].kind !== 'file') continue;
                out[entry[0]] = text(new Uint8Array(await (await entry[1].getFile()).arrayBuffer()));
              }
              return out;
            });''', name)
        return {n: base64.b64decode(b) for n, b in got.items()}

    def open_opfs_folder(self, name):
        """Opens the private folder name as navik's folder, as the picker's
        folder is opened: remembered, and the page starts again in it."""
        self.js('window.navikOld = true')
        self.opfs('''
            return folder(arguments[0], false).then(function (dir) { Module.navik.openFolder(dir); return null; });''',
                  name)
        self.wait_restarted()

    def wait_restarted(self):
        """Waits for the page to start again after window.navikOld was set,
        as a new page has no such mark, and then for its picture."""
        deadline = time.time() + 20
        while self.js('return !!window.navikOld'):
            if time.time() > deadline:
                raise AssertionError('the page did not start again in the folder')
            time.sleep(0.05)
        self.wait_started()

    # Input, as the browser's own: key and mouse events through its protocol.
    def key_event(self, key, code, vk, text, shift=False):
        self.tab.key(key, code, vk, text, shift)

    def type_char(self, c):
        if c.isalpha() and c.isascii():
            self.key_event(c, 'Key' + c.upper(), ord(c.upper()), c, c.isupper())
        elif c.isdigit():
            self.key_event(c, 'Digit' + c, ord(c), c)
        elif c in PUNCTUATION:
            code, vk, shift = PUNCTUATION[c]
            self.key_event(c, code, vk, c, shift)
        else:
            raise ValueError('cannot type %r' % c)

    def key(self, name):
        if len(name) == 1:
            self.type_char(name)
        else:
            self.key_event(*NAMED_KEYS[name.lower()])

    def client_point(self, sx, sy):
        r = self.js('var r = document.getElementById("screen").getBoundingClientRect();'
                    'return [r.left, r.top, r.width, r.height];')

        # The first whole client pixel whose place on the canvas is in the screen pixel.
        def along(s, start, size, n):
            c = int(start + s * size / n)
            while int((c - start) * n // size) < s:
                c += 1
            return c
        return along(sx, r[0], r[2], 640), along(sy, r[1], r[3], 350)

    def mouse_event(self, kind, sx, sy, button=None):
        x, y = self.client_point(sx, sy)
        self.pointer = (sx, sy)
        self.tab.mouse(kind, x, y, button, self.buttons)

    pointer = (0, 0)

    def mouse(self, sx, sy):
        self.mouse_event('move', sx, sy)

    def down(self, button):
        self.buttons |= BUTTONS[button]
        self.mouse_event('down', *self.pointer, button=button)

    def up(self, button):
        self.buttons &= ~BUTTONS[button]
        self.mouse_event('up', *self.pointer, button=button)

    def touch(self, kind, sx, sy):
        """One finger on the screen's pixel (sx, sy): 'down', 'move' or 'up'."""
        self.tab.touch(kind, *self.client_point(sx, sy))

    def tap(self, sx, sy):
        self.touch('down', sx, sy)
        self.touch('up', sx, sy)

    def tap_control(self, selector):
        """A tap in the middle of one of the page's controls."""
        x, y = self.js('var r = document.querySelector(arguments[0]).getBoundingClientRect();'
                       'return [Math.floor(r.left + r.width / 2), Math.floor(r.top + r.height / 2)];', selector)
        self.tab.touch('down', x, y)
        self.tab.touch('up', x, y)

    def click_control(self, element_id):
        """A left click in the middle of one of the page's controls, as a person makes it."""
        x, y = self.js('var r = document.getElementById(arguments[0]).getBoundingClientRect();'
                       'return [Math.floor(r.left + r.width / 2), Math.floor(r.top + r.height / 2)];',
                       element_id)
        self.tab.mouse('move', x, y, None, 0)
        self.tab.mouse('down', x, y, 'left', 1)
        self.tab.mouse('up', x, y, 'left', 0)

    def choose(self, element_id, value):
        """Chooses an entry of one of the page's lists."""
        self.js('var s = document.getElementById(arguments[0]); s.value = arguments[1];'
                's.dispatchEvent(new Event("change", {bubbles: true}));', element_id, value)

    def canvas_rgb(self):
        text = self.js('''
            var c = document.getElementById("screen");
            var d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
            var rgb = new Uint8Array(c.width * c.height * 3);
            for (var i = 0, j = 0; i < d.length; i += 4, j += 3) {
              rgb[j] = d[i]; rgb[j + 1] = d[i + 1]; rgb[j + 2] = d[i + 2];
            }
            var s = "";
            for (var k = 0; k < rgb.length; k += 8192)
              s += String.fromCharCode.apply(null, rgb.subarray(k, k + 8192));
            return [c.width, c.height, btoa(s)];''')
        return text[0], text[1], base64.b64decode(text[2])

    def wait_for_picture(self, png, keep_dir):
        """Waits until the canvas shows the picture; fails with both kept."""
        expected = read_png(png)
        deadline = time.time() + SHOT_WAIT_S
        while True:
            seen = self.canvas_rgb()
            if seen == expected:
                return
            if time.time() > deadline:
                break
            time.sleep(0.1)
        name = keep_both(png, keep_dir, seen)
        if seen[:2] != expected[:2]:
            raise AssertionError('%s: the canvas is %dx%d' % (name, seen[0], seen[1]))
        differ = sum(1 for i in range(0, len(seen[2]), 3) if seen[2][i:i + 3] != expected[2][i:i + 3])
        raise AssertionError('%s: %d pixels differ from navik-script\'s; both kept in %s'
                             % (name, differ, keep_dir))

    def record_frames(self):
        """From now on every picture the program shows is kept, however briefly shown."""
        self.js("""
            window.navikShown = [];
            var present = Module.navik.present;
            Module.navik.present = function (rgba, w, h) {
              var s = '';
              for (var i = 0; i < rgba.length; i += 4) s += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
              navikShown.push(btoa(s));
              return present.apply(this, arguments);
            };""")

    def wait_for_shown_picture(self, png, keep_dir):
        """Waits until the program has shown the picture since record_frames, if only for a moment."""
        expected = read_png(png)
        deadline = time.time() + SHOT_WAIT_S
        while True:
            shown = [base64.b64decode(f) for f in self.js('var s = navikShown; navikShown = []; return s;')]
            if any(f == expected[2] for f in shown):
                return
            if time.time() > deadline:
                break
            time.sleep(0.1)
        name = keep_both(png, keep_dir, self.canvas_rgb())
        raise AssertionError("%s: the page never showed navik-script's picture; it and the page's last kept in %s"
                             % (name, keep_dir))

    def folder_file(self, name):
        """A file of the page's folder, or None."""
        b64 = self.js('try { var d = FS.readFile(Module.navik.folder() + "/" + arguments[0]); var s = "";'
                      'for (var k = 0; k < d.length; k += 8192) s += String.fromCharCode.apply(null, d.subarray(k, k + 8192));'
                      'return btoa(s); } catch (e) { return null; }', name)
        return None if b64 is None else base64.b64decode(b64)

    def wait_kept_offline(self, version):
        """Waits until the service worker controls the page and its cache holds
        that build's files, and no other build's."""
        deadline = time.time() + 20
        while True:
            state = self.js('''
                var name = 'navik-' + arguments[0];
                return caches.keys().then(function (keys) {
                  return caches.open(name).then(function (c) { return c.keys(); }).then(function (kept) {
                    return [!!navigator.serviceWorker.controller, keys, kept.length];
                  });
                }).catch(function (e) { return [false, [], String(e)]; });''', version)
            controlled, caches, files = state
            if controlled and caches == ['navik-' + version] and files == len(OFFLINE_FILES):
                return
            if time.time() > deadline:
                raise AssertionError('the page was not kept for offline use: %r' % (state,))
            time.sleep(0.1)

    def downloaded(self, name):
        """A downloaded file once the browser has finished it (a browser may
        make the file at once and fill it later, or write beside it first)."""
        target = os.path.join(self.downloads, name)
        deadline = time.time() + 10
        while time.time() < deadline:
            busy = [n for n in os.listdir(self.downloads) if n.endswith(('.part', '.crdownload'))]
            if os.path.exists(target) and not busy:
                time.sleep(0.2)  # and nothing more comes
                if not [n for n in os.listdir(self.downloads) if n.endswith(('.part', '.crdownload'))]:
                    break
            time.sleep(0.1)
        if not os.path.exists(target):
            raise AssertionError('%s was never downloaded' % name)
        with open(target, 'rb') as f:
            return f.read()

    def kept_file(self, name):
        """A file of the folder as IndexedDB keeps it, or None."""
        b64 = self.js(KEPT_STORE + """
            return store('readonly').then(function (s) {
              return new Promise(function (resolve) {
                var get = s.get('/navik/' + name);
                get.onsuccess = function () {
                  var c = get.result && get.result.contents;
                  if (!c) return resolve(null);
                  var d = new Uint8Array(c.buffer, c.byteOffset, c.length);  // may be kept as signed bytes
                  var t = '';
                  for (var k = 0; k < d.length; k += 8192) t += String.fromCharCode.apply(null, d.subarray(k, k + 8192));
                  resolve(btoa(t));
                };
                get.onerror = function () { resolve(null); };
              });
            });""", name)
        return None if b64 is None else base64.b64decode(b64)

    def put_kept_file(self, name, data, mode=0o100666):
        """Puts a file into IndexedDB's copy of the folder behind the page's back."""
        self.js(KEPT_STORE + """
            var bytes = Uint8Array.from(atob(arguments[1]), function (c) { return c.charCodeAt(0); });
            var mode = arguments[2];
            return store('readwrite').then(function (s) {
              return new Promise(function (resolve, reject) {
                var put = s.put({ timestamp: new Date(), mode: mode, contents: bytes }, '/navik/' + name);
                put.onsuccess = function () { resolve(true); };
                put.onerror = function () { reject(put.error); };
              });
            });""", name, base64.b64encode(data).decode(), mode)

    def shown(self, element_id):
        """The text of one of the page's elements, or None while it is hidden."""
        return self.js('var e = document.getElementById(arguments[0]);'
                       'return e.hidden || e.closest("[hidden]") ? null : e.textContent;', element_id)

    def wait_until(self, what, test, seconds=20):
        deadline = time.time() + seconds
        while True:
            value = test()
            if value:
                return value
            if time.time() > deadline:
                raise AssertionError('never came: ' + what)
            time.sleep(0.1)

    def wait_synced(self):
        """Waits until what the program wrote is in IndexedDB."""
        deadline = time.time() + 10
        while not self.js('return Module.navik.kept()'):
            if time.time() > deadline:
                raise AssertionError('the folder was never written back')
            time.sleep(0.05)

    def replay(self, script_text, on_shot):
        """Plays a navik-script script in real time; on_shot(name) at each shot."""
        for raw in script_text.splitlines():
            line = raw.strip()
            if not line or line.startswith('#'):
                continue
            m = re.match(r'\+(\d+)\s*(.*)', line)
            if m:
                time.sleep(int(m.group(1)) / 1000)
                line = m.group(2)
                if not line:
                    continue
            action, _, rest = line.partition(' ')
            words = rest.split()
            if action == 'wait':
                time.sleep(int(words[0]) / 1000)
            elif action == 'key':
                for w in words:
                    self.key(w)
            elif action == 'type':
                for c in rest:
                    self.type_char(c)
            elif action == 'mouse':
                self.mouse(int(words[0]), int(words[1]))
            elif action in ('down', 'up'):
                getattr(self, action)(words[0])
            elif action == 'click':
                self.mouse(int(words[1]), int(words[2]))
                self.down(words[0])
                time.sleep(0.1)
                self.up(words[0])
            elif action == 'shot':
                on_shot(words[0])
            else:
                raise ValueError('unknown action ' + action)


def build_version(site):
    """The build a page folder holds, as its service worker names it."""
    with open(os.path.join(site, 'sw.js')) as f:
        return re.search(r"'navik-([0-9a-f]+)'", f.read()).group(1)


def import_game(folder, name, sectors):
    """A game's files made by navik-query import from its sectors, and Gamename."""
    document = os.path.join(folder, 'game.json')
    with open(document, 'w') as f:
        json.dump({'format': 1, 'sectors': sectors}, f)
    subprocess.run([os.path.join(BIN, 'navik-query'), 'import', document, '--game', name], cwd=folder,
                   check=True, stdout=subprocess.DEVNULL)
    os.remove(document)
    with open(os.path.join(folder, 'Gamename'), 'w') as f:
        f.write(name)


def report_date(printer_text):
    """The time the report names, as seconds since the epoch (UTC)."""
    m = re.search(rb'as of (\w{3} \w{3} [ \d]\d \d\d:\d\d:\d\d \d{4})', printer_text)
    assert m, 'no date in the report'
    return calendar.timegm(time.strptime(m.group(1).decode(), '%a %b %d %H:%M:%S %Y'))


def only_in(*names):
    """Marks a test that only some browsers can run (a protocol the other
    lacks): it is not collected for the others, rather than skipped."""
    def mark(test):
        test.browsers = names
        return test
    return mark


class PageTest(unittest.TestCase):
    def setUp(self):
        self.temp = tempfile.mkdtemp(prefix='navik-page-test-')
        self.pages = []

    def tearDown(self):
        # Every test fails when the browser's log holds an uncaught error,
        # whatever its own checks saw.
        errors = []
        try:
            for page in self.pages:
                errors += page.close()
        finally:
            if not getattr(self, 'keep', False):
                shutil.rmtree(self.temp, ignore_errors=True)
        if errors:
            raise AssertionError('uncaught errors in the browser\'s log:\n  ' + '\n  '.join(errors))

    def page(self, query='', beside=None, wait_for_picture=True):
        page = Page(query, beside=beside, wait_for_picture=wait_for_picture)
        self.pages.append(page)
        return page

    def folder(self, name):
        path = os.path.join(self.temp, name)
        os.makedirs(path)
        return path

    def test_walk_shows_the_scripted_pictures_and_downloads_its_report(self):
        walk = open(os.path.join(HERE, 'walk.txt')).read()
        game, shots = self.folder('game'), self.folder('shots')
        demogen(game, 'demo', 1)
        navik_script(game, shots, walk)
        printed = open(os.path.join(game, 'PRINTER.TXT'), 'rb').read()
        # The page's clock stands at the time the scripted report names.
        page = self.page('?NAVIK_PAGE_CLOCK=%d' % report_date(printed))
        kept = os.path.join(self.temp, 'differing')
        try:
            page.replay(walk, lambda name: page.wait_for_picture(os.path.join(shots, name), kept))
        except AssertionError:
            self.keep = True
            raise
        page.wait_synced()
        self.assertEqual(page.folder_file('PRINTER.TXT'), printed)
        # Downloaded through the page's own control.
        page.choose('files', 'PRINTER.TXT')
        page.click_control('download')
        self.assertEqual(page.downloaded('PRINTER.TXT'), printed)

    def test_f12_saves_the_screen_as_the_page_shows_it_and_navik_goes_on(self):
        # 4:3 by default, each screen row repeated by the window's rule, also
        # when NAVIK_ASPECT asks for square pixels (the page shows 4:3 only);
        # with NAVIK_SHOT_ASPECT=1:1 the 640 x 350 screen as it is. Then
        # navik answers keys as ever, at the chooser and on the map: the
        # screen shows what they did, as navik-script's does without the F12.
        game, shots = self.folder('game'), self.folder('shots')
        demogen(game, 'demo', 1)
        chooser, chooser_keys = '+9500\n', 'type demo\n'
        on_map, map_keys = '+9000 type 1\nkey Enter\n+5000\n', 'key s\n'
        navik_script(game, shots, chooser + chooser_keys + '+1000 shot typed.png\n')
        navik_script(game, shots, on_map + map_keys + '+1000 shot asked.png\n')
        rows = (('at the chooser', '', 480, chooser, chooser_keys, 'typed.png'),
                ('at the chooser, square pixels asked', '?NAVIK_ASPECT=1:1', 480, chooser, chooser_keys, 'typed.png'),
                ('at the chooser, the shot 1:1', '?NAVIK_SHOT_ASPECT=1:1', 350, chooser, chooser_keys, 'typed.png'),
                ('on the map', '', 480, on_map, map_keys, 'asked.png'))
        for what, query, height, before, after, answer in rows:
            with self.subTest(what):
                page = self.page(query)
                page.replay(before + 'key f12\n', None)  # a still picture, but for the text cursor
                deadline = time.time() + 10
                while page.folder_file('navik000.png') is None and time.time() < deadline:
                    time.sleep(0.1)
                data = page.folder_file('navik000.png')
                self.assertIsNotNone(data, 'F12 saved no navik000.png')
                width, shot_h, shot = decode_png(data, 'navik000.png')
                self.assertEqual((width, shot_h), (640, height))
                stride = 640 * 3
                # The text cursor blinks: the canvas matches again within a blink.
                deadline = time.time() + 3
                while True:
                    _, _, screen = page.canvas_rgb()
                    shown = b''.join(screen[r * stride:(r + 1) * stride] for r in nearest(350, height))
                    if shown == shot or time.time() > deadline:
                        break
                    time.sleep(0.05)
                self.assertTrue(shown == shot, 'the shot is not the canvas scaled to 640 x %d' % height)
                page.replay(after, None)
                page.wait_for_picture(os.path.join(shots, answer), os.path.join(self.temp, 'differing'))

    def test_the_keypad_types_a_digit_or_moves_as_num_lock_and_shift_make_it(self):
        # The browser has applied Num Lock and Shift by the time a keypad key
        # reaches the page: a digit it reports is typed (Num Lock on, or off
        # with Shift), a move it reports is a move (Num Lock off, or on with
        # Shift), however Shift stands. At the chooser a move types nothing.
        game, shots = self.folder('game'), self.folder('shots')
        demogen(game, 'demo', 1)
        page = self.page()
        rows = [('Num Lock on', '8', False), ('Num Lock on, Shift', 'ArrowUp', True),
                ('Num Lock off', 'ArrowUp', False)]
        if page.browser.name == 'chromium':
            # WebDriver's keyboard has Num Lock on for good: Shift on its keypad 8 is always a move.
            rows.append(('Num Lock off, Shift', '8', True))
        typed = ''
        page.replay('+9500\n', None)
        for what, key, shift in rows:
            page.key_event(key, 'Numpad8', 104 if key == '8' else 38, key if key == '8' else '', shift)
            page.key('x')  # after each row, so that each digit shows where it came
            typed += ('8' if key == '8' else '') + 'x'
        navik_script(game, shots, '+9500\ntype %s\n+1000 shot typed.png\n' % typed)
        page.wait_for_picture(os.path.join(shots, 'typed.png'), os.path.join(self.temp, 'differing'))

    def test_after_one_visit_the_page_runs_offline_and_a_new_build_replaces_the_kept_one(self):
        # A site of its own, so that a test can take it down and put up another build.
        site = self.folder('site')
        for n in os.listdir(PAGE):
            shutil.copy(os.path.join(PAGE, n), site)
        game, shots = self.folder('game'), self.folder('shots')
        demogen(game, 'demo', 1)
        navik_script(game, shots, '+9500 shot chooser.png\n')
        chooser = os.path.join(shots, 'chooser.png')
        kept = os.path.join(self.temp, 'differing')
        page = Page(directory=site)
        self.pages.append(page)
        first = build_version(site)
        page.wait_kept_offline(first)
        # The icon, the manifest and its icons are all there (no favicon.ico asked for in vain).
        manifest = page.js('return fetch("manifest.webmanifest").then(function (r) { return r.json(); })')
        self.assertEqual((manifest['display'], manifest['theme_color']), ('standalone', '#1c1c1c'))
        for icon in manifest['icons']:
            self.assertTrue(page.js('return fetch(arguments[0]).then(function (r) { return r.ok; })', icon['src']),
                            icon['src'])
        self.assertEqual(page.missing, [])
        # No network: the kept build runs navik, on to the game chooser.
        page.stop_serving()
        page.open(reload=True)
        page.wait_for_picture(chooser, kept)
        # A new build on the same site: its files are shown and kept at the next visit.
        index = os.path.join(site, 'index.html')
        with open(index) as f:
            text = f.read()
        with open(index, 'w') as f:
            f.write(text.replace('<title>navik</title>', '<title>navik, another build</title>'))
        subprocess.run(['cmake', '-DPAGE_DIR=' + site,
                        '-DTEMPLATE=' + os.path.join(SOURCE, 'tools', 'web', 'service_worker.js'),
                        '-P', os.path.join(SOURCE, 'tools', 'web', 'page_cache.cmake')], check=True)
        second = build_version(site)
        self.assertNotEqual(first, second)
        page.serve(site, page.port)
        page.open(reload=True)
        self.assertEqual(page.js('return document.title'), 'navik, another build')
        page.wait_kept_offline(second)
        page.stop_serving()
        page.open(reload=True)
        self.assertEqual(page.js('return document.title'), 'navik, another build')
        page.wait_for_picture(chooser, kept)

    def test_one_tab_runs_navik_and_another_takes_it_over_losing_nothing(self):
        # Tab A saves a map.
        a = self.page()
        a.replay('+9000 type 1\nkey Enter\n+5000 key s\n+1000 type kept map\nkey Enter\n', None)
        a.wait_until('the saved map', lambda: a.folder_file('demo.m0') and a.folder_file('demo.Map'))
        a.wait_synced()
        saved = {n: a.folder_file(n) for n in ('demo.Map', 'demo.m0', 'Gamename')}
        # Tab B says plainly that navik runs in the other tab, and runs nothing.
        b = self.page(beside=a, wait_for_picture=False)
        said = b.wait_until('the other tab told of', lambda: b.shown('elsewhere-text'))
        self.assertIn('navik is open in another tab', said)
        self.assertEqual(b.shown('take'), 'Use navik in this tab instead')
        time.sleep(1)
        self.assertEqual(b.js('return Module.navik.frames'), 0)
        # B takes navik over: A keeps its changes, the last one made just
        # before, and stops; B runs with them.
        a.js('FS.writeFile("/navik/late.txt", "written as navik moved");')
        b.click_control('take')
        b.wait_until('navik in tab B', lambda: b.js('return Module.navik.frames > 0'))
        self.assertIn('now open in another tab', a.wait_until('A handed over', lambda: a.shown('elsewhere-text')))
        # B's bar no longer tells of the other tab, nor of a wait.
        self.assertEqual((b.shown('elsewhere-text'), b.shown('note')), (None, ''))
        saved['late.txt'] = b'written as navik moved'
        for name, data in saved.items():
            self.assertEqual(b.folder_file(name), data, name)
        # B only chooses the game; what A saved stays kept.
        b.replay('+9000 type 1\nkey Enter\n+3000\n', None)
        b.wait_synced()
        for name, data in saved.items():
            self.assertEqual(b.kept_file(name), data, name)
        # A answers no key and writes nothing more.
        synced = a.js('return Module.navik.synced')
        a.replay('key s\n+1000 type not kept\nkey Enter\n+1000\n', None)
        self.assertEqual(a.js('return Module.navik.synced'), synced)
        self.assertIsNone(b.kept_file('demo.m1'))

    def test_writing_back_removes_from_the_kept_folder_only_what_the_tab_removed(self):
        page = self.page()
        # A file the tab never had (another writer's) is kept with the folder.
        page.put_kept_file('other.txt', b"not this tab's")
        page.replay('key f12\n', None)
        page.wait_until('the shot', lambda: page.folder_file('navik000.png'))
        page.wait_synced()
        self.assertIsNotNone(page.kept_file('navik000.png'))
        self.assertEqual(page.kept_file('other.txt'), b"not this tab's")
        # What the tab removes goes from IndexedDB too.
        page.js('FS.unlink("/navik/navik000.png");')
        page.wait_synced()
        self.assertIsNone(page.kept_file('navik000.png'))
        self.assertEqual(page.kept_file('other.txt'), b"not this tab's")

    def test_opened_files_that_cannot_be_kept_are_named_with_the_reason(self):
        mine = self.folder('mine')
        hidden = 'a hidden name: it starts with a dot'
        offered = {'good.txt': '', 'GOOD.TXT': 'the same name as "good.txt" in another case',
                   '.incoming': hidden, '.hidden': hidden, 'a..b': 'two dots in a row, which navik cannot open',
                   'back\\slash': 'a slash or backslash in it'}
        for n in offered:
            with open(os.path.join(mine, n), 'wb') as f:
                f.write(n.encode())
        page = self.page()
        page.tab.set_files('picker', [os.path.join(mine, n) for n in offered])
        said = page.wait_until('the note', lambda: 'added' in (page.shown('note') or '') and page.shown('note'))
        self.assertEqual(said, '1 file added; GAME lists them; 5 not added')
        self.assertEqual(page.shown('told-head'), '5 files were not added:')
        listed = page.js('return Array.from(document.querySelectorAll("#told-list li"), function (e) {'
                         ' return e.textContent; });')
        self.assertEqual(sorted(listed), sorted('"%s": %s' % (n, why) for n, why in offered.items() if why))
        for name, why in offered.items():
            with self.subTest(name=name):
                self.assertEqual(page.folder_file(name), None if why else name.encode())
        # Told until the player has read it.
        page.click_control('told-ok')
        self.assertIsNone(page.shown('told-head'))

    def test_a_read_only_map_index_lists_no_maps_and_says_why(self):
        # A map saved on the scripted machine, its index then made read-only
        # (the browser's folder keeps a file's mode): LOAD lists nothing and
        # the top strip says why, as navik-script shows it to an ordinary user.
        game, shots = self.folder('game'), self.folder('shots')
        demogen(game, 'demo', 1)
        navik_script(game, shots, '+9000 type 1\nkey Enter\n+5000 key s\n+1000 type kept map\nkey Enter\n+2000\n')
        index = os.path.join(game, 'demo.Map')
        saved = {n: open(os.path.join(game, n), 'rb').read() for n in ('demo.Map', 'demo.m0')}
        for path in (self.temp, game, shots):
            os.chmod(path, 0o777)
        for n in os.listdir(game):
            os.chmod(os.path.join(game, n), 0o666)
        os.chmod(index, 0o444)
        walk = '+9000 type 1\nkey Enter\n+5000 key l\n+300 shot listed.png\n'
        navik_script(game, shots, walk, as_user=True)
        page = self.page()
        page.wait_synced()
        page.put_kept_file('demo.m0', saved['demo.m0'])
        page.put_kept_file('demo.Map', saved['demo.Map'], 0o100444)
        page.open(reload=True)
        self.assertEqual(page.folder_file('demo.Map'), saved['demo.Map'])
        # Said for a moment: LOAD then goes on as with no maps, to "Enter Sector Number".
        page.record_frames()
        try:
            page.replay(walk, lambda name: page.wait_for_shown_picture(os.path.join(shots, name),
                                                                       os.path.join(self.temp, 'differing')))
        except AssertionError:
            self.keep = True
            raise

    def test_an_uncaught_error_in_the_page_is_in_the_browsers_log(self):
        # What makes every page test fail on an uncaught error: the log of
        # each browser holds the page's uncaught errors and rejections.
        page = self.page()
        page.js('setTimeout(function () { throw new Error("thrown by the test"); }, 0);'
                'Promise.reject(new Error("rejected by the test"));')
        time.sleep(1)
        self.pages.remove(page)
        errors = page.close()
        for what in ('thrown by the test', 'rejected by the test'):
            with self.subTest(what):
                self.assertTrue(any(what in e for e in errors), errors)

    def test_an_opened_folder_is_read_as_it_is_now_and_keeps_the_saved_maps(self):
        # A game of a few sectors: 1 warps to 2 and 3, 2 to the unknown 4;
        # 5, known, lies apart. The capture tool then explores 4 and forgets 5
        # (so the side panel's count of known sectors, made at the start, is
        # the same for the files as they end up).
        game, shots, end = self.folder('game'), self.folder('shots'), self.folder('end')
        start = [{'sector': 1, 'known': True, 'area': 'Home', 'warps': [2, 3]},
                 {'sector': 2, 'known': True, 'area': 'Near', 'warps': [1, 4]},
                 {'sector': 3, 'known': True, 'area': 'Side', 'warps': [1]},
                 {'sector': 5, 'known': True, 'area': 'Far', 'warps': [6]}]
        later = start[:3] + [{'sector': 4, 'known': True, 'area': 'New', 'warps': [2]}]
        import_game(game, 'live', start)
        import_game(end, 'live', later)
        files = {n: open(os.path.join(game, n), 'rb').read() for n in os.listdir(game)}
        sec_end = open(os.path.join(end, 'live.sec'), 'rb').read()
        changed = [i for i in range(len(sec_end)) if sec_end[i] != files['live.sec'][i]]
        self.assertTrue(changed and changed[0] >= 4 * 65 and changed[-1] < 6 * 65, 'records 4 and 5 only')
        # navik-script on the files as they end up: the same walk, with SAVE.
        before = '+9000 type 1\nkey Enter\n+5000 shot 01-map.png\n'
        after = ('click left 216 147\n+3000 shot 02-select.png\n'
                 'key s\n+1000 type live map\nkey Enter\n+2000 shot 03-save.png\n')
        navik_script(end, shots, before + after)
        kept = os.path.join(self.temp, 'differing')

        def shown(name):
            page.wait_for_picture(os.path.join(shots, name), kept)
        # The page's clock stands still, so each version of a file is read in
        # the same second as the one before it.
        page = Page(before_load='Date.now = function () { return 1767225600000; };')
        self.pages.append(page)
        page.opfs_fill('game', files)
        page.open_opfs_folder('game')
        self.assertEqual(page.js('return Module.navik.folder()'), '/live')
        self.assertEqual(page.element('leave'), 'Leave game')
        page.replay(before, shown)
        # Records 4 and 5 written in place while the map is shown.
        page.opfs_write_at('game', 'live.sec', 4 * 65, sec_end[4 * 65:6 * 65])
        deadline = time.time() + 10
        while page.folder_file('live.sec') != sec_end:
            if time.time() > deadline:
                raise AssertionError('the page never read the sector file again')
            time.sleep(0.05)
        page.replay(after, shown)
        # The saved map went into the folder as navik-script wrote it.
        page.wait_synced()
        mine = page.opfs_files('game')
        for name in ('live.Map', 'live.m0', 'Gamename'):
            with open(os.path.join(end, name), 'rb') as f:
                self.assertEqual(mine.get(name), f.read(), name)
        self.assertEqual(mine['live.sec'], sec_end)  # never written by the page
        # A reload opens the same folder again, as it is.
        page.open(reload=True)
        self.assertEqual(page.js('return Module.navik.folder()'), '/live')
        for name, data in mine.items():
            self.assertEqual(page.folder_file(name), data, name)

    def test_in_an_opened_folder_a_deletion_and_a_report_leave_the_files_navik_script_leaves(self):
        # Two saved maps, the first deleted (the second moves up, the index
        # is rewritten, the journal comes and goes), then a report appended.
        game, shots = self.folder('game'), self.folder('shots')
        import_game(game, 'live', [{'sector': 1, 'known': True, 'area': 'Home', 'warps': [2, 3]},
                                   {'sector': 2, 'known': True, 'area': 'Near', 'warps': [1, 4]},
                                   {'sector': 3, 'known': True, 'area': 'Side', 'warps': [1]}])
        files = {n: open(os.path.join(game, n), 'rb').read() for n in os.listdir(game)}
        walk = ('''+9000 type 1
key Enter
+5000 key s
+1000 type first
key Enter
+2000 click left 216 147
+3000 key s
+1000 key n
+1000 type second
key Enter
+2000 key l
+1500 click left 588 338
+1000 click left 20 4
+1000 key y
+2000 key p
+2500 key n
+2500 key n
+3000 shot end.png
''')
        navik_script(game, shots, walk)
        end = {n: open(os.path.join(game, n), 'rb').read() for n in os.listdir(game)}
        self.assertNotIn('live.m1', end)
        page = self.page('?NAVIK_PAGE_CLOCK=%d' % report_date(end['PRINTER.TXT']))
        page.opfs_fill('game', files)
        page.open_opfs_folder('game')
        page.replay(walk, lambda name: page.wait_for_picture(os.path.join(shots, name),
                                                             os.path.join(self.temp, 'differing')))
        page.wait_synced()
        mine = page.opfs_files('game')
        self.assertEqual(sorted(mine), sorted(end))
        for name, data in end.items():
            self.assertEqual(mine[name], data, name)
        # F12's screenshot goes into the folder as well.
        page.key('f12')
        deadline = time.time() + 10
        while 'navik000.png' not in mine:
            if time.time() > deadline:
                raise AssertionError('F12\'s screenshot never reached the folder')
            time.sleep(0.1)
            mine = page.opfs_files('game')
        page.wait_synced()
        self.assertEqual(page.opfs_files('game')['navik000.png'], page.folder_file('navik000.png'))

    def test_in_an_opened_folder_the_printer_file_the_address_names_is_appended_to(self):
        game = self.folder('game')
        import_game(game, 'live', [{'sector': 1, 'known': True, 'area': 'Home', 'warps': [2]}])
        files = {n: open(os.path.join(game, n), 'rb').read() for n in os.listdir(game)}
        earlier = b'an earlier report\n'
        files['report.txt'] = earlier
        page = self.page('?NAVIK_PRINTER=report.txt')
        page.opfs_fill('game', files)
        page.open_opfs_folder('game')
        page.replay('+9000 type 1\nkey Enter\n+5000 key p\n+2500 key n\n+2500 key n\n+3000\n', None)
        page.wait_synced()
        report = page.opfs_files('game')['report.txt']
        self.assertTrue(report.startswith(earlier) and b'Stardock' in report[len(earlier):], report[:200])
        self.assertNotIn('PRINTER.TXT', page.opfs_files('game'))

    def test_a_remembered_folder_that_is_gone_leaves_navik_in_the_browsers_folder(self):
        demo = self.folder('demo')
        demogen(demo, 'demo', 1)
        page = self.page()
        page.opfs_fill('game', {'gone.not': b'', 'gone.sec': b''})
        page.open_opfs_folder('game')
        self.assertEqual(page.js('return Module.navik.folder()'), '/live')
        page.opfs_remove('game')
        page.open(reload=True)
        self.assertEqual(page.js('return Module.navik.folder()'), '/navik')
        self.assertEqual(page.element('note'), "The folder game is gone; navik uses the browser's own folder")
        self.assertEqual(page.element('reopen'), 'Reopen game')
        with open(os.path.join(demo, 'demo.sec'), 'rb') as f:
            self.assertEqual(page.folder_file('demo.sec'), f.read())

    def test_a_remembered_folder_is_reopened_only_with_the_browsers_permission(self):
        # A browser that asks again on the next visit: its answer is the
        # test's, kept for the tab's session.
        asks = '''
            if (window.FileSystemHandle) {  // the blank page before it has none
              FileSystemHandle.prototype.queryPermission = function () {
                return Promise.resolve(sessionStorage.getItem('granted') ? 'granted' : 'prompt');
              };
              FileSystemHandle.prototype.requestPermission = function () {
                var answer = sessionStorage.getItem('answer') || 'denied';
                if (answer === 'granted') sessionStorage.setItem('granted', '1');
                return Promise.resolve(answer);
              };
            }'''
        page = Page(before_load=asks)
        self.pages.append(page)
        page.opfs_fill('game', {'mine.not': b'', 'mine.sec': b''})
        page.open_opfs_folder('game')
        # Not yet allowed: the browser's folder, and the offer.
        self.assertEqual(page.js('return Module.navik.folder()'), '/navik')
        self.assertEqual(page.element('reopen'), 'Reopen game')
        self.assertFalse(page.element('reopen', 'hidden'))
        page.click_control('reopen')
        deadline = time.time() + 10
        while page.element('note') != "navik may not use game; it uses the browser's own folder":
            if time.time() > deadline:
                raise AssertionError('refused, the page says %r' % page.element('note'))
            time.sleep(0.05)
        self.assertEqual(page.js('return Module.navik.folder()'), '/navik')
        # Allowed on the next click: the page starts again in the folder.
        page.js('sessionStorage.setItem("answer", "granted"); window.navikOld = true;')
        page.click_control('reopen')
        page.wait_restarted()
        self.assertEqual(page.js('return Module.navik.folder()'), '/live')
        self.assertEqual(sorted(page.js('return FS.readdir("/live")')), ['.', '..', 'mine.not', 'mine.sec'])

    def test_without_a_folder_picker_the_button_says_why(self):
        page = Page(wait_for_picture=False, before_load='delete window.showDirectoryPicker;')
        self.pages.append(page)
        page.wait_started()
        self.assertTrue(page.element('folder', 'disabled'))
        self.assertEqual(page.element('folder'), 'Open folder: not in this browser')
        self.assertIn('Open game files', page.element('folder', 'title'))
        self.assertFalse(page.element('open', 'hidden'))

    def test_by_touch_a_cell_is_selected_and_moved_a_sector_typed_and_a_map_saved(self):
        # The same walk by mouse and keys on the scripted machine: a tap is a
        # left click, a long press the right button held for the move, the
        # strip's Enter and the device's keyboard the keys.
        game, shots = self.folder('game'), self.folder('shots')
        demogen(game, 'demo', 1)
        navik_script(game, shots, '''+9000 type 1
key Enter
+5000 shot t1-map.png
click left 224 150
+3000 shot t2-select.png
mouse 128 190
+600 down right
+200 mouse 64 110
+200 up right
+1000 shot t3-move.png
click left 570 70
+2000 shot t4-new.png
type 581
key Enter
+5000 shot t5-map.png
click left 570 10
+1000 type touch map
key Enter
+2000 shot t6-save.png
''')
        kept = os.path.join(self.temp, 'differing')

        def shown(name):
            page.wait_for_picture(os.path.join(shots, name), kept)
        page = self.page()
        # A desktop shows no strip until a finger touches the screen.
        self.assertTrue(page.element('keys', 'hidden'))
        time.sleep(9)
        page.tap(300, 200)  # the credits are over: nothing reads it
        self.assertFalse(page.element('keys', 'hidden'))
        page.tap_control('#keyboard')
        self.assertEqual(page.js('return document.activeElement.id'), 'typing')
        page.type_char('1')
        page.tap_control('#keys [data-code=Enter]')
        time.sleep(5)
        shown('t1-map.png')
        page.tap(224, 150)
        time.sleep(3)
        shown('t2-select.png')
        page.touch('down', 128, 190)
        time.sleep(0.6)
        page.touch('move', 96, 150)
        page.touch('move', 64, 110)
        time.sleep(0.2)
        page.touch('up', 64, 110)
        time.sleep(1)
        shown('t3-move.png')
        page.tap(570, 70)
        time.sleep(2)
        shown('t4-new.png')
        page.tap_control('#keyboard')
        for c in '581':
            page.type_char(c)
        page.tap_control('#keys [data-code=Enter]')
        time.sleep(5)
        shown('t5-map.png')
        page.tap(570, 10)
        time.sleep(1)
        page.tap_control('#keyboard')
        for c in 'touch map':
            page.type_char(c)
        page.key('enter')  # the device keyboard's own Enter
        time.sleep(2)
        shown('t6-save.png')
        page.wait_synced()
        for name in ('demo.Map', 'demo.m0'):
            with open(os.path.join(game, name), 'rb') as f:
                self.assertEqual(page.folder_file(name), f.read(), name)

    def test_each_key_of_the_touch_strip_and_the_devices_keyboard_reaches_navik_as_that_key(self):
        page = self.page()
        page.js('''
            window.navikKeys = [];
            var key = Module._navik_key;
            Module._navik_key = function spy(code, typed, mods) {
              navikKeys.push([UTF8ToString(code), typed, mods]);
              var r = key.apply(this, arguments);
              // The runtime's first call puts the program's own function in its place.
              if (Module._navik_key !== spy) key = Module._navik_key;
              Module._navik_key = spy;
              return r;
            };''')
        page.tap(300, 200)  # the strip comes with the first touch
        rows = [('Escape', ['Escape', 0, 0]), ('Enter', ['Enter', 0, 0]), ('Backspace', ['Backspace', 0, 0]),
                ('ArrowLeft', ['ArrowLeft', 0, 0]), ('ArrowUp', ['ArrowUp', 0, 0]),
                ('ArrowDown', ['ArrowDown', 0, 0]), ('ArrowRight', ['ArrowRight', 0, 0]),
                ('KeyY', ['KeyY', ord('y'), 0]), ('KeyN', ['KeyN', ord('n'), 0])]
        for code, sent in rows:
            with self.subTest(code):
                page.js('navikKeys = [];')
                page.tap_control('#keys [data-code=%s]' % code)
                self.assertEqual(page.wait_until('the key', lambda: page.js('return navikKeys;')), [sent])
        # What the device's keyboard types, and its Backspace and Enter.
        page.tap_control('#keyboard')
        page.js('navikKeys = [];')
        for name in ('7', 'x', 'backspace', 'enter'):
            page.key(name)
        time.sleep(0.5)
        self.assertEqual(page.js('return navikKeys;'), [['', ord('7'), 0], ['', ord('x'), 0],
                                                         ['Backspace', 0, 0], ['Enter', 0, 0]])

    @only_in('chromium')
    def test_the_page_is_an_app_the_browser_can_install(self):
        # Installing is the browser's own menu; its DevTools say whether it would offer it.
        page = self.page()
        self.assertEqual(page.tab.cdp('Page.getInstallabilityErrors', {})['installabilityErrors'], [])
        manifest = page.tab.cdp('Page.getAppManifest', {})
        self.assertEqual((manifest['errors'], manifest['url'].split('/')[-1]), ([], 'manifest.webmanifest'))

    def test_first_visit_holds_demogens_demo_game(self):
        demo = self.folder('demo')
        demogen(demo, 'demo', 1)
        page = self.page()
        for name in sorted(os.listdir(demo)):
            with open(os.path.join(demo, name), 'rb') as f:
                self.assertEqual(page.folder_file(name), f.read(), name)

    def test_saved_maps_and_the_game_survive_a_reload(self):
        page = self.page()
        page.replay('+9000 type 1\nkey Enter\n+5000 key s\n+1000 type kept map\nkey Enter\n', None)
        deadline = time.time() + 10
        while (page.folder_file('demo.m0') is None or page.folder_file('demo.Map') is None) \
                and time.time() < deadline:
            time.sleep(0.1)
        saved = {n: page.folder_file(n) for n in ('demo.Map', 'demo.m0', 'Gamename', 'demo.sec')}
        self.assertTrue(all(saved.values()), [n for n, b in saved.items() if not b])
        self.assertIn(b'kept map', saved['demo.Map'])
        page.wait_synced()
        page.open(reload=True)
        for name, data in saved.items():
            self.assertEqual(page.folder_file(name), data, name)

    def test_opened_files_become_a_game_in_the_chooser_and_are_kept(self):
        # A player's files, their names in upper case, opened during the credits.
        mine = self.folder('mine')
        demogen(mine, 'other', 2)
        os.remove(os.path.join(mine, 'Gamename'))
        for n in os.listdir(mine):
            os.rename(os.path.join(mine, n), os.path.join(mine, n.upper()))
        # What gamsel lists on the scripted machine in a folder with both games.
        game, shots = self.folder('game'), self.folder('shots')
        demogen(game, 'demo', 1)
        for n in os.listdir(mine):
            shutil.copy(os.path.join(mine, n), game)
        navik_script(game, shots, '+9500 shot chooser.png\n')
        page = self.page()
        page.tab.set_files('picker', sorted(os.path.join(mine, n) for n in os.listdir(mine)))
        deadline = time.time() + 10
        while any(page.folder_file(n) is None for n in os.listdir(mine)) and time.time() < deadline:
            time.sleep(0.1)

        def all_there():
            for n in os.listdir(mine):
                with open(os.path.join(mine, n), 'rb') as f:
                    self.assertEqual(page.folder_file(n), f.read(), n)
        all_there()
        page.wait_for_picture(os.path.join(shots, 'chooser.png'), os.path.join(self.temp, 'differing'))
        # Kept in the browser as they came.
        page.wait_synced()
        page.open(reload=True)
        all_there()

    def test_a_team_mates_file_merges_into_a_new_game_in_the_chooser(self):
        # A team-mate's document: one sector the demo game does not know, one
        # it knows otherwise.
        theirs = os.path.join(self.folder('theirs'), 'theirs.json')
        with open(theirs, 'w') as f:
            f.write('{"format":1,"sectors":[{"sector":994,"known":true,"warps":[20,5]},'
                    '{"sector":20,"known":true,"warps":[745,835]}]}')
        # The same merge by navik-query, and what gamsel lists on the scripted
        # machine in a folder with both games.
        game, shots = self.folder('game'), self.folder('shots')
        demogen(game, 'demo', 1)
        query = os.path.join(BIN, 'navik-query')
        subprocess.run([query, 'export', '--out', os.path.join(self.temp, 'demo.json')], cwd=game, check=True)
        shutil.copy(theirs, self.temp)
        said = subprocess.run([query, 'merge', 'demo.json', 'theirs.json', '--out', 'team.json'], cwd=self.temp,
                              check=True, capture_output=True, text=True).stdout.strip()
        self.assertEqual(said, 'team.json: 320 sectors known (+1 from theirs.json), 2 conflicts')
        subprocess.run([query, 'import', os.path.join(self.temp, 'team.json'), '--game', 'team'], cwd=game, check=True)
        team = sorted(n for n in os.listdir(game) if n.startswith('team.'))
        self.assertIn('team.not', team)
        navik_script(game, shots, '+9500 shot chooser.png\n')
        # The page merges during the credits; its first visit holds the demo game.
        page = self.page()
        page.tab.set_files('merge-picker', [theirs])
        # It merges on navik's next turn, at the latest as the credits end.
        note = 'return document.getElementById("note").textContent'
        deadline = time.time() + 20
        while page.js(note) in ('', 'Merging theirs.json…') and time.time() < deadline:
            time.sleep(0.1)
        for n in team:
            with open(os.path.join(game, n), 'rb') as f:
                self.assertEqual(page.folder_file(n), f.read(), n)
        self.assertEqual(page.js(note), 'team: 320 sectors known (+1 from theirs.json), 2 conflicts; GAME lists it')
        page.wait_for_picture(os.path.join(shots, 'chooser.png'), os.path.join(self.temp, 'differing'))


def collect(only, browser):
    names = []
    for n in unittest.TestLoader().getTestCaseNames(PageTest):
        if only and only not in n:
            continue
        if browser in getattr(getattr(PageTest, n), 'browsers', browsers.NAMES):
            names.append(n)
    return names


def summary(result, ids):
    """Passed and failed tests, each test counted once however many of its
    cases, checks and clean-ups failed; a skipped test and one never run
    count failed, and so does a failure outside any test."""
    failed = {getattr(t, 'test_case', t).id() for t, _ in result.failures + result.errors + result.skipped}
    failed.update(t.id() for t in result.unexpectedSuccesses)
    passed = max(sum(1 for i in ids if i not in failed) - (len(ids) - result.testsRun), 0)
    return passed, (len(ids) - passed + len(failed - set(ids))) if ids else 1


def main():
    global PAGE, BIN, BROWSER
    parser = argparse.ArgumentParser()
    parser.add_argument('--page', required=True)
    parser.add_argument('--bin', required=True)
    parser.add_argument('--browser', choices=browsers.NAMES, default='chromium')
    parser.add_argument('--shuffle', action='store_true')
    parser.add_argument('-k', dest='only', default=None)
    args = parser.parse_args()
    PAGE, BIN, BROWSER = os.path.abspath(args.page), os.path.abspath(args.bin), args.browser
    names = collect(args.only, BROWSER)
    if not names:
        print('no page test matches %r in %s' % (args.only, BROWSER))
    if args.shuffle:
        seed = random.randrange(1 << 30)
        print('shuffled with seed', seed)
        random.Random(seed).shuffle(names)
    print('in', BROWSER)
    tests = [PageTest(n) for n in names]
    ids = [t.id() for t in tests]
    result = unittest.TextTestRunner(verbosity=2).run(unittest.TestSuite(tests))
    passed, failed = summary(result, ids)
    print('page tests: %d passed, %d failed (%s)' % (passed, failed, BROWSER))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
