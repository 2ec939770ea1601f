#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Decodes a compressed executable with the keldo package, as a build script would.

usage: python3 keldo_decode.py GAME.ELF decoded.elf

Prints "Done", or the message keldo prints for a file it refuses, and exits with status 0 or 1. It
writes decoded.elf as Python writes any file, in place; the keldo command is the safe way to replace
a file that matters."""

import sys
from pathlib import Path

import keldo


def main(arguments):
    if len(arguments) != 2:
        sys.exit(__doc__)
    compressed_name, decoded_name = arguments
    try:
        # No more than the largest compressed executable and a byte: enough to tell a larger file.
        with open(compressed_name, "rb") as compressed:
            data = compressed.read(keldo.PACKED_CAPACITY + 1)
        decoded = keldo.decode(data)
        Path(decoded_name).write_bytes(decoded)
    except keldo.Error as error:
        print(error)
        return 1
    except OSError as error:
        sys.exit(f"keldo_decode.py: {error}")
    print("Done")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
