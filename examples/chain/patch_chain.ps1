# SPDX-License-Identifier: MIT
# A translation's patch chain, from the disc image to an xdelta patch (docs/chain.md): run it in a
# folder that holds the image and patch.asm (powershell -ExecutionPolicy Bypass -File patch_chain.ps1).
# The tools are found on PATH; $env:KELDO and $env:KELDO_PACK may name keldo.exe and keldo-pack.exe
# elsewhere. With $env:KELDO_CHAIN_STAND_IN = 1 each step of another tool is a plain copy that says
# so, and IMAGE is a compressed executable itself, as CI runs the other forms on the bundled example.
$ErrorActionPreference = 'Stop'
function Setting($name, $default) { if ([Environment]::GetEnvironmentVariable($name)) { [Environment]::GetEnvironmentVariable($name) } else { $default } }
$Image = Setting 'IMAGE' 'game.bin'                  # the disc image (with its .cue beside it)
$Executable = Setting 'EXECUTABLE' 'SLUS_000.00'     # the executable's name on the disc: the BOOT line of SYSTEM.CNF
$Keldo = Setting 'KELDO' 'keldo'
$KeldoPack = Setting 'KELDO_PACK' 'keldo-pack'
$StandIn = [bool]$env:KELDO_CHAIN_STAND_IN

# A program's failure is its exit status, which PowerShell does not stop on by itself. Its options
# are quoted, so that PowerShell passes them as they are rather than take them for its own.
function Step($program) {
    & $program @args
    if ($LASTEXITCODE -ne 0) { throw "${program} exited with status ${LASTEXITCODE}; the chain stopped" }
}
function StandIn($tool) {
    # Write-Host, since what a function outputs is its result.
    if ($StandIn) { Write-Host "stand-in: a plain copy in place of $tool" }
    return $StandIn
}

# 1. The disc's files, and the layout of the image (dumpsxiso, or psxrip).
if (Test-Path extracted) { Remove-Item -Recurse -Force extracted }
if (StandIn 'dumpsxiso') {
    New-Item -ItemType Directory extracted | Out-Null
    Copy-Item $Image "extracted\$Executable"
} else {
    Step dumpsxiso '-x' extracted '-s' layout.xml $Image
}
# 2. The executable, restored.
Step $Keldo "extracted\$Executable" decoded.elf
# 3. The patch applied (patch.asm opens decoded.elf and writes patched.elf).
if (StandIn 'armips') { Copy-Item decoded.elf patched.elf } else { Step armips patch.asm }
# 4. Packed again, exactly as long as the original, or refused (exit status 1) if it does not fit.
Step $KeldoPack '--same-size' "extracted\$Executable" patched.elf new.elf
# 5. Put back in a copy of the image, in the original's sectors.
if (StandIn 'psxinject') {
    Copy-Item new.elf patched.bin
} else {
    Copy-Item $Image patched.bin
    Step psxinject patched.bin $Executable new.elf
}
# 6. The patch that players apply to their own image.
if (StandIn 'xdelta3') { Copy-Item patched.bin patch.xdelta } else { Step xdelta3 '-e' '-f' '-s' $Image patched.bin patch.xdelta }
Write-Output 'patch.xdelta is made; try patched.bin in an emulator'
