#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Runs keldo.html in headless Chromium as a user does: files chosen in its inputs, what it offers
downloaded for real, its messages and files held against what the keldo and keldo-pack commands print
and make, and every request the browser sends checked to stay on this machine.

page_test.py --page build-web/keldo.html --keldo build/keldo --keldo-pack build/keldo-pack
             --examples examples --work FOLDER [--chromium PATH] [--chromedriver PATH] [unittest options]

FOLDER receives the screenshots (keldo-pack.png, keldo-pack-larger.png, keldo-pack-refused.png,
keldo-pack-progress.png, keldo-restore-hint.png, and keldo-phone.png at a phone's size), and each
test's files in cases/.
"""

import argparse
import base64
import http.server
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest
from pathlib import Path

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

from largest_executable import largest_executable

settings = argparse.Namespace()
TIMEOUT = 60
LIMIT = 1 << 20  # the largest compressed one, which the game takes


def parse_arguments():
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument('--page', type=Path, required=True)
    parser.add_argument('--keldo', type=Path, required=True)
    parser.add_argument('--keldo-pack', type=Path, required=True)
    parser.add_argument('--examples', type=Path, required=True)
    parser.add_argument('--work', type=Path, required=True)
    parser.add_argument('--chromium', default=os.environ.get('KELDO_CHROMIUM') or shutil.which('chromium'))
    parser.add_argument('--chromedriver', default=os.environ.get('KELDO_CHROMEDRIVER') or shutil.which('chromedriver'))
    known, rest = parser.parse_known_args()
    for name in ('page', 'keldo', 'keldo_pack', 'examples', 'work'):
        setattr(known, name, getattr(known, name).resolve())
    vars(settings).update(vars(known))
    settings.cases = settings.work / 'cases'
    shutil.rmtree(settings.cases, ignore_errors=True)
    settings.cases.mkdir(parents=True)
    return [sys.argv[0]] + rest


def tool_message(tool, *arguments):
    """What a command prints after its four banner lines, without the last line break."""
    run = subprocess.run([str(tool), *map(str, arguments)], capture_output=True, text=True, check=False)
    return '\n'.join(run.stdout.split('\n')[4:]).rstrip('\n')


def noise(size, seed):
    """A decoded executable that does not compress: "PS-X EXE", then random bytes."""
    return b'PS-X EXE' + random.Random(seed).randbytes(size - 8)


def large_executable():
    """The largest decoded executable, 16 MiB of snippets of the example's code between runs of zeros,
    which packs within the game's 1 MiB; made once, in the work folder."""
    path = settings.work / 'large.decoded.elf'
    if not path.exists():
        path.write_bytes(largest_executable((settings.examples / 'example.decoded.elf').read_bytes()))
    return path


class Browser:
    """One headless Chromium for the whole run, with its own empty profile."""

    def __init__(self):
        self.profile = tempfile.TemporaryDirectory()
        options = webdriver.ChromeOptions()
        options.binary_location = settings.chromium
        for flag in ('--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                     '--disable-background-networking', '--disable-component-update', '--disable-sync',
                     f'--user-data-dir={self.profile.name}'):
            options.add_argument(flag)
        if os.geteuid() == 0:
            options.add_argument('--no-sandbox')
        options.set_capability('goog:loggingPrefs', {'performance': 'ALL'})
        self.driver = webdriver.Chrome(service=Service(settings.chromedriver), options=options)

    def close(self):
        self.driver.quit()
        self.profile.cleanup()

    def sent_requests(self):
        """The URLs of the requests the browser sent since the last call; those its security policy
        stopped before they left are not among them."""
        started, stopped = {}, set()
        for entry in self.driver.get_log('performance'):
            message = json.loads(entry['message'])['message']
            if message['method'] == 'Network.requestWillBeSent':
                started[message['params']['requestId']] = message['params']['request']['url']
            elif message['method'] == 'Network.loadingFailed' and message['params'].get('blockedReason') == 'csp':
                stopped.add(message['params']['requestId'])
        return [url for request, url in started.items() if request not in stopped]


browser = None


def setUpModule():
    global browser
    browser = Browser()


def tearDownModule():
    browser.close()


class PageTest(unittest.TestCase):
    """Each test opens the page afresh, downloads into a new folder, and may send no request but for
    the page itself."""

    page_url = None

    def setUp(self):
        self.driver = browser.driver
        self.folder = Path(tempfile.mkdtemp(prefix=self.id().rsplit('.', 1)[-1] + '-', dir=settings.cases))
        self.downloads = self.folder / 'downloads'
        self.downloads.mkdir()
        self.driver.execute_cdp_cmd('Browser.setDownloadBehavior',
                                    {'behavior': 'allow', 'downloadPath': str(self.downloads)})
        self.driver.set_window_size(900, 900)
        self.url = self.page_url or settings.page.as_uri()
        browser.sent_requests()
        self.driver.get(self.url)

    def tearDown(self):
        # chrome: is the browser's own interface, such as its address bar's pop-up.
        elsewhere = [url for url in browser.sent_requests()
                     if url != self.url and url.split(':', 1)[0] not in ('file', 'blob', 'data', 'chrome')]
        self.assertEqual(elsewhere, [], 'requests beyond the page itself')

    def file(self, name, data):
        path = self.folder / name
        path.write_bytes(data)
        return path

    def choose(self, input_id, path):
        """Chooses `path` in the file field; the focus stays on the field, as a file dialog leaves it."""
        field = self.driver.find_element(By.ID, input_id)
        field.send_keys(str(path))
        self.driver.execute_script('arguments[0].focus()', field)

    def message(self, task):
        """The message of task "decode" or "pack" once its work is over, wherever it stands: in the
        task's message area, or as a refusal with a field or below them."""
        section = self.driver.find_element(By.ID, task)
        places = section.find_elements(By.CSS_SELECTOR, '.message, .error')

        def shown(_):
            texts = [place.text for place in places if place.text]
            return section.get_attribute('aria-busy') is None and texts and texts[0] != 'Working…' and texts[0]
        return WebDriverWait(self.driver, TIMEOUT).until(shown)

    def look(self, element_id):
        """How an element is shown: its text colour, and the sign before its text ('none' if none)."""
        return self.driver.execute_script(
            'return [getComputedStyle(arguments[0]).color, getComputedStyle(arguments[0], "::before").content]',
            self.driver.find_element(By.ID, element_id))

    def assert_refused(self, task, fields, at_fault, message):
        """`message` stands as an error with the field `at_fault` (or below the task's fields, for
        None), which alone of `fields` is marked wrong and described by it; nothing is offered."""
        place = f'{at_fault or task}-error'
        self.assertEqual(self.driver.find_element(By.ID, place).text, message)
        self.assertEqual(self.driver.find_element(By.ID, place).get_attribute('role'), 'alert')
        colour, sign = self.look(place)
        self.assertNotEqual(colour, self.look(f'{task}-message')[0], 'an error has a colour of its own')
        self.assertIn('✖', sign)
        for field_id in fields:
            field = self.driver.find_element(By.ID, field_id)
            if field_id == at_fault:
                self.assertEqual(field.get_attribute('aria-invalid'), 'true', field_id)
                self.assertIn(place, field.get_attribute('aria-describedby').split(), field_id)
            else:
                self.assertIsNone(field.get_attribute('aria-invalid'), field_id)
                self.assertEqual(self.driver.find_element(By.ID, f'{field_id}-error').text, '', field_id)
        self.assert_nothing_offered(f'{task}-download')

    def assert_unmarked(self, fields):
        for field_id in fields:
            self.assertIsNone(self.driver.find_element(By.ID, field_id).get_attribute('aria-invalid'), field_id)
            self.assertIsNone(self.driver.find_element(By.ID, field_id).get_attribute('aria-describedby'), field_id)
            self.assertEqual(self.driver.find_element(By.ID, f'{field_id}-error').text, '', field_id)

    def listen_to_progress(self, task):
        """From now on, notes each value the task's progress bar takes, and whether it is shown then."""
        self.driver.execute_script('''
            const bar = arguments[0];
            window.heard = [];
            new MutationObserver(() => {
                window.heard.push(bar.hasAttribute('aria-valuenow')
                    ? [Number(bar.getAttribute('aria-valuenow')), !bar.hidden] : null);
            }).observe(bar, { attributes: true, attributeFilter: ['aria-valuenow'] });
        ''', self.driver.find_element(By.ID, f'{task}-progress'))

    def heard(self):
        """The progress heard since listen_to_progress, job by job: for each, its [value, shown] pairs."""
        jobs = [[]]
        for value in self.driver.execute_script('return window.heard'):
            if value is None:
                jobs.append([])
            else:
                jobs[-1].append(value)
        return [job for job in jobs if job]

    def wait_for_progress(self, task):
        """Waits until the task's job shows its progress bar, with some but not all of the work done."""
        bar = self.driver.find_element(By.ID, f'{task}-progress')
        WebDriverWait(self.driver, TIMEOUT, poll_frequency=0.05).until(
            lambda _: bar.is_displayed() and 0 < int(bar.get_attribute('aria-valuenow') or 0) < 100)

    def download(self, link_id, by_keyboard=False):
        """Activates the download link, by a click or by Tab and Enter from the field before it, and
        returns the name it offers and the bytes that arrive in the download folder."""
        link = self.driver.find_element(By.ID, link_id)
        self.assertTrue(link.is_displayed())
        name = link.get_attribute('download')
        # The browser names a second download of the same name otherwise.
        (self.downloads / name).unlink(missing_ok=True)
        if by_keyboard:
            ActionChains(self.driver).send_keys(Keys.TAB).perform()
            self.assertEqual(self.driver.switch_to.active_element.get_attribute('id'), link_id)
            ActionChains(self.driver).send_keys(Keys.ENTER).perform()
        else:
            link.click()
        arrived = self.downloads / name
        WebDriverWait(self.driver, TIMEOUT).until(
            lambda _: arrived.exists() and not any(self.downloads.glob('*.crdownload')))
        return name, arrived.read_bytes()

    def screenshot(self, name):
        """Saves the whole page, as tall as it is, as `name` in the work folder."""
        width, height = self.driver.execute_script(
            'return [document.documentElement.scrollWidth, document.documentElement.scrollHeight]')
        shot = self.driver.execute_cdp_cmd('Page.captureScreenshot', {
            'captureBeyondViewport': True, 'clip': {'x': 0, 'y': 0, 'width': width, 'height': height, 'scale': 1}})
        (settings.work / name).write_bytes(base64.b64decode(shot['data']))

    def assert_nothing_offered(self, link_id):
        self.assertFalse(self.driver.find_element(By.ID, link_id).is_displayed())


class RestoreTest(PageTest):
    def test_restores_the_example_exactly_under_a_derived_name(self):
        compressed = (settings.examples / 'example.elf').read_bytes()
        decoded = (settings.examples / 'example.decoded.elf').read_bytes()
        for given, offered in (('example.elf', 'example.decoded.elf'), ('GAME.ELF', 'GAME.decoded.ELF'),
                               ('SLUS_123.45', 'SLUS_123.45.decoded.elf')):
            with self.subTest(given):
                self.driver.get(self.url)
                self.choose('decode-input', self.file(given, compressed))
                self.assertEqual(self.message('decode'), 'Done')
                self.assertEqual(self.download('decode-download', by_keyboard=True), (offered, decoded))

    def test_restores_a_file_dropped_on_its_field(self):
        compressed = (settings.examples / 'example.elf').read_bytes()
        self.driver.execute_script('''
            const [data, zone] = arguments;
            const files = new DataTransfer();
            files.items.add(new File([Uint8Array.from(atob(data), (c) => c.charCodeAt(0))], 'dropped.elf'));
            zone.dispatchEvent(new DragEvent('drop', { dataTransfer: files, bubbles: true, cancelable: true }));
        ''', base64.b64encode(compressed).decode(), self.driver.find_element(By.CSS_SELECTOR, '#decode .drop'))
        self.assertEqual(self.message('decode'), 'Done')
        self.assertEqual(self.download('decode-download'),
                         ('dropped.decoded.elf', (settings.examples / 'example.decoded.elf').read_bytes()))

    def test_a_wrong_file_gets_the_message_keldo_prints_as_an_error_and_nothing_to_download(self):
        """Each refusal stands with the field, marked wrong; a decoded executable gets a line that says
        where it belongs, below the message; a good file then clears it all."""
        compressed = (settings.examples / 'example.elf').read_bytes()
        decoded = (settings.examples / 'example.decoded.elf').read_bytes()
        wrong = [  # name, file, message, whether the decoded-file hint is due
            ('truncated', compressed[:-200], 'Compressed data is truncated', False),
            ('no signature', compressed[:4096] + b'\0' + compressed[4097:], 'File is not a valid compressed ELF', False),
            ('too small', compressed[:4095], 'File too small', False),
            ('too big', compressed + bytes(LIMIT + 1 - len(compressed)), 'File too big', False),
            ('decoded', decoded, 'File is not a valid compressed ELF', True),
            ('decoded, short', decoded[:8], 'File too small', True),
            ('decoded, largest', large_executable().read_bytes(), 'File too big', True),
            ('decoded but for its signature', b'PS-X EXF' + decoded[8:], 'File is not a valid compressed ELF', False),
        ]
        hint = self.driver.find_element(By.ID, 'decode-hint')
        for name, data, expected, hinted in wrong:
            with self.subTest(name):
                self.driver.get(self.url)
                path = self.file('wrong.elf', data)
                self.choose('decode-input', path)
                self.assertEqual(self.message('decode'), expected)
                self.assertEqual(tool_message(settings.keldo, path, self.folder / 'out.elf'), expected)
                self.assert_refused('decode', ['decode-input'], 'decode-input', expected)
                hint = self.driver.find_element(By.ID, 'decode-hint')
                self.assertEqual(hint.is_displayed(), hinted)
                if hinted:
                    self.assertIn('decoded already', hint.text)
                    self.assertIn('Pack', hint.text)
                    error = self.driver.find_element(By.ID, 'decode-input-error')
                    self.assertGreaterEqual(hint.location['y'], error.location['y'] + error.size['height'])
                    self.assertEqual(self.driver.find_element(By.ID, 'decode-input').get_attribute('aria-describedby'),
                                     'decode-input-error decode-hint')
                if name == 'decoded':
                    self.screenshot('keldo-restore-hint.png')
        self.choose('decode-input', settings.examples / 'example.elf')
        self.assertEqual(self.message('decode'), 'Done')
        self.assert_unmarked(['decode-input'])
        self.assertFalse(hint.is_displayed())

    def test_a_new_choice_replaces_the_last_result(self):
        self.choose('decode-input', settings.examples / 'example.elf')
        self.assertEqual(self.message('decode'), 'Done')
        self.choose('decode-input', self.file('short.elf', b'PS-X EXE'))
        self.assertEqual(self.message('decode'), 'File too small')
        self.assert_nothing_offered('decode-download')

    def test_choosing_the_same_file_again_restores_it_once_fixed(self):
        """The browser tells no change for a choice equal to the field's value: a file refused, fixed
        on disk and chosen again must still start a job, whose answer replaces the refusal."""
        compressed = (settings.examples / 'example.elf').read_bytes()
        path = self.file('fixed.elf', compressed[:4095])
        self.choose('decode-input', path)
        self.assertEqual(self.message('decode'), 'File too small')
        path.write_bytes(compressed)
        self.choose('decode-input', path)
        self.assertEqual(self.message('decode'), 'Done')
        self.assert_unmarked(['decode-input'])
        _, restored = self.download('decode-download')
        self.assertEqual(restored, (settings.examples / 'example.decoded.elf').read_bytes())


class PackTest(PageTest):
    def pack(self, original, decoded, same_size=False):
        """Packs in the page and with keldo-pack (with --same-size if `same_size`, which the page's box
        must then be set to); checks that both say the same and make the same file, which keldo restores
        to `decoded`. Returns the page's message and its file."""
        self.choose('pack-original', original)
        self.choose('pack-decoded', decoded)
        return self.packed(original, decoded, same_size)

    def packed(self, original, decoded, same_size=False):
        """The checks of pack() on the pack of `original` and `decoded` that the page is doing."""
        message = self.message('pack')
        option = ['--same-size'] if same_size else []
        self.assertEqual(message, tool_message(settings.keldo_pack, *option, original, decoded, self.folder / 'tool.elf'))
        link = self.driver.find_element(By.ID, 'pack-download').text
        name, packed = self.download('pack-download')
        self.assertEqual(link, f'Download {name} ({len(packed)} bytes)', 'numbers as the tools write them')
        self.assertEqual(name, original.stem + '-new' + original.suffix)
        self.assertEqual(packed, (self.folder / 'tool.elf').read_bytes())
        restored = self.folder / 'restored.elf'
        self.assertEqual(tool_message(settings.keldo, self.downloads / name, restored), 'Done')
        self.assertEqual(restored.read_bytes(), decoded.read_bytes())
        return message, packed

    def test_choosing_the_same_file_again_packs_it_once_fixed(self):
        original = settings.examples / 'example.elf'
        decoded = (settings.examples / 'example.decoded.elf').read_bytes()
        path = self.file('fixed.decoded.elf', decoded[:7])
        self.choose('pack-original', original)
        self.choose('pack-decoded', path)
        self.assertEqual(self.message('pack'), 'File too small')
        path.write_bytes(decoded)
        self.choose('pack-decoded', path)
        self.packed(original, path)
        self.assert_unmarked(['pack-original', 'pack-decoded'])

    def test_a_chosen_file_removed_before_its_job_gets_the_tools_read_error(self):
        """A file that the browser can no longer read when the job starts is not an empty one."""
        original = self.file('gone.elf', (settings.examples / 'example.elf').read_bytes())
        self.choose('pack-original', original)
        original.unlink()
        self.choose('pack-decoded', settings.examples / 'example.decoded.elf')
        self.assertEqual(self.message('pack'), 'File read error')
        self.assert_refused('pack', ['pack-original', 'pack-decoded'], 'pack-original', 'File read error')

    def bar_widths(self):
        return [self.driver.find_element(By.ID, bar).size['width'] for bar in ('size-original', 'size-new')]

    def test_a_patched_executable_that_fits(self):
        original = settings.examples / 'example.elf'
        data = bytearray((settings.examples / 'example.decoded.elf').read_bytes())
        data[15872:15936] = bytes(64)  # sixteen MIPS instructions made nops
        message, packed = self.pack(original, self.file('patched.elf', bytes(data)))
        self.assertEqual(message, f'Packed 63488 bytes into {len(packed)} bytes (original 25119 bytes)\nDone')
        self.assertLessEqual(len(packed), 25119)
        original_width, new_width = self.bar_widths()
        self.assertAlmostEqual(new_width / original_width, len(packed) / 25119, delta=0.01)
        self.assertEqual(self.look('pack-message')[1], 'none')
        self.assert_limit_shown(len(packed))
        self.screenshot('keldo-pack.png')

    def test_a_new_file_larger_than_the_original_is_shown_so(self):
        original = settings.examples / 'example.elf'
        message, packed = self.pack(original, self.file('noise.elf', noise(40000, 1)))
        larger = len(packed) - 25119
        self.assertGreater(larger, 0)
        self.assertEqual(message, f'Packed 40000 bytes into {len(packed)} bytes (original 25119 bytes)\n'
                                  f'The new file is {larger} bytes larger than the original\nDone')
        original_width, new_width = self.bar_widths()
        self.assertAlmostEqual(original_width / new_width, 25119 / len(packed), delta=0.01)
        self.assertIn('too-big', self.driver.find_element(By.ID, 'pack-sizes').get_attribute('class'))
        # A warning, with a sign and a colour of its own; its lines give the two sizes.
        colour, sign = self.look('pack-message')
        self.assertIn('⚠', sign)
        self.assertNotEqual(colour, self.look('pack-title')[0])
        self.assert_limit_shown(len(packed))
        self.screenshot('keldo-pack-larger.png')

    def test_keeping_the_originals_size_pads_or_refuses_as_keldo_pack_same_size_does(self):
        """The box is off at first; on, the new file is as long as the original, zero bytes after the
        stream, told with the stream's length and the padding, and a larger one is refused with the
        decoded file, by how many bytes it is too large; turning it off packs again."""
        box = self.driver.find_element(By.ID, 'pack-same-size')
        self.assertFalse(box.is_selected())
        self.assertIn("Keep the original's size", box.accessible_name)
        original = settings.examples / 'example.elf'
        data = bytearray((settings.examples / 'example.decoded.elf').read_bytes())
        data[12288:20480] = bytes(8192)  # two thousand MIPS instructions made nops
        patched = self.file('patched.elf', bytes(data))
        shortest = tool_message(settings.keldo_pack, original, patched, self.folder / 'shortest.elf')
        stream_end = len((self.folder / 'shortest.elf').read_bytes())
        self.assertLess(stream_end, 25119, shortest)
        box.click()
        message, packed = self.pack(original, patched, same_size=True)
        self.assertEqual(message, f'Packed 63488 bytes into {stream_end} bytes (original 25119 bytes)\n'
                                  f"The new file is padded with {25119 - stream_end} zero bytes to the original's length\n"
                                  'Done')
        self.assertEqual(len(packed), 25119)
        self.assertEqual(packed[stream_end:], bytes(25119 - stream_end))
        self.assertEqual(self.look('pack-message')[1], 'none')
        # The bars show the stream's own length, not the padded one.
        original_width, new_width = self.bar_widths()
        self.assertAlmostEqual(new_width / original_width, stream_end / 25119, delta=0.01)
        self.assert_limit_shown(stream_end)

        larger = self.file('noise.elf', noise(40000, 1))
        tool_message(settings.keldo_pack, original, larger, self.folder / 'unpadded.elf')
        excess = len((self.folder / 'unpadded.elf').read_bytes()) - 25119
        self.choose('pack-decoded', larger)
        refusal = f'The new file would be {excess} bytes larger than the original\nPacked file is larger than the original'
        self.assertEqual(self.message('pack'), refusal)
        self.assertEqual(tool_message(settings.keldo_pack, '--same-size', original, larger, self.folder / 'new.elf'),
                         refusal)
        self.assert_refused('pack', ['pack-original', 'pack-decoded'], 'pack-decoded', refusal)
        self.assertFalse(self.driver.find_element(By.ID, 'pack-sizes').is_displayed())
        box.click()
        message, packed = self.packed(original, larger)
        self.assertGreater(len(packed), 25119)
        self.assertIn('⚠', self.look('pack-message')[1])

    def assert_limit_shown(self, packed_size):
        """The new size is shown against the game's limit, in words and on a track that is the limit."""
        self.assertEqual(self.driver.find_element(By.ID, 'size-limit').text,
                         f"{100 * packed_size / LIMIT:.1f}% of the game's limit of {LIMIT} bytes")
        room = self.driver.find_element(By.ID, 'size-room')
        track = room.find_element(By.XPATH, '..')
        self.assertAlmostEqual(room.size['width'] / track.size['width'], packed_size / LIMIT, delta=0.01)

    def test_a_long_pack_shows_its_progress_as_it_goes(self):
        """A 16 MiB pack: a progress bar appears and follows the parse to its end."""
        original, large = settings.examples / 'example.elf', large_executable()
        self.listen_to_progress('pack')
        self.choose('pack-original', original)
        self.choose('pack-decoded', large)
        self.wait_for_progress('pack')
        bar = self.driver.find_element(By.ID, 'pack-progress')
        self.assertEqual([bar.get_attribute(name) for name in ('role', 'aria-valuemin', 'aria-valuemax')],
                         ['progressbar', '0', '100'])
        self.assertTrue(bar.accessible_name)
        self.screenshot('keldo-pack-progress.png')
        self.packed(original, large)
        [job] = self.heard()
        values = [value for value, _ in job]
        self.assertTrue(all(a < b for a, b in zip(values, values[1:])), values)
        self.assertEqual(values[-1], 100)
        self.assertGreaterEqual(len([value for value, shown in job if shown and value < 100]), 10, job)
        self.assertFalse(bar.is_displayed())

    def test_a_new_choice_ends_the_job_it_replaces_and_a_restore_never_waits_for_a_pack(self):
        example, large = settings.examples / 'example.elf', large_executable()
        decoded = settings.examples / 'example.decoded.elf'
        self.listen_to_progress('pack')
        self.choose('pack-original', example)
        self.choose('pack-decoded', large)
        self.wait_for_progress('pack')
        self.choose('decode-input', example)
        self.assertEqual(self.message('decode'), 'Done')
        self.assertEqual(self.driver.find_element(By.ID, 'pack').get_attribute('aria-busy'), 'true')
        self.choose('pack-decoded', decoded)
        self.packed(example, decoded)
        ended, replacing = self.heard()
        self.assertLess(ended[-1][0], 100, 'the large pack was ended before it parsed all of its file')
        self.assertEqual(replacing[-1][0], 100)

    def test_cancel_stops_a_running_job_and_says_so(self):
        example = settings.examples / 'example.elf'
        self.listen_to_progress('pack')
        self.choose('pack-original', example)
        self.choose('pack-decoded', large_executable())
        self.wait_for_progress('pack')
        cancel = self.driver.find_element(By.ID, 'pack-cancel')
        self.assertTrue(cancel.is_displayed())
        cancel.click()
        self.assertEqual(self.message('pack'), 'Cancelled')
        self.assertFalse(cancel.is_displayed())
        self.assertFalse(self.driver.find_element(By.ID, 'pack-progress').is_displayed())
        self.assertFalse(self.driver.find_element(By.ID, 'pack-sizes').is_displayed())
        self.assert_nothing_offered('pack-download')
        self.assert_unmarked(['pack-original', 'pack-decoded'])
        [cancelled] = self.heard()
        self.assertLess(cancelled[-1][0], 100)
        # The next job runs in a fresh worker.
        self.pack(example, settings.examples / 'example.decoded.elf')

    def test_wrong_files_get_the_message_keldo_pack_prints_with_the_file_at_fault(self):
        """For each field, a table of wrong files beside a good one in the other field: the refusal
        stands with the wrong file's field, marked wrong, and a good file there clears it all."""
        example = settings.examples / 'example.elf'
        compressed = example.read_bytes()
        decoded = (settings.examples / 'example.decoded.elf').read_bytes()
        wrong = {
            'pack-original': [
                ('Compressed data is truncated', compressed[:-200]),
                ('Compressed data is corrupt', compressed[:4096] + bytes.fromhex('FF 50 53 2D 01 02 03 04 05 02 00')),
                ('File is not a valid compressed ELF', compressed[:4096] + b'\0' + compressed[4097:]),
                ('File is not a valid compressed ELF', decoded),  # the two files swapped
                ('File too small', compressed[:4095]),
                ('File too big', compressed + bytes(LIMIT + 1 - len(compressed))),
            ],
            'pack-decoded': [
                ('File is not a decoded ELF', b'XS-' + decoded[3:]),
                ('File is not a decoded ELF', compressed),  # the two files swapped
                ('File too small', decoded[:7]),
                ('File too small', b''),
                ('File too big', large_executable().read_bytes() + b'\0'),
                ('Packed file is too big', noise(LIMIT + LIMIT // 8, 3)),
            ],
        }
        good = {'pack-original': example, 'pack-decoded': settings.examples / 'example.decoded.elf'}
        fields = list(good)
        for at_fault, cases in wrong.items():
            other = next(field for field in fields if field != at_fault)
            for number, (expected, data) in enumerate(cases):
                with self.subTest(field=at_fault, case=number, message=expected):
                    self.driver.get(self.url)
                    files = {at_fault: self.file('wrong.elf', data), other: good[other]}
                    for field in fields:
                        self.choose(field, files[field])
                    self.assertEqual(self.message('pack'), expected)
                    self.assertEqual(tool_message(settings.keldo_pack, files['pack-original'], files['pack-decoded'],
                                                  self.folder / 'new.elf'), expected)
                    self.assert_refused('pack', fields, at_fault, expected)
                    self.assertFalse(self.driver.find_element(By.ID, 'pack-sizes').is_displayed())
            if at_fault == 'pack-decoded':
                self.screenshot('keldo-pack-refused.png')
            self.choose(at_fault, good[at_fault])
            self.assertEqual(self.message('pack').split('\n')[-1], 'Done')
            self.assert_unmarked(fields)

class PageFormTest(PageTest):
    def test_every_field_is_named_for_screen_readers(self):
        names = [self.driver.find_element(By.ID, field).accessible_name
                 for field in ('decode-input', 'pack-original', 'pack-decoded')]
        self.assertTrue(all(names), names)
        self.assertEqual(len(set(names)), 3, names)

    def test_no_card_has_an_empty_area_on_a_desktop(self):
        """Before and after a pack, whichever card is the taller, each card's content reaches down to
        its padding: the shorter one's fields take the room."""
        for packed in (False, True):
            if packed:
                self.choose('pack-original', settings.examples / 'example.elf')
                self.choose('pack-decoded', settings.examples / 'example.decoded.elf')
                self.message('pack')
            gaps = self.driver.execute_script('''
                return [...document.querySelectorAll('main section')].map((card) => {
                    const shown = [...card.children].filter((child) => child.getClientRects().length > 0);
                    const bottom = Math.max(...shown.map((child) => child.getBoundingClientRect().bottom));
                    const style = getComputedStyle(card);
                    return card.getBoundingClientRect().bottom - parseFloat(style.paddingBottom)
                        - parseFloat(style.borderBottomWidth) - bottom;
                });
            ''')
            self.assertTrue(all(gap < 2 for gap in gaps), (packed, gaps))

    def test_no_place_to_drop_a_file_on_stretches_beside_a_taller_card(self):
        """Before and after a pack, the Pack card being the taller, each drop area is as tall as its
        own content, and so is each card."""
        for packed in (False, True):
            if packed:
                self.choose('pack-original', settings.examples / 'example.elf')
                self.choose('pack-decoded', settings.examples / 'example.decoded.elf')
                self.message('pack')
            restore, pack = (self.driver.find_element(By.ID, card).size['height'] for card in ('decode', 'pack'))
            self.assertLess(restore, pack, packed)
            gaps = self.driver.execute_script('''
                return [...document.querySelectorAll('.drop, main section')].map((box) => {
                    const shown = [...box.children].filter((child) => child.getClientRects().length > 0);
                    const bottom = Math.max(...shown.map((child) => child.getBoundingClientRect().bottom));
                    const style = getComputedStyle(box);
                    return box.getBoundingClientRect().bottom - parseFloat(style.paddingBottom)
                        - parseFloat(style.borderBottomWidth) - bottom;
                });
            ''')
            self.assertTrue(all(gap < 2 for gap in gaps), (packed, gaps))

    def test_a_phone_needs_no_sideways_scrolling(self):
        self.choose('pack-original', settings.examples / 'example.elf')
        self.choose('pack-decoded', self.file('noise.elf', noise(40000, 2)))
        self.message('pack')
        self.driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                                    {'width': 360, 'height': 800, 'deviceScaleFactor': 2, 'mobile': True})
        try:
            widths = self.driver.execute_script(
                'return [window.innerWidth, document.documentElement.scrollWidth]')
            self.screenshot('keldo-phone.png')
        finally:
            self.driver.execute_cdp_cmd('Emulation.clearDeviceMetricsOverride', {})
        # A phone lays out a page without a viewport width at 980 pixels, and shrinks it to fit.
        self.assertEqual(widths, [360, 360])


class ProbeServer(http.server.ThreadingHTTPServer):
    """A local web server that hosts the page's folder and notes every path asked of it."""

    def __init__(self, folder):
        self.asked = []

        class Handler(http.server.SimpleHTTPRequestHandler):
            def __init__(handler, *arguments, **options):
                super().__init__(*arguments, directory=str(folder), **options)

            def do_GET(handler):
                self.asked.append(handler.path)
                super().do_GET()

            def log_message(handler, *arguments):
                pass

        super().__init__(('127.0.0.1', 0), Handler)
        self.root = f'http://127.0.0.1:{self.server_address[1]}'
        threading.Thread(target=self.serve_forever, daemon=True).start()


class HostedPageTest(PageTest):
    """The page served by a web server: it still works, and neither it nor a worker it starts can
    reach that server, or any other, again."""

    @classmethod
    def setUpClass(cls):
        cls.server = ProbeServer(settings.page.parent)
        cls.page_url = f'{cls.server.root}/{settings.page.name}'

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        cls.server.server_close()

    def test_restores_the_example_from_a_web_server(self):
        self.choose('decode-input', settings.examples / 'example.elf')
        self.assertEqual(self.message('decode'), 'Done')
        self.assertEqual(self.download('decode-download')[1],
                         (settings.examples / 'example.decoded.elf').read_bytes())

    def test_the_page_and_its_workers_cannot_connect(self):
        probe = f'{self.server.root}/probe'
        attempts = self.driver.execute_async_script('''
            const [probe, done] = arguments;
            const outcome = (promise) => promise.then(() => 'connected', () => 'refused');
            const image = new Promise((loaded, failed) => {
                const element = new Image();
                element.onload = loaded;
                element.onerror = failed;
                element.src = probe + '/image';
            });
            const worker = new Worker(URL.createObjectURL(new Blob(
                [`fetch('${probe}/worker').then(() => postMessage('connected'), () => postMessage('refused'))`])));
            const fromWorker = new Promise((answer) => { worker.onmessage = (event) => answer(event.data); });
            Promise.all([outcome(fetch(probe + '/fetch')), outcome(image), fromWorker]).then(done);
        ''', probe)
        self.assertEqual(attempts, ['refused'] * 3)
        time.sleep(0.5)
        self.assertEqual([path for path in self.server.asked if path.startswith('/probe')], [])


if __name__ == '__main__':
    unittest.main(argv=parse_arguments(), verbosity=2)
