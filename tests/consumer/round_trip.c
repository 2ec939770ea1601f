/* SPDX-License-Identifier: MIT */
/* What a program that patches the game does with libkeldo: decodes the compressed executable,
 * compares the result with the decoded file it is expected to give, packs that back and decodes
 * the packed file again. Prints one line a step; the exit status is 0 when every step went right.
 * usage: round_trip compressed.elf decoded.elf */

#include <keldo/keldo.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static unsigned char* read_whole_file(const char* name, size_t* size)
{
    unsigned char* bytes = (unsigned char*)malloc(KELDO_DECODED_CAPACITY);
    FILE* file = fopen(name, "rb");
    *size = 0;
    if (bytes == NULL || file == NULL) {
        free(bytes);
        bytes = NULL;
    } else {
        *size = fread(bytes, 1, KELDO_DECODED_CAPACITY, file);
    }
    if (file != NULL) {
        fclose(file);
    }
    return bytes;
}

static int report(const char* step, keldo_status status, size_t size, const unsigned char* bytes,
                  const unsigned char* expected, size_t expected_size)
{
    const int right = status == KELDO_OK && size == expected_size && memcmp(bytes, expected, size) == 0;
    printf("%s: %s, %lu bytes%s\n", step, keldo_status_message(status), (unsigned long)size,
           right ? "" : ", not the expected bytes");
    return right;
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        fputs("usage: round_trip compressed.elf decoded.elf\n", stderr);
        return 2;
    }
    size_t compressed_size = 0;
    size_t expected_size = 0;
    unsigned char* compressed = read_whole_file(argv[1], &compressed_size);
    unsigned char* expected = read_whole_file(argv[2], &expected_size);
    unsigned char* decoded = (unsigned char*)malloc(KELDO_DECODED_CAPACITY);
    unsigned char* packed = (unsigned char*)malloc(KELDO_PACKED_CAPACITY);
    int right = compressed != NULL && expected != NULL && decoded != NULL && packed != NULL;
    /* The library it runs with is the release whose header it was built with. */
    printf("keldo %s: %s\n", KELDO_VERSION_STRING,
           keldo_version_number() == KELDO_VERSION_NUMBER ? "the library's release" : "another library");
    right &= keldo_version_number() == KELDO_VERSION_NUMBER;
    if (!right) {
        fputs("round_trip: cannot read the files\n", stderr);
    } else {
        size_t decoded_size = 0;
        size_t packed_size = 0;
        keldo_pack_options options = KELDO_PACK_OPTIONS_INIT;
        keldo_status status = keldo_decode(compressed, compressed_size, decoded, KELDO_DECODED_CAPACITY, &decoded_size);
        right &= report("decode", status, decoded_size, decoded, expected, expected_size);

        /* On as many threads as the machine has: the same bytes as on one. */
        options.threads = 0;
        status = keldo_pack_ex(compressed, compressed_size, expected, expected_size, packed, KELDO_PACKED_CAPACITY,
                               &packed_size, NULL, &options, NULL);
        printf("pack: %s, %lu bytes\n", keldo_status_message(status), (unsigned long)packed_size);
        right &= status == KELDO_OK;

        status = keldo_decode(packed, packed_size, decoded, KELDO_DECODED_CAPACITY, &decoded_size);
        right &= report("decode the packed file", status, decoded_size, decoded, expected, expected_size);

        /* A damaged file: only its first 100 bytes. */
        status = keldo_decode(compressed, 100, decoded, KELDO_DECODED_CAPACITY, &decoded_size);
        printf("decode 100 bytes: %s\n", keldo_status_message(status));
        right &= status == KELDO_FILE_TOO_SMALL;
    }
    free(compressed);
    free(expected);
    free(decoded);
    free(packed);
    return right ? 0 : 1;
}
