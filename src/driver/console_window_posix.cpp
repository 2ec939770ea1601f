// SPDX-License-Identifier: MIT
#include "console_window.hpp"

namespace keldo {

// A terminal outlives the programs started in it.
void hold_own_console_window_at_exit() {}

} // namespace keldo
