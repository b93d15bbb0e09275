#pragma once

// Text at the VST3 boundary: UTF-8 inside the program, fixed-size UTF-16
// (String128) and 8-bit fields in the host's records.

#include "platform/host_adapter/vst3/abi_base.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::host::vst3 {

// Writes `text` into `out`, which holds `capacity` code units (String128: 128),
// always NUL-terminated. Text that does not fit is cut at a whole character;
// bytes that are not valid UTF-8 become U+FFFD.
void copy_to_utf16(std::string_view text, abi::TChar* out, std::size_t capacity);

// Reads a NUL-terminated UTF-16 text of at most `capacity` code units (no
// further, even without a NUL). Unpaired surrogates become U+FFFD.
std::string utf16_to_utf8(const abi::TChar* text, std::size_t capacity);

// Writes `text` into an 8-bit field of `capacity` bytes, always
// NUL-terminated, cut at a whole UTF-8 character when it does not fit.
void copy_to_char8(std::string_view text, abi::char8* out, std::size_t capacity);

} // namespace platform::host::vst3
