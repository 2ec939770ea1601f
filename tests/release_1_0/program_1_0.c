/* SPDX-License-Identifier: MIT */
/* A program built against the header of release 1.0 (include/, kept as it was released), run against
 * the library of this build: every call of that header, on the bundled example, as such a program
 * makes them. Prints one line; the exit status is 0 when every call gave what release 1.0 promised.
 * usage: program_1_0 compressed.elf decoded.elf */

#include <keldo/keldo.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static unsigned char* read_whole_file(const char* name, size_t* size)
{
    unsigned char* bytes = (unsigned char*)malloc(KELDO_DECODED_CAPACITY);
    FILE* file = fopen(name, "rb");
    *size = 0;
    if (bytes != NULL && file != NULL) {
        *size = fread(bytes, 1, KELDO_DECODED_CAPACITY, file);
    }
    if (file != NULL) {
        fclose(file);
    }
    return bytes;
}

static void note_permille(void* context, unsigned permille) { *(unsigned*)context = permille; }

int main(int argc, char** argv)
{
    size_t file_size = 0;
    size_t decoded_size = 0;
    size_t size = 0;
    size_t packed_size = 0;
    unsigned heard = 0;
    keldo_file at_fault = KELDO_SECOND_FILE;
    char report[200];
    unsigned char* file = argc == 3 ? read_whole_file(argv[1], &file_size) : NULL;
    unsigned char* decoded = argc == 3 ? read_whole_file(argv[2], &decoded_size) : NULL;
    unsigned char* output = (unsigned char*)malloc(KELDO_DECODED_CAPACITY);
    unsigned char* packed = (unsigned char*)malloc(KELDO_PACKED_CAPACITY);
    int right = file != NULL && decoded != NULL && output != NULL && packed != NULL && file_size != 0;
    if (right) {
        right &= keldo_decode(file, file_size, output, KELDO_DECODED_CAPACITY, &size) == KELDO_OK &&
                 size == decoded_size && memcmp(output, decoded, size) == 0;
        right &= keldo_pack(file, file_size, decoded, decoded_size, packed, KELDO_PACKED_CAPACITY, &packed_size) ==
                     KELDO_OK &&
                 packed_size == file_size && memcmp(packed, file, packed_size) == 0;
        right &= keldo_pack_with_progress(file, file_size, decoded, decoded_size, output, KELDO_PACKED_CAPACITY, &size,
                                          note_permille, &heard) == KELDO_OK &&
                 size == packed_size && heard == 1000;
        right &= keldo_pack_with_options(file, file_size, decoded, decoded_size, output, KELDO_PACKED_CAPACITY, &size,
                                         0, NULL, NULL) == KELDO_OK &&
                 size == packed_size && memcmp(output, packed, size) == 0;
        right &= keldo_pack_with_fault(file, file_size, decoded, 7, output, KELDO_PACKED_CAPACITY, &size, 0, NULL, NULL,
                                       &at_fault) == KELDO_FILE_TOO_SMALL &&
                 size == 0 && at_fault == KELDO_SECOND_FILE;
        /* Half the executable packs shorter than the original: the rest is padding. */
        right &= keldo_pack_with_threads(file, file_size, decoded, decoded_size / 2, output, KELDO_PACKED_CAPACITY,
                                         &size, KELDO_PACK_SAME_SIZE, NULL, NULL, &at_fault, 0) == KELDO_OK &&
                 size == file_size && output[size - 1] == 0 && at_fault == KELDO_NO_FILE;
        right &= keldo_pack_report(report, sizeof report, decoded_size, packed_size, file_size) == strlen(report);
        right &= strcmp(keldo_status_message(KELDO_PACKED_LARGER_THAN_ORIGINAL),
                        "Packed file is larger than the original") == 0;
        right &= keldo_version_number() >= KELDO_VERSION_NUMBER;
    }
    printf("built with keldo.h %s: %s\n", KELDO_VERSION_STRING, right ? "every call as it was" : "a call differs");
    free(file);
    free(decoded);
    free(output);
    free(packed);
    return right ? 0 : 1;
}
