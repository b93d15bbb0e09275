#pragma once

#include "kelvar_dsp/effects/delay_line.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

namespace kelvar_dsp::effects {

// The values one pass through a tank half applies, set by the Plate's
// configuration: decay h per pass, damping blend h^8 and damping pole m.
struct PlateTankValues {
    float decay = 0.0f;
    float blend = 0.0f;
    float damping = 0.0f;
};

// One output tap: a plain tank line (0 left delay 1, 1 left all-pass,
// 2 left delay 2, 3 right delay 1, 4 right all-pass, 5 right delay 2), how
// far back it reads and the sign it adds with.
struct PlateTap {
    std::uint64_t line = 0;
    std::uint64_t delay = 0;
    float sign = 1.0f;
};

inline constexpr int kPlateTapsPerSide = 7;
using PlateTapSet = std::array<PlateTap, kPlateTapsPerSide>;

// One half of the Plate's figure-eight tank: a modulated all-pass, a delay,
// a damping stage with the decay gain, a second all-pass and a second delay.
// Its output feeds the other half.
class PlateTank {
public:
    static constexpr int kPlainLineCount = 3;
    // The most samples process_run takes at once.
    static constexpr std::size_t kLongestRun = 64;

    // Lengths of the modulated all-pass, delay 1, all-pass and delay 2 in
    // samples at 29761 Hz; the modulated all-pass holds `extra_capacity`
    // more samples for its excursion.
    PlateTank(float sample_rate_hz, const std::array<float, 4>& lengths_at_reference,
              std::uint64_t extra_capacity);

    // Tap delays given at 29761 Hz, scaled to the rate.
    static PlateTapSet set_taps(const PlateTapSet& taps_at_reference, float sample_rate_hz);

    // One sample with input x and the modulated all-pass read `modulation`
    // samples off its length; every line is read before it is written.
    void process(float x, float modulation_samples, const PlateTankValues& values);

    // process() on each sample of both halves in turn (the first half's
    // sample before the second's), at most longest_run() of them.
    static void process_run_pair(PlateTank& first, PlateTank& second, const float* first_x,
                                 const float* second_x, const float* first_modulation,
                                 const float* second_modulation, std::size_t count,
                                 const PlateTankValues& values);
    // The longest run: no read in it reaches a sample written in it.
    std::size_t longest_run() const;
    // output() after each of the next `count` samples (at most
    // longest_run()), before they run.
    void outputs_ahead(float* outputs, std::size_t count) const;

    // Lines, damping state and output to 0.
    void clear();

    void set_all_pass_coefficient(float coefficient) { all_pass_coefficient_ = coefficient; }
    float all_pass_coefficient() const { return all_pass_coefficient_; }
    // The last value read from delay 2.
    float output() const { return output_; }

    // Plain line 0 delay 1, 1 the all-pass, 2 delay 2: the lines the output taps read.
    const DelayLine& plain_line(std::uint64_t index) const { return plain_lines_[index]; }

    std::uint64_t modulated_all_pass_length() const { return modulated_all_pass_length_; }
    std::uint64_t delay_1_length() const { return delay_1_length_; }
    std::uint64_t all_pass_length() const { return all_pass_length_; }
    std::uint64_t delay_2_length() const { return delay_2_length_; }

private:
    // A run before the damping (reads, the modulated all-pass, delay 1;
    // delay 1's and the all-pass's reads into r2 and r3), and after it.
    void first_stage(const float* x, const float* modulation_samples, std::size_t count, float* r2,
                     float* r3);
    void second_stage(const float* r2, const float* r3, const float* states, std::size_t count,
                      const PlateTankValues& values);

    static constexpr float kModulatedAllPassCoefficient = -0.7f;
    // Until the first configuration.
    static constexpr float kInitialAllPassCoefficient = 0.5f;

    std::uint64_t modulated_all_pass_length_;
    std::uint64_t delay_1_length_;
    std::uint64_t all_pass_length_;
    std::uint64_t delay_2_length_;
    DelayLine modulated_all_pass_line_;
    // The plain lines in tap order: delay 1, the all-pass, delay 2.
    std::array<DelayLine, kPlainLineCount> plain_lines_;
    float all_pass_coefficient_ = kInitialAllPassCoefficient;
    float damping_state_ = 0.0f;
    float output_ = 0.0f;
};

} // namespace kelvar_dsp::effects
