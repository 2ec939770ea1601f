#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The Python package's calls beside the C library's own, in one run.

/usr/bin/python3 bench/python_bench.py [--package build/python/package] [--runs 7]

keldo.decode against keldo_decode called straight into one buffer made once, as a C program calls
it, on the example and on the largest executable (16 MiB, as the browser test makes it); keldo.pack
against keldo_pack_with_threads, both on as many threads as the processors (threads=0), on 2 MiB of
it, and keldo.pack on the calling thread alone beside it. The C calls go through ctypes too, which
costs a microsecond or so a call: a ratio near 1 means the package adds nearly nothing. Each pair
takes turns, run after run, so that a busy machine slows both alike; each figure is the fastest run's
time per call, and the ratios are of those.
"""

import argparse
import ctypes
import datetime
import os
import platform
import sys
import time
from pathlib import Path

SOURCE = Path(__file__).resolve().parent.parent


def per_call(function, calls):
    started = time.perf_counter()
    for _ in range(calls):
        function()
    return (time.perf_counter() - started) / calls


def fastest(pair, calls, runs):
    """The fastest time per call of each function of `pair`, run in turn."""
    times = [[], []]
    for _ in range(runs):
        for index, function in enumerate(pair):
            times[index].append(per_call(function, calls))
    return [min(each) for each in times]


def machine():
    model = next((line.split(":", 1)[1].strip() for line in Path("/proc/cpuinfo").read_text().splitlines()
                  if line.startswith("model name")), platform.processor()) if Path("/proc/cpuinfo").exists() else ""
    return f"{platform.platform()}, {model}, {len(os.sched_getaffinity(0))} processors, Python {platform.python_version()}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--package", type=Path, default=SOURCE / "build" / "python" / "package")
    parser.add_argument("--runs", type=int, default=7)
    arguments = parser.parse_args()
    sys.path.insert(0, str(arguments.package))
    sys.path.insert(0, str(SOURCE / "tests" / "web"))
    import keldo
    from keldo._library import Progress, library
    from largest_executable import largest_executable

    example = (SOURCE / "examples" / "example.elf").read_bytes()
    largest = largest_executable((SOURCE / "examples" / "example.decoded.elf").read_bytes())
    code = largest[:2 << 20]
    buffer = ctypes.create_string_buffer(keldo.DECODED_CAPACITY)
    size = ctypes.c_size_t()
    at_fault = ctypes.c_int()

    def c_decode(file):
        return lambda: library.keldo_decode(file, len(file), buffer, keldo.DECODED_CAPACITY, ctypes.byref(size))

    def c_pack():
        library.keldo_pack_with_threads(example, len(example), code, len(code), buffer, keldo.PACKED_CAPACITY,
                                        ctypes.byref(size), 0, Progress(), None, ctypes.byref(at_fault), 0)

    print(f"{datetime.datetime.now(datetime.timezone.utc):%Y-%m-%d %H:%M} UTC; {machine()}")
    print(f"{'':38}{'C library':>12}{'package':>12}{'ratio':>8}")
    packed_largest = keldo.pack(example, largest)
    cases = [  # name, the C call, the package's, calls a run
        ("decode, the example (63488 bytes)", c_decode(example), lambda: keldo.decode(example), 400),
        ("decode, the largest (16 MiB)", c_decode(packed_largest), lambda: keldo.decode(packed_largest), 20),
        ("pack, 2 MiB, threads=0", c_pack, lambda: keldo.pack(example, code), 1),
    ]
    for name, c_call, python_call, calls in cases:
        c_time, python_time = fastest((c_call, python_call), calls, arguments.runs)
        print(f"{name:38}{c_time * 1e3:>9.3f} ms{python_time * 1e3:>9.3f} ms{python_time / c_time:>8.2f}")
    one, all_threads = fastest((lambda: keldo.pack(example, code, threads=1), lambda: keldo.pack(example, code)), 1,
                               arguments.runs)
    print(f"keldo.pack, 2 MiB: threads=1 {one * 1e3:.0f} ms, threads=0 {all_threads * 1e3:.0f} ms, "
          f"{one / all_threads:.2f} times as fast on threads")


if __name__ == "__main__":
    main()
