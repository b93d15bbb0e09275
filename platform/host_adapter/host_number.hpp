#pragma once

#include <cstdint>
#include <string_view>

namespace platform::host {

// The 32-bit number hosts know a parameter by, derived from its text id: for each byte
// h = h * 31 + byte (wrapping), then bit 31 cleared. Stored host projects and automation
// refer to parameters through it, so it never changes.
std::uint32_t host_number(std::string_view id);

} // namespace platform::host
