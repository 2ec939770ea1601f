#pragma once

#include <string>

namespace keldo::file_system {

// While armed, SIGINT, SIGTERM, SIGHUP and SIGXFSZ first remove the file at `path` (a temporary of
// ours), then end the process as the signal would have. Signals that the process ignores stay ignored.
void arm_signal_cleanup(const std::string& path);
void disarm_signal_cleanup();

} // namespace keldo::file_system
