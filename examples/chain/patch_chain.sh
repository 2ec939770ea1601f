#!/bin/sh
# SPDX-License-Identifier: MIT
# A translation's patch chain, from the disc image to an xdelta patch (docs/chain.md): run it in a
# folder that holds the image and patch.asm. The tools are found on PATH; KELDO and KELDO_PACK may
# name keldo and keldo-pack elsewhere. With KELDO_CHAIN_STAND_IN=1 each step of another tool is a
# plain copy that says so, and IMAGE is a compressed executable itself: so CI runs the chain on the
# bundled example, with nothing but KELDO's own tools.
set -eu
IMAGE=${IMAGE:-game.bin}              # the disc image (with its .cue beside it)
EXECUTABLE=${EXECUTABLE:-SLUS_000.00} # the executable's name on the disc: the BOOT line of SYSTEM.CNF
KELDO=${KELDO:-keldo}
KELDO_PACK=${KELDO_PACK:-keldo-pack}

stand_in() { [ -n "${KELDO_CHAIN_STAND_IN:-}" ] && echo "stand-in: a plain copy in place of $1"; }

# 1. The disc's files, and the layout of the image (dumpsxiso, or psxrip).
rm -rf extracted
if stand_in dumpsxiso; then
  mkdir extracted && cp "$IMAGE" "extracted/$EXECUTABLE"
else
  dumpsxiso -x extracted -s layout.xml "$IMAGE"
fi
# 2. The executable, restored.
"$KELDO" "extracted/$EXECUTABLE" decoded.elf
# 3. The patch applied (patch.asm opens decoded.elf and writes patched.elf).
if stand_in armips; then cp decoded.elf patched.elf; else armips patch.asm; fi
# 4. Packed again, exactly as long as the original, or refused (exit status 1) if it does not fit.
"$KELDO_PACK" --same-size "extracted/$EXECUTABLE" patched.elf new.elf
# 5. Put back in a copy of the image, in the original's sectors.
if stand_in psxinject; then
  cp new.elf patched.bin
else
  cp "$IMAGE" patched.bin && psxinject patched.bin "$EXECUTABLE" new.elf
fi
# 6. The patch that players apply to their own image.
if stand_in xdelta3; then cp patched.bin patch.xdelta; else xdelta3 -e -f -s "$IMAGE" patched.bin patch.xdelta; fi
echo "patch.xdelta is made; try patched.bin in an emulator"
