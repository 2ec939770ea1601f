# SPDX-License-Identifier: MIT
"""KELDO: restores and packs the compressed executable of the PlayStation game Quorvane (US release).

    decoded = keldo.decode(compressed)                  # the executable, restored
    new = keldo.pack(compressed, decoded)               # packed again behind the original's first 4096 bytes
    new = keldo.pack(compressed, decoded, same_size=True)   # ... exactly as long as the original
    new = keldo.pack(compressed, decoded, threads=1)        # ... on the calling thread alone

Whole files in, whole files out, as bytes: the package reads and writes no files. The inputs may be
any bytes-like object (bytes, bytearray, memoryview); anything else raises TypeError. A file that
is refused, or a call that fails, raises keldo.Error, a ValueError, whose `status` is a
keldo.Status, whose `file` names the input at fault, and whose text is the message keldo and
keldo-pack print; a want of memory raises keldo.OutOfMemoryError, which is a keldo.Error and a
MemoryError too.

The work is done by the library inside the package, the same core as the commands, with Python's
lock released: calls may run in several threads at once.
"""

import contextlib
import ctypes
import signal
import threading
from typing import Callable, Optional, Union

from ._library import FILES, PACK_SAME_SIZE, PackOptions, Progress, library
from ._status import Error, OutOfMemoryError, Status
from ._version import __version__
from ._written_bytes import written_bytes

__all__ = ["decode", "pack", "Error", "OutOfMemoryError", "Status", "DECODED_CAPACITY", "PACKED_CAPACITY",
           "__version__"]

# keldo.h's KELDO_DECODED_CAPACITY and KELDO_PACKED_CAPACITY: the largest decoded executable, and the
# largest compressed one, the most the game takes, in bytes.
DECODED_CAPACITY = 16777216
PACKED_CAPACITY = 1048576

BytesLike = Union[bytes, bytearray, memoryview]


def decode(data: BytesLike) -> bytes:
    """The decoded executable that `data`, a whole compressed executable (4096 to PACKED_CAPACITY
    bytes, its leading region included), expands to.

    Raises keldo.Error when the file is refused: too small or too big, without the stream's
    signature, truncated, corrupt, or decoding to more than DECODED_CAPACITY bytes. The format has no
    checksum, so damage that leaves the stream well-formed gives wrong bytes and no error: compare
    the result's SHA-256 with a known-good copy's to be sure."""
    file = _bytes_of(data, "data", PACKED_CAPACITY)

    def expand(address):
        size = ctypes.c_size_t()
        _raise_unless_ok(library.keldo_decode(file, len(file), address, DECODED_CAPACITY, ctypes.byref(size)), "data")
        return size.value

    with _memory_errors():
        return written_bytes(DECODED_CAPACITY, expand)


def pack(original: BytesLike, decoded: BytesLike, *, same_size: bool = False, threads: int = 0,
         progress: Optional[Callable[[float], object]] = None) -> bytes:
    """A new compressed executable: the first 4096 bytes of `original` (a whole compressed
    executable, checked as decode checks it), then the shortest stream that expands to `decoded` (8 to
    DECODED_CAPACITY bytes beginning with "PS-"), proven to expand back to it before it is returned.

    With same_size=True the result is exactly as long as `original`, the stream followed by zero
    bytes, so that it can take the original's place in a disc image; a stream that does not fit
    raises keldo.Error with Status.PACKED_LARGER_THAN_ORIGINAL. Without it, a result over
    PACKED_CAPACITY bytes raises Status.PACKED_TOO_BIG, and a result larger than the original is
    returned: compare the lengths where that matters. The error's `file` says which input it is
    about ("original" or "decoded"), which the status alone does not always tell.

    `threads` is how many threads the pack may use, the calling one among them, as keldo-pack does:
    0, the default, as many as the processors it may run on (at most 8 are used), 1 the calling
    thread alone. The result is the same bytes on any number.

    `progress`, if given, is called from the calling thread with the share of `decoded` parsed so
    far, which is nearly all of the work: a float from 0 to 1 that never decreases, ending at 1.0
    when the pack succeeds. An exception it raises is raised by pack once the library has finished,
    and it is not called again."""
    original_file = _bytes_of(original, "original", PACKED_CAPACITY)
    decoded_file = _bytes_of(decoded, "decoded", DECODED_CAPACITY)
    if not isinstance(same_size, bool):
        raise TypeError(f"same_size must be True or False, not {type(same_size).__name__}")
    if not isinstance(threads, int) or isinstance(threads, bool):
        raise TypeError(f"threads must be a whole number, not {type(threads).__name__}")
    if threads < 0:
        raise ValueError(f"threads must be 0 (as many as the processors) or more, not {threads}")
    if progress is not None and not callable(progress):
        raise TypeError(f"progress must be a function or None, not {type(progress).__name__}")
    raised = []

    # ctypes would only print what escapes a callback.
    def tell(_context, permille):
        if not raised:
            try:
                progress(permille / 1000)
            except BaseException as error:
                raised.append(error)

    options = PackOptions(PACK_SAME_SIZE if same_size else 0, min(threads, _MOST_THREADS),
                          Progress() if progress is None else Progress(tell))

    def compress(address):
        size = ctypes.c_size_t()
        at_fault = ctypes.c_int()
        with _interrupts_kept(raised, progress is not None):
            status = library.keldo_pack_ex(
                original_file, len(original_file), decoded_file, len(decoded_file), address, PACKED_CAPACITY,
                ctypes.byref(size), None, ctypes.byref(options), ctypes.byref(at_fault))
        # What the progress function raised is raised below, as it is.
        if raised:
            return 0
        _raise_unless_ok(status, FILES[at_fault.value])
        return size.value

    with _memory_errors():
        packed = written_bytes(PACKED_CAPACITY, compress)
    if raised:
        raise raised[0]
    return packed


# The most threads the library is asked for: its count is an unsigned int, and it uses at most 8.
_MOST_THREADS = 0xFFFFFFFF


def _bytes_of(value, name, limit):
    """The bytes that a bytes-like `value` holds: itself if it is bytes, otherwise a copy of its buffer
    (a subclass of bytes too, whose len() could say anything). Of a value longer than `limit`, which
    the library refuses as too big, only one byte more is copied."""
    if type(value) is bytes:
        return value
    try:
        view = memoryview(value)
    except TypeError:
        raise TypeError(f"{name} must be a bytes-like object (bytes, bytearray, memoryview), "
                        f"not {type(value).__name__}") from None
    with _memory_errors():
        if view.nbytes > limit and view.c_contiguous:
            return view.cast("B")[:limit + 1].tobytes()
        return view.tobytes()


@contextlib.contextmanager
def _interrupts_kept(raised, calls_back):
    """A Ctrl-C while the library runs would raise KeyboardInterrupt in the progress callback, before
    it can be caught there, and ctypes would only print it: Python's own handler is replaced, in the
    main thread, by one that keeps it in `raised`, for pack to raise as soon as the library returns."""
    if (not calls_back or threading.current_thread() is not threading.main_thread()
            or signal.getsignal(signal.SIGINT) is not signal.default_int_handler):
        yield
        return

    def keep(_signal, _frame):
        if not raised:
            raised.append(KeyboardInterrupt())

    signal.signal(signal.SIGINT, keep)
    try:
        yield
    finally:
        # A handler that the progress function installed meanwhile is the caller's, and stays.
        if signal.getsignal(signal.SIGINT) is keep:
            signal.signal(signal.SIGINT, signal.default_int_handler)


def _raise_unless_ok(status, file):
    if status != Status.OK:
        raise _error(status, file)


def _error(status, file=None):
    """The exception for `status` about the input `file`, with the library's message for it."""
    message = library.keldo_status_message(status).decode("ascii")
    return (OutOfMemoryError if status == Status.MEMORY_ERROR else Error)(Status(status), message, file)


@contextlib.contextmanager
def _memory_errors():
    """Python's own want of memory for a call's buffers is the library's: OutOfMemoryError."""
    try:
        yield
    except OutOfMemoryError:
        raise
    except MemoryError:
        raise _error(Status.MEMORY_ERROR) from None
