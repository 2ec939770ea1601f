// SPDX-License-Identifier: MIT
// The whole-file decode on an in-memory file image: the size limits, the signature, the expansion,
// as keldo and the library run them.

#include "decode_file.hpp"
#include "format.hpp"
#include "fuzz_check.hpp"

#include <cstring>
#include <vector>

using keldo::fuzzing::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static std::vector<std::uint8_t> output(keldo::OUTPUT_CAPACITY);
    const keldo::DecodeResult result = keldo::decode_file({data, size}, output);
    if (result.status == keldo::Status::ok) {
        check(size >= keldo::INPUT_MIN_SIZE && size <= keldo::INPUT_MAX_SIZE, "accepts only sizes within the limits");
        check(result.size <= keldo::OUTPUT_CAPACITY, "produces no more than the block holds");
        // The signature is a flag byte of eight literals, the first three "PS-".
        check(result.size >= 8 && std::memcmp(output.data(), "PS-", 3) == 0, "decodes the signature's literals");
    } else {
        check(result.size == 0, "reports no decoded bytes on failure");
        check(keldo::status_message(result.status) != keldo::status_message(keldo::Status::ok),
              "has a message for every failure");
    }
    check(keldo::check_file_header({data, size}) == keldo::Status::ok || result.status != keldo::Status::ok,
          "decodes nothing that fails the header check");
    return 0;
}
