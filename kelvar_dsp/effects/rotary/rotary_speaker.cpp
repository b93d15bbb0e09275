#include "kelvar_dsp/effects/rotary/rotary_speaker.hpp"

#include "kelvar_dsp/dsp/decibels.hpp"
#include "kelvar_dsp/dsp/float_lanes.hpp"
#include "kelvar_dsp/dsp/flush_to_zero.hpp"
#include "kelvar_dsp/dsp/sample_rate.hpp"
#include "kelvar_dsp/effects/delay_line_lanes.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace kelvar_dsp::effects::rotary {

namespace {

// Below this the cabinet's delays and filters would lose their shape; a
// lower host rate runs as if at this one.
constexpr float kLowestRate_hz = 8000.0f;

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

// The rate the cabinet runs at, rate' = max(rate, 8000), of a rate held by
// the shared rule (which also bounds the lines sized from it).
float cabinet_rate(float sample_rate_hz) {
    return std::max(dsp::usable_sample_rate(sample_rate_hz), kLowestRate_hz);
}

using dsp::lanes::Lanes;

// Linear reads after the write, delay 0 the newest sample, lane i from
// *lines[i]: s0 + (s1 - s0) (delay - n) with n = floor(delay), s0 the sample
// written n samples before the newest and s1 the one before it. The delay
// is held within 0 .. length - 1.
Lanes read_linear(const std::array<const DelayLine*, 4>& lines, Lanes delay_samples,
                  Lanes longest) {
    using namespace dsp::lanes;
    const Lanes delay = std_min(std_max(splat(0.0f), delay_samples), longest);
    // delay >= 0: truncation is floor.
    const __m128i whole_index = _mm_cvttps_epi32(delay);
    const Lanes whole = _mm_cvtepi32_ps(whole_index);
    alignas(16) std::int32_t index[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(index), whole_index);
    // Lanes 1 and 2 of each line's taps hold s(n + 1) and s(n).
    Lanes r0 = lines[0]->reversed_taps(static_cast<std::size_t>(index[0]));
    Lanes r1 = lines[1]->reversed_taps(static_cast<std::size_t>(index[1]));
    Lanes r2 = lines[2]->reversed_taps(static_cast<std::size_t>(index[2]));
    Lanes r3 = lines[3]->reversed_taps(static_cast<std::size_t>(index[3]));
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    return r2 + (r1 - r2) * (delay - whole);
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
      split_high_(kCoincidentDamping), split_low_and_horn_all_pass_(kCoincidentDamping) {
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
    split_low_and_horn_all_pass_.clear();
    horn_lowpass_.reset();
    horn_peak_.reset();
    horn_states_ = _mm_setzero_ps();
    drum_states_ = _mm_setzero_ps();
}

void RotarySpeaker::directivity(Lanes facing, Lanes& gain, Lanes& coefficient) const {
    using namespace dsp::lanes;
    // max(0, NaN) is 0: the index below always comes from a number in 0..64.
    const Lanes position =
        std_min(std_max(splat(0.0f), (splat(1.0f) - facing) / splat(2.0f)), splat(1.0f)) *
        splat(static_cast<float>(kDirectivitySteps));
    const __m128i whole = _mm_cvttps_epi32(position);
    // min(i, 63): the compare is exact on these small whole numbers.
    const __m128i last = _mm_set1_epi32(kDirectivitySteps - 1);
    const __m128i i = _mm_or_si128(_mm_and_si128(_mm_cmplt_epi32(whole, last), whole),
                                   _mm_andnot_si128(_mm_cmplt_epi32(whole, last), last));
    const Lanes f = position - _mm_cvtepi32_ps(i);
    alignas(16) std::int32_t index[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(index), i);
    // Entries i and i + 1 lie side by side: gain, coefficient, gain, coefficient.
    const auto entries = [this](std::int32_t k) {
        return _mm_loadu_ps(&directivity_table_[static_cast<std::size_t>(k)].gain);
    };
    Lanes r0 = entries(index[0]);
    Lanes r1 = entries(index[1]);
    Lanes r2 = entries(index[2]);
    Lanes r3 = entries(index[3]);
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    gain = r0 + (r2 - r0) * f;
    coefficient = r1 + (r3 - r1) * f;
}

void RotarySpeaker::place_microphones(float distance_m, float spread_deg) {
    microphones_distance_m_ = distance_m;
    microphones_spread_deg_ = spread_deg;
    const float half_angle = spread_deg * std::numbers::pi_v<float> / 180.0f / 2.0f;
    const float x = distance_m * std::cos(half_angle);
    const float y = distance_m * std::sin(half_angle);
    const float image_x = x + kWallImageOffset_m;
    const Lanes direct = _mm_setr_ps(-0.0f, -0.0f, 0.0f, 0.0f);
    // Microphone 1 at (x, y), microphone 2 at (x, -y). A direct path runs
    // from the source at (R cos, R sin) to the microphone; a reflected one
    // from its image at (-0.52 - R cos, R sin), which faces along (-cos, sin).
    horn_paths_ = {
        .microphone_x = _mm_setr_ps(x, x, image_x, image_x),
        .microphone_y = _mm_setr_ps(y, -y, y, -y),
        .offset_sign = direct,
        .facing_sign = _mm_setr_ps(0.0f, 0.0f, -0.0f, -0.0f),
        .path_gain = _mm_setr_ps(1.0f, 1.0f, horn_reflection_gain_, horn_reflection_gain_),
    };
    drum_paths_ = {
        .microphone_x = _mm_setr_ps(x, x, x, x),
        .microphone_y = _mm_setr_ps(y, -y, y, -y),
        .offset_sign = _mm_set1_ps(-0.0f),
        .facing_sign = _mm_setzero_ps(),
        .path_gain = _mm_set1_ps(1.0f),
    };
}

StereoSample RotarySpeaker::process(StereoSample input, const RotarySettings& settings) {
    using namespace dsp::lanes;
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
    // Lane 0 the bass split on the low band, lane 1 the horn's all-pass.
    const Lanes split_input = pair(a.low, horn_input);
    const filter::SectionLaneOutputs bc =
        split_low_and_horn_all_pass_.process(split_input, kBassSplit_hz, rate);
    // -(x - 2 band - low) on lane 0; low - (x - 2 band - low) on lane 1.
    const Lanes high = split_input - splat(2.0f) * bc.band - bc.low;
    const float drum_input = -lane0(high);
    const float bass_input = lane0(bc.low);

    // The horn's first-order all-pass at 200 Hz (low - high), its 2 kHz peak
    // and its 5.5 kHz lowpass.
    const float horn_all_passed = lane1(bc.low) - lane1(high);
    const float horn_voiced = horn_lowpass_.process(horn_peak_.process(horn_all_passed),
                                                    kHornLowpass_hz, kHornLowpassResonance, rate);

    horn_line_.write(dsp::flush_to_zero(horn_voiced));
    drum_line_.write(dsp::flush_to_zero(drum_input));
    bass_line_.write(dsp::flush_to_zero(bass_input));

    const float distance_m = conditioned(settings.distance_m, 0.4f, 2.0f, kDefaultDistance_m);
    const float spread_deg = conditioned(settings.spread_deg, 0.0f, 180.0f, kDefaultSpread_deg);
    if (distance_m != microphones_distance_m_ || spread_deg != microphones_spread_deg_) {
        place_microphones(distance_m, spread_deg);
    }

    // Horn: lanes 0 and 1 the direct paths to microphone 1 and 2, lanes 2
    // and 3 the reflected ones. Drum: lanes 0 and 1 the direct paths.
    const Lanes horn = render_rotor(horn_, horn_line_, horn_.design().radius_m, true, horn_paths_,
                                    distance_m, horn_states_);
    const Lanes drum = render_rotor(drum_, drum_line_, drum_.design().radius_m, false, drum_paths_,
                                    distance_m, drum_states_);
    const float horn_left = lane0(horn) + lane2(horn);
    const float horn_right = lane1(horn) + lane3(horn);
    const float bass = lane0(read_linear({&bass_line_, &bass_line_, &bass_line_, &bass_line_},
                                         splat(rate * distance_m / kSpeedOfSound_mps),
                                         splat(static_cast<float>(bass_line_.length() - 1))));

    const float balance = conditioned(settings.balance, -1.0f, 1.0f, kDefaultBalance);
    if (balance != gains_balance_) {
        gains_balance_ = balance;
        horn_gain_ = dsp::db_to_gain(kBalanceRange_db * balance);
        drum_gain_ = dsp::db_to_gain(-kBalanceRange_db * balance);
    }
    const float wet_left = horn_left * horn_gain_ + bass + lane0(drum) * drum_gain_;
    const float wet_right = horn_right * horn_gain_ + bass + lane1(drum) * drum_gain_;

    const float mix = conditioned(settings.mix, 0.0f, 1.0f, kDefaultMix);
    return {dry_left + (wet_left - dry_left) * mix, dry_right + (wet_right - dry_right) * mix};
}

// For each path: the source on the rotor at (R cos a, R sin a) faces along
// (cos a, sin a); D = max(|microphone - source|, 0.001), the facing is the
// cosine between the path and the way the source points, and the signal is
// the line read D / 343 s back, through a lowpass whose coefficient (and a
// level) the facing picks from the directivity table, scaled by d / D.
RotarySpeaker::Lanes RotarySpeaker::render_rotor(const Rotor& rotor, const DelayLine& line,
                                                 float radius_m, bool is_horn,
                                                 const PathLanes& paths, float distance_m,
                                                 Lanes& states) const {
    using namespace dsp::lanes;
    const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(rotor.phase());
    const float co = std::cos(angle);
    const float si = std::sin(angle);
    // mx - R cos on direct paths, (mx + 0.52) + R cos on reflected ones: a
    // difference is the sum with the negated term, to the bit.
    const Lanes dx = paths.microphone_x + _mm_xor_ps(splat(radius_m * co), paths.offset_sign);
    const Lanes dy = paths.microphone_y - splat(radius_m * si);
    const Lanes path = std_max(_mm_sqrt_ps(dx * dx + dy * dy), splat(kShortestPath_m));
    // co dx + si dy direct; si dy - co dx' reflected, which is -(co dx') + si dy.
    const Lanes facing_numerator = _mm_xor_ps(splat(co) * dx, paths.facing_sign) + splat(si) * dy;
    const Lanes facing = std_min(std_max(facing_numerator / path, splat(-1.0f)), splat(1.0f));
    Lanes gain;
    Lanes coefficient;
    directivity(facing, gain, coefficient);

    const Lanes delay = splat(sample_rate_hz_ / kSpeedOfSound_mps) * path;
    const std::array<const DelayLine*, 4> lines{&line, &line, &line, &line};
    const Lanes sample =
        is_horn ? read_lanes(lines, delay, splat(line.longest_delay()))
                : read_linear(lines, delay, splat(static_cast<float>(line.length() - 1)));
    states = states + (sample - states) * coefficient;
    states = zero_where(less(magnitude(states), splat(1e-24f)), states);
    return splat(distance_m) / path * states * gain * paths.path_gain;
}

} // namespace kelvar_dsp::effects::rotary
