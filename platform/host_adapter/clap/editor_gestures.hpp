#pragma once

// The editor's parameter gestures under CLAP. The editor (main thread) queues
// begin, set and end and asks the host for a flush; the adapter hands them to
// the host as output events at the end of the next process call or in the
// host's flush, setting each value again as it goes. A set writes the value
// at once as well, so the editor reads back what it just set.
//
// The queue is single-producer, single-consumer and lock-free, sized once,
// so the audio thread neither locks nor allocates. When it is full (a host
// that neither processes nor flushes while presets load) gestures wait in a
// main-thread list and move into the queue as it drains: on the next gesture,
// on the editor's timer, and on the main-thread callback the audio thread
// asks for after each hand-over while gestures wait. None is ever dropped.

#include "platform/host_adapter/clap/abi_events.hpp"
#include "platform/host_adapter/clap/param_table.hpp"
#include "platform/host_adapter/editor_context.hpp"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>

namespace platform::host::clap {

struct Gesture {
    enum class Kind : std::uint8_t { Begin, Set, End };
    Kind kind = Kind::Set;
    std::uint32_t index = 0; // host index of the parameter
    double normalized = 0.0;
};

class GestureQueue {
public:
    static constexpr std::size_t kCapacity = 4096;

    // Producer. False when the queue is full.
    bool push(const Gesture& gesture);
    // Consumer: every queued gesture in order.
    template <typename Take>
    void drain(Take&& take) {
        std::size_t read = read_.load(std::memory_order_relaxed);
        const std::size_t write = write_.load(std::memory_order_acquire);
        for (; read != write; read = (read + 1) % kCapacity) {
            take(slots_[read]);
        }
        read_.store(read, std::memory_order_release);
    }
    bool empty() const {
        return read_.load(std::memory_order_acquire) == write_.load(std::memory_order_acquire);
    }

private:
    std::array<Gesture, kCapacity> slots_{};
    std::atomic<std::size_t> read_{0};
    std::atomic<std::size_t> write_{0};
};

class ClapEditorContext final : public EditorContext {
public:
    // `request_flush` asks the host to hand the gestures over soon (host
    // params extension, main thread); it may be empty.
    ClapEditorContext(const ParamTable& table, GestureQueue& queue,
                      std::function<void()> request_flush);

    HostApiKind host_api() const override { return HostApiKind::Clap; }
    void begin_set_parameter(const params::ParamHandle& handle) override;
    void set_parameter_normalized(const params::ParamHandle& handle, double normalized) override;
    void end_set_parameter(const params::ParamHandle& handle) override;

    // Main thread: moves waiting gestures into the queue while it has room.
    void move_waiting();
    // Any thread: gestures wait for room in the queue.
    bool has_waiting() const { return waiting_count_.load(std::memory_order_acquire) > 0; }

private:
    void queue(Gesture::Kind kind, const params::ParamHandle& handle, double normalized);

    const ParamTable& table_;
    GestureQueue& queue_;
    std::function<void()> request_flush_;
    std::deque<Gesture> waiting_; // main thread only
    std::atomic<std::size_t> waiting_count_{0};
};

// Hands every queued gesture to the host's output list and sets each value.
// The output list may be null (the host wants no events); values are set all
// the same.
void hand_over_gestures(GestureQueue& queue, const ParamTable& table, const abi::OutputEvents* out);

} // namespace platform::host::clap
