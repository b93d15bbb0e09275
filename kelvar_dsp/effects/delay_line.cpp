/*
 * Builds the ring buffer zero-filled and at least kMinimumLength samples long; clear() restores
 * that silence and write position 0.
 */
#include "kelvar_dsp/effects/delay_line.hpp"

namespace kelvar_dsp::effects {

namespace {
constexpr std::size_t kMinimumLength = 4;
}

DelayLine::DelayLine(std::size_t length_samples)
    : storage_(std::max(length_samples, kMinimumLength), 0.0f), length_(storage_.size()) {}

void DelayLine::clear() {
    std::fill(storage_.begin(), storage_.end(), 0.0f);
    write_position_ = 0;
}

} // namespace kelvar_dsp::effects
