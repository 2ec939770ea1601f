@echo off
rem SPDX-License-Identifier: MIT
rem A translation's patch chain, from the disc image to an xdelta patch (docs\chain.md): run it in a
rem folder that holds the image and patch.asm. The tools are found on PATH; KELDO and KELDO_PACK may
rem name keldo.exe and keldo-pack.exe elsewhere. With KELDO_CHAIN_STAND_IN=1 each step of another
rem tool is a plain copy that says so, and IMAGE is a compressed executable itself: so CI runs the
rem chain on the bundled example, with nothing but KELDO's own tools.
setlocal
rem Each step is followed by its check of the exit status: "if errorlevel 1", which every cmd keeps
rem right, where "||" after a built-in command such as copy does not under Wine.
rem The disc image (with its .cue beside it), and the executable's name on the disc: the BOOT line of SYSTEM.CNF.
if not defined IMAGE set "IMAGE=game.bin"
if not defined EXECUTABLE set "EXECUTABLE=SLUS_000.00"
if not defined KELDO set "KELDO=keldo"
if not defined KELDO_PACK set "KELDO_PACK=keldo-pack"

rem 1. The disc's files, and the layout of the image (dumpsxiso, or psxrip).
if exist extracted rmdir /s /q extracted
if defined KELDO_CHAIN_STAND_IN (
  echo stand-in: a plain copy in place of dumpsxiso
  mkdir extracted
  if errorlevel 1 goto failed
  copy /y "%IMAGE%" "extracted\%EXECUTABLE%" >nul
  if errorlevel 1 goto failed
) else (
  dumpsxiso -x extracted -s layout.xml "%IMAGE%"
  if errorlevel 1 goto failed
)
rem 2. The executable, restored.
"%KELDO%" "extracted\%EXECUTABLE%" decoded.elf
if errorlevel 1 goto failed
rem 3. The patch applied (patch.asm opens decoded.elf and writes patched.elf).
if defined KELDO_CHAIN_STAND_IN (
  echo stand-in: a plain copy in place of armips
  copy /y decoded.elf patched.elf >nul
  if errorlevel 1 goto failed
) else (
  armips patch.asm
  if errorlevel 1 goto failed
)
rem 4. Packed again, exactly as long as the original, or refused (exit status 1) if it does not fit.
"%KELDO_PACK%" --same-size "extracted\%EXECUTABLE%" patched.elf new.elf
if errorlevel 1 goto failed
rem 5. Put back in a copy of the image, in the original's sectors.
if defined KELDO_CHAIN_STAND_IN (
  echo stand-in: a plain copy in place of psxinject
  copy /y new.elf patched.bin >nul
  if errorlevel 1 goto failed
) else (
  copy /y "%IMAGE%" patched.bin >nul
  if errorlevel 1 goto failed
  psxinject patched.bin "%EXECUTABLE%" new.elf
  if errorlevel 1 goto failed
)
rem 6. The patch that players apply to their own image.
if defined KELDO_CHAIN_STAND_IN (
  echo stand-in: a plain copy in place of xdelta3
  copy /y patched.bin patch.xdelta >nul
  if errorlevel 1 goto failed
) else (
  xdelta3 -e -f -s "%IMAGE%" patched.bin patch.xdelta
  if errorlevel 1 goto failed
)
echo patch.xdelta is made; try patched.bin in an emulator
exit /b 0

:failed
echo The chain stopped: the step above failed.
exit /b 1
