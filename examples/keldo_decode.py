#!/usr/bin/env python3
"""Decodes a compressed executable with libkeldo, the shared library, from Python (ctypes only).

usage: python3 keldo_decode.py [LIBRARY] GAME.ELF decoded.elf

LIBRARY is the path of libkeldo.so (libkeldo.dylib, libkeldo.dll); without it, the library is
looked for beside this script. Like keldo, it prints "Done" or the library's message for the file
and exits with status 0 or 1, and never leaves decoded.elf half written: the new bytes go to a file
beside it that then replaces it in one step (a device, such as /dev/null, is written to directly).
Unlike keldo, it does not overwrite in place in a folder that takes no new file, keeps no owner, and
does not remove its temporary file when a signal ends it."""

import ctypes
import os
import stat
import sys
import tempfile
from pathlib import Path

KELDO_OK = 0
KELDO_DECODED_CAPACITY = 16777216  # keldo.h: the largest decoded executable


def load_keldo(path=None):
    if path is None:
        here = Path(__file__).resolve().parent
        names = ["libkeldo.so", "libkeldo.dylib", "libkeldo.dll"]
        path = next((here / name for name in names if (here / name).exists()), here / names[0])
    try:
        keldo = ctypes.CDLL(str(path))
    except OSError:
        sys.exit(f"keldo_decode.py: cannot load {path}. Build the shared library first:\n"
                 "  cmake -S . -B build-shared -DBUILD_SHARED_LIBS=ON -DKELDO_BUILD_TESTS=OFF\n"
                 "  cmake --build build-shared --target keldo_library\n"
                 "and name it: python3 examples/keldo_decode.py build-shared/src/library/libkeldo.so GAME.ELF decoded.elf")
    keldo.keldo_decode.argtypes = [ctypes.c_char_p, ctypes.c_size_t, ctypes.c_char_p, ctypes.c_size_t,
                                   ctypes.POINTER(ctypes.c_size_t)]
    keldo.keldo_decode.restype = ctypes.c_int
    keldo.keldo_status_message.argtypes = [ctypes.c_int]
    keldo.keldo_status_message.restype = ctypes.c_char_p
    return keldo


def replace_file(name, data):
    """Writes `data` as the file `name`, replacing it whole or not at all; returns keldo's message for
    a failure, or None."""
    try:
        old = os.stat(name)
    except OSError:
        old = None
    if old is not None and not stat.S_ISREG(old.st_mode):
        try:
            with open(name, "wb") as device:
                device.write(data)
            return None
        except OSError:
            return "File write error"
    path = Path(name)
    try:
        descriptor, temporary = tempfile.mkstemp(dir=path.parent, prefix=f".{path.name}.keldo-")
    except OSError:
        return "File create error"
    try:
        with os.fdopen(descriptor, "wb") as new:
            new.write(data)
            new.flush()
            os.fsync(new.fileno())
        umask = os.umask(0)
        os.umask(umask)
        os.chmod(temporary, stat.S_IMODE(old.st_mode) if old is not None else 0o666 & ~umask)
        os.replace(temporary, name)
        return None
    except OSError:
        os.unlink(temporary)
        return "File write error"


def main(arguments):
    if len(arguments) not in (2, 3):
        sys.exit(__doc__)
    *library, compressed_name, decoded_name = arguments
    keldo = load_keldo(*library)
    try:
        compressed = Path(compressed_name).read_bytes()
    except OSError:
        print("File open error")
        return 1
    decoded = ctypes.create_string_buffer(KELDO_DECODED_CAPACITY)
    decoded_size = ctypes.c_size_t()
    status = keldo.keldo_decode(compressed, len(compressed), decoded, len(decoded), ctypes.byref(decoded_size))
    if status == KELDO_OK:
        failure = replace_file(decoded_name, ctypes.string_at(decoded, decoded_size.value))
        if failure is not None:
            print(failure)
            return 1
    print(keldo.keldo_status_message(status).decode())
    return 0 if status == KELDO_OK else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
