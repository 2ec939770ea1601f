# SPDX-License-Identifier: MIT
"""The largest decoded executable, as the browser test and the page benchmark both use it."""

import random

LARGEST = 16 << 20  # the largest decoded executable, in bytes


def largest_executable(code):
    """16 MiB of snippets of `code` (a decoded executable) between runs of zeros, beginning with
    "PS-X EXE": it packs within the game's 1 MiB. The same bytes for the same `code`."""
    chance = random.Random(7)
    data = bytearray()
    while len(data) < LARGEST:
        at = chance.randrange(len(code) - 512)
        data += code[at:at + chance.randrange(16, 96)]
        data += bytes(chance.randrange(200, 2000))
    data[:8] = b'PS-X EXE'
    return bytes(data[:LARGEST])
