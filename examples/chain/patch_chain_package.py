#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The patch chain of patch_chain.py with the keldo Python package (pip install keldo-*.whl) in
place of the keldo and keldo-pack commands: the same steps, the same files, the same settings
(IMAGE, EXECUTABLE, KELDO_CHAIN_STAND_IN); docs/chain.md says more."""

import os
import shutil
import subprocess
import sys
from pathlib import Path

import keldo

IMAGE = os.environ.get("IMAGE", "game.bin")  # the disc image (with its .cue beside it)
EXECUTABLE = os.environ.get("EXECUTABLE", "SLUS_000.00")  # its name on the disc: the BOOT line of SYSTEM.CNF
STAND_IN = bool(os.environ.get("KELDO_CHAIN_STAND_IN"))


def run(*command):
    """Runs one step; a tool's exit status other than 0 stops the chain (CalledProcessError)."""
    sys.stdout.flush()
    subprocess.run(command, check=True)


def stand_in(tool):
    if STAND_IN:
        print(f"stand-in: a plain copy in place of {tool}", flush=True)
    return STAND_IN


def main():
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
    original = executable.read_bytes()
    Path("decoded.elf").write_bytes(keldo.decode(original))
    # 3. The patch applied (patch.asm opens decoded.elf and writes patched.elf).
    if stand_in("armips"):
        shutil.copyfile("decoded.elf", "patched.elf")
    else:
        run("armips", "patch.asm")
    # 4. Packed again, exactly as long as the original, or refused (keldo.Error) if it does not fit.
    Path("new.elf").write_bytes(keldo.pack(original, Path("patched.elf").read_bytes(), same_size=True))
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


if __name__ == "__main__":
    try:
        main()
    except keldo.Error as error:
        sys.exit(f"keldo: {error}; the chain stopped")
    except subprocess.CalledProcessError as error:
        sys.exit(f"{error.cmd[0]} exited with status {error.returncode}; the chain stopped")
