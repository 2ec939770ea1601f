#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The page's pack beside keldo-pack's, on the same 16 MiB decoded executable, in one run.

/usr/bin/python3 bench/page_bench.py --page build-web/keldo.html [--page OTHER.html ...]
                                     --keldo-pack build/keldo-pack [--original examples/example.elf]
                                     [--runs 7] [--settle 1] [--chromium PATH] [--chromedriver PATH]
                                     [--keldo-pack-cores LIST]

The input is made here: snippets of the example's code between runs of zeros, 16 MiB in all, which
packs to about 0.66 MB, within the game's 1 MiB. keldo-pack and each page given take turns, run
after run, so that a busy machine slows them alike. Each one's figure is its fastest run, and each
page's is given as a ratio to keldo-pack's fastest, and also as the median of the ratios of each
page run to the keldo-pack run just before it: a machine whose speed drifts during the script moves
the fastest runs apart, but each pair much less. The page's time runs from the choice of the decoded file
(its change event) to the download link being offered, and so covers reading the files, the worker's
pack and the answer's way back; keldo-pack's covers its whole run, reading and writing the files
included. Each page is loaded afresh and left --settle seconds before the files are chosen, as a
user takes a moment to choose them: time for its workers to start and make the core's code hot.
--keldo-pack-cores runs keldo-pack on those processors alone (taskset -c LIST): "0" sets it on one
thread, as the page's pack runs. Needs Debian's chromium, chromium-driver and python3-selenium.
"""

import argparse
import os
import shutil
import statistics
import sys
import subprocess
import tempfile
import time
from pathlib import Path

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

# The browser test's input, made the same way.
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / 'tests' / 'web'))
from largest_executable import largest_executable  # noqa: E402

def browser(chromium, chromedriver, profile):
    options = webdriver.ChromeOptions()
    options.binary_location = chromium
    for flag in ('--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
                 '--disable-component-update', '--disable-sync', f'--user-data-dir={profile}'):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument('--no-sandbox')
    return webdriver.Chrome(service=Service(chromedriver), options=options)


def native_seconds(keldo_pack, cores, original, decoded, packed):
    pinned = ['taskset', '-c', cores] if cores else []
    started = time.perf_counter()
    subprocess.run([*pinned, str(keldo_pack), str(original), str(decoded), str(packed)], check=True,
                   stdout=subprocess.DEVNULL)
    return time.perf_counter() - started


def page_seconds(driver, page, original, decoded, settle):
    """One pack in a freshly loaded page, timed inside the page from the choice to the offer."""
    driver.get(page.as_uri())
    time.sleep(settle)
    driver.find_element(By.ID, 'pack-original').send_keys(str(original))
    driver.execute_script('''
        const link = document.getElementById('pack-download');
        document.getElementById('pack-decoded').addEventListener('change', () => {
            window.benchStart = performance.now();
            new MutationObserver(() => {
                if (!link.hidden) {
                    window.benchEnd = performance.now();
                }
            }).observe(link, { attributes: true });
        }, { capture: true });
    ''')
    driver.find_element(By.ID, 'pack-decoded').send_keys(str(decoded))
    WebDriverWait(driver, 120, poll_frequency=0.05).until(
        lambda _: driver.execute_script('return window.benchEnd !== undefined'))
    return driver.execute_script('return (window.benchEnd - window.benchStart) / 1000')


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n', 1)[0])
    parser.add_argument('--page', type=Path, action='append', required=True)
    parser.add_argument('--keldo-pack', type=Path, required=True)
    parser.add_argument('--original', type=Path, default=Path(__file__).resolve().parent.parent / 'examples' / 'example.elf')
    parser.add_argument('--keldo-pack-cores')
    parser.add_argument('--runs', type=int, default=7)
    parser.add_argument('--settle', type=float, default=1.0)
    parser.add_argument('--chromium', default=os.environ.get('KELDO_CHROMIUM') or shutil.which('chromium'))
    parser.add_argument('--chromedriver', default=os.environ.get('KELDO_CHROMEDRIVER') or shutil.which('chromedriver'))
    arguments = parser.parse_args()

    with tempfile.TemporaryDirectory() as folder:
        folder = Path(folder)
        decoded = folder / 'large.decoded.elf'
        decoded.write_bytes(largest_executable((arguments.original.parent / 'example.decoded.elf').read_bytes()
                                              if (arguments.original.parent / 'example.decoded.elf').exists()
                                              else arguments.original.read_bytes()[4096:]))
        driver = browser(arguments.chromium, arguments.chromedriver, folder / 'profile')
        original = arguments.original.resolve()
        try:
            native, pages = [], {page: [] for page in arguments.page}
            for run in range(arguments.runs):
                native.append(native_seconds(arguments.keldo_pack, arguments.keldo_pack_cores, original, decoded, folder / 'packed.elf'))
                line = f'run {run + 1}: keldo-pack {native[-1]:.3f} s'
                for page, times in pages.items():
                    times.append(page_seconds(driver, page.resolve(), original, decoded, arguments.settle))
                    line += f', {page} {times[-1]:.3f} s'
                print(line, flush=True)
        finally:
            driver.quit()
    print(f'fastest: keldo-pack {min(native):.3f} s')
    for page, times in pages.items():
        paired = statistics.median(page_time / native_time for page_time, native_time in zip(times, native))
        print(f'fastest: {page} {min(times):.3f} s, {min(times) / min(native):.2f} times keldo-pack; '
              f'median of the runs\' ratios: {paired:.2f}')


if __name__ == '__main__':
    main()
