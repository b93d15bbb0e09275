#include "kelvar_dsp/effects/delay_line.hpp"

#include <algorithm>
#include <cmath>

namespace kelvar_dsp::effects {

namespace {
constexpr std::size_t kMinimumLength = 4;
}

DelayLine::DelayLine(std::size_t length_samples)
    : storage_(std::max(length_samples, kMinimumLength), 0.0f),
      longest_read_(static_cast<float>(storage_.size() - 3)) {}

float DelayLine::read(float delay_samples) const {
    const std::size_t length = storage_.size();
    // Clamped before the integer conversion: NaN and out-of-range delays never reach it.
    const float d =
        std::isnan(delay_samples) ? 1.0f : std::clamp(delay_samples, 1.0f, longest_read_);
    // d >= 1, so truncation is floor, and the whole part of a float is
    // itself a float: i and t are exactly floor(d) and d - floor(d).
    const auto i = static_cast<std::size_t>(d);
    const float t = d - static_cast<float>(i);

    // s(k) = storage[(wp - 1 - k) mod length]; the taps s(i - 1) .. s(i + 2)
    // sit at wp - i and the three slots before it. i < length, so each wraps
    // at most once, and away from the start of the buffer not at all.
    std::size_t at = write_position_ >= i ? write_position_ - i : write_position_ + length - i;
    float s[4];
    if (at >= 3) {
        s[0] = storage_[at];
        s[1] = storage_[at - 1];
        s[2] = storage_[at - 2];
        s[3] = storage_[at - 3];
    } else {
        for (float& tap : s) {
            tap = storage_[at];
            at = at == 0 ? length - 1 : at - 1;
        }
    }

    // Lagrange basis through the points -1, 0, 1, 2 evaluated at t.
    return -t * (t - 1.0f) * (t - 2.0f) / 6.0f * s[0] +
           (t + 1.0f) * (t - 1.0f) * (t - 2.0f) / 2.0f * s[1] -
           (t + 1.0f) * t * (t - 2.0f) / 2.0f * s[2] + (t + 1.0f) * t * (t - 1.0f) / 6.0f * s[3];
}

float DelayLine::read_at(std::uint64_t delay_samples) const {
    const std::size_t length = storage_.size();
    const auto back =
        static_cast<std::size_t>(delay_samples < length ? delay_samples : delay_samples % length);
    return storage_[write_position_ >= back ? write_position_ - back
                                            : write_position_ + length - back];
}

void DelayLine::clear() {
    std::fill(storage_.begin(), storage_.end(), 0.0f);
    write_position_ = 0;
}

} // namespace kelvar_dsp::effects
