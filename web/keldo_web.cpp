// What the page's worker needs beside keldo.h's functions: the header's macros, and the tools' own
// texts for what the page reports itself (a file it could not read, a pack that succeeded).

#include "keldo/keldo.h"
#include "status.hpp"

#include <emscripten/emscripten.h>

#include <string>

extern "C" {

EMSCRIPTEN_KEEPALIVE size_t keldo_web_decoded_capacity()
{
    return KELDO_DECODED_CAPACITY;
}

EMSCRIPTEN_KEEPALIVE size_t keldo_web_packed_capacity()
{
    return KELDO_PACKED_CAPACITY;
}

EMSCRIPTEN_KEEPALIVE keldo_status keldo_web_memory_error()
{
    return KELDO_MEMORY_ERROR;
}

// "File read error": the text for a file the browser could not hand over.
EMSCRIPTEN_KEEPALIVE const char* keldo_web_file_read_error()
{
    return keldo::status_message(keldo::Status::file_read_error).data();
}

// keldo-pack's report of a pack, valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* keldo_web_pack_report(size_t decoded_size, size_t packed_size, size_t original_size)
{
    static std::string report;
    report = keldo::pack_report(decoded_size, packed_size, original_size);
    return report.c_str();
}

} // extern "C"
