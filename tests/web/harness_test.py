#!/usr/bin/env python3
"""The page tests' own runner, without a browser: its closing line counts
each test once, however many of its cases and checks failed, and a test
that only one browser can run is left out for the other rather than skipped;
a browser that cannot start because localhost does not resolve is told why.

    harness_test.py
"""
import io
import os
import socket
import sys
import unittest

sys.dont_write_bytecode = True  # nothing left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browsers  # noqa: E402
import page_test  # noqa: E402


class Sample(unittest.TestCase):
    """Tests as the page tests fail: in cases, in clean-up, skipped."""

    def tearDown(self):
        if self._testMethodName == 'test_body_and_clean_up_fail':
            raise AssertionError('an uncaught error in the log')

    def test_passes(self):
        pass

    def test_three_cases_fail(self):
        for n in range(3):
            with self.subTest(n=n):
                self.fail('case %d' % n)

    def test_body_and_clean_up_fail(self):
        self.fail('the body')

    def test_errors(self):
        raise RuntimeError('cannot start the browser')

    def test_skipped(self):
        self.skipTest('a skip fails too')


class Runner(unittest.TestCase):
    def run_sample(self, names):
        tests = [Sample(n) for n in names]
        ids = [t.id() for t in tests]
        result = unittest.TextTestRunner(stream=io.StringIO()).run(unittest.TestSuite(tests))
        return page_test.summary(result, ids)

    def test_each_test_counts_once(self):
        rows = [
            ('one that passes', ['test_passes'], (1, 0)),
            ('three failed cases are one failed test', ['test_passes', 'test_three_cases_fail'], (1, 1)),
            ('a failed body and clean-up are one failed test', ['test_body_and_clean_up_fail'], (0, 1)),
            ('an error', ['test_errors', 'test_passes'], (1, 1)),
            ('a skip fails', ['test_skipped', 'test_passes'], (1, 1)),
            ('all of them', ['test_passes', 'test_three_cases_fail', 'test_body_and_clean_up_fail',
                             'test_errors', 'test_skipped'], (1, 4)),
            ('none run fails', [], (0, 1)),
        ]
        for what, names, counts in rows:
            with self.subTest(what):
                self.assertEqual(self.run_sample(names), counts)

    def test_a_test_of_one_browser_is_left_out_of_the_other(self):
        marked = page_test.only_in('chromium')(lambda self: None)
        page_test.PageTest.test_of_chromium_alone = marked
        try:
            self.assertIn('test_of_chromium_alone', page_test.collect(None, 'chromium'))
            self.assertNotIn('test_of_chromium_alone', page_test.collect(None, 'firefox'))
            self.assertEqual(page_test.collect('chromium_alone', 'firefox'), [])
        finally:
            del page_test.PageTest.test_of_chromium_alone

    def test_a_localhost_that_does_not_resolve_is_named_with_the_fix(self):
        # Chromium's driver listens on localhost; its own error names only itself.
        real = browsers.socket.getaddrinfo

        def fails(*args):
            raise socket.gaierror(socket.EAI_NONAME, 'Name or service not known')
        try:
            browsers.socket.getaddrinfo = fails
            why = browsers.localhost_problem()
            browsers.socket.getaddrinfo = lambda *args: [(socket.AF_INET, socket.SOCK_STREAM, 6, '', ('127.0.0.1', 0))]
            fine = browsers.localhost_problem()
        finally:
            browsers.socket.getaddrinfo = real
        self.assertIn('the name localhost does not resolve (', why)
        self.assertIn('/etc/hosts needs the line "127.0.0.1 localhost"', why)
        self.assertIsNone(fine)


if __name__ == '__main__':
    unittest.main(defaultTest='Runner', verbosity=2)
