#pragma once

#include <cstdint>

namespace platform::host {

// The output of one process call, written in place. `channels` holds `channel_count`
// pointers to `sample_count` samples each; either may be zero, and the adapter never hands
// over a null channel pointer inside the count.
struct AudioBlock {
    float* const* channels = nullptr;
    std::uint32_t channel_count = 0;
    std::uint32_t sample_count = 0;
};

} // namespace platform::host
