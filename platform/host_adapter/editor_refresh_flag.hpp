#pragma once

#include <atomic>

namespace platform::host {

// Raised by the audio thread after every block and by parameter notices; taken by the
// editor's run loop, which redraws when it finds the flag raised.
class EditorRefreshFlag {
public:
    explicit EditorRefreshFlag(bool raised = true) : raised_(raised) {}

    void raise() { raised_.store(true, std::memory_order_release); }
    // Clears the flag; true when it was raised.
    bool take() { return raised_.exchange(false, std::memory_order_acq_rel); }
    bool is_raised() const { return raised_.load(std::memory_order_acquire); }

private:
    std::atomic<bool> raised_;
};

} // namespace platform::host
