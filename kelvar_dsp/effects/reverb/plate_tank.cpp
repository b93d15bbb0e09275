#include "kelvar_dsp/effects/reverb/plate_tank.hpp"

#include "kelvar_dsp/dsp/flush_to_zero.hpp"
#include "kelvar_dsp/effects/reverb/reverb_lengths.hpp"

namespace kelvar_dsp::effects {

namespace {
std::uint64_t plate_length(float length_at_reference, float sample_rate_hz) {
    return scaled_length(length_at_reference, sample_rate_hz, kPlateReferenceRate_hz);
}

std::size_t with_taps(std::uint64_t length) {
    return static_cast<std::size_t>(length) + 4;
}
} // namespace

PlateTank::PlateTank(float sample_rate_hz, const std::array<float, 4>& lengths_at_reference,
                     std::uint64_t extra_capacity)
    : modulated_all_pass_length_(plate_length(lengths_at_reference[0], sample_rate_hz)),
      delay_1_length_(plate_length(lengths_at_reference[1], sample_rate_hz)),
      all_pass_length_(plate_length(lengths_at_reference[2], sample_rate_hz)),
      delay_2_length_(plate_length(lengths_at_reference[3], sample_rate_hz)),
      modulated_all_pass_line_(with_taps(modulated_all_pass_length_ + extra_capacity)),
      plain_lines_{DelayLine(with_taps(delay_1_length_)), DelayLine(with_taps(all_pass_length_)),
                   DelayLine(with_taps(delay_2_length_))} {}

PlateTapSet PlateTank::set_taps(const PlateTapSet& taps_at_reference, float sample_rate_hz) {
    PlateTapSet taps = taps_at_reference;
    for (PlateTap& tap : taps) {
        tap.delay = plate_length(static_cast<float>(tap.delay), sample_rate_hz);
    }
    return taps;
}

void PlateTank::process(float x, float modulation_samples, const PlateTankValues& values) {
    // Modulated all-pass, g = -0.7, read its length plus the excursion back.
    const float r1 = modulated_all_pass_line_.read(
        static_cast<float>(modulated_all_pass_length_ - 1) + modulation_samples);
    const float q1 = x + kModulatedAllPassCoefficient * r1;
    modulated_all_pass_line_.write(dsp::flush_to_zero(q1));
    const float y1 = r1 - kModulatedAllPassCoefficient * q1;

    DelayLine& delay_line_1 = plain_lines_[0];
    DelayLine& all_pass_line = plain_lines_[1];
    DelayLine& delay_line_2 = plain_lines_[2];

    const float r2 = delay_line_1.read_at(delay_1_length_);
    delay_line_1.write(dsp::flush_to_zero(y1));

    // Damping s = (1 - m) r + m s, then u = h (blend r + (1 - blend) s).
    damping_state_ =
        dsp::flush_to_zero((1.0f - values.damping) * r2 + values.damping * damping_state_);
    const float u = values.decay * (values.blend * r2 + (1.0f - values.blend) * damping_state_);

    const float r3 = all_pass_line.read_at(all_pass_length_);
    const float q3 = u + all_pass_coefficient_ * r3;
    all_pass_line.write(dsp::flush_to_zero(q3));
    const float y3 = r3 - all_pass_coefficient_ * q3;

    output_ = delay_line_2.read_at(delay_2_length_);
    delay_line_2.write(dsp::flush_to_zero(y3));
}

void PlateTank::clear() {
    modulated_all_pass_line_.clear();
    for (DelayLine& line : plain_lines_) {
        line.clear();
    }
    damping_state_ = 0.0f;
    output_ = 0.0f;
}

} // namespace kelvar_dsp::effects
