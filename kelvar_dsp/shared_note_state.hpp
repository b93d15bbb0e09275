#pragma once

// What the editor's keyboards and the audio thread share about notes: the
// 128-bit mask of notes that sound (written by the audio thread with atomic
// OR and AND, read by the editor) and the queue of notes the editor played,
// which the audio thread only ever tries to lock.

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace kelvar_dsp {

class SharedNoteState {
public:
    SharedNoteState();

    // Editor thread: waits for the queue and appends one note event word.
    void push_event(std::uint64_t word);

    // Audio thread: tries the queue once; when it gets it, hands every queued
    // word to play in order and empties the queue in place (its storage stays,
    // so nothing is freed or allocated). Returns false when the queue was busy.
    template <typename Play>
    bool try_drain(Play&& play) {
        std::unique_lock<std::mutex> lock(queue_mutex_, std::try_to_lock);
        if (!lock.owns_lock()) {
            return false;
        }
        for (std::uint64_t word : queue_) {
            play(word);
        }
        queue_.clear();
        return true;
    }

    // Audio thread: mark a note as sounding or silent. Notes of 128 or more
    // are not in the mask and change nothing.
    void set_active(unsigned note);
    void clear_active(unsigned note);

    bool is_active(unsigned note) const;
    std::uint64_t active_word(unsigned index) const;

    // Test and editor access to the queue's lock, e.g. to hold it for a block.
    std::mutex& queue_mutex() { return queue_mutex_; }
    std::size_t queued_count();

private:
    std::array<std::atomic<std::uint64_t>, 2> active_{};
    std::mutex queue_mutex_;
    std::vector<std::uint64_t> queue_;
};

// One byte per note, 1 while its mask bit is set.
std::array<std::uint8_t, 128> unpack_note_mask(const SharedNoteState& state);

} // namespace kelvar_dsp
