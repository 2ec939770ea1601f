/* KELDO: restores and packs the compressed executable of the PlayStation game Quorvane (US release).
 * Whole files in memory, no I/O, no global state: safe to call from several threads at once. Never
 * reads or writes outside the buffers given, and never throws. */
#ifndef KELDO_KELDO_H
#define KELDO_KELDO_H

#include <stddef.h>

#if defined(_WIN32) && defined(KELDO_SHARED)
#ifdef KELDO_BUILDING
#define KELDO_API __declspec(dllexport)
#else
#define KELDO_API __declspec(dllimport)
#endif
#elif defined(__GNUC__)
#define KELDO_API __attribute__((visibility("default")))
#else
#define KELDO_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define KELDO_DECODED_CAPACITY 16777216 /* the largest decoded executable, in bytes */
#define KELDO_PACKED_CAPACITY 1048576   /* the largest compressed executable, in bytes */

typedef enum keldo_status {
    KELDO_OK = 0,
    KELDO_FILE_TOO_SMALL,         /* "File too small" */
    KELDO_FILE_TOO_BIG,           /* "File too big" */
    KELDO_NOT_COMPRESSED_ELF,     /* "File is not a valid compressed ELF" */
    KELDO_COMPRESSED_TRUNCATED,   /* "Compressed data is truncated" */
    KELDO_DECODED_TOO_BIG,        /* "Decoded data is too big": also a decoded_capacity too small */
    KELDO_COMPRESSED_CORRUPT,     /* "Compressed data is corrupt" */
    KELDO_NOT_DECODED_ELF,        /* "File is not a decoded ELF" */
    KELDO_PACKED_TOO_BIG,         /* "Packed file is too big": also a packed_capacity too small */
    KELDO_MEMORY_ERROR,           /* "Memory error" */
    KELDO_INTERNAL_ERROR,         /* the packed data does not expand to the decoded ELF (please report it) */
    KELDO_INVALID_ARGUMENT        /* "Invalid argument": a null pointer where a buffer or result is needed */
} keldo_status;

/* Checks `file`, a whole compressed executable (leading region included), and expands it into
 * `decoded`; on KELDO_OK `*decoded_size` is the decoded executable's length, otherwise 0. Bytes of
 * `decoded` past `*decoded_size` are unspecified. KELDO_DECODED_CAPACITY always suffices. */
KELDO_API keldo_status keldo_decode(const unsigned char *file, size_t file_size, unsigned char *decoded,
                                    size_t decoded_capacity, size_t *decoded_size);

/* Packs `decoded` (a decoded executable, patched or not) into `packed` as a whole compressed
 * executable: the leading region of `original` (which must pass keldo_decode's checks), then the
 * shortest stream the format allows, proven to expand back to `decoded`. On KELDO_OK `*packed_size`
 * is its length, otherwise 0. KELDO_PACKED_CAPACITY always suffices. */
KELDO_API keldo_status keldo_pack(const unsigned char *original, size_t original_size, const unsigned char *decoded,
                                  size_t decoded_size, unsigned char *packed, size_t packed_capacity,
                                  size_t *packed_size);

/* The tools' message for `status`, without a line break ("Done" for KELDO_OK); never null. */
KELDO_API const char *keldo_status_message(keldo_status status);

#ifdef __cplusplus
}
#endif

#endif
