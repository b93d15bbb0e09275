/*
 * Implements the queue's producer side, the editor context that turns editor calls into queued
 * gestures, and the audio-side hand-over that turns each gesture into a host event. Only the main
 * thread touches waiting_. The audio thread reads it only through waiting_count_.
 */
#include "platform/host_adapter/clap/editor_gestures.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform::host::clap {

bool GestureQueue::push(const Gesture& gesture) {
    const std::size_t write = write_.load(std::memory_order_relaxed);
    // One slot always stays free so that full (next equals read) differs from empty (write equals
    // read). With kCapacity 4096, at most 4095 gestures fit.
    const std::size_t next = (write + 1) % kCapacity;
    if (next == read_.load(std::memory_order_acquire)) {
        return false;
    }
    slots_[write] = gesture;
    // The release store publishes the slot's contents before the new write_, matching the
    // consumer's acquire load in drain.
    write_.store(next, std::memory_order_release);
    return true;
}

ClapEditorContext::ClapEditorContext(const ParamTable& table, GestureQueue& queue,
                                     std::function<void()> request_flush)
    : table_(table), queue_(queue), request_flush_(std::move(request_flush)) {}

void ClapEditorContext::begin_set_parameter(const params::ParamHandle& handle) {
    queue(Gesture::Kind::Begin, handle, 0.0);
}

void ClapEditorContext::set_parameter_normalized(const params::ParamHandle& handle,
                                                 double normalized) {
    // std::clamp passes NaN through unchanged, because every comparison with NaN is false, so NaN
    // is dropped here instead. A value of 1.3 is clamped to 1.0.
    if (std::isnan(normalized)) {
        return;
    }
    queue(Gesture::Kind::Set, handle, std::clamp(normalized, 0.0, 1.0));
}

void ClapEditorContext::end_set_parameter(const params::ParamHandle& handle) {
    queue(Gesture::Kind::End, handle, 0.0);
}

void ClapEditorContext::queue(Gesture::Kind kind, const params::ParamHandle& handle,
                              double normalized) {
    // A handle outside the table queues nothing, writes nothing and asks for no flush.
    const std::optional<std::uint32_t> index = table_.index_of(handle.parameter);
    if (!index) {
        return; // not one of the instance's parameters
    }
    if (kind == Gesture::Kind::Set) {
        table_.parameter(*index).set_normalized_value(normalized);
    }
    // Older waiting gestures get the chance to move into the queue before the new one is tried.
    move_waiting();
    // Behind waiting gestures a new one waits too, so the host sees them in order.
    if (!waiting_.empty() || !queue_.push({kind, *index, normalized})) {
        waiting_.push_back({kind, *index, normalized});
        // waiting_count_ mirrors waiting_.size() so that has_waiting can be read from threads that
        // must not touch the deque.
        waiting_count_.store(waiting_.size(), std::memory_order_release);
    }
    if (request_flush_) {
        request_flush_();
    }
}

void ClapEditorContext::move_waiting() {
    if (waiting_.empty()) {
        return;
    }
    while (!waiting_.empty() && queue_.push(waiting_.front())) {
        waiting_.pop_front();
    }
    waiting_count_.store(waiting_.size(), std::memory_order_release);
}

void hand_over_gestures(GestureQueue& queue, const ParamTable& table,
                        const abi::OutputEvents* out) {
    // Checked once for the whole drain. When false, values are still set but no event is pushed.
    const bool can_push = out != nullptr && out->try_push != nullptr;
    queue.drain([&](const Gesture& gesture) {
        const abi::Id number = table.number(gesture.index);
        if (gesture.kind == Gesture::Kind::Set) {
            table.parameter(gesture.index).set_normalized_value(gesture.normalized);
            if (can_push) {
                abi::EventParamValue event{};
                // The fields follow EventHeader's order: size, time, space_id, type, flags. Time 0
                // places the event at the start of the block, and sizeof(event) is 56 per
                // abi_layout.cpp.
                event.header = {sizeof(event), 0, abi::kCoreEventSpace, abi::kEventParamValue, 0};
                event.param_id = number;
                event.note_id = -1;
                event.port_index = -1;
                event.channel = -1;
                event.key = -1;
                // The host gets the value in the range the table converts to, not the normalized
                // 0..1 value.
                event.value = table.to_host_value(gesture.index, gesture.normalized);
                out->try_push(out, &event.header);
            }
            return;
        }
        if (can_push) {
            abi::EventParamGesture event{};
            // Only Begin and End reach this point, because Set has already returned above.
            const std::uint16_t type = gesture.kind == Gesture::Kind::Begin
                                           ? abi::kEventParamGestureBegin
                                           : abi::kEventParamGestureEnd;
            event.header = {sizeof(event), 0, abi::kCoreEventSpace, type, 0};
            event.param_id = number;
            out->try_push(out, &event.header);
        }
    });
}

} // namespace platform::host::clap
