# SPDX-License-Identifier: MIT
"""The wheel's platform tag, the one thing pyproject.toml cannot say. The wheel carries a shared
library, so it is for that library's platform and its files go where such a package's go (platlib);
yet it holds no extension module, so any Python 3 of that platform takes it: py3-none-PLATFORM.
PLATFORM is read from the library itself, so that it never claims more than the library needs:
win_amd64 for keldo.dll, and for libkeldo.so.1 manylinux_2_N_ARCH, N the highest GLIBC_2.N that the
library needs, which it may claim only while it needs no library but glibc's own."""

import os
import re
import struct
from pathlib import Path

from setuptools import setup
from setuptools.dist import Distribution

try:
    from setuptools.command.bdist_wheel import bdist_wheel
except ImportError:  # setuptools before 70.1
    from wheel.bdist_wheel import bdist_wheel

PACKAGE = Path(__file__).resolve().parent / "keldo"

# glibc's own libraries, which every Linux of a manylinux tag has in the version the tag names.
GLIBC = re.compile(r"lib(c|m|pthread|dl|rt)\.so\.\d+|ld-linux-[\w.-]+\.so\.\d+")


def elf_platform(data):
    """manylinux_2_N_ARCH for a 64-bit little-endian ELF shared library, from its section headers:
    the libraries it needs (its dynamic section's DT_NEEDED) and the versions of their symbols it
    needs (its SHT_GNU_verneed section)."""
    if data[:6] != b"\x7fELF\x02\x01":
        raise SystemExit(f"{PACKAGE / 'libkeldo.so.1'} is not a 64-bit little-endian ELF file")
    machine = struct.unpack_from("<H", data, 18)[0]
    header_offset = struct.unpack_from("<Q", data, 40)[0]
    header_size, count = struct.unpack_from("<HH", data, 58)
    # sh_type, sh_offset, sh_size, sh_link, sh_info of each section
    sections = [struct.unpack_from("<4xI16xQQII", data, header_offset + index * header_size) for index in range(count)]

    def text(section, at):
        start = sections[section][1] + at
        return data[start:data.index(b"\0", start)].decode()

    needed, versions = [], []
    for kind, offset, size, link, info in sections:
        if kind == 6:  # SHT_DYNAMIC: d_tag, d_val
            needed += [text(link, value) for at in range(offset, offset + size, 16)
                       for tag, value in [struct.unpack_from("<qQ", data, at)] if tag == 1]
        elif kind == 0x6FFFFFFE:  # SHT_GNU_verneed: `info` entries, each with its chain of versions
            for _ in range(info):
                _, names, _, first, following = struct.unpack_from("<HHIII", data, offset)
                at = offset + first
                for _ in range(names):
                    name, next_name = struct.unpack_from("<8xII", data, at)
                    versions.append(text(link, name))
                    at += next_name
                offset += following
    others = [name for name in needed if not GLIBC.fullmatch(name)]
    if others:
        raise SystemExit(f"{PACKAGE / 'libkeldo.so.1'} needs {', '.join(others)}: a manylinux tag speaks for glibc's "
                         "libraries alone")
    glibc = [int(found[1]) for found in map(re.compile(r"GLIBC_2\.(\d+)(\.\d+)?").fullmatch, versions) if found]
    architecture = {62: "x86_64", 183: "aarch64"}.get(machine)
    if not glibc or not architecture:
        raise SystemExit(f"{PACKAGE / 'libkeldo.so.1'} is no glibc library of x86-64 or AArch64")
    return f"manylinux_2_{max(glibc)}_{architecture}"


def pe_platform(data):
    """win_amd64 or win_arm64, from the machine of a PE file's header."""
    header = struct.unpack_from("<I", data, 0x3C)[0] if data[:2] == b"MZ" else 0
    if data[header:header + 4] != b"PE\0\0":
        raise SystemExit(f"{PACKAGE / 'keldo.dll'} is not a Windows DLL")
    machine = struct.unpack_from("<H", data, header + 4)[0]
    platform = {0x8664: "win_amd64", 0xAA64: "win_arm64"}.get(machine)
    if not platform:
        raise SystemExit(f"{PACKAGE / 'keldo.dll'} is for a machine ({machine:#x}) a wheel cannot name here")
    return platform


def library_platform():
    """The platform of the one library that the staged package holds."""
    staged = [name for name in ("libkeldo.so.1", "keldo.dll") if (PACKAGE / name).is_file()]
    if len(staged) != 1:
        held = " and ".join(staged) or "no library (libkeldo.so.1 or keldo.dll)"
        raise SystemExit(f"{PACKAGE} holds {held}: the wheel is built from the package that CMake's target "
                         "keldo_python_package stages, with its one library")
    reader = elf_platform if staged[0].endswith(".so.1") else pe_platform
    return reader((PACKAGE / staged[0]).read_bytes())


class WithSharedLibrary(Distribution):
    def has_ext_modules(self):
        return True


class AnyPython3Wheel(bdist_wheel):
    def get_tag(self):
        return "py3", "none", PLATFORM


PLATFORM = library_platform()
# The files this build writes (the wheel's metadata) get the same modes whatever the umask it was
# started with, since the wheel records them; those it copies keep the modes CMake gave them.
os.umask(0o022)
setup(distclass=WithSharedLibrary, cmdclass={"bdist_wheel": AnyPython3Wheel})
