#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavlin {

// The samples of a block that wait for the effect rack: the organ's output
// and the master gain of each, since the effect frame last changed. The rack
// takes them slot after slot, each slot over the whole run, which keeps one
// effect's state at hand for many samples instead of all eight for one.
struct RackRun {
    static constexpr std::size_t kLength = 64;

    std::array<float, kLength> left{};
    std::array<float, kLength> right{};
    std::array<float, kLength> gain{};
    // Where the run starts in the host's block, and how many samples it holds.
    std::uint32_t first = 0;
    std::size_t count = 0;

    bool full() const { return count == kLength; }
    void push(std::uint32_t index, float organ, float gain_now) {
        if (count == 0) {
            first = index;
        }
        left[count] = organ;
        right[count] = organ;
        gain[count] = gain_now;
        ++count;
    }
};

} // namespace tavlin
