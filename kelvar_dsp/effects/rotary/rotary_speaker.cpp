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

// The angle of a rotor's phase in radians, in single precision.
float phase_angle(double phase) {
    return 2.0f * std::numbers::pi_v<float> * static_cast<float>(phase);
}

// read_linear's arithmetic for one line at one delay, split into the part
// the delay decides (once per run of samples) and the read itself.
struct LinearTap {
    std::size_t whole;
    float fraction;
};

LinearTap bass_tap(const DelayLine& line, float rate_hz, float distance_m) {
    const float delay = std::min(std::max(0.0f, rate_hz * distance_m / kSpeedOfSound_mps),
                                 static_cast<float>(line.length() - 1));
    // delay >= 0: truncation is floor.
    const auto whole = static_cast<std::int32_t>(delay);
    return {static_cast<std::size_t>(whole), delay - static_cast<float>(whole)};
}

float read_bass(const DelayLine& line, const LinearTap& tap) {
    const Lanes taps = line.reversed_taps(tap.whole);
    const float newer = dsp::lanes::lane2(taps);
    const float older = dsp::lanes::lane1(taps);
    return newer + (older - newer) * tap.fraction;
}

// One sample of the mix: horn over lanes 0 + 2 (left) and 1 + 3 (right),
// the bass on both, the drum's lanes 0 and 1, then dry + (wet - dry) x mix.
StereoSample mixed(StereoSample dry, Lanes horn, Lanes drum, float bass, float horn_gain,
                   float drum_gain, float mix) {
    using namespace dsp::lanes;
    const float horn_left = lane0(horn) + lane2(horn);
    const float horn_right = lane1(horn) + lane3(horn);
    const float wet_left = horn_left * horn_gain + bass + lane0(drum) * drum_gain;
    const float wet_right = horn_right * horn_gain + bass + lane1(drum) * drum_gain;
    return {dry.left + (wet_left - dry.left) * mix, dry.right + (wet_right - dry.right) * mix};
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

RotarySpeaker::RotarySpeaker(float sample_rate_hz, GeometryKernel geometry_kernel)
    : sample_rate_hz_(cabinet_rate(sample_rate_hz)), horn_line_(line_length(sample_rate_hz_)),
      drum_line_(line_length(sample_rate_hz_)), bass_line_(line_length(sample_rate_hz_)),
      geometry_kernel_(cpu_runs(geometry_kernel) ? geometry_kernel : GeometryKernel::Sse2),
      horn_(kHornDesign, sample_rate_hz_), drum_(kDrumDesign, sample_rate_hz_),
      split_high_(kCoincidentDamping), split_low_and_horn_all_pass_(kCoincidentDamping),
      horn_lowpass_(filter::StateVariableFilter::damping(kHornLowpassResonance)) {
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
    horn_lowpass_.clear();
    horn_peak_.reset();
    horn_states_ = _mm_setzero_ps();
    drum_states_ = _mm_setzero_ps();
}

PathSetting RotarySpeaker::path_setting(const Rotor& rotor, const PathLanes& paths,
                                        float distance_m) const {
    const bool horn = &rotor == &horn_;
    const DelayLine& line = horn ? horn_line_ : drum_line_;
    return {
        .paths = &paths,
        .directivity = &directivity_table_,
        .radius_m = rotor.design().radius_m,
        .distance_m = distance_m,
        .delay_per_metre = sample_rate_hz_ / kSpeedOfSound_mps,
        // The horn reads four points within 1 .. length - 3, the drum two
        // within 0 .. length - 1.
        .shortest_delay_samples = horn ? 1.0f : 0.0f,
        .longest_delay_samples =
            horn ? line.longest_delay() : static_cast<float>(line.length() - 1),
        .four_point = horn,
    };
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

void RotarySpeaker::step_rotors(const RotarySettings& settings) {
    const bool braking = settings.brake != 0;
    horn_.step(braking ? 0.0 : target_speed(horn_.design(), settings.speed), braking);
    drum_.step(braking ? 0.0 : target_speed(drum_.design(), settings.speed), braking);
}

RotarySpeaker::Conditioned RotarySpeaker::condition(const RotarySettings& settings) {
    const float distance_m = conditioned(settings.distance_m, 0.4f, 2.0f, kDefaultDistance_m);
    const float spread_deg = conditioned(settings.spread_deg, 0.0f, 180.0f, kDefaultSpread_deg);
    if (distance_m != microphones_distance_m_ || spread_deg != microphones_spread_deg_) {
        place_microphones(distance_m, spread_deg);
    }
    const float balance = conditioned(settings.balance, -1.0f, 1.0f, kDefaultBalance);
    if (balance != gains_balance_) {
        gains_balance_ = balance;
        horn_gain_ = dsp::db_to_gain(kBalanceRange_db * balance);
        drum_gain_ = dsp::db_to_gain(-kBalanceRange_db * balance);
    }
    return {distance_m, conditioned(settings.mix, 0.0f, 1.0f, kDefaultMix)};
}

RotarySpeaker::BandInputs RotarySpeaker::split_bands(float dry_left, float dry_right, float rate) {
    using namespace dsp::lanes;
    const float sum = (dry_left + dry_right) / 2.0f;
    const float mono = dsp::finite_or_zero(sum);

    // Band split; each highpass is x - 2 band - low, negated.
    const filter::SectionOutputs a = split_high_.process(mono, kHornSplit_hz, rate);
    const float horn_input = -(mono - 2.0f * a.band - a.low);
    // Lane 0 the bass split on the low band, lane 1 the horn's all-pass.
    const Lanes split_input = pair(a.low, horn_input);
    const filter::SectionLaneOutputs bc =
        split_low_and_horn_all_pass_.process(split_input, kBassSplit_hz, rate);
    // -(x - 2 band - low) on lane 0; low - (x - 2 band - low) on lane 1.
    const Lanes high = split_input - splat(2.0f) * bc.band - bc.low;

    // The horn's first-order all-pass at 200 Hz (low - high), its 2 kHz peak
    // and its 5.5 kHz lowpass.
    const float horn_all_passed = lane1(bc.low) - lane1(high);
    const float horn_voiced =
        horn_lowpass_.process(horn_peak_.process(horn_all_passed), kHornLowpass_hz, rate).low;
    return {horn_voiced, -lane0(high), lane0(bc.low)};
}

void RotarySpeaker::write_lines(const BandInputs& bands) {
    horn_line_.write(dsp::flush_to_zero(bands.horn));
    drum_line_.write(dsp::flush_to_zero(bands.drum));
    bass_line_.write(dsp::flush_to_zero(bands.bass));
}

// read_lanes on one line with the geometry's parts of the read: lanes 0 to 3
// of the taps hold s(n + 2) down to s(n - 1).
RotarySpeaker::Lanes RotarySpeaker::read_horn(const PathGeometry& geometry) const {
    const auto taps = [this, &geometry](int lane) {
        return horn_line_.reversed_taps(static_cast<std::size_t>(geometry.whole[lane]));
    };
    Lanes r0 = taps(0);
    Lanes r1 = taps(1);
    Lanes r2 = taps(2);
    Lanes r3 = taps(3);
    // Rows become taps: r0 then holds s(n + 2) of every lane, r3 s(n - 1).
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    const Lanes* w = geometry.weights;
    return w[0] * r3 + w[1] * r2 - w[2] * r1 + w[3] * r0;
}

// Linear reads after the write, delay 0 the newest sample: s0 + (s1 - s0) f
// with s0 the sample written n samples before the newest, s1 the one before
// it, n and f the whole samples and fraction of the delay. Lanes 2 and 3
// read at the delays of lanes 0 and 1, which they hold too, so only two
// reads are made.
RotarySpeaker::Lanes RotarySpeaker::read_drum(const PathGeometry& geometry) const {
    // Lanes 1 and 2 of each read's taps hold s(n + 1) and s(n).
    Lanes r0 = drum_line_.reversed_taps(static_cast<std::size_t>(geometry.whole[0]));
    Lanes r1 = drum_line_.reversed_taps(static_cast<std::size_t>(geometry.whole[1]));
    Lanes r2 = r0;
    Lanes r3 = r1;
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    return r2 + (r1 - r2) * geometry.weights[0];
}

StereoSample RotarySpeaker::process(StereoSample input, const RotarySettings& settings) {
    using namespace dsp::lanes;
    step_rotors(settings);

    const float dry_left = dsp::finite_or_zero(input.left);
    const float dry_right = dsp::finite_or_zero(input.right);
    write_lines(split_bands(dry_left, dry_right, sample_rate_hz_));

    const Conditioned c = condition(settings);
    // Horn: lanes 0 and 1 the direct paths to microphone 1 and 2, lanes 2
    // and 3 the reflected ones. Drum: lanes 0 and 1 the direct paths.
    const float horn_angle = phase_angle(horn_.phase());
    const float drum_angle = phase_angle(drum_.phase());
    const PathDirection horn_direction{splat(std::cos(horn_angle)), splat(std::sin(horn_angle))};
    const PathDirection drum_direction{splat(std::cos(drum_angle)), splat(std::sin(drum_angle))};
    PathGeometry horn_geometry;
    PathGeometry drum_geometry;
    path_geometry(GeometryKernel::Sse2, path_setting(horn_, horn_paths_, c.distance_m),
                  &horn_direction, 1, &horn_geometry);
    path_geometry(GeometryKernel::Sse2, path_setting(drum_, drum_paths_, c.distance_m),
                  &drum_direction, 1, &drum_geometry);
    const Lanes horn =
        lowpassed(read_horn(horn_geometry), horn_geometry, horn_paths_.path_gain, horn_states_);
    const Lanes drum =
        lowpassed(read_drum(drum_geometry), drum_geometry, drum_paths_.path_gain, drum_states_);
    const float bass = read_bass(bass_line_, bass_tap(bass_line_, sample_rate_hz_, c.distance_m));
    return mixed({dry_left, dry_right}, horn, drum, bass, horn_gain_, drum_gain_, c.mix);
}

void RotarySpeaker::process_block(std::span<float> left, std::span<float> right,
                                  const RotarySettings& settings) {
    using namespace dsp::lanes;
    const std::size_t length = std::min(left.size(), right.size());
    if (length == 0) {
        return;
    }
    // The settings hold for the whole run: conditioning them once leaves
    // the microphones and gains as the first sample's step would.
    const Conditioned c = condition(settings);
    const PathSetting horn_setting = path_setting(horn_, horn_paths_, c.distance_m);
    const PathSetting drum_setting = path_setting(drum_, drum_paths_, c.distance_m);
    const Lanes horn_path_gain = horn_paths_.path_gain;
    const Lanes drum_path_gain = drum_paths_.path_gain;
    const float horn_gain = horn_gain_;
    // The rate as a local: the filters' state stores could otherwise alias
    // it and have the loop work out their held rate and cutoff every sample.
    const float rate = sample_rate_hz_;
    const float drum_gain = drum_gain_;
    const LinearTap bass = bass_tap(bass_line_, sample_rate_hz_, c.distance_m);
    // Locals, so that the stores to the output need not be followed by
    // reloads of the states they might alias.
    Lanes horn_states = horn_states_;
    Lanes drum_states = drum_states_;

    const bool braking = settings.brake != 0;
    const double horn_target = braking ? 0.0 : target_speed(horn_.design(), settings.speed);
    const double drum_target = braking ? 0.0 : target_speed(drum_.design(), settings.speed);

    std::array<double, kChunk> horn_phases;
    std::array<double, kChunk> drum_phases;
    std::array<float, kChunk + 1> drum_cosines;
    std::array<float, kChunk + 1> drum_sines;
    std::array<PathDirection, kChunk> horn_directions;
    std::array<PathDirection, kChunk / 2> drum_directions;
    std::array<PathGeometry, kChunk> horn_geometry;
    // Drum paths of two samples per entry: lanes 0 and 1 the first's, lanes
    // 2 and 3 the second's (its lanes 2 and 3 repeat 0 and 1 in any case).
    std::array<PathGeometry, kChunk / 2> drum_geometry;

    for (std::size_t done = 0; done < length; done += kChunk) {
        const std::size_t count = std::min(kChunk, length - done);
        float* const chunk_left = left.data() + done;
        float* const chunk_right = right.data() + done;
        Rotor::step_blocks(horn_, horn_target, std::span(horn_phases).first(count), drum_,
                           drum_target, std::span(drum_phases).first(count), braking);
        // Where the rotors stand, in a loop of its own: around the math
        // library's calls the loops below would have to save and reload
        // their registers.
        for (std::size_t k = 0; k < count; ++k) {
            const float horn_angle = phase_angle(horn_phases[k]);
            const float drum_angle = phase_angle(drum_phases[k]);
            horn_directions[k] = {splat(std::cos(horn_angle)), splat(std::sin(horn_angle))};
            drum_cosines[k] = std::cos(drum_angle);
            drum_sines[k] = std::sin(drum_angle);
        }
        // The drum's entries hold two samples each; an odd stretch's last
        // entry repeats its sample.
        drum_cosines[count] = drum_cosines[count - 1];
        drum_sines[count] = drum_sines[count - 1];
        for (std::size_t k = 0; k < count; k += 2) {
            drum_directions[k / 2] = {
                _mm_setr_ps(drum_cosines[k], drum_cosines[k], drum_cosines[k + 1],
                            drum_cosines[k + 1]),
                _mm_setr_ps(drum_sines[k], drum_sines[k], drum_sines[k + 1], drum_sines[k + 1])};
        }
        // What that makes of every path.
        path_geometry(geometry_kernel_, horn_setting, horn_directions.data(), count,
                      horn_geometry.data());
        path_geometry(geometry_kernel_, drum_setting, drum_directions.data(), (count + 1) / 2,
                      drum_geometry.data());
        // The sound: lines, reads, lowpasses and the mix.
        for (std::size_t k = 0; k < count; ++k) {
            // The band filters' recursions run beside the reads and
            // lowpasses of the sample, which fill the time they wait.
            const StereoSample dry{dsp::finite_or_zero(chunk_left[k]),
                                   dsp::finite_or_zero(chunk_right[k])};
            write_lines(split_bands(dry.left, dry.right, rate));
            const PathGeometry& horn_now = horn_geometry[k];
            const Lanes horn =
                lowpassed(read_horn(horn_now), horn_now, horn_path_gain, horn_states);
            const PathGeometry drum_now = paired_half(drum_geometry[k / 2], k % 2 != 0);
            const Lanes drum =
                lowpassed(read_drum(drum_now), drum_now, drum_path_gain, drum_states);
            const StereoSample out =
                mixed(dry, horn, drum, read_bass(bass_line_, bass), horn_gain, drum_gain, c.mix);
            chunk_left[k] = out.left;
            chunk_right[k] = out.right;
        }
    }
    horn_states_ = horn_states;
    drum_states_ = drum_states;
}

PathGeometry RotarySpeaker::paired_half(const PathGeometry& pair, bool second) {
    const auto half = [second](Lanes v) {
        return second ? _mm_movehl_ps(v, v) : _mm_movelh_ps(v, v);
    };
    const int first_lane = second ? 2 : 0;
    PathGeometry one;
    one.scale = half(pair.scale);
    one.gain = half(pair.gain);
    one.coefficient = half(pair.coefficient);
    one.weights[0] = half(pair.weights[0]);
    for (int lane = 0; lane < 4; ++lane) {
        one.whole[lane] = pair.whole[first_lane + lane % 2];
    }
    return one;
}

// Each path's read through its one-pole lowpass, scaled by d / D, its level
// and its path gain.
RotarySpeaker::Lanes RotarySpeaker::lowpassed(Lanes sample, const PathGeometry& geometry,
                                              Lanes path_gain, Lanes& states) {
    using namespace dsp::lanes;
    states = states + (sample - states) * geometry.coefficient;
    states = zero_where(less(magnitude(states), splat(1e-24f)), states);
    return geometry.scale * states * geometry.gain * path_gain;
}

} // namespace kelvar_dsp::effects::rotary
