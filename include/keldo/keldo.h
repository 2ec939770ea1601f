/* SPDX-License-Identifier: MIT */
/* KELDO: restores and packs the compressed executable of the PlayStation game Quorvane (US release).
 * keldo_decode restores one; keldo_pack_ex packs one, its options in a keldo_pack_options. The other
 * keldo_pack calls, at the end, are kept for programs written before keldo_pack_ex.
 * Whole files in memory, no I/O, no global state: safe to call from several threads at once. Never
 * reads or writes outside the buffers given, and never throws. */
#ifndef KELDO_KELDO_H
#define KELDO_KELDO_H

#include <stddef.h>

/* The release this header belongs to; the build checks that it is the project's version. */
#define KELDO_VERSION_MAJOR 1
#define KELDO_VERSION_MINOR 1
#define KELDO_VERSION_PATCH 0
#define KELDO_VERSION_STRING "1.1.0"
/* major * 10000 + minor * 100 + patch, as keldo_version_number() gives it for the library. */
#define KELDO_VERSION_NUMBER (KELDO_VERSION_MAJOR * 10000 + KELDO_VERSION_MINOR * 100 + KELDO_VERSION_PATCH)

/* How the functions are declared, unless the program defines KELDO_API itself. A program that uses
 * the Windows DLL defines KELDO_SHARED (the CMake package and keldo.pc of a shared build do it), so
 * that it imports the functions from the DLL. */
#ifndef KELDO_API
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
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define KELDO_DECODED_CAPACITY 16777216 /* the largest decoded executable, in bytes */
#define KELDO_PACKED_CAPACITY 1048576   /* the largest compressed executable, in bytes */

/* How a call ended; keldo_status_message gives each its text. The values are fixed, and new ones are
 * only ever added at the end. */
typedef enum keldo_status {
    KELDO_OK = 0,
    KELDO_FILE_TOO_SMALL = 1,       /* shorter than a compressed (or decoded) executable can be */
    KELDO_FILE_TOO_BIG = 2,         /* longer than a compressed (or decoded) executable can be */
    KELDO_NOT_COMPRESSED_ELF = 3,   /* no stream signature 4096 bytes into the file */
    KELDO_COMPRESSED_TRUNCATED = 4, /* the stream ends before its end marker */
    KELDO_DECODED_TOO_BIG = 5,      /* more bytes than KELDO_DECODED_CAPACITY, or than decoded_capacity */
    KELDO_COMPRESSED_CORRUPT = 6,   /* a match reaches back before the start of the output */
    KELDO_NOT_DECODED_ELF = 7,      /* a decoded executable that does not begin with "PS-" */
    KELDO_PACKED_TOO_BIG = 8,       /* more bytes than KELDO_PACKED_CAPACITY, or than packed_capacity */
    KELDO_MEMORY_ERROR = 9,         /* the heap could not supply the working memory */
    KELDO_INTERNAL_ERROR = 10,      /* the packed data does not expand to the decoded ELF (please report it) */
    KELDO_INVALID_ARGUMENT = 11,    /* a null pointer where a buffer or result is needed, a buffer past the end
                                     * of the address space, an output or result that overlaps another
                                     * argument, or an unknown option */
    /* with KELDO_PACK_SAME_SIZE: the stream does not fit in the original's length */
    KELDO_PACKED_LARGER_THAN_ORIGINAL = 12,
    /* never returned by the library: for a caller that could not read a file whole, to say so in the
     * tools' words */
    KELDO_FILE_READ_ERROR = 13
} keldo_status;

/* The library's release as major * 10000 + minor * 100 + patch: compare it with KELDO_VERSION_NUMBER
 * to tell whether the library a program runs with is the one whose header it was built with. */
KELDO_API unsigned keldo_version_number(void);

/* Buffers and results. A null pointer with a size of 0 is an empty buffer, answered as one; a null
 * pointer with any other size, a buffer that would run past the end of the address space, a null
 * result pointer where one is required, or a result pointer whose object shares a byte with any
 * buffer of the call or with another result, is KELDO_INVALID_ARGUMENT. Where a result pointer is at
 * fault no result is written; otherwise the results are those of any refusal (sizes 0, KELDO_NO_FILE). */

/* Checks `file`, a whole compressed executable (leading region included, 4096 to KELDO_PACKED_CAPACITY
 * bytes), and expands it into `decoded`; on KELDO_OK `*decoded_size` is the decoded executable's length,
 * otherwise 0. Bytes of `decoded` past `*decoded_size` are unspecified. KELDO_DECODED_CAPACITY always
 * suffices; a smaller capacity that the result does not fit gives KELDO_DECODED_TOO_BIG. `decoded` must
 * not overlap `file`. Allocates nothing. */
KELDO_API keldo_status keldo_decode(const unsigned char* file, size_t file_size, unsigned char* decoded,
                                    size_t decoded_capacity, size_t* decoded_size);

/* Which of a call's files a status is about, by their order among its arguments. */
typedef enum keldo_file {
    KELDO_NO_FILE = 0,    /* KELDO_OK, or a fault of the call itself: memory, arguments, the self-check */
    KELDO_FIRST_FILE = 1, /* keldo_pack's `original` (and keldo_decode's `file`) */
    KELDO_SECOND_FILE = 2 /* keldo_pack's `decoded`, also when the stream made of it does not fit */
} keldo_file;

/* A flag of keldo_pack_options: the result is exactly as long as `original`, the stream followed by
 * zero bytes, so that it takes the original's place on the disc. */
#define KELDO_PACK_SAME_SIZE 1u

/* How keldo_pack_ex packs. Start from KELDO_PACK_OPTIONS_INIT, the defaults, and set what differs:
 * `size` tells the library which release's struct the program was built with, so that fields added
 * later take their defaults for it. */
typedef struct keldo_pack_options {
    size_t size;      /* sizeof(keldo_pack_options); any other value is KELDO_INVALID_ARGUMENT */
    unsigned flags;   /* 0 (the default) or KELDO_PACK_SAME_SIZE; any other bit is KELDO_INVALID_ARGUMENT */
    unsigned threads; /* 1 (the default): the calling thread alone; 0: as many as the processors it may run
                       * on; at most 8 are used, and where the build has no threads (WebAssembly), one */
    /* null (the default), or told how far the pack has gone: see keldo_pack_ex */
    void (*progress)(void* context, unsigned permille);
    void* context; /* handed to `progress` */
} keldo_pack_options;

/* clang-format off */
#define KELDO_PACK_OPTIONS_INIT {sizeof(keldo_pack_options), 0u, 1u, NULL, NULL}
/* clang-format on */

/* Packs `decoded` (a decoded executable, patched or not: 8 to KELDO_DECODED_CAPACITY bytes beginning
 * with "PS-") into `packed` as a whole compressed executable: the leading region of `original`, then
 * the shortest stream the format allows, proven to expand back to `decoded`. `original` is checked
 * first, as keldo_decode checks a file, and its status is returned if it fails. On KELDO_OK
 * `*packed_size` is the result's length, otherwise 0. KELDO_PACKED_CAPACITY always suffices; a smaller
 * capacity that the result does not fit gives KELDO_PACKED_TOO_BIG. `packed` must not overlap
 * `original` or `decoded`. `options` may be null, for the defaults.
 *
 * With KELDO_PACK_SAME_SIZE, `*packed_size` on KELDO_OK is `original_size`, and a stream that does not
 * fit in it is KELDO_PACKED_LARGER_THAN_ORIGINAL (a capacity below `original_size` is
 * KELDO_PACKED_TOO_BIG). Unless it is null, `*stream_end` is the length of the leading region and the
 * stream, the result without its padding, on KELDO_OK (without the flag, `*packed_size`) and on
 * KELDO_PACKED_LARGER_THAN_ORIGINAL (the length the stream needed, found by packing it whole), and 0
 * otherwise. keldo_same_size_report gives keldo-pack's words for either.
 *
 * Unless it is null, `*at_fault` is the file the status is about, which the status alone does not
 * always tell: KELDO_FILE_TOO_SMALL and KELDO_FILE_TOO_BIG can be either's.
 *
 * The progress function is called as `progress(context, permille)` with the thousandths of `decoded`
 * parsed so far, which is nearly all of the work, every 32768 bytes parsed and with 1000 once the parse
 * is done. The values never decrease; no call is made for files refused before the parse, and a pack
 * refused during it (KELDO_PACKED_TOO_BIG, as soon as no stream can fit) ends without the 1000. It is
 * called on the calling thread, whatever the threads, and must return normally.
 *
 * The result is the same bytes on any number of threads. Allocates up to about 70 MB of working memory,
 * and about 2 MB more for each thread beyond the first, released before it returns (KELDO_MEMORY_ERROR
 * when the heap cannot supply it). */
KELDO_API keldo_status keldo_pack_ex(const unsigned char* original, size_t original_size, const unsigned char* decoded,
                                     size_t decoded_size, unsigned char* packed, size_t packed_capacity,
                                     size_t* packed_size, size_t* stream_end, const keldo_pack_options* options,
                                     keldo_file* at_fault);

/* keldo-pack's report of a pack that succeeded, exactly as it prints it: one or two lines, each ending
 * in a line break. Written to `text` as snprintf writes, cut to `capacity` - 1 bytes and ended by a NUL
 * when `capacity` is not 0; returns the whole report's length, or 0 if the heap could not supply the
 * little memory it takes. `text` may be null when `capacity` is 0. */
KELDO_API size_t keldo_pack_report(char* text, size_t capacity, size_t decoded_size, size_t packed_size,
                                   size_t original_size);

/* keldo-pack --same-size's words for a pack with KELDO_PACK_SAME_SIZE, from keldo_pack_ex's `*stream_end`,
 * written as keldo_pack_report writes: for a stream that fits in `original_size` (KELDO_OK), the two lines
 * of its report; for one that does not (KELDO_PACKED_LARGER_THAN_ORIGINAL), the line that it prints before
 * that status's message, by how many bytes the stream is too large. */
KELDO_API size_t keldo_same_size_report(char* text, size_t capacity, size_t decoded_size, size_t stream_end,
                                        size_t original_size);

/* The tools' message for `status`, without a line break ("Done" for KELDO_OK, "Invalid argument" for
 * KELDO_INVALID_ARGUMENT, which the tools never meet, "Unknown status" for a value this release does
 * not know); a static string, never null. */
KELDO_API const char* keldo_status_message(keldo_status status);

/* Kept for compatibility: the calls of release 1.0, each keldo_pack_ex with the arguments it names and
 * the defaults for the rest (no `stream_end`). New programs call keldo_pack_ex. */

KELDO_API keldo_status keldo_pack(const unsigned char* original, size_t original_size, const unsigned char* decoded,
                                  size_t decoded_size, unsigned char* packed, size_t packed_capacity,
                                  size_t* packed_size);

KELDO_API keldo_status keldo_pack_with_progress(const unsigned char* original, size_t original_size,
                                                const unsigned char* decoded, size_t decoded_size,
                                                unsigned char* packed, size_t packed_capacity, size_t* packed_size,
                                                void (*progress)(void* context, unsigned permille), void* context);

/* `options` is the flags. */
KELDO_API keldo_status keldo_pack_with_options(const unsigned char* original, size_t original_size,
                                               const unsigned char* decoded, size_t decoded_size, unsigned char* packed,
                                               size_t packed_capacity, size_t* packed_size, unsigned options,
                                               void (*progress)(void* context, unsigned permille), void* context);

KELDO_API keldo_status keldo_pack_with_fault(const unsigned char* original, size_t original_size,
                                             const unsigned char* decoded, size_t decoded_size, unsigned char* packed,
                                             size_t packed_capacity, size_t* packed_size, unsigned options,
                                             void (*progress)(void* context, unsigned permille), void* context,
                                             keldo_file* at_fault);

KELDO_API keldo_status keldo_pack_with_threads(const unsigned char* original, size_t original_size,
                                               const unsigned char* decoded, size_t decoded_size, unsigned char* packed,
                                               size_t packed_capacity, size_t* packed_size, unsigned options,
                                               void (*progress)(void* context, unsigned permille), void* context,
                                               keldo_file* at_fault, unsigned threads);

#ifdef __cplusplus
}
#endif

#endif
