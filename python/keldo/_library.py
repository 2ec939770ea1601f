# SPDX-License-Identifier: MIT
"""The shared library that comes inside the package, with the prototypes of keldo.h's functions,
loaded once on import and checked to be the package's own release."""

import ctypes
import os
from pathlib import Path

from ._version import __version__

# keldo.h's option of the pack that keeps the original's length.
PACK_SAME_SIZE = 1

# keldo.h's keldo_file, the input a pack's status is about, by the name of pack's parameter for it.
FILES = (None, "original", "decoded")

# void (*progress)(void *context, unsigned permille); Progress() is the null pointer.
Progress = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_uint)


class PackOptions(ctypes.Structure):
    """keldo.h's keldo_pack_options, its size set as the library wants it."""
    _fields_ = [("size", ctypes.c_size_t), ("flags", ctypes.c_uint), ("threads", ctypes.c_uint),
                ("progress", Progress), ("context", ctypes.c_void_p)]

    def __init__(self, flags, threads, progress):
        super().__init__(ctypes.sizeof(PackOptions), flags, threads, progress, None)


_NAME = "keldo.dll" if os.name == "nt" else "libkeldo.so.1"


def _release(number):
    """keldo_version_number()'s major * 10000 + minor * 100 + patch, as "major.minor.patch"."""
    return f"{number // 10000}.{number // 100 % 100}.{number % 100}"


def _load():
    path = Path(__file__).with_name(_NAME)
    try:
        library = ctypes.CDLL(str(path))
    except OSError as error:
        raise ImportError(f"keldo {__version__} cannot load its library {path}: {error}") from None
    size_pointer = ctypes.POINTER(ctypes.c_size_t)
    library.keldo_version_number.argtypes = []
    library.keldo_version_number.restype = ctypes.c_uint
    # The results are written at an address: see _written_bytes.
    library.keldo_decode.argtypes = [ctypes.c_char_p, ctypes.c_size_t, ctypes.c_void_p, ctypes.c_size_t, size_pointer]
    library.keldo_decode.restype = ctypes.c_int
    library.keldo_pack_ex.argtypes = [
        ctypes.c_char_p, ctypes.c_size_t, ctypes.c_char_p, ctypes.c_size_t, ctypes.c_void_p, ctypes.c_size_t,
        size_pointer, size_pointer, ctypes.POINTER(PackOptions), ctypes.POINTER(ctypes.c_int)]
    library.keldo_pack_ex.restype = ctypes.c_int
    library.keldo_status_message.argtypes = [ctypes.c_int]
    library.keldo_status_message.restype = ctypes.c_char_p

    found = _release(library.keldo_version_number())
    if found != __version__:
        raise ImportError(f"keldo {__version__} found the library of release {found} at {path}: the package and "
                          "its library come from one build, so install the package again from its wheel")
    return library


library = _load()
