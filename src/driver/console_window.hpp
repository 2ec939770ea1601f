// SPDX-License-Identifier: MIT
#pragma once

namespace keldo {

// Where the tool has a console window of its own, which closes with it (started from Explorer, or a
// file dropped on it, on Windows), waits at exit for Enter, so that what it printed can be read;
// elsewhere, and with any standard stream redirected, does nothing. The exit status stays.
void hold_own_console_window_at_exit();

} // namespace keldo
