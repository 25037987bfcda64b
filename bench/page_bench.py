#!/usr/bin/env python3
"""The page's speed beside the desktop's, measured in one run on this machine:

- the redraw of the crowded map (BM_RefreshFullGrid) in the page against
  navik-bench's native time: the ratio;
- the page's start: from loading to its first picture, and from the answer to
  gamsel to the map, less the 3000 ms navik waits on purpose before it;
- an idle map: the share of one core the page's main thread takes, in the
  browser's own folder and in an opened folder (the demo game in the page's
  private storage, looked at four times a second): their ratio is what the
  looks cost.

    bench/page_bench.py --web build/web-cmake --bin build/release/bin
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'web'))
import page_test  # noqa: E402  (the browser and the page, as the tests drive them)


def native_refresh_us(bin_dir):
    out = subprocess.run([os.path.join(bin_dir, 'navik-bench'), '--benchmark_filter=^BM_RefreshFullGrid$',
                          '--benchmark_format=json'], check=True, capture_output=True, text=True).stdout
    run = json.loads(out)['benchmarks'][0]
    assert run.get('error_occurred') is not True, run
    return run['real_time'] * {'us': 1, 'ms': 1000, 'ns': 0.001}[run['time_unit']]


def page_refresh_us(web_dir):
    page = page_test.Page(directory=os.path.join(web_dir, 'bench-page'), wait_for_picture=False)
    try:
        page.tab.get(page.url + 'bench.html')
        deadline = time.time() + 60
        while time.time() < deadline:
            r = page.js('return window.Module && Module.benchResult || null')
            if r:
                assert r['same'], 'the page drew another picture'
                return r['refresh_us']
            time.sleep(0.2)
        raise AssertionError('the benchmark page never ended')
    finally:
        page.close()


def core_share(page, seconds=10):
    """The share of a core the page's main thread takes over some seconds."""
    page.tab.cdp('Performance.enable', {})

    def busy():
        m = page.tab.cdp('Performance.getMetrics', {})['metrics']
        return {x['name']: x['value'] for x in m}['TaskDuration']
    b0, t0 = busy(), time.time()
    time.sleep(seconds)
    return (busy() - b0) / (time.time() - t0)


def idle_in_opened_folder(web_dir):
    page = page_test.Page(directory=os.path.join(web_dir, '..', 'web'))
    try:
        with tempfile.TemporaryDirectory() as game:
            page_test.demogen(game, 'demo', 1)
            page.opfs_fill('game', {n: open(os.path.join(game, n), 'rb').read() for n in os.listdir(game)})
        page.open_opfs_folder('game')
        time.sleep(9)
        page.type_char('1')
        page.key('enter')
        time.sleep(6)
        assert page.js('return Module.navik.folder()') == '/live'
        return core_share(page)
    finally:
        page.close()


def page_start_and_idle(web_dir):
    page = page_test.Page(directory=os.path.join(web_dir, '..', 'web'))
    try:
        first_frame = page.js('return Module.navik.firstFrameAt')
        # Past the credits, the game chosen.
        time.sleep(9)
        page.type_char('1')
        answered = page.js('return performance.now()')
        page.key('enter')
        deadline = time.time() + 20
        while not page.js('return Module.navik.firstGraphicsAt || 0') and time.time() < deadline:
            time.sleep(0.05)
        time.sleep(2)  # the map's last frame is the one before it stands still
        map_ms = page.js('return Module.navik.lastFrameAt') - answered - 3000
        return first_frame, map_ms, core_share(page)
    finally:
        page.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--web', required=True, help='the page build folder (build/web-cmake)')
    parser.add_argument('--bin', required=True, help="the desktop build's programs")
    args = parser.parse_args()
    page_test.BIN = os.path.abspath(args.bin)
    web = os.path.abspath(args.web)
    native = native_refresh_us(args.bin)
    page = page_refresh_us(web)
    first_frame, map_ms, idle = page_start_and_idle(web)
    idle_live = idle_in_opened_folder(web)
    print('refresh of the crowded map: page %.1f us, native %.1f us, ratio %.2f' % (page, native, page / native))
    print('page load to its first picture: %.0f ms' % first_frame)
    print('answer to the map, less navik\'s own 3000 ms wait: %.0f ms' % map_ms)
    print('idle map: %.2f %% of a core' % (idle * 100))
    print('idle map in an opened folder: %.2f %% of a core, %.1f times the browser\'s folder'
          % (idle_live * 100, idle_live / idle))


if __name__ == '__main__':
    main()
