/*
 * Turns the KELVAR_PAGE text into a page number: an optional single '+', then decimal digits only.
 * Absent or empty text, any other character, or a value that would overflow 64 bits gives 0.
 */
#include "tavlin/editor/start_page.hpp"

#include <cstdlib>
#include <limits>

namespace tavlin::editor {

std::uint64_t parse_start_page(std::optional<std::string_view> text) {
    if (!text) {
        return 0;
    }
    std::string_view digits = *text;
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
    }
    if (digits.empty()) {
        return 0;
    }
    constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return 0;
        }
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        // value * 10 + digit stays within max exactly when value <= (max - digit) / 10 in integer
        // division, so the value is checked before it is multiplied.
        if (value > (max - digit) / 10) {
            return 0; // beyond 64 bits
        }
        value = value * 10 + digit;
    }
    return value;
}

std::uint64_t start_page_from_env() {
    const char* text = std::getenv("KELVAR_PAGE");
    return text ? parse_start_page(std::string_view(text)) : 0;
}

} // namespace tavlin::editor
