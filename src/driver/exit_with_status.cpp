/*
 * Ends the process with a status's message, adding the line break status_message leaves out.
 */
#include "exit_with_status.hpp"

#include "file_layer/exit_with_message.hpp"

#include <string>

namespace keldo {

void exit_with_status(Status status)
{
    exit_with_message(std::string{status_message(status)} + "\n");
}

} // namespace keldo
