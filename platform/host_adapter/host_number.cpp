/*
 * Folds the id's bytes, read unsigned, into a wrapping base-31 hash, then masks bit 31 off.
 */
#include "platform/host_adapter/host_number.hpp"

namespace platform::host {

std::uint32_t host_number(std::string_view id) {
    std::uint32_t number = 0;
    for (const char c : id) {
        number = number * 31u + static_cast<unsigned char>(c);
    }
    return number & 0x7fff'ffffu;
}

} // namespace platform::host
