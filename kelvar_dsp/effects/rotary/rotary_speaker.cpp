#include "kelvar_dsp/effects/rotary/rotary_speaker.hpp"

#include "kelvar_dsp/dsp/decibels.hpp"
#include "kelvar_dsp/dsp/flush_to_zero.hpp"
#include "kelvar_dsp/dsp/sample_rate.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace kelvar_dsp::effects::rotary {

namespace {

// Below this the cabinet's delays and filters would lose their shape; a
// lower host rate runs as if at this one.
constexpr float kLowestRate_hz = 8000.0f;
// Above every rate a host offers: it bounds the lines sized from the rate,
// so that no rate can overflow a length or exhaust memory.
constexpr float kHighestRate_hz = 768000.0f;

constexpr float kSpeedOfSound_mps = 343.0f;
// Seconds for sound to travel 6 m: the longest path a line must hold.
constexpr double kLongestPath_s = 0.017492712;
constexpr std::size_t kLineMargin_samples = 8;

constexpr float kHornSplit_hz = 800.0f;
constexpr float kBassSplit_hz = 200.0f;
constexpr float kHornLowpass_hz = 5500.0f;
// The horn's voicing: +5 dB at 2 kHz.
constexpr eq::EqBand kHornPeak{
    .kind = eq::EqBandKind::Peak, .frequency_hz = 2000.0f, .gain_db = 5.0f, .q = 1.0f};
// Two coincident real poles: the splits and the horn's all-pass.
constexpr float kCoincidentDamping = 2.0f;
// The horn's lowpass resonance gives Butterworth damping, k = 2 (1 - r) = sqrt 2.
constexpr float kHornLowpassResonance = 0.29289323f;

// Facing away, the level falls 8 dB and the lowpass from 16 kHz to 16 kHz x 2^-2.4.
constexpr double kAwayLevel_db = -8.0;
constexpr double kFacingCutoff_hz = 16000.0;
constexpr double kAwayOctaves = 2.4;

// The wall behind the horn stands at x = -0.26 m; the image source mirrors the horn in it.
constexpr float kWallImageOffset_m = 0.52f;
constexpr float kShortestPath_m = 0.001f;
constexpr float kBalanceRange_db = 6.0f;

constexpr float kDefaultDistance_m = 0.6f;
constexpr float kDefaultSpread_deg = 120.0f;
constexpr float kDefaultBalance = 0.0f;
constexpr float kDefaultMix = 1.0f;

// A finite value held within its range, anything else as its default: the
// distance and the spread decide delay-line positions, which must never
// come from NaN or infinity.
float conditioned(float value, float lower, float upper, float fallback) {
    return std::isfinite(value) ? std::min(std::max(value, lower), upper) : fallback;
}

double target_speed(const RotorDesign& design, std::uint8_t speed) {
    const std::size_t index = speed <= static_cast<std::uint8_t>(RotarySpeed::Fast) ? speed : 0;
    return design.speeds_rps[index];
}

std::size_t line_length(float rate_hz) {
    const auto longest = static_cast<std::size_t>(std::ceil(kLongestPath_s * rate_hz));
    return std::bit_ceil(longest + kLineMargin_samples);
}

// The rate the cabinet runs at, rate' = max(rate, 8000) within the bound above.
float cabinet_rate(float sample_rate_hz) {
    return std::min(std::max(dsp::usable_sample_rate(sample_rate_hz), kLowestRate_hz),
                    kHighestRate_hz);
}

// Linear read after the write: delay 0 is the newest sample.
float read_linear(const DelayLine& line, float delay_samples) {
    const float longest = static_cast<float>(line.length() - 1);
    const float delay = std::min(std::max(0.0f, delay_samples), longest);
    const float whole = std::floor(delay);
    const auto n = static_cast<std::uint64_t>(whole);
    const float s0 = line.read_at(n + 1);
    const float s1 = line.read_at(n + 2);
    return s0 + (s1 - s0) * (delay - whole);
}

} // namespace

RotarySettings RotarySettings::from_frame(const EffectFrameValues& frame) {
    return {
        .distance_m = frame.rotary_distance,
        .spread_deg = frame.rotary_spread,
        .balance = frame.rotary_balance,
        .mix = frame.rotary_mix,
        .speed = frame.rotary_speed,
        .brake = frame.rotary_brake,
    };
}

RotarySpeaker::RotarySpeaker(float sample_rate_hz)
    : sample_rate_hz_(cabinet_rate(sample_rate_hz)), horn_line_(line_length(sample_rate_hz_)),
      drum_line_(line_length(sample_rate_hz_)), bass_line_(line_length(sample_rate_hz_)),
      horn_(kHornDesign, sample_rate_hz_), drum_(kDrumDesign, sample_rate_hz_),
      split_high_(kCoincidentDamping), split_low_(kCoincidentDamping),
      horn_all_pass_(kCoincidentDamping) {
    // Level and brightness as the rotor turns from facing the path (0) to
    // facing away (64): -8 dB and 16 kHz to 3 kHz, even steps in dB and octaves.
    const double rate = sample_rate_hz_;
    for (int i = 0; i <= kDirectivitySteps; ++i) {
        const double u = static_cast<double>(i) / kDirectivitySteps;
        const double cutoff_hz =
            std::min(kFacingCutoff_hz * std::exp2(-kAwayOctaves * u), 0.45 * rate);
        directivity_table_[i] = {
            static_cast<float>(std::pow(10.0, kAwayLevel_db * u / 20.0)),
            static_cast<float>(-std::expm1(-2.0 * std::numbers::pi * cutoff_hz / rate)),
        };
    }
    horn_peak_.coefficients = eq::Biquad::design_f32(kHornPeak, sample_rate_hz_);
}

void RotarySpeaker::reset() {
    horn_line_.clear();
    drum_line_.clear();
    bass_line_.clear();
    split_high_.clear();
    split_low_.clear();
    horn_all_pass_.clear();
    horn_lowpass_.reset();
    horn_peak_.reset();
    horn_microphones_ = {};
    drum_microphones_ = {};
}

RotarySpeaker::Directivity RotarySpeaker::directivity(float facing) const {
    // max(0, NaN) is 0: the index below always comes from a number in 0..64.
    const float position =
        std::min(std::max(0.0f, (1.0f - facing) / 2.0f), 1.0f) * kDirectivitySteps;
    const int i = std::min(static_cast<int>(position), kDirectivitySteps - 1);
    const float f = position - static_cast<float>(i);
    const Directivity& a = directivity_table_[i];
    const Directivity& b = directivity_table_[i + 1];
    return {a.gain + (b.gain - a.gain) * f, a.coefficient + (b.coefficient - a.coefficient) * f};
}

StereoSample RotarySpeaker::process(StereoSample input, const RotarySettings& settings) {
    const bool braking = settings.brake != 0;
    horn_.step(braking ? 0.0 : target_speed(horn_.design(), settings.speed), braking);
    drum_.step(braking ? 0.0 : target_speed(drum_.design(), settings.speed), braking);

    const float dry_left = dsp::finite_or_zero(input.left);
    const float dry_right = dsp::finite_or_zero(input.right);
    const float sum = (dry_left + dry_right) / 2.0f;
    const float mono = dsp::finite_or_zero(sum);

    // Band split; each highpass is x - 2 band - low, negated.
    const float rate = sample_rate_hz_;
    const filter::SectionOutputs a = split_high_.process(mono, kHornSplit_hz, rate);
    const float horn_input = -(mono - 2.0f * a.band - a.low);
    const filter::SectionOutputs b = split_low_.process(a.low, kBassSplit_hz, rate);
    const float drum_input = -(a.low - 2.0f * b.band - b.low);
    const float bass_input = b.low;

    // The horn's first-order all-pass at 200 Hz (low - high), its 2 kHz peak
    // and its 5.5 kHz lowpass.
    const filter::SectionOutputs c = horn_all_pass_.process(horn_input, kBassSplit_hz, rate);
    const float horn_all_passed = c.low - (horn_input - 2.0f * c.band - c.low);
    const float horn_voiced = horn_lowpass_.process(horn_peak_.process(horn_all_passed),
                                                    kHornLowpass_hz, kHornLowpassResonance, rate);

    horn_line_.write(dsp::flush_to_zero(horn_voiced));
    drum_line_.write(dsp::flush_to_zero(drum_input));
    bass_line_.write(dsp::flush_to_zero(bass_input));

    const float distance_m = conditioned(settings.distance_m, 0.4f, 2.0f, kDefaultDistance_m);
    const float spread_deg = conditioned(settings.spread_deg, 0.0f, 180.0f, kDefaultSpread_deg);
    if (distance_m != microphones_distance_m_ || spread_deg != microphones_spread_deg_) {
        microphones_distance_m_ = distance_m;
        microphones_spread_deg_ = spread_deg;
        const float half_angle = spread_deg * std::numbers::pi_v<float> / 180.0f / 2.0f;
        const float mic_x = distance_m * std::cos(half_angle);
        const float mic_y = distance_m * std::sin(half_angle);
        microphones_ = {{{mic_x, mic_y}, {mic_x, -mic_y}}};
    }
    const Microphones& microphones = microphones_;

    const StereoSample horn =
        render_rotor(horn_, horn_line_, horn_.design().radius_m, horn_reflection_gain_, true,
                     microphones, distance_m, horn_microphones_);
    const StereoSample drum = render_rotor(drum_, drum_line_, drum_.design().radius_m, 0.0f, false,
                                           microphones, distance_m, drum_microphones_);
    const float bass = read_linear(bass_line_, rate * distance_m / kSpeedOfSound_mps);

    const float balance = conditioned(settings.balance, -1.0f, 1.0f, kDefaultBalance);
    if (balance != gains_balance_) {
        gains_balance_ = balance;
        horn_gain_ = dsp::db_to_gain(kBalanceRange_db * balance);
        drum_gain_ = dsp::db_to_gain(-kBalanceRange_db * balance);
    }
    const float wet_left = horn.left * horn_gain_ + bass + drum.left * drum_gain_;
    const float wet_right = horn.right * horn_gain_ + bass + drum.right * drum_gain_;

    const float mix = conditioned(settings.mix, 0.0f, 1.0f, kDefaultMix);
    return {dry_left + (wet_left - dry_left) * mix, dry_right + (wet_right - dry_right) * mix};
}

StereoSample RotarySpeaker::render_rotor(const Rotor& rotor, const DelayLine& line, float radius_m,
                                         float reflection_gain, bool is_horn,
                                         const Microphones& microphones, float distance_m,
                                         MicrophoneStates& states) const {
    const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(rotor.phase());
    const float co = std::cos(angle);
    const float si = std::sin(angle);
    const float samples_per_metre = sample_rate_hz_ / kSpeedOfSound_mps;
    const auto read = [&](float path_m) {
        const float delay = samples_per_metre * path_m;
        return is_horn ? line.read(delay) : read_linear(line, delay);
    };
    const auto smooth = [](float& state, float sample, float coefficient) {
        state += (sample - state) * coefficient;
        if (std::abs(state) < 1e-24f) {
            state = 0.0f;
        }
        return state;
    };

    std::array<float, 2> out{};
    for (std::size_t k = 0; k < 2; ++k) {
        const MicrophonePosition& mic = microphones[k];
        // Direct path from the source on the rotor, which faces along (co, si).
        const float dx = mic.x_m - radius_m * co;
        const float dy = mic.y_m - radius_m * si;
        const float path = std::max(std::sqrt(dx * dx + dy * dy), kShortestPath_m);
        const Directivity direct =
            directivity(std::min(std::max((co * dx + si * dy) / path, -1.0f), 1.0f));
        out[k] = distance_m / path * smooth(states.direct[k], read(path), direct.coefficient) *
                 direct.gain;
        if (reflection_gain > 0.0f) {
            // The image source behind the wall faces along (-co, si).
            const float image_dx = mic.x_m + kWallImageOffset_m + radius_m * co;
            const float image_path =
                std::max(std::sqrt(image_dx * image_dx + dy * dy), kShortestPath_m);
            const Directivity image = directivity(
                std::min(std::max((si * dy - co * image_dx) / image_path, -1.0f), 1.0f));
            out[k] += distance_m / image_path *
                      smooth(states.reflection[k], read(image_path), image.coefficient) *
                      image.gain * reflection_gain;
        }
    }
    return {out[0], out[1]};
}

} // namespace kelvar_dsp::effects::rotary
