# SPDX-License-Identifier: MIT
"""The keldo package as a build script uses it, run by the Python of the virtual environment that its
wheel was installed into (ctest's python_package): decode and pack with exact results, every refusal
with the tools' message, the length kept or refused, progress, bytes-like and wrong inputs, threads,
a want of memory, the check of the library's release, and examples/keldo_decode.py."""

import array
import concurrent.futures
import importlib.metadata
import os
import pickle
import random
import re
import shutil
import signal
import subprocess
import sys
from pathlib import Path

import pytest

import keldo

SOURCE = Path(__file__).resolve().parents[2]
EXAMPLES = SOURCE / "examples"
sys.path.insert(0, str(SOURCE / "tests" / "web"))
from largest_executable import largest_executable  # noqa: E402

COMPRESSED = (EXAMPLES / "example.elf").read_bytes()
DECODED = (EXAMPLES / "example.decoded.elf").read_bytes()


def with_nops(data, start, length):
    """`data` with `length` bytes from `start` made zeros, as a patch that makes MIPS code nops."""
    return data[:start] + bytes(length) + data[start + length:]


def noise(size, seed):
    """A decoded executable that does not compress."""
    return b"PS-X EXE" + random.Random(seed).randbytes(size - 8)


def stream_past_the_largest_output():
    """A compressed executable whose stream, matches of 257 bytes at distance 1, describes more
    than DECODED_CAPACITY bytes: after the signature's eight literals, a flag byte of four long
    matches' flags, then the four (0F FF: distance 4096 - 0xFFF; FF: length 255 + 2), over and over."""
    matches = (keldo.DECODED_CAPACITY // 257 + 4) // 4
    return COMPRESSED[:4096] + b"\xFF" + b"PS-X EXE" + (b"\x00" + b"\x0F\xFF\xFF" * 4) * matches


def test_the_installed_package_is_imported_with_its_library_types_and_licence():
    package = Path(keldo.__file__).parent
    assert Path(sys.prefix) in package.parents, "keldo comes from the virtual environment"
    assert sys.prefix != sys.base_prefix
    assert (package / ("keldo.dll" if os.name == "nt" else "libkeldo.so.1")).is_file()
    assert (package / "py.typed").is_file()
    version = re.search(r"project\(keldo VERSION ([0-9.]+) ", (SOURCE / "CMakeLists.txt").read_text())[1]
    assert keldo.__version__ == version
    assert "MIT License" in importlib.metadata.distribution("keldo").read_text("LICENSE")


def test_status_is_keldo_h_by_name_and_value_and_so_are_the_capacities():
    header = (SOURCE / "include" / "keldo" / "keldo.h").read_text()
    enum = re.search(r"typedef enum keldo_status \{(.*?)\} keldo_status;", header, re.S)[1]
    statuses = {name: int(value) for name, value in re.findall(r"KELDO_(\w+) = (\d+)", enum)}
    assert {status.name: status.value for status in keldo.Status} == statuses
    assert [(str(status), f"{status}") for status in keldo.Status] == [(name, name) for name in statuses]
    for name in ("DECODED_CAPACITY", "PACKED_CAPACITY"):
        assert getattr(keldo, name) == int(re.search(rf"#define KELDO_{name} (\d+)", header)[1])


def test_the_example_round_trip_is_exact():
    assert keldo.decode(COMPRESSED) == DECODED
    assert keldo.pack(COMPRESSED, DECODED) == COMPRESSED
    patched = with_nops(DECODED, 15872, 64)
    assert keldo.decode(keldo.pack(COMPRESSED, patched)) == patched


@pytest.fixture(scope="module")
def largest():
    """The largest decoded executable, packed behind the example with each progress value heard."""
    data = largest_executable(DECODED)
    heard = []
    return data, keldo.pack(COMPRESSED, data, progress=heard.append), heard


def test_the_largest_executable_round_trip_is_exact(largest):
    data, packed, _ = largest
    assert len(data) == keldo.DECODED_CAPACITY
    assert len(packed) <= keldo.PACKED_CAPACITY
    assert packed[:4096] == COMPRESSED[:4096]
    assert keldo.decode(packed) == data


def test_progress_rises_from_0_to_1_and_ends_at_1(largest):
    _, _, heard = largest
    assert all(isinstance(value, float) for value in heard)
    assert all(0 <= a <= b <= 1 for a, b in zip(heard, heard[1:]))
    assert heard[-1] == 1.0
    assert len(heard) > 100 and heard[0] < 0.01


def test_progress_that_raises_is_not_called_again_and_its_exception_is_raised_by_pack():
    heard = []

    def stop_at_the_first(value):
        heard.append(value)
        raise KeyboardInterrupt

    with pytest.raises(KeyboardInterrupt):
        keldo.pack(COMPRESSED, largest_executable(DECODED)[:1 << 20], progress=stop_at_the_first)
    assert len(heard) == 1


REFUSALS = [  # name, call, status, message, the input at fault
    ("too small", lambda: keldo.decode(COMPRESSED[:4095]), "FILE_TOO_SMALL", "File too small", "data"),
    ("empty", lambda: keldo.decode(b""), "FILE_TOO_SMALL", "File too small", "data"),
    ("too big", lambda: keldo.decode(COMPRESSED + bytes(keldo.PACKED_CAPACITY + 1 - len(COMPRESSED))),
     "FILE_TOO_BIG", "File too big", "data"),
    ("no signature", lambda: keldo.decode(DECODED), "NOT_COMPRESSED_ELF", "File is not a valid compressed ELF", "data"),
    ("truncated", lambda: keldo.decode(COMPRESSED[:-200]), "COMPRESSED_TRUNCATED", "Compressed data is truncated",
     "data"),
    ("corrupt", lambda: keldo.decode(COMPRESSED[:4096] + bytes.fromhex("FF 50 53 2D 01 02 03 04 05 02 00")),
     "COMPRESSED_CORRUPT", "Compressed data is corrupt", "data"),
    ("decodes too big", lambda: keldo.decode(stream_past_the_largest_output()), "DECODED_TOO_BIG",
     "Decoded data is too big", "data"),
    ("pack, original too small", lambda: keldo.pack(COMPRESSED[:100], DECODED), "FILE_TOO_SMALL", "File too small",
     "original"),
    ("pack, original truncated", lambda: keldo.pack(COMPRESSED[:-200], DECODED), "COMPRESSED_TRUNCATED",
     "Compressed data is truncated", "original"),
    ("pack, not decoded", lambda: keldo.pack(COMPRESSED, b"XS-" + DECODED[3:]), "NOT_DECODED_ELF",
     "File is not a decoded ELF", "decoded"),
    ("pack, decoded too small", lambda: keldo.pack(COMPRESSED, b"PS-"), "FILE_TOO_SMALL", "File too small", "decoded"),
    ("pack, decoded too big", lambda: keldo.pack(COMPRESSED, DECODED + bytes(keldo.DECODED_CAPACITY)),
     "FILE_TOO_BIG", "File too big", "decoded"),
    ("pack, too big for the game", lambda: keldo.pack(COMPRESSED, noise(keldo.PACKED_CAPACITY * 9 // 8, 3)),
     "PACKED_TOO_BIG", "Packed file is too big", "decoded"),
    ("pack, larger than the original", lambda: keldo.pack(COMPRESSED, noise(40000, 1), same_size=True),
     "PACKED_LARGER_THAN_ORIGINAL", "Packed file is larger than the original", "decoded"),
]


@pytest.mark.parametrize("call, status, message, file", [case[1:] for case in REFUSALS],
                         ids=[case[0] for case in REFUSALS])
def test_a_refusal_raises_error_with_its_status_the_tools_message_and_the_input_at_fault(call, status, message, file):
    with pytest.raises(keldo.Error) as raised:
        call()
    error = raised.value
    assert type(error) is keldo.Error and isinstance(error, ValueError)
    assert (error.status, str(error), error.file) == (keldo.Status[status], message, file)
    copy = pickle.loads(pickle.dumps(error))
    assert (type(copy), copy.status, str(copy), copy.file) == (keldo.Error, error.status, message, file)


def test_same_size_pads_the_stream_with_zeros_to_the_originals_length():
    patched = with_nops(DECODED, 12288, 8192)
    shortest = keldo.pack(COMPRESSED, patched)
    kept = keldo.pack(COMPRESSED, patched, same_size=True)
    assert len(shortest) < len(COMPRESSED) == len(kept)
    assert kept == shortest + bytes(len(COMPRESSED) - len(shortest))
    assert keldo.decode(kept) == patched
    assert keldo.pack(COMPRESSED, DECODED, same_size=True) == COMPRESSED
    padded = COMPRESSED + bytes(5000)  # an original with padding of its own
    assert keldo.pack(padded, patched, same_size=True) == shortest + bytes(len(padded) - len(shortest))


BYTES_LIKE = [  # name, how the bytes are given
    ("bytes", bytes),
    ("bytearray", bytearray),
    ("memoryview", memoryview),
    ("memoryview of a slice", lambda data: memoryview(b"\xEE" + data + b"\xEE")[1:-1]),
    ("memoryview with a stride", lambda data: memoryview(bytes(b for byte in data for b in (byte, 0xEE)))[::2]),
    ("array", lambda data: array.array("B", data)),
]


@pytest.mark.parametrize("given", [case[1] for case in BYTES_LIKE], ids=[case[0] for case in BYTES_LIKE])
def test_any_bytes_like_input_gives_the_same_result(given):
    assert keldo.decode(given(COMPRESSED)) == DECODED
    assert keldo.pack(given(COMPRESSED), given(DECODED)) == COMPRESSED
    assert isinstance(keldo.decode(given(COMPRESSED)), bytes)


def claiming(data, length):
    """`data` as a subclass of bytes whose len() says `length`."""
    return type("Claiming", (bytes,), {"__len__": lambda self: length})(data)


CLAIMED_LENGTHS = [  # name, call, what it gives: bytes, or the status it raises
    ("decode, more claimed", lambda: keldo.decode(claiming(COMPRESSED[:4100], 1 << 20)), "COMPRESSED_TRUNCATED"),
    ("decode, less claimed", lambda: keldo.decode(claiming(COMPRESSED, 4095)), DECODED),
    ("pack, original, less claimed", lambda: keldo.pack(claiming(COMPRESSED, 100), DECODED), COMPRESSED),
    ("pack, decoded, less claimed", lambda: keldo.pack(COMPRESSED, claiming(DECODED, 7)), COMPRESSED),
    ("pack, decoded, more claimed", lambda: keldo.decode(keldo.pack(COMPRESSED, claiming(b"PS-X EXE", 200000))),
     b"PS-X EXE"),
]


@pytest.mark.parametrize("call, expected", [case[1:] for case in CLAIMED_LENGTHS],
                         ids=[case[0] for case in CLAIMED_LENGTHS])
def test_an_input_is_read_for_the_bytes_it_holds_whatever_its_len_says(call, expected):
    if isinstance(expected, bytes):
        assert call() == expected
    else:
        with pytest.raises(keldo.Error) as raised:
            call()
        assert raised.value.status is keldo.Status[expected]


WRONG_ARGUMENTS = [  # name, call, the exception, words its message has
    ("text to decode", lambda: keldo.decode("GAME.ELF"), TypeError, "data must be a bytes-like object"),
    ("nothing to decode", lambda: keldo.decode(None), TypeError, "not NoneType"),
    ("a number to decode", lambda: keldo.decode(4096), TypeError, "not int"),
    ("a path as the original", lambda: keldo.pack(Path("GAME.ELF"), DECODED), TypeError,
     "original must be a bytes-like"),
    ("text as the decoded file", lambda: keldo.pack(COMPRESSED, "decoded.elf"), TypeError,
     "decoded must be a bytes-like"),
    ("same_size not a bool", lambda: keldo.pack(COMPRESSED, DECODED, same_size=1), TypeError,
     "same_size must be True or False"),
    ("progress not callable", lambda: keldo.pack(COMPRESSED, DECODED, progress=0.5), TypeError,
     "progress must be a function"),
    ("same_size by position", lambda: keldo.pack(COMPRESSED, DECODED, True), TypeError, "positional argument"),
    ("threads as text", lambda: keldo.pack(COMPRESSED, DECODED, threads="2"), TypeError,
     "threads must be a whole number, not str"),
    ("threads a bool", lambda: keldo.pack(COMPRESSED, DECODED, threads=True), TypeError,
     "threads must be a whole number, not bool"),
    ("threads below 0", lambda: keldo.pack(COMPRESSED, DECODED, threads=-1), ValueError,
     "threads must be 0 (as many as the processors) or more, not -1"),
]


@pytest.mark.parametrize("call, exception, words", [case[1:] for case in WRONG_ARGUMENTS],
                         ids=[case[0] for case in WRONG_ARGUMENTS])
def test_a_wrong_argument_raises_type_or_value_error(call, exception, words):
    with pytest.raises(exception, match=re.escape(words)) as raised:
        call()
    assert not isinstance(raised.value, keldo.Error)


def threads_running():
    return len(os.listdir("/proc/self/task"))


@pytest.mark.skipif(not Path("/proc/self/task").exists(), reason="needs /proc to count the threads")
@pytest.mark.parametrize("threads, more", [(1, 0), (3, 2), (0, min(8, len(os.sched_getaffinity(0))) - 1)])
def test_a_pack_runs_on_the_threads_asked_and_gives_the_same_bytes_on_any_number(threads, more):
    """Counted from the progress function, while the pack runs; 0 is the processors it may run on, and
    at most 8. The 32 blocks of 1 MiB outnumber the threads, which all live until the parse ends."""
    data = largest_executable(DECODED)[:1 << 20]
    before = threads_running()
    seen = []
    packed = keldo.pack(COMPRESSED, data, threads=threads, progress=lambda _share: seen.append(threads_running()))
    assert seen[0] == before + more
    assert packed == keldo.pack(COMPRESSED, data, threads=1)


def test_calls_from_several_threads_at_once_agree():
    data = largest_executable(DECODED)[:1 << 20]
    packed = keldo.pack(COMPRESSED, data)
    jobs = [(keldo.decode, (COMPRESSED,), DECODED), (keldo.pack, (COMPRESSED, data), packed),
            (keldo.decode, (packed,), data), (keldo.pack, (COMPRESSED, DECODED), COMPRESSED)] * 4
    with concurrent.futures.ThreadPoolExecutor(max_workers=len(jobs)) as pool:
        results = list(pool.map(lambda job: job[0](*job[1]), jobs))
    assert results == [expected for _, _, expected in jobs]


# Run in a process of its own: packs under a limit on its address space that the interpreter, already
# started, leaves EXTRA bytes of; prints what came of it.
UNDER_A_LIMIT = """
import resource, sys, keldo
original, decoded = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read()
with open("/proc/self/statm") as statm:
    used = int(statm.read().split()[0]) * resource.getpagesize()
resource.setrlimit(resource.RLIMIT_AS, (used + int(sys.argv[3]), resource.RLIM_INFINITY))
try:
    packed = keldo.pack(original, decoded)
except keldo.Error as error:
    print(type(error).__name__, error.status.name, str(error), isinstance(error, MemoryError))
else:
    print("packed", len(packed))
"""


@pytest.mark.skipif(not Path("/proc/self/statm").exists(), reason="needs /proc to measure the address space")
def test_a_want_of_memory_raises_out_of_memory_error_and_nothing_else(tmp_path):
    """Limits that grow until the pack succeeds: each one below says exactly "Memory error", whether
    the library or Python itself could not have its memory."""
    data = largest_executable(DECODED)[:1 << 20]
    (tmp_path / "original.elf").write_bytes(COMPRESSED)
    (tmp_path / "decoded.elf").write_bytes(data)
    refused = 0
    extra = 1 << 20
    while extra < 1 << 30:
        run = subprocess.run([sys.executable, "-c", UNDER_A_LIMIT, tmp_path / "original.elf", tmp_path / "decoded.elf",
                              str(extra)], capture_output=True, text=True, check=False)
        assert (run.returncode, run.stderr) == (0, ""), extra
        if run.stdout.startswith("packed"):
            assert run.stdout == f"packed {len(keldo.pack(COMPRESSED, data))}\n"
            break
        assert run.stdout == "OutOfMemoryError MEMORY_ERROR Memory error True\n", extra
        refused += 1
        extra += extra // 4
    assert refused > 0 and extra < 1 << 30


# Run in a process of its own: decodes a bytearray of SIZE bytes under a limit on its address space
# that leaves EXTRA bytes, far fewer than SIZE, once the bytearray is made; prints what came of it.
TOO_BIG_UNDER_A_LIMIT = """
import resource, sys, keldo
data = bytearray(int(sys.argv[1]))
with open("/proc/self/statm") as statm:
    used = int(statm.read().split()[0]) * resource.getpagesize()
resource.setrlimit(resource.RLIMIT_AS, (used + int(sys.argv[2]), resource.RLIM_INFINITY))
try:
    keldo.decode(data)
except keldo.Error as error:
    print(error.status.name)
"""


@pytest.mark.skipif(not Path("/proc/self/statm").exists(), reason="needs /proc to measure the address space")
def test_an_input_far_too_big_is_refused_without_being_copied_whole():
    run = subprocess.run([sys.executable, "-c", TOO_BIG_UNDER_A_LIMIT, str(256 << 20), str(64 << 20)],
                         capture_output=True, text=True, check=False)
    assert (run.returncode, run.stdout, run.stderr) == (0, "FILE_TOO_BIG\n", "")


def test_a_ctrl_c_while_the_library_calls_back_is_raised_when_pack_returns(largest):
    """The interrupt's handler while pack runs keeps it: called as the signal would call it, from the
    library's call of the progress function, it ends the pack with KeyboardInterrupt, and the usual
    handler is back afterwards."""
    handlers = []

    def interrupt(_share):
        handler = signal.getsignal(signal.SIGINT)
        handlers.append(handler)
        if len(handlers) == 1:
            handler(signal.SIGINT, None)

    with pytest.raises(KeyboardInterrupt):
        keldo.pack(COMPRESSED, largest[0], progress=interrupt)
    assert handlers[0] is not signal.default_int_handler
    assert len(handlers) == 1, "not called again once interrupted"
    assert signal.getsignal(signal.SIGINT) is signal.default_int_handler


@pytest.mark.parametrize("installed_inside_progress", [False, True], ids=["before the pack", "inside progress"])
def test_an_interrupt_handler_of_the_callers_is_kept(installed_inside_progress):
    def own(_signal, _frame):
        pass

    def install(_share):
        if signal.getsignal(signal.SIGINT) is not own:
            signal.signal(signal.SIGINT, own)

    try:
        if not installed_inside_progress:
            signal.signal(signal.SIGINT, own)
        keldo.pack(COMPRESSED, DECODED, progress=install)
        assert signal.getsignal(signal.SIGINT) is own
    finally:
        signal.signal(signal.SIGINT, signal.default_int_handler)


@pytest.fixture
def package_copy(tmp_path):
    """A copy of the installed package, to change, with the folder to put on PYTHONPATH."""
    shutil.copytree(Path(keldo.__file__).parent, tmp_path / "keldo")
    return tmp_path


def import_from(folder):
    environment = dict(os.environ, PYTHONPATH=str(folder))
    return subprocess.run([sys.executable, "-c", "import keldo"], capture_output=True, text=True, env=environment,
                          check=False)


def test_a_library_of_another_release_is_refused_on_import(package_copy):
    version_file = package_copy / "keldo" / "_version.py"
    version_file.write_text(version_file.read_text().replace(f'"{keldo.__version__}"', '"9.8.7"'))
    run = import_from(package_copy)
    assert run.returncode == 1
    assert (f"ImportError: keldo 9.8.7 found the library of release {keldo.__version__} at "
            f"{package_copy / 'keldo' / 'libkeldo.so.1'}: the package and its library come from one build, so install "
            "the package again from its wheel") in run.stderr


def test_a_missing_library_is_an_import_error_that_names_it(package_copy):
    library = package_copy / "keldo" / "libkeldo.so.1"
    library.unlink()
    run = import_from(package_copy)
    assert run.returncode == 1
    assert f"ImportError: keldo {keldo.__version__} cannot load its library {library}: " in run.stderr


def run_example(*arguments, folder):
    return subprocess.run([sys.executable, EXAMPLES / "keldo_decode.py", *arguments], capture_output=True,
                          text=True, cwd=folder, check=False)


def test_the_example_script_decodes_or_says_why_not(tmp_path):
    run = run_example(EXAMPLES / "example.elf", "decoded.elf", folder=tmp_path)
    assert (run.returncode, run.stdout, run.stderr) == (0, "Done\n", "")
    assert (tmp_path / "decoded.elf").read_bytes() == DECODED

    (tmp_path / "short.elf").write_bytes(COMPRESSED[:100])
    run = run_example("short.elf", "refused.elf", folder=tmp_path)
    assert (run.returncode, run.stdout, run.stderr) == (1, "File too small\n", "")
    run = run_example("missing.elf", "refused.elf", folder=tmp_path)
    assert (run.returncode, run.stdout) == (1, "")
    assert "missing.elf" in run.stderr and "Traceback" not in run.stderr
    assert sorted(path.name for path in tmp_path.iterdir()) == ["decoded.elf", "short.elf"]
