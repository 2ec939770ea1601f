# SPDX-License-Identifier: MIT
"""Writes a compile database for clang-tidy from a MinGW build's: the same files and flags, compiled by
clang for the MinGW target. clang's own builtin headers stand in for GCC's (whose intrinsics only GCC
reads), the C++ and Windows headers stay MinGW's, and GCC-only flags are dropped.

usage: windows_compile_commands.py MINGW_BUILD_FOLDER OUTPUT_FOLDER CLANG"""
import json
import pathlib
import shlex
import subprocess
import sys

GCC_ONLY_FLAGS = {"-fno-keep-inline-dllexport"}


def search_folders(compiler):
    """The compiler's #include <...> folders but its own builtin ones (.../gcc/TARGET/VERSION/include*)."""
    listing = subprocess.run([compiler, "-v", "-E", "-x", "c++", "-"], input="", capture_output=True, text=True,
                             check=True).stderr.splitlines()
    start = listing.index("#include <...> search starts here:") + 1
    folders = [line.strip() for line in listing[start:listing.index("End of search list.")]]
    builtin = lambda folder: "/gcc/" in folder and pathlib.PurePath(folder).name in ("include", "include-fixed")
    return [str(pathlib.Path(folder).resolve()) for folder in folders if not builtin(folder)]


def expanded(arguments, folder):
    """The arguments with each @response-file replaced by what it holds."""
    for argument in arguments:
        if argument.startswith("@"):
            yield from shlex.split((pathlib.Path(folder) / argument[1:]).read_text())
        else:
            yield argument


def main(build, output, clang):
    entries = json.loads((pathlib.Path(build) / "compile_commands.json").read_text())
    compiler = shlex.split(entries[0]["command"])[0]
    system = [flag for folder in search_folders(compiler) for flag in ("-isystem", folder)]
    commands = []
    for entry in entries:
        arguments = list(expanded(shlex.split(entry["command"])[1:], entry["directory"]))
        arguments = [argument for argument in arguments if argument not in GCC_ONLY_FLAGS]
        command = [clang, "--target=x86_64-w64-mingw32", "-nostdinc++", *system, *arguments]
        commands.append({"directory": entry["directory"], "file": entry["file"], "command": shlex.join(command)})
    folder = pathlib.Path(output)
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "compile_commands.json").write_text(json.dumps(commands, indent=1))


if __name__ == "__main__":
    main(*sys.argv[1:])
