#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A translation's patch chain, from the disc image to an xdelta patch (docs/chain.md): run it in a
folder that holds the image and patch.asm.

    python3 patch_chain.py             # with the keldo and keldo-pack commands
    python3 patch_chain.py --package   # with the keldo Python package (pip install keldo-*.whl)

The tools are found on PATH; KELDO and KELDO_PACK may name keldo and keldo-pack elsewhere. With
KELDO_CHAIN_STAND_IN=1 each step of another tool is a plain copy that says so, and IMAGE is a
compressed executable itself: so CI runs the chain on the bundled example, with nothing but KELDO's
own tools."""

import os
import shutil
import subprocess
import sys
from pathlib import Path

IMAGE = os.environ.get("IMAGE", "game.bin")  # the disc image (with its .cue beside it)
EXECUTABLE = os.environ.get("EXECUTABLE", "SLUS_000.00")  # its name on the disc: the BOOT line of SYSTEM.CNF
KELDO = os.environ.get("KELDO", "keldo")
KELDO_PACK = os.environ.get("KELDO_PACK", "keldo-pack")
STAND_IN = bool(os.environ.get("KELDO_CHAIN_STAND_IN"))


def run(*command):
    """Runs one step; a tool's exit status other than 0 stops the chain (CalledProcessError)."""
    sys.stdout.flush()
    subprocess.run(command, check=True)


def stand_in(tool):
    if STAND_IN:
        print(f"stand-in: a plain copy in place of {tool}", flush=True)
    return STAND_IN


class Commands:
    """keldo and keldo-pack, which print their reports and exit with status 1 on a refusal."""

    @staticmethod
    def restore(original, decoded):
        run(KELDO, str(original), str(decoded))

    @staticmethod
    def pack_same_size(original, patched, new):
        run(KELDO_PACK, "--same-size", str(original), str(patched), str(new))


class Package:
    """The same through the keldo package, which raises keldo.Error on a refusal."""

    @staticmethod
    def restore(original, decoded):
        import keldo
        decoded.write_bytes(keldo.decode(original.read_bytes()))

    @staticmethod
    def pack_same_size(original, patched, new):
        import keldo
        new.write_bytes(keldo.pack(original.read_bytes(), patched.read_bytes(), same_size=True))


def chain(keldo_tools):
    extracted = Path("extracted")
    executable = extracted / EXECUTABLE
    # 1. The disc's files, and the layout of the image (dumpsxiso, or psxrip).
    shutil.rmtree(extracted, ignore_errors=True)
    if stand_in("dumpsxiso"):
        extracted.mkdir()
        shutil.copyfile(IMAGE, executable)
    else:
        run("dumpsxiso", "-x", str(extracted), "-s", "layout.xml", IMAGE)
    # 2. The executable, restored.
    keldo_tools.restore(executable, Path("decoded.elf"))
    # 3. The patch applied (patch.asm opens decoded.elf and writes patched.elf).
    if stand_in("armips"):
        shutil.copyfile("decoded.elf", "patched.elf")
    else:
        run("armips", "patch.asm")
    # 4. Packed again, exactly as long as the original, or refused if it does not fit.
    keldo_tools.pack_same_size(executable, Path("patched.elf"), Path("new.elf"))
    # 5. Put back in a copy of the image, in the original's sectors.
    if stand_in("psxinject"):
        shutil.copyfile("new.elf", "patched.bin")
    else:
        shutil.copyfile(IMAGE, "patched.bin")
        run("psxinject", "patched.bin", EXECUTABLE, "new.elf")
    # 6. The patch that players apply to their own image.
    if stand_in("xdelta3"):
        shutil.copyfile("patched.bin", "patch.xdelta")
    else:
        run("xdelta3", "-e", "-f", "-s", IMAGE, "patched.bin", "patch.xdelta")
    print("patch.xdelta is made; try patched.bin in an emulator")


def main():
    if sys.argv[1:] not in ([], ["--package"]):
        sys.exit("usage: patch_chain.py [--package]")
    try:
        chain(Package if sys.argv[1:] else Commands)
    except subprocess.CalledProcessError as error:
        sys.exit(f"{error.cmd[0]} exited with status {error.returncode}; the chain stopped")
    except ValueError as error:  # keldo.Error, from the package
        sys.exit(f"keldo: {error}; the chain stopped")


if __name__ == "__main__":
    main()
