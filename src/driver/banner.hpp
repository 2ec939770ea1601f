#pragma once

namespace keldo {

// Writes the four-line banner (an empty line, the title, the tool's purpose, an empty line) to standard output.
void print_banner();

// Writes the usage text to standard output and ends the process with exit status 1.
[[noreturn]] void print_usage();

} // namespace keldo
