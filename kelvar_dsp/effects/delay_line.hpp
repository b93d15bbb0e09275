#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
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
class DelayLine {
public:
    // At least four samples, so the four-point read always has its taps.
    explicit DelayLine(std::size_t length_samples);

    // storage[wp] = x, then wp advances and wraps.
    void write(float x) {
        storage_[write_position_] = x;
        if (++write_position_ == storage_.size()) {
            write_position_ = 0;
        }
    }

    // Four-point third-order Lagrange read d samples back from the latest
    // write, d clamped to [1, length - 3] (NaN counts as 1). Read before the
    // write of a sample, the delay is d + 1 samples; after it, d.
    float read(float delay_samples) const;

    // The sample written d samples ago when read before the write
    // (1 <= d <= length); d wraps modulo the length so no read leaves the
    // buffer.
    float read_at(std::uint64_t delay_samples) const;

    // Zeroes the storage and rewinds the write position.
    void clear();

    std::size_t length() const { return storage_.size(); }
    std::size_t write_position() const { return write_position_; }

private:
    std::vector<float> storage_;
    std::size_t write_position_ = 0;
    // length - 3 as a float: the longest delay the four-point read reaches.
    float longest_read_;
};

} // namespace kelvar_dsp::effects
