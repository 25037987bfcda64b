"""The two real browsers the page's tests drive, behind one face: headless
Chromium through its driver and its DevTools protocol, and Firefox through
its own remote protocol (WebDriver BiDi over a websocket; Debian has no
driver program for it). Each browser runs with a fresh profile in a
temporary folder and saves downloads into a folder of it.

A Browser has tabs; a Tab navigates, runs script in the page, sends key and
mouse events through the browser's own input, picks files for a file input,
and reports the uncaught errors of the browser's log.
"""
import base64
import json
import os
import shutil
import socket
import subprocess
import time

NAMES = ('chromium', 'firefox')


class BrowserError(Exception):
    """A browser that cannot be started or driven, with the reason."""


def localhost_problem():
    """Why the name localhost does not resolve, or None; both drivers listen on it."""
    try:
        socket.getaddrinfo('localhost', None)
        return None
    except OSError as e:
        return ('the name localhost does not resolve (%s): /etc/hosts needs the line '
                '"127.0.0.1 localhost"' % e)


def find_program(names, package):
    for n in names:
        path = shutil.which(n) or (os.path.exists('/usr/bin/' + n) and '/usr/bin/' + n)
        if path:
            return path
    raise BrowserError('%s not found (scripts/deps installs the package %s)' % (names[0], package))


def start(name, temp, downloads, size=(1300, 1100)):
    if name == 'chromium':
        return Chromium(temp, downloads, size)
    if name == 'firefox':
        return Firefox(temp, downloads, size)
    raise BrowserError('no browser named %r (%s)' % (name, ', '.join(NAMES)))


# --- Chromium: its driver, and DevTools for input ---------------------------------

class Chromium:
    name = 'chromium'

    def __init__(self, temp, downloads, size):
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
        options = webdriver.ChromeOptions()
        options.binary_location = find_program(['chromium'], 'chromium')
        flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                 '--disable-background-networking', '--disable-component-update', '--disable-sync',
                 '--user-data-dir=' + os.path.join(temp, 'profile'), '--window-size=%d,%d' % size,
                 '--autoplay-policy=no-user-gesture-required',
                 # A tab in the background keeps its timers: the two-tab tests run both.
                 '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
                 '--disable-backgrounding-occluded-windows']
        if os.geteuid() == 0:
            flags.append('--no-sandbox')  # Chromium refuses to run as root with its sandbox
        for flag in flags:
            options.add_argument(flag)
        options.add_experimental_option('prefs', {'download.default_directory': downloads,
                                                  'download.prompt_for_download': False})
        options.set_capability('goog:loggingPrefs', {'browser': 'ALL'})
        driver = find_program(['chromedriver'], 'chromium-driver')
        try:
            self.driver = webdriver.Chrome(service=Service(driver), options=options)
        except Exception as e:
            why = localhost_problem()
            raise BrowserError('cannot start Chromium through %s: %s%s' % (
                driver, str(e).strip() or type(e).__name__, '; ' + why if why else '')) from None
        self.driver.execute_cdp_cmd('Browser.setDownloadBehavior',
                                    {'behavior': 'allow', 'downloadPath': downloads})
        self.current = self.driver.current_window_handle
        self.logged = []
        self.first = ChromiumTab(self, self.current)

    def select(self, handle):
        if self.current != handle:
            self.driver.switch_to.window(handle)
            self.current = handle

    def new_tab(self):
        self.driver.switch_to.new_window('tab')
        self.current = self.driver.current_window_handle
        return ChromiumTab(self, self.current)

    def uncaught_errors(self):
        """Uncaught errors and rejections the browser's log holds, of every tab."""
        for handle in self.driver.window_handles:
            self.select(handle)
            self.logged += self.driver.get_log('browser')
        return [e['message'] for e in self.logged
                if e.get('level') == 'SEVERE' and e.get('source') == 'javascript']

    def quit(self):
        self.driver.quit()


class ChromiumTab:
    def __init__(self, browser, handle):
        self.browser = browser
        self.handle = handle

    def _driver(self):
        self.browser.select(self.handle)
        return self.browser.driver

    def get(self, url):
        self._driver().get(url)

    def reload(self):
        self._driver().refresh()

    def js(self, code, *args):
        return self._driver().execute_script(code, *args)

    def cdp(self, method, params):
        """A DevTools command to this tab (Chromium only)."""
        return self._driver().execute_cdp_cmd(method, params)

    def before_load(self, source):
        """Script that runs in each document of the tab before the page's own."""
        self.cdp('Page.addScriptToEvaluateOnNewDocument', {'source': source})

    def key(self, key, code, vk, text, shift=False):
        base = {'key': key, 'code': code, 'windowsVirtualKeyCode': vk, 'nativeVirtualKeyCode': vk,
                'modifiers': 8 if shift else 0}
        down = dict(base, type='keyDown' if text else 'rawKeyDown')
        if text:
            down['text'] = down['unmodifiedText'] = text
        self.cdp('Input.dispatchKeyEvent', down)
        self.cdp('Input.dispatchKeyEvent', dict(base, type='keyUp'))

    def mouse(self, kind, x, y, button, buttons):
        """kind: 'move', 'down' or 'up'; button: 'left', 'middle', 'right' or None."""
        event = {'type': {'move': 'mouseMoved', 'down': 'mousePressed', 'up': 'mouseReleased'}[kind],
                 'x': x, 'y': y, 'button': button or 'none', 'buttons': buttons}
        if kind != 'move':
            event['clickCount'] = 1
        self.cdp('Input.dispatchMouseEvent', event)

    def touch(self, kind, x, y):
        """One finger: kind 'down', 'move' or 'up' at client point (x, y)."""
        self.cdp('Input.dispatchTouchEvent', {
            'type': {'down': 'touchStart', 'move': 'touchMove', 'up': 'touchEnd'}[kind],
            'touchPoints': [] if kind == 'up' else [{'x': x, 'y': y, 'id': 0}]})

    def screenshot(self):
        """The tab's viewport as PNG bytes, for a person to look at."""
        return self._driver().get_screenshot_as_png()

    def set_files(self, element_id, paths):
        from selenium.webdriver.common.by import By
        self._driver().find_element(By.ID, element_id).send_keys('\n'.join(paths))


# --- Firefox: WebDriver BiDi over a websocket ---------------------------------------

# Firefox's settings for a quiet test profile: no first-run pages, no
# updates or background network, downloads saved without asking.
FIREFOX_PREFS = {
    'app.update.disabledForTesting': True, 'app.update.auto': False,
    'browser.aboutwelcome.enabled': False, 'browser.shell.checkDefaultBrowser': False,
    'browser.startup.homepage_override.mstone': 'ignore', 'browser.startup.page': 0,
    'browser.newtabpage.enabled': False, 'browser.sessionstore.resume_from_crash': False,
    'browser.safebrowsing.malware.enabled': False, 'browser.safebrowsing.phishing.enabled': False,
    'browser.safebrowsing.downloads.enabled': False, 'browser.safebrowsing.blockedURIs.enabled': False,
    'datareporting.policy.dataSubmissionEnabled': False, 'datareporting.healthreport.uploadEnabled': False,
    'toolkit.telemetry.reportingpolicy.firstRun': False, 'toolkit.startup.max_resumed_crashes': -1,
    'extensions.update.enabled': False, 'extensions.getAddons.cache.enabled': False,
    'network.captive-portal-service.enabled': False, 'network.connectivity-service.enabled': False,
    'services.settings.server': 'http://127.0.0.1:9/', 'browser.region.network.url': '',
    'media.autoplay.default': 0, 'dom.disable_open_during_load': False,
    'browser.download.folderList': 2, 'browser.download.useDownloadDir': True,
    'browser.download.always_ask_before_handling_new_types': False,
    'browser.helperApps.neverAsk.saveToDisk': 'application/octet-stream',
    'browser.download.panel.shown': True, 'browser.download.alwaysOpenPanel': False,
    'browser.download.start_downloads_in_tmp_dir': False,
    'dom.ipc.reportProcessHangs': False, 'hangmonitor.timeout': 0,
    # Background tabs keep their timers: the two-tab tests run both.
    'dom.min_background_timeout_value': 4, 'dom.timeout.enable_budget_timer_throttling': False,
}

# WebDriver's key values of keys that type no character, by their place.
WEBDRIVER_KEYS = {
    'Enter': '\ue007', 'NumpadEnter': '\ue007', 'Escape': '\ue00c', 'Backspace': '\ue003',
    'Tab': '\ue004', 'ArrowUp': '\ue013', 'ArrowDown': '\ue015', 'ArrowLeft': '\ue012',
    'ArrowRight': '\ue014', 'Home': '\ue011', 'End': '\ue010', 'PageUp': '\ue00e',
    'PageDown': '\ue00f', 'Insert': '\ue016', 'Delete': '\ue017',
}
WEBDRIVER_KEYS.update({'F%d' % n: chr(0xe031 + n - 1) for n in range(1, 13)})
WEBDRIVER_KEYS.update({'Numpad%d' % n: chr(0xe01a + n) for n in range(10)})
# The keypad's keys as Num Lock off makes them: a move, at the digit's place.
WEBDRIVER_NUMPAD_MOVES = {'PageUp': '\ue054', 'PageDown': '\ue055', 'End': '\ue056', 'Home': '\ue057',
                          'ArrowLeft': '\ue058', 'ArrowUp': '\ue059', 'ArrowRight': '\ue05a',
                          'ArrowDown': '\ue05b', 'Insert': '\ue05c', 'Delete': '\ue05d'}
WEBDRIVER_SHIFT = '\ue008'
WEBDRIVER_BUTTONS = {'left': 0, 'middle': 1, 'right': 2}


class Firefox:
    name = 'firefox'

    def __init__(self, temp, downloads, size):
        import websocket
        binary = find_program(['firefox-esr', 'firefox'], 'firefox-esr')
        profile = os.path.join(temp, 'profile')
        os.makedirs(profile, exist_ok=True)
        prefs = dict(FIREFOX_PREFS, **{'browser.download.dir': downloads})
        with open(os.path.join(profile, 'user.js'), 'w') as f:
            for k, v in prefs.items():
                f.write('user_pref(%s, %s);\n' % (json.dumps(k), json.dumps(v)))
        self.log = open(os.path.join(temp, 'firefox.log'), 'wb')
        env = dict(os.environ, MOZ_CRASHREPORTER_DISABLE='1')
        self.process = subprocess.Popen(
            [binary, '--headless', '--no-remote', '--profile', profile, '--remote-debugging-port', '0',
             'about:blank'], stdout=self.log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
            env=env, start_new_session=True)
        self.size = size
        # Firefox names the port it listens on in the profile.
        server = os.path.join(profile, 'WebDriverBiDiServer.json')
        deadline = time.time() + 30
        while not os.path.exists(server):
            if self.process.poll() is not None or time.time() > deadline:
                self._end()
                raise BrowserError('Firefox (%s) did not start its remote protocol: %s' % (
                    binary, self._log_tail() or 'no output'))
            time.sleep(0.05)
        time.sleep(0.05)
        why = localhost_problem()
        try:
            port = json.load(open(server))['ws_port']
            self.ws = websocket.create_connection('ws://127.0.0.1:%d/session' % port, timeout=60,
                                                  suppress_origin=True)
        except Exception as e:
            self._end()
            raise BrowserError('cannot reach Firefox\'s remote protocol: %s%s' % (
                e, '; ' + why if why else '')) from None
        self.next_id = 0
        self.entries = []
        self.command('session.new', {'capabilities': {'alwaysMatch': {'acceptInsecureCerts': True}}})
        self.command('session.subscribe', {'events': ['log.entryAdded']})
        context = self.command('browsingContext.getTree', {'maxDepth': 0})['contexts'][0]['context']
        self.first = FirefoxTab(self, context)

    def _log_tail(self):
        self.log.flush()
        with open(self.log.name, 'rb') as f:
            return f.read()[-2000:].decode(errors='replace').strip()

    def _end(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()

    def command(self, method, params):
        self.next_id += 1
        mine = self.next_id
        self.ws.send(json.dumps({'id': mine, 'method': method, 'params': params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get('type') == 'event' or 'id' not in message:
                if message.get('method') == 'log.entryAdded':
                    self.entries.append(message['params'])
                continue
            if message['id'] != mine:
                continue
            if message.get('type') == 'error' or 'error' in message:
                raise BrowserError('%s: %s: %s' % (method, message.get('error'), message.get('message')))
            return message['result']

    def new_tab(self):
        context = self.command('browsingContext.create', {'type': 'tab'})['context']
        return FirefoxTab(self, context)

    def uncaught_errors(self):
        self.command('session.status', {})  # brings in the log's entries so far
        return ['%s (%s)' % (e.get('text'), e.get('source', {}).get('context', ''))
                for e in self.entries if e.get('type') == 'javascript' and e.get('level') == 'error']

    def quit(self):
        try:
            self.command('browser.close', {})
        except Exception:
            pass
        try:
            self.ws.close()
        except Exception:
            pass
        self._end()


class FirefoxTab:
    def __init__(self, browser, context):
        self.browser = browser
        self.context = context
        self.browser.command('browsingContext.setViewport', {
            'context': context, 'viewport': {'width': browser.size[0], 'height': browser.size[1] - 100}})

    def get(self, url):
        self.browser.command('browsingContext.navigate', {'context': self.context, 'url': url, 'wait': 'complete'})

    def reload(self):
        self.browser.command('browsingContext.reload', {'context': self.context, 'wait': 'complete'})

    def before_load(self, source):
        self.browser.command('script.addPreloadScript', {
            'functionDeclaration': '() => { %s\n}' % source, 'contexts': [self.context]})

    def _evaluate(self, expression, wait=False):
        r = self.browser.command('script.evaluate', {
            'expression': expression, 'target': {'context': self.context}, 'awaitPromise': wait,
            'resultOwnership': 'none'})
        if r['type'] == 'exception':
            d = r['exceptionDetails']
            raise BrowserError('script failed: %s' % d.get('text'))
        return r['result']

    def js(self, code, *args):
        """Runs code as a function's body with args as arguments; its value (a
        promise's once it settles) through JSON, as the other driver gives it."""
        r = self._evaluate('Promise.resolve((function () { %s\n}).apply(null, %s)).then(JSON.stringify)'
                           % (code, json.dumps(args)), wait=True)
        return json.loads(r['value']) if r.get('type') == 'string' else None

    def _actions(self, *sources):
        self.browser.command('input.performActions', {'context': self.context, 'actions': list(sources)})

    def key(self, key, code, vk, text, shift=False):
        value = WEBDRIVER_NUMPAD_MOVES.get(key, key) if code.startswith('Numpad') and not text else \
            WEBDRIVER_KEYS.get(code, text or key)
        steps = [{'type': 'keyDown', 'value': value}, {'type': 'keyUp', 'value': value}]
        if shift:
            steps = [{'type': 'keyDown', 'value': WEBDRIVER_SHIFT}] + steps + \
                    [{'type': 'keyUp', 'value': WEBDRIVER_SHIFT}]
        self._actions({'type': 'key', 'id': 'keyboard', 'actions': steps})

    def mouse(self, kind, x, y, button, buttons):
        steps = [{'type': 'pointerMove', 'x': x, 'y': y, 'origin': 'viewport', 'duration': 0}]
        if kind != 'move':
            steps.append({'type': 'pointerDown' if kind == 'down' else 'pointerUp',
                          'button': WEBDRIVER_BUTTONS[button]})
        self._actions({'type': 'pointer', 'id': 'mouse', 'parameters': {'pointerType': 'mouse'},
                       'actions': steps})

    def touch(self, kind, x, y):
        steps = [{'type': 'pointerMove', 'x': x, 'y': y, 'origin': 'viewport', 'duration': 0}]
        if kind != 'move':
            steps.append({'type': 'pointerDown' if kind == 'down' else 'pointerUp', 'button': 0})
        self._actions({'type': 'pointer', 'id': 'finger', 'parameters': {'pointerType': 'touch'},
                       'actions': steps})

    def set_files(self, element_id, paths):
        node = self._evaluate('document.getElementById(%s)' % json.dumps(element_id))
        self.browser.command('input.setFiles', {'context': self.context, 'element': {'sharedId': node['sharedId']},
                                                'files': list(paths)})

    def screenshot(self):
        """The tab's viewport as PNG bytes, for a person to look at."""
        r = self.browser.command('browsingContext.captureScreenshot', {'context': self.context})
        return base64.b64decode(r['data'])

    def cdp(self, method, params):
        raise BrowserError('%s: Firefox has no DevTools protocol' % method)

