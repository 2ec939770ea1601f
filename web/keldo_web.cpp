// What the page's worker needs from keldo.h beside its functions: the header's macros and the status
// it reports when the heap cannot hold a file, as functions it can call.

#include "keldo/keldo.h"

#include <emscripten/emscripten.h>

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

} // extern "C"
