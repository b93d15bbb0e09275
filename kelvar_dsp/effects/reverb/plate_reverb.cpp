/*
 * Runs a plate reverb: the stereo input is averaged to mono, passed through four input all-passes,
 * and then circulated through two PlateTank halves that feed each other, while seven signed taps
 * per side read the six plain tank lines to form the stereo output. The constructor scales every
 * reference length to the sample rate and works out longest_run_, the longest block in which
 * nothing is read that the same block writes. configure() must run before the output is useful,
 * since gain_ and the tank values start at zero. process() handles one sample at a time, and
 * process_block() gives the same result on runs of at most longest_run_ samples.
 */
#include "kelvar_dsp/effects/reverb/plate_reverb.hpp"

#include "kelvar_dsp/effects/reverb/reverb_decay.hpp"
#include "kelvar_dsp/effects/reverb/reverb_lengths.hpp"
#include "kelvar_dsp/effects/reverb/reverb_reads_ahead.hpp"

#include <algorithm>
#include <cmath>

namespace kelvar_dsp::effects {

namespace {
// Length in samples at the 29761 Hz reference rate, scaled to the real rate later, and the
// all-pass coefficient.
struct InputAllPass {
    float length;
    float coefficient;
};
// Lengths in samples at 29761 Hz.
constexpr std::array<InputAllPass, PlateReverb::kInputAllPassCount> kInputAllPasses = {{
    {142.0f, 0.75f},
    {107.0f, 0.75f},
    {379.0f, 0.625f},
    {277.0f, 0.625f},
}};
// Modulated all-pass, delay 1, all-pass, delay 2.
constexpr std::array<float, 4> kLeftTankLengths = {672.0f, 4453.0f, 1800.0f, 3720.0f};
constexpr std::array<float, 4> kRightTankLengths = {908.0f, 4217.0f, 2656.0f, 3163.0f};
// The peak LFO excursion of each modulated all-pass, in reference-rate samples; it is scaled by fs
// / 29761 for excursion_.
constexpr double kExcursionAtReference = 16.0;

// (line, delay at 29761 Hz, sign); lines 0..2 the left half, 3..5 the right.
constexpr PlateTapSet kLeftTaps = {{
    {3, 266, 1.0f},
    {3, 2974, 1.0f},
    {4, 1913, -1.0f},
    {5, 1996, 1.0f},
    {0, 1990, -1.0f},
    {1, 187, -1.0f},
    {2, 1066, -1.0f},
}};
constexpr PlateTapSet kRightTaps = {{
    {0, 353, 1.0f},
    {0, 3627, 1.0f},
    {1, 1228, -1.0f},
    {2, 2673, 1.0f},
    {3, 2111, -1.0f},
    {4, 335, -1.0f},
    {5, 121, -1.0f},
}};

// The single LFO turns once per second; its sine drives the left half and its cosine the right
// half.
constexpr double kLfoRate_hz = 1.0;
// A fixed output scale applied to both tap sums, along with the size-dependent gain_.
constexpr float kTapScale = 0.6f;
// h = 10^(-0.603905857 / T): the gain per pass through the tank that loses
// 60 dB over the decay time T.
constexpr double kDecayExponent = 0.603905857;

// How far back a tap reads before its line's write of the sample.
std::uint64_t tap_back(const PlateTap& tap, const DelayLine& line) {
    // The tap is clamped so it never reaches past the line's capacity. The +1 reads the sample
    // `delay` writes back, counted from before the current write. Example: a scaled tap of 179
    // samples gives a read 180 back.
    const std::uint64_t longest = line.length() - 1;
    return (tap.delay < longest ? tap.delay : longest) + 1;
}

// The extra capacity for the modulated all-pass line is the scaled excursion rounded up, plus 2.
// At 44100 Hz: 16 · 44100 / 29761 ≈ 23.71, which rounds up to 24, giving 26.
std::uint64_t excursion_capacity(float sample_rate_hz) {
    return static_cast<std::uint64_t>(
               std::ceil(kExcursionAtReference * static_cast<double>(sample_rate_hz) /
                         static_cast<double>(kPlateReferenceRate_hz))) +
           2;
}
} // namespace

// The sample rate is kept for configure(), which needs it for the damping pole. Both halves get
// the same excursion room.
PlateReverb::PlateReverb(float sample_rate_hz)
    : sample_rate_(sample_rate_hz),
      left_tank_(sample_rate_hz, kLeftTankLengths, excursion_capacity(sample_rate_hz)),
      right_tank_(sample_rate_hz, kRightTankLengths, excursion_capacity(sample_rate_hz)),
      left_taps_(PlateTank::set_taps(kLeftTaps, sample_rate_hz)),
      right_taps_(PlateTank::set_taps(kRightTaps, sample_rate_hz)),
      excursion_(static_cast<float>(kExcursionAtReference * static_cast<double>(sample_rate_hz) /
                                    static_cast<double>(kPlateReferenceRate_hz))) {
    // Starts the one LFO at kLfoRate_hz for this sample rate.
    lfo_.set(0, 0.0, kLfoRate_hz, sample_rate_hz);
    // A run reads no all-pass, tap or tank sample written within it.
    std::size_t run = std::min(PlateTank::kLongestRun,
                               std::min(left_tank_.longest_run(), right_tank_.longest_run()));
    // Each tap also bounds the run: a tap reading b samples back may only be read ahead by fewer
    // than b samples. At 44100 Hz the right side's 179-sample tap (121 at reference) caps the run
    // at 180.
    for (const PlateTapSet* taps : {&left_taps_, &right_taps_}) {
        // Entries 0..2 are the left half's plain lines and 3..5 the right half's, matching the
        // line numbers in the tap tables.
        const TankLines lines{&left_tank_.plain_line(0),  &left_tank_.plain_line(1),
                              &left_tank_.plain_line(2),  &right_tank_.plain_line(0),
                              &right_tank_.plain_line(1), &right_tank_.plain_line(2)};
        for (const PlateTap& tap : *taps) {
            run = std::min<std::size_t>(run, tap_back(tap, *lines[tap.line]));
        }
    }
    // The input all-passes also bound the run, by their lengths with a floor of 1. At 44100 Hz the
    // shortest is 159 samples.
    input_all_passes_.reserve(kInputAllPasses.size());
    for (const InputAllPass& all_pass : kInputAllPasses) {
        input_all_passes_.emplace_back(
            scaled_length(all_pass.length, sample_rate_hz, kPlateReferenceRate_hz),
            all_pass.coefficient);
        run =
            std::min<std::size_t>(run, std::max<std::uint64_t>(input_all_passes_.back().length, 1));
    }
    longest_run_ = run;
}

// Only the signal state is reset. The all-pass coefficients, tank values, gain and LFO phase stay
// as they were.
void PlateReverb::clear() {
    for (ReverbAllPass& all_pass : input_all_passes_) {
        all_pass.clear();
    }
    left_tank_.clear();
    right_tank_.clear();
}

// Worked values from the tests: size 0 gives T = 0.8 s, so h = 10^(-0.7549) ≈ 0.17584, an all-pass
// coefficient of 0.32584 and a gain of 1 / √1.1032 ≈ 0.952. Size 1 gives T = 8 s, so h ≈ 0.84045,
// an all-pass coefficient clamped to 0.5 and a gain of about 0.523.
void PlateReverb::configure(float size, float damp) {
    const double decay_time_s = plate_decay_time_s(size);
    const double decay = std::pow(10.0, -kDecayExponent / decay_time_s);
    const double squared = decay * decay;
    const double fourth = squared * squared;
    // The three values are the decay h, the blend h^8 (the fourth power squared), and the damping
    // pole for the damp cutoff, which runs from 20 kHz at damp 0 to 1 kHz at damp 1.
    tank_values_ = {static_cast<float>(decay), static_cast<float>(fourth * fourth),
                    static_cast<float>(damping_pole(damping_cutoff_hz(damp), sample_rate_))};
    // Each half hears the other's output scaled by the same decay h.
    cross_feed_gain_ = static_cast<float>(decay);
    // The coefficient of the tanks' second all-pass is h + 0.15, held within 0.25..0.5.
    const float all_pass = static_cast<float>(std::min(std::max(decay + 0.15, 0.25), 0.5));
    left_tank_.set_all_pass_coefficient(all_pass);
    right_tank_.set_all_pass_coefficient(all_pass);
    // The gain falls as the decay time grows, so longer tails do not build up louder.
    gain_ = static_cast<float>(1.0 / std::sqrt(0.354 * decay_time_s + 0.82));
}

// Each tap reads the sample its delay + 1 writes back (the delay held
// inside the line), signed; summed in table order. `ahead` samples later,
// before the writes in between: the same sample lies that much nearer.
float PlateReverb::tap_sum(const PlateTapSet& taps, const TankLines& lines, std::size_t ahead) {
    float sum = 0.0f;
    for (const PlateTap& tap : taps) {
        const DelayLine& line = *lines[tap.line];
        sum += tap.sign * read_at_ahead(line, tap_back(tap, line), ahead);
    }
    return sum;
}

// The sequence is: diffuse the mono input, take the taps from the tank as it stood, advance the
// LFO, then step the left half and then the right half.
StereoSample PlateReverb::process(float left, float right) {
    float diffused = (left + right) / 2.0f;
    for (ReverbAllPass& all_pass : input_all_passes_) {
        diffused = all_pass.process(diffused);
    }

    // The taps read the tank as it stood before this sample moves it.
    const TankLines lines{&left_tank_.plain_line(0),  &left_tank_.plain_line(1),
                          &left_tank_.plain_line(2),  &right_tank_.plain_line(0),
                          &right_tank_.plain_line(1), &right_tank_.plain_line(2)};
    const StereoSample output{kTapScale * tap_sum(left_taps_, lines, 0) * gain_,
                              kTapScale * tap_sum(right_taps_, lines, 0) * gain_};

    lfo_.advance();
    // The left half's previous output is saved first, because stepping the left half replaces it.
    // Both halves must hear the other's output from before this sample.
    const float left_before = left_tank_.output();
    left_tank_.process(diffused + cross_feed_gain_ * right_tank_.output(),
                       lfo_.sine[0] * excursion_, tank_values_);
    right_tank_.process(diffused + cross_feed_gain_ * left_before, lfo_.cosine[0] * excursion_,
                        tank_values_);
    return output;
}

// The spans are split for for_each_run with longest_run_ as the bound. Each piece goes to
// process_run, which reads its inputs before writing its outputs into the same spans.
void PlateReverb::process_block(std::span<float> left, std::span<float> right) {
    for_each_run(left, right, longest_run_,
                 [this](float* l, float* r, std::size_t count) { process_run(l, r, count); });
}

void PlateReverb::process_run(float* left, float* right, std::size_t count) {
    // The input is averaged into diffused before the spans are overwritten by the tap outputs. The
    // buffer size means count must not exceed kLongestRun.
    std::array<float, PlateTank::kLongestRun> diffused;
    for (std::size_t n = 0; n < count; ++n) {
        diffused[n] = (left[n] + right[n]) / 2.0f;
    }
    for (ReverbAllPass& all_pass : input_all_passes_) {
        all_pass.process_run({diffused.data(), count});
    }

    // The taps read the tank as it stood before each sample moves it; every
    // tap reaches further back than the run is long.
    const TankLines lines{&left_tank_.plain_line(0),  &left_tank_.plain_line(1),
                          &left_tank_.plain_line(2),  &right_tank_.plain_line(0),
                          &right_tank_.plain_line(1), &right_tank_.plain_line(2)};
    // n is captured by reference in four_taps, so each call reads the four samples starting at the
    // current n.
    std::size_t n = 0;
    // Four samples at a time: each tap's four reads are neighbours.
    using dsp::lanes::Lanes;
    const Lanes tap_scale = dsp::lanes::splat(kTapScale);
    const Lanes gain = dsp::lanes::splat(gain_);
    const auto four_taps = [&](const PlateTapSet& taps) {
        Lanes sum = _mm_setzero_ps();
        for (const PlateTap& tap : taps) {
            const DelayLine& line = *lines[tap.line];
            sum = sum +
                  dsp::lanes::splat(tap.sign) * read_at_four_ahead(line, tap_back(tap, line), n);
        }
        return tap_scale * sum * gain;
    };
    for (; n + 4 <= count; n += 4) {
        _mm_storeu_ps(left + n, four_taps(left_taps_));
        _mm_storeu_ps(right + n, four_taps(right_taps_));
    }
    // The remaining zero to three samples use the scalar tap_sum, with n carried on from the
    // four-wide loop.
    for (; n < count; ++n) {
        left[n] = kTapScale * tap_sum(left_taps_, lines, n) * gain_;
        right[n] = kTapScale * tap_sum(right_taps_, lines, n) * gain_;
    }

    // Each half hears the other's output of the sample before, which its
    // second delay gives ahead.
    std::array<float, PlateTank::kLongestRun> left_outputs;
    std::array<float, PlateTank::kLongestRun> right_outputs;
    // outputs[n] is the output the half will produce at sample n of this run. Delay 2 is longer
    // than the run, so it is read ahead before any writes.
    left_tank_.outputs_ahead(left_outputs.data(), count);
    right_tank_.outputs_ahead(right_outputs.data(), count);
    std::array<float, PlateTank::kLongestRun> left_inputs;
    std::array<float, PlateTank::kLongestRun> right_inputs;
    std::array<float, PlateTank::kLongestRun> left_modulation;
    std::array<float, PlateTank::kLongestRun> right_modulation;
    for (std::size_t n = 0; n < count; ++n) {
        // Sample 0 hears the output as it stands now, and sample n hears output n-1. This is the
        // same pairing as left_before and right_tank_.output() in process().
        const float left_before = n == 0 ? left_tank_.output() : left_outputs[n - 1];
        const float right_before = n == 0 ? right_tank_.output() : right_outputs[n - 1];
        left_inputs[n] = diffused[n] + cross_feed_gain_ * right_before;
        right_inputs[n] = diffused[n] + cross_feed_gain_ * left_before;
        // The LFO advances once per sample, before its value is used, exactly as in process().
        lfo_.advance();
        left_modulation[n] = lfo_.sine[0] * excursion_;
        right_modulation[n] = lfo_.cosine[0] * excursion_;
    }
    // The halves are stepped together over the run using the prepared inputs and modulation.
    PlateTank::process_run_pair(left_tank_, right_tank_, left_inputs.data(), right_inputs.data(),
                                left_modulation.data(), right_modulation.data(), count,
                                tank_values_);
}

} // namespace kelvar_dsp::effects
