#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <emmintrin.h>
#include <vector>

namespace kelvar_dsp::effects {

// A line length from a sample count its owner works out in double precision
// (floor or ceil of seconds x rate, plus its guard samples). A count that is
// not positive gives 0, and one beyond any buffer a machine could hold (only
// from an absurd rate) is capped before the conversion instead of
// overflowing it.
inline std::size_t delay_line_length(double samples) {
    constexpr double kLargest = 0x1p40;
    return samples > 0.0 ? static_cast<std::size_t>(std::min(samples, kLargest)) : 0;
}

// A ring buffer of samples, sized once by its owner when the owner is built
// for a sample rate; nothing here allocates afterwards. The chorus, flanger,
// delay, both reverbs and the rotary speaker read through it.
//
// The reads sit in the inner loops of every delay-based effect (a reverb
// makes a few dozen per sample), so they wrap their indices with a compare
// instead of an integer division, and the fractional read is also offered in
// its three pieces (clamp, taps, interpolation) for owners that read several
// lines at once and want the arithmetic to run on all of them together.
class DelayLine {
public:
    // At least four samples, so the four-point read always has its taps.
    explicit DelayLine(std::size_t length_samples);

    // storage[wp] = x, then wp advances and wraps.
    void write(float x) {
        storage_[write_position_] = x;
        if (++write_position_ == length_) {
            write_position_ = 0;
        }
    }

    // Four-point third-order Lagrange read d samples back from the latest
    // write, d clamped to [1, length - 3] (NaN counts as 1). Read before the
    // write of a sample, the delay is d + 1 samples; after it, d.
    float read(float delay_samples) const {
        const float d = clamp_delay(delay_samples, longest_delay());
        // d >= 1, so the conversion truncates to floor(d).
        const auto whole = static_cast<std::size_t>(d);
        const std::array<float, 4> s = taps(whole);
        return interpolate(d - static_cast<float>(whole), s[0], s[1], s[2], s[3]);
    }

    // The longest fractional delay a read can use, length - 3.
    float longest_delay() const { return static_cast<float>(length_ - 3); }

    // d held to [1, longest]; NaN gives 1.
    static float clamp_delay(float delay_samples, float longest) {
        // max(1, NaN) is 1: the comparison inside fails and the first argument stays.
        return std::min(std::max(1.0f, delay_samples), longest);
    }

    // s(i - 1) .. s(i + 2) with s(k) = storage[(wp - 1 - k) mod length], for
    // 1 <= i <= length - 3.
    std::array<float, 4> taps(std::size_t whole) const {
        const std::size_t first = back_from_write(whole);
        if (first >= 3) {
            return {storage_[first], storage_[first - 1], storage_[first - 2], storage_[first - 3]};
        }
        return {storage_[first], storage_[(first + length_ - 1) % length_],
                storage_[(first + length_ - 2) % length_],
                storage_[(first + length_ - 3) % length_]};
    }

    // The same taps in one register, lane 0 s(i + 2) up to lane 3 s(i - 1):
    // the order in which they lie in the storage, so that away from the wrap
    // they come in one load.
    __m128 reversed_taps(std::size_t whole) const {
        const std::size_t first = back_from_write(whole);
        if (first >= 3) {
            return _mm_loadu_ps(&storage_[first - 3]);
        }
        return _mm_setr_ps(storage_[(first + length_ - 3) % length_],
                           storage_[(first + length_ - 2) % length_],
                           storage_[(first + length_ - 1) % length_], storage_[first]);
    }

    // The Lagrange polynomial through the points -1, 0, 1, 2 holding s0 .. s3,
    // evaluated at t.
    static float interpolate(float t, float s0, float s1, float s2, float s3) {
        return -t * (t - 1.0f) * (t - 2.0f) / 6.0f * s0 +
               (t + 1.0f) * (t - 1.0f) * (t - 2.0f) / 2.0f * s1 -
               (t + 1.0f) * t * (t - 2.0f) / 2.0f * s2 + (t + 1.0f) * t * (t - 1.0f) / 6.0f * s3;
    }

    // The sample written d samples ago when read before the write
    // (1 <= d <= length); d wraps modulo the length so no read leaves the
    // buffer.
    float read_at(std::uint64_t delay_samples) const {
        const auto back = delay_samples < length_
                              ? static_cast<std::size_t>(delay_samples)
                              : static_cast<std::size_t>(delay_samples % length_);
        return storage_[back_from_write(back)];
    }

    // Zeroes the storage and rewinds the write position.
    void clear();

    std::size_t length() const { return length_; }
    std::size_t write_position() const { return write_position_; }

private:
    // (wp - back) mod length for 0 <= back <= length.
    std::size_t back_from_write(std::size_t back) const {
        return write_position_ >= back ? write_position_ - back : write_position_ + length_ - back;
    }

    std::vector<float> storage_;
    // storage_.size(), kept beside the write position so the reads need not
    // derive it from the vector's ends.
    std::size_t length_;
    std::size_t write_position_ = 0;
};

} // namespace kelvar_dsp::effects
