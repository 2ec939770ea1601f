# SPDX-License-Identifier: MIT
"""Bytes that the library writes in place: a new bytes object as large as a call may write, not yet
filled and seen by nothing else, handed to the library, then cut to the length it wrote. No second
buffer and no copy, and memory is touched only where the library writes, which keeps a decode of a
few kilobytes as quick as one call of the library, whatever the largest output. CPython's own C API
for making bytes (PyBytes_FromStringAndSize with no source, then _PyBytes_Resize), through ctypes;
the object is held by a bare pointer until it is whole, as the API requires."""

import ctypes
from typing import Callable

_api = ctypes.pythonapi
_new = _api.PyBytes_FromStringAndSize
_new.argtypes = [ctypes.c_void_p, ctypes.c_ssize_t]
_new.restype = ctypes.c_void_p
_contents = _api.PyBytes_AsString
_contents.argtypes = [ctypes.c_void_p]
_contents.restype = ctypes.c_void_p
_resize = _api._PyBytes_Resize
_resize.argtypes = [ctypes.POINTER(ctypes.c_void_p), ctypes.c_ssize_t]
_resize.restype = ctypes.c_int
_release = _api.Py_DecRef
_release.argtypes = [ctypes.c_void_p]
_release.restype = None


def written_bytes(capacity: int, write: Callable[[int], int]) -> bytes:
    """The bytes that `write(address)` writes from `address`, at most `capacity` of them, and whose
    number it returns. An exception it raises is raised here; a want of memory raises MemoryError."""
    owned = ctypes.c_void_p(_new(None, capacity))
    try:
        _resize(ctypes.byref(owned), write(_contents(owned)))
        # A reference of Python's own, beside the bare one released below.
        return ctypes.cast(owned, ctypes.py_object).value
    finally:
        # Null where the resize failed: it has then released the object itself.
        if owned.value:
            _release(owned)
