#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""keldo-pack on 1, 2, 4 and 8 processors, on two kinds of 16 MiB input made here, beside lz4 -12 and
zstd -19 where they are installed, in one run.

python3 bench/pack_threads_bench.py --keldo-pack build/keldo-pack [--original examples/example.elf]
                                    [--runs 5] [--folder DIR]

The two kinds, each beginning with "PS-X EXE" and packing within the game's 1 MiB:
  mutated   a 3,000-byte piece of the example's code, copied again and again, 20 bytes of it changed
            at random before each copy: long matches, each cut short every hundred bytes or so;
  sections  snippets of the example's code between regions of zeros, and tables that are zero but
            for one byte in 64: runs, short matches and literals.
Each command of a round runs once in turn, round after round, so that a machine whose speed drifts
slows them alike; each figure is the median of its runs (wall time of the whole process), and each
keldo-pack figure is also given as the median of its ratios to the one-processor run of the same
round. The outputs on every count of processors must be the same bytes, whose SHA-256 is printed.
"""

import argparse
import hashlib
import random
import shutil
import statistics
import subprocess
import tempfile
import time
from pathlib import Path

SIZE = 16 << 20
PROCESSORS = (1, 2, 4, 8)


def mutated(code):
    chance = random.Random(1)
    data = bytearray(code[:8192])
    piece = bytearray(code[8192:8192 + 3000])
    while len(data) < SIZE:
        for _ in range(20):
            piece[chance.randrange(len(piece))] = chance.randrange(256)
        data += piece
    data[:8] = b'PS-X EXE'
    return bytes(data[:SIZE])


def sections(code):
    chance = random.Random(2)
    data = bytearray()
    while len(data) < SIZE:
        kind = chance.randrange(3)
        if kind == 0:
            at = chance.randrange(len(code) - 4096)
            data += code[at:at + chance.randrange(16, 256)]
        elif kind == 1:
            data += bytes(chance.randrange(512, 8192))
        else:
            table = bytearray(chance.randrange(256, 2048))
            for at in range(0, len(table), 64):
                table[at] = chance.randrange(1, 256)
            data += table
    data[:8] = b'PS-X EXE'
    return bytes(data[:SIZE])


def timed(command, output):
    started = time.perf_counter()
    with open(output, 'wb') as out:
        subprocess.run(command, check=True, stdout=out)
    return time.perf_counter() - started


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--keldo-pack', required=True, type=Path)
    parser.add_argument('--original', type=Path,
                        default=Path(__file__).resolve().parent.parent / 'examples' / 'example.elf')
    parser.add_argument('--runs', type=int, default=5)
    parser.add_argument('--folder', type=Path, help='where the inputs are written (a new temporary folder if none)')
    options = parser.parse_args()
    code = (options.original.parent / 'example.decoded.elf').read_bytes()
    folder = options.folder or Path(tempfile.mkdtemp())
    folder.mkdir(parents=True, exist_ok=True)
    others = [tool for tool in (['lz4', '-12', '-c'], ['zstd', '-19', '-c']) if shutil.which(tool[0])]
    for missing in {'lz4', 'zstd'} - {tool[0] for tool in others}:
        print(f'{missing} is not installed: left out')
    for name, make in (('mutated', mutated), ('sections', sections)):
        decoded = folder / f'{name}.elf'
        decoded.write_bytes(make(code))
        commands = {}
        for count in PROCESSORS:
            packed = folder / f'{name}.{count}.packed'
            commands[f'keldo-pack, {count}'] = (['taskset', '-c', f'0-{count - 1}', str(options.keldo_pack),
                                                  str(options.original), str(decoded), str(packed)], packed)
        for tool in others:
            packed = folder / f'{name}.{tool[0]}'
            commands[' '.join(tool[:2])] = ([*tool, str(decoded)], packed)
        times = {label: [] for label in commands}
        for _ in range(options.runs):
            for label, (command, packed) in commands.items():
                output = packed if not label.startswith('keldo') else folder / 'stdout.txt'
                times[label].append(timed(command, output))
        digests = {hashlib.sha256(commands[f'keldo-pack, {count}'][1].read_bytes()).hexdigest()
                   for count in PROCESSORS}
        if len(digests) != 1:
            raise SystemExit(f'{name}: keldo-pack gave other bytes on other counts of processors')
        print(f'{name}: {SIZE} bytes, keldo-pack output SHA-256 {digests.pop()}')
        one = times['keldo-pack, 1']
        for label, (_, packed) in commands.items():
            line = f'  {label:16} {statistics.median(times[label]) * 1000:8.0f} ms  {packed.stat().st_size:9} bytes'
            if label.startswith('keldo'):
                ratio = statistics.median(t / o for t, o in zip(times[label], one))
                line += f'  {ratio:.2f} of one processor'
            print(line)


if __name__ == '__main__':
    main()
