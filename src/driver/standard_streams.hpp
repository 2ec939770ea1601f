// SPDX-License-Identifier: MIT
#pragma once

namespace keldo {

// Where standard input, output or error is closed, puts /dev/null, read-only, in its place, so that
// no file the tool opens can take its number and receive what is written there: writing to standard
// output then fails, as it would have.
void keep_standard_streams_apart();

// Flushes standard output: true when it took every byte written to it. A tool whose report reached
// no one has failed, even if its work is done.
bool standard_output_written();

} // namespace keldo
