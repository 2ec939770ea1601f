#pragma once

namespace keldo {

// Writes keldo's four-line banner (an empty line, the title, the tool's purpose, an empty line) to standard output.
void print_banner();

// Writes keldo's usage text to standard output and ends the process with exit status 1.
[[noreturn]] void print_usage();

// The same for keldo-pack.
void print_pack_banner();
[[noreturn]] void print_pack_usage();

} // namespace keldo
