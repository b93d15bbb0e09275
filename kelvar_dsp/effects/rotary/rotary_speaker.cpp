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

// A scalar step and its lane form (the same to the bit) on `count` samples
// in place, four at a time.
template <float (*Scalar)(float), dsp::lanes::Lanes (*Lanes4)(dsp::lanes::Lanes)>
void in_place(float* samples, std::size_t count) {
    std::size_t k = 0;
    for (; k + 4 <= count; k += 4) {
        _mm_storeu_ps(samples + k, Lanes4(_mm_loadu_ps(samples + k)));
    }
    for (; k < count; ++k) {
        samples[k] = Scalar(samples[k]);
    }
}

void finite_or_zero_in_place(float* samples, std::size_t count) {
    in_place<dsp::finite_or_zero, dsp::lanes::finite_or_zero>(samples, count);
}

void flush_to_zero_in_place(float* samples, std::size_t count) {
    in_place<dsp::flush_to_zero, dsp::lanes::flush_to_zero>(samples, count);
}

// What the band filters take of a dry sample: the mean of both channels, 0
// where their sum overflows.
float mono_sum(float dry_left, float dry_right) {
    return dsp::finite_or_zero((dry_left + dry_right) / 2.0f);
}

// mono_sum of `count` samples into `monos`, four at a time.
void mono_sums(const float* left, const float* right, std::size_t count, float* monos) {
    std::size_t k = 0;
    for (; k + 4 <= count; k += 4) {
        const dsp::lanes::Lanes sum = _mm_loadu_ps(left + k) + _mm_loadu_ps(right + k);
        _mm_storeu_ps(monos + k, dsp::lanes::finite_or_zero(sum / dsp::lanes::splat(2.0f)));
    }
    for (; k < count; ++k) {
        monos[k] = mono_sum(left[k], right[k]);
    }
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

void RotarySpeaker::clear() {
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
    const bool braking = settings.brake;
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

RotarySpeaker::BandGains RotarySpeaker::band_gains(float rate) {
    return {
        .split_high = split_high_.follow(kHornSplit_hz, rate),
        .split_low_and_horn_all_pass = split_low_and_horn_all_pass_.follow(kBassSplit_hz, rate),
        .horn_peak = horn_peak_.coefficients,
        .horn_lowpass = horn_lowpass_.follow(kHornLowpass_hz, rate),
    };
}

RotarySpeaker::BandStates RotarySpeaker::band_states() const {
    return {
        .split_high1 = split_high_.state1(),
        .split_high2 = split_high_.state2(),
        .split_low_and_horn_all_pass1 = split_low_and_horn_all_pass_.state1(),
        .split_low_and_horn_all_pass2 = split_low_and_horn_all_pass_.state2(),
        .horn_peak1 = horn_peak_.state1(),
        .horn_peak2 = horn_peak_.state2(),
        .horn_lowpass1 = horn_lowpass_.state1(),
        .horn_lowpass2 = horn_lowpass_.state2(),
    };
}

void RotarySpeaker::keep_band_states(const BandStates& states) {
    split_high_.set_states(states.split_high1, states.split_high2);
    split_low_and_horn_all_pass_.set_states(states.split_low_and_horn_all_pass1,
                                            states.split_low_and_horn_all_pass2);
    horn_peak_.set_states(states.horn_peak1, states.horn_peak2);
    horn_lowpass_.set_states(states.horn_lowpass1, states.horn_lowpass2);
}

RotarySpeaker::BandInputs RotarySpeaker::split_bands(float mono, const BandGains& gains,
                                                     BandStates& states) {
    using namespace dsp::lanes;

    // Band split; each highpass is x - 2 band - low, negated.
    const filter::SectionOutputs a =
        filter::DampedSection::step(gains.split_high, mono, states.split_high1, states.split_high2);
    const float horn_input = -(mono - 2.0f * a.band - a.low);
    // Lane 0 the bass split on the low band, lane 1 the horn's all-pass;
    // lanes 2 and 3 repeat them, so that no lane sits at rest (a lane at
    // rest would have the section clear it every step).
    const Lanes split_input = _mm_setr_ps(a.low, horn_input, a.low, horn_input);
    const filter::SectionLaneOutputs bc = filter::DampedSectionLanes::step(
        gains.split_low_and_horn_all_pass, split_input, states.split_low_and_horn_all_pass1,
        states.split_low_and_horn_all_pass2);
    // -(x - 2 band - low) on lane 0; low - (x - 2 band - low) on lane 1.
    const Lanes high = split_input - splat(2.0f) * bc.band - bc.low;

    // The horn's first-order all-pass at 200 Hz (low - high), its 2 kHz peak
    // and its 5.5 kHz lowpass.
    const float horn_all_passed = lane1(bc.low) - lane1(high);
    const float horn_peaked =
        eq::BiquadF32::step(gains.horn_peak, horn_all_passed, states.horn_peak1, states.horn_peak2);
    const float horn_voiced =
        filter::DampedSection::step(gains.horn_lowpass, horn_peaked, states.horn_lowpass1,
                                    states.horn_lowpass2)
            .low;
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
    const BandGains band_gains_now = band_gains(sample_rate_hz_);
    BandStates band_states_now = band_states();
    write_lines(split_bands(mono_sum(dry_left, dry_right), band_gains_now, band_states_now));
    keep_band_states(band_states_now);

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
    const float drum_gain = drum_gain_;
    const LinearTap bass = bass_tap(bass_line_, sample_rate_hz_, c.distance_m);
    // The band filters designed once for the run. Their states, like the
    // lowpasses', are locals, so that the stores to the output need not be
    // followed by reloads of the states they might alias.
    const BandGains bands = band_gains(sample_rate_hz_);
    BandStates band_states_now = band_states();
    Lanes horn_states = horn_states_;
    Lanes drum_states = drum_states_;

    const bool braking = settings.brake;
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
    // The band signals of the stretch, each in its own row.
    std::array<float, kChunk> monos;
    std::array<float, kChunk> horn_inputs;
    std::array<float, kChunk> drum_inputs;
    std::array<float, kChunk> bass_inputs;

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
        // The dry input, non-finite samples as silence, four at a time and
        // in place: the output overwrites each sample only after its step.
        finite_or_zero_in_place(chunk_left, count);
        finite_or_zero_in_place(chunk_right, count);
        mono_sums(chunk_left, chunk_right, count, monos.data());
        // The band filters, in a loop of their own: their recursions keep
        // every state in a register.
        for (std::size_t k = 0; k < count; ++k) {
            const BandInputs b = split_bands(monos[k], bands, band_states_now);
            horn_inputs[k] = b.horn;
            drum_inputs[k] = b.drum;
            bass_inputs[k] = b.bass;
        }
        // What the lines take of them, four samples at a time.
        flush_to_zero_in_place(horn_inputs.data(), count);
        flush_to_zero_in_place(drum_inputs.data(), count);
        flush_to_zero_in_place(bass_inputs.data(), count);
        // The sound: lines, reads, lowpasses and the mix.
        for (std::size_t k = 0; k < count; ++k) {
            const StereoSample dry{chunk_left[k], chunk_right[k]};
            horn_line_.write(horn_inputs[k]);
            drum_line_.write(drum_inputs[k]);
            bass_line_.write(bass_inputs[k]);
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
    keep_band_states(band_states_now);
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
    // States this small are cleared, in a branch taken only when a lane
    // needs it, off the states' path from sample to sample.
    const Lanes tiny = less(magnitude(states), splat(1e-24f));
    if (any(tiny)) [[unlikely]] {
        states = zero_where(tiny, states);
    }
    return geometry.scale * states * geometry.gain * path_gain;
}

} // namespace kelvar_dsp::effects::rotary
