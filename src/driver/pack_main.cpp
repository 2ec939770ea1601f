// SPDX-License-Identifier: MIT
#include "command.hpp"

// KELDO_PACK alone makes this the packer; run_command does the rest.
int main(int argc, char** argv) { return keldo::run_command(keldo::KELDO_PACK, argc, argv); }
