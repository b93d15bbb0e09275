/*
 * Links the editor and the audio thread in two ways. The editor appends note event words to a
 * mutex-guarded vector, and the audio thread drains it. Two relaxed atomic words hold one bit per
 * note. unpack_note_mask loads the two words separately, so it may pair them from different
 * moments.
 */
#include "kelvar_dsp/shared_note_state.hpp"

namespace kelvar_dsp {

namespace {
// Room for a quick run of editor notes before the queue has to grow.
constexpr std::size_t kInitialQueueCapacity = 64;
} // namespace

SharedNoteState::SharedNoteState() {
    // try_drain clears the vector without freeing it, so up to 64 words can queue without the
    // vector ever allocating.
    queue_.reserve(kInitialQueueCapacity);
}

void SharedNoteState::push_event(std::uint64_t word) {
    std::lock_guard<std::mutex> lock(queue_mutex_);
    queue_.push_back(word);
}

void SharedNoteState::set_active(unsigned note) {
    if (note >= 128) {
        return;
    }
    // Note 70 is bit 6 of word 1, and the atomic OR keeps the word's other bits.
    active_[note / 64].fetch_or(std::uint64_t{1} << (note % 64), std::memory_order_relaxed);
}

void SharedNoteState::clear_active(unsigned note) {
    if (note >= 128) {
        return;
    }
    active_[note / 64].fetch_and(~(std::uint64_t{1} << (note % 64)), std::memory_order_relaxed);
}

bool SharedNoteState::is_active(unsigned note) const {
    if (note >= 128) {
        return false;
    }
    return ((active_word(note / 64) >> (note % 64)) & 1) != 0;
}

std::uint64_t SharedNoteState::active_word(unsigned index) const {
    // An index of 2 or more reads as 0 instead of reading past the array.
    return index < 2 ? active_[index].load(std::memory_order_relaxed) : 0;
}

std::size_t SharedNoteState::queued_count() {
    std::lock_guard<std::mutex> lock(queue_mutex_);
    return queue_.size();
}

std::array<std::uint8_t, 128> unpack_note_mask(const SharedNoteState& state) {
    std::array<std::uint8_t, 128> notes{};
    for (unsigned word = 0; word < 2; ++word) {
        const std::uint64_t bits = state.active_word(word);
        for (unsigned bit = 0; bit < 64; ++bit) {
            notes[word * 64 + bit] = static_cast<std::uint8_t>((bits >> bit) & 1);
        }
    }
    return notes;
}

} // namespace kelvar_dsp
