#pragma once

// The plug-in's latency cell and the bookkeeping that tells the host about a
// change exactly once, from the main thread. The audio thread only marks that
// the cell differs from what the host was last told; the main thread takes
// the mark and restarts the component with the latency flag.

#include <atomic>
#include <cstdint>

namespace platform::host::vst3 {

class LatencyNotice {
public:
    std::atomic<std::uint32_t>* cell() { return &cell_; }
    std::uint32_t samples() const { return cell_.load(std::memory_order_relaxed); }

    // Audio thread, after each block.
    void after_block() {
        if (cell_.load(std::memory_order_relaxed) != told_.load(std::memory_order_relaxed)) {
            pending_.store(true, std::memory_order_release);
        }
    }

    // Main thread: true when the host must now be told; the value counts as told.
    bool take_change() {
        if (!pending_.exchange(false, std::memory_order_acquire)) {
            return false;
        }
        const std::uint32_t now = cell_.load(std::memory_order_relaxed);
        if (now == told_.load(std::memory_order_relaxed)) {
            return false;
        }
        told_.store(now, std::memory_order_relaxed);
        return true;
    }

private:
    std::atomic<std::uint32_t> cell_{0};
    std::atomic<std::uint32_t> told_{0};
    std::atomic<bool> pending_{false};
};

} // namespace platform::host::vst3
