#include "kelvar_dsp/effects/delay_line.hpp"

#include <algorithm>
#include <cmath>

namespace kelvar_dsp::effects {

namespace {
constexpr std::size_t kMinimumLength = 4;
}

DelayLine::DelayLine(std::size_t length_samples)
    : storage_(std::max(length_samples, kMinimumLength), 0.0f) {}

float DelayLine::read(float delay_samples) const {
    const std::size_t length = storage_.size();
    const float longest = static_cast<float>(length - 3);
    // Clamped before the integer conversion: NaN and out-of-range delays never reach it.
    const float d = std::isnan(delay_samples) ? 1.0f : std::clamp(delay_samples, 1.0f, longest);
    const float whole = std::floor(d);
    const float t = d - whole;
    const auto i = static_cast<std::size_t>(whole);

    // s(k) = storage[(wp - 1 - k) mod length]; the taps are s(i - 1) .. s(i + 2).
    // With 0 <= k < length the index wraps at most once, so one comparison
    // takes the place of a division.
    const std::size_t newest = write_position_ + length - 1;
    const auto tap = [&](std::size_t k) {
        const std::size_t index = newest - k;
        return storage_[index < length ? index : index - length];
    };
    const float s0 = tap(i - 1);
    const float s1 = tap(i);
    const float s2 = tap(i + 1);
    const float s3 = tap(i + 2);

    // Lagrange basis through the points -1, 0, 1, 2 evaluated at t.
    return -t * (t - 1.0f) * (t - 2.0f) / 6.0f * s0 +
           (t + 1.0f) * (t - 1.0f) * (t - 2.0f) / 2.0f * s1 -
           (t + 1.0f) * t * (t - 2.0f) / 2.0f * s2 + (t + 1.0f) * t * (t - 1.0f) / 6.0f * s3;
}

float DelayLine::read_at(std::uint64_t delay_samples) const {
    const std::size_t length = storage_.size();
    // Delays within the line, the usual case, wrap without a division.
    const auto back =
        static_cast<std::size_t>(delay_samples < length ? delay_samples : delay_samples % length);
    const std::size_t index = write_position_ + length - back;
    return storage_[index < length ? index : index - length];
}

void DelayLine::clear() {
    std::fill(storage_.begin(), storage_.end(), 0.0f);
    write_position_ = 0;
}

} // namespace kelvar_dsp::effects
