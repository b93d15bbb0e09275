#include "kelvar_dsp/effects/distortion/distortion.hpp"

#include "kelvar_dsp/dsp/double_pair_math.hpp"
#include "kelvar_dsp/dsp/float_lanes.hpp"
#include "kelvar_dsp/dsp/flush_to_zero.hpp"
#include "kelvar_dsp/dsp/one_pole.hpp"
#include "kelvar_dsp/dsp/sample_rate.hpp"
#include "kelvar_dsp/effects/distortion/presence_design.hpp"

#include <algorithm>
#include <cmath>

namespace kelvar_dsp::effects::distortion {

namespace {

constexpr float kSqrt2 = 1.4142135f;
// Inputs beyond this are clipped before anything else: far past any level
// the organ makes, and low enough that every stage stays finite.
constexpr float kInputLimit = 100.0f;
// Drives beyond any the rack sets are held here, so that the driven input
// (at most 1000 x 100 after the crossover's overshoot) stays finite.
constexpr float kHighestDrive = 1000.0f;
constexpr float kLowestCutoff_hz = 20.0f;
constexpr float kHighestCutoffShare = 0.45f;
constexpr float kPresenceLimit_db = 12.0f;
constexpr float kPresenceStep_db = 0.05f;
// Automatic gain: its ratio stays within 0.02..16 of unity and moves at most
// 0.0575 nepers (about 0.5 dB) per sample.
constexpr float kLowestGainRatio = 0.02f;
constexpr float kHighestGainRatio = 16.0f;
constexpr float kGainSlew_nepers = 0.0575f;
constexpr float kSilentMeanSquare = 1e-10f;
// The presence section's states both below this are set to 0.
constexpr float kTinyPresenceState = 1e-24f;
// Segments of the soft shape shorter than this take the curve at their
// midpoint (as soft_mean does).
constexpr float kSoftShortestSegment = 0.001f;

// x held within lower..upper; callers replace non-finite values first.
float within(float x, float lower, float upper) {
    return std::min(std::max(x, lower), upper);
}

// Frequencies within 20 Hz .. 0.45 x rate; callers replace non-finite values first.
float limit_frequency(float frequency_hz, float sample_rate_hz) {
    return std::min(std::max(frequency_hz, kLowestCutoff_hz),
                    kHighestCutoffShare * std::max(sample_rate_hz, 1.0f));
}

// A finite value as given, anything else as the fallback.
float finite_or(float x, float fallback) {
    return std::isfinite(x) ? x : fallback;
}

// Half-way steps round away from zero, so the design only changes when
// the presence moves by a step and a value next to 0 bypasses the shelf.
float quantise_presence(float presence_db) {
    const float limited = within(presence_db, -kPresenceLimit_db, kPresenceLimit_db);
    return std::round(limited / kPresenceStep_db) * kPresenceStep_db;
}

} // namespace

// Every non-finite value has its own fallback.
Distortion::Conditioned::Conditioned(const DistortionSettings& s, float sample_rate_hz)
    : drive(std::isfinite(s.drive) ? within(s.drive, 1.0f, kHighestDrive) : 1.0f),
      tone(within(finite_or(s.tone, 0.5f), 0.0f, 1.0f)),
      mix(within(finite_or(s.mix, 0.0f), 0.0f, 1.0f)),
      bias(within(finite_or(s.bias, 0.5f), -1.0f, 1.0f)),
      low_cut_hz(limit_frequency(finite_or(s.low_cut_hz, 20.0f), sample_rate_hz)),
      presence_db(std::isfinite(s.presence_db) ? quantise_presence(s.presence_db) : 0.5f),
      crossover_hz(limit_frequency(finite_or(s.crossover_hz, 150.0f), sample_rate_hz)),
      keep(within(finite_or(s.keep, 0.5f), 0.0f, 1.0f)), shape(dist_shape(s.shape)),
      shape_gain(shape_drive(shape, drive)), offset(shape_curve(shape, bias)) {}

Distortion::Distortion(float sample_rate_hz, DistortionKernel kernel)
    : kernel_(kernel), sample_rate_hz_(dsp::usable_sample_rate(sample_rate_hz)),
      coefficients_(coefficients_at(sample_rate_hz_)),
      conditioned_(conditioned_from_, sample_rate_hz_) {}

void Distortion::clear() {
    *this = Distortion(sample_rate_hz_, kernel_);
}

Distortion::Coefficients Distortion::coefficients_at(float rate) {
    // Envelopes and gain glide as one-poles with these time constants.
    const auto smoothing = [rate](float time_s) { return dsp::one_pole_time_coef(time_s, rate); };
    return {
        .tone_pole = std::exp(-6283.1855f / rate), // 1 kHz
        .slow_envelope = smoothing(0.05f),
        .fast_envelope = smoothing(0.005f),
        .gain_fall = smoothing(0.002f),
        .gain_rise = smoothing(0.001f),
        .shape_fade_step = 1.0f / (0.01f * rate), // 10 ms
        .dc_pole = std::exp(-62.831856f / rate),  // 10 Hz
    };
}

// Both lanes in one double-precision exp, narrowed: the correctly rounded
// e^x but in the rarest ties, where the math library's expf may differ by
// one unit in the last place (see distortion_test.cpp).
dsp::lanes::Lanes automatic_gain_of(dsp::lanes::Lanes log_gain) {
    namespace pair_math = dsp::pair_math;
    return pair_math::narrow(pair_math::exp(pair_math::widen(log_gain)));
}

// Picks up new settings; the conditioned settings stay in conditioned_ for
// the steps that follow.
void Distortion::prepare(const DistortionSettings& settings) {
    if (!(settings == conditioned_from_)) {
        conditioned_from_ = settings;
        conditioned_ = Conditioned(settings, sample_rate_hz_);
    }
}

// A new shape fades in over 10 ms while the old one runs on beside it.
void Distortion::advance_shape_fade() {
    const Conditioned& s = conditioned_;
    if (s.shape != shape_) {
        previous_shape_ = shape_;
        shape_ = s.shape;
        previous_memory_ = memory_;
        shape_fade_ = std::min(coefficients_.shape_fade_step, 1.0f);
    } else if (shape_fade_ < 1.0f) {
        shape_fade_ = std::min(shape_fade_ + coefficients_.shape_fade_step, 1.0f);
    }
}

// Held within +-100; a value that is not finite counts as 0. Then the low
// cut and the 4th-order Linkwitz-Riley split. Its two bands sum to the
// all-pass h - 2 sqrt 2 band1, which is also the dry signal.
[[gnu::always_inline]] inline Distortion::Bands Distortion::SplitRun::step(Lanes raw, float keep) {
    using namespace dsp::lanes;
    using Section = filter::DampedSectionLanes;
    const Lanes x =
        _mm_and_ps(finite(raw), std_min(std_max(raw, splat(-kInputLimit)), splat(kInputLimit)));
    const filter::SectionLaneOutputs cut =
        Section::step(low_cut_gains, x, low_cut_state1, low_cut_state2);
    const Lanes h = x - splat(kSqrt2) * cut.band - cut.low;
    const filter::SectionLaneOutputs first =
        Section::step(crossover_first_gains, h, crossover_first_state1, crossover_first_state2);
    const Lanes low = Section::step(crossover_second_gains, first.low, crossover_second_state1,
                                    crossover_second_state2)
                          .low;
    const Lanes all_pass = h - splat(2.0f * kSqrt2) * first.band;
    const Lanes high = all_pass - low;
    return {low, all_pass, high + splat(1.0f - keep) * low};
}

[[gnu::always_inline]] inline Distortion::SplitRun
Distortion::SplitFilters::start_run(const Conditioned& s, float rate) {
    return {low_cut.follow(s.low_cut_hz, rate),
            crossover_first.follow(s.crossover_hz, rate),
            crossover_second.follow(s.crossover_hz, rate),
            low_cut.state1(),
            low_cut.state2(),
            crossover_first.state1(),
            crossover_first.state2(),
            crossover_second.state1(),
            crossover_second.state2()};
}

[[gnu::always_inline]] inline void Distortion::SplitFilters::end_run(const SplitRun& run) {
    low_cut.set_states(run.low_cut_state1, run.low_cut_state2);
    crossover_first.set_states(run.crossover_first_state1, run.crossover_first_state2);
    crossover_second.set_states(run.crossover_second_state1, run.crossover_second_state2);
}

[[gnu::always_inline]] inline Distortion::Bands
Distortion::SplitFilters::step(StereoSample input, const Conditioned& s, float rate) {
    SplitRun run = start_run(s, rate);
    const Bands bands = run.step(dsp::lanes::pair(input.left, input.right), s.keep);
    end_run(run);
    return bands;
}

// The clean paths wait as long as the shaped one: written now, read 31 samples on.
[[gnu::always_inline]] inline Distortion::Bands Distortion::CleanDelay::step(const Bands& bands) {
    const std::uint64_t write = index++ & (kHalfBandTaps - 1);
    const std::uint64_t read = (write - kDistortionLatency_samples) & (kHalfBandTaps - 1);
    ring[write] = bands;
    return ring[read];
}

Distortion::TwiceRateLanes Distortion::upsample(Lanes shaper_input) {
    using dsp::lanes::pair;
    const TwiceRatePair left = upsamplers_[0].process(dsp::lanes::lane0(shaper_input));
    const TwiceRatePair right = upsamplers_[1].process(dsp::lanes::lane1(shaper_input));
    return {pair(left.interpolated, right.interpolated), pair(left.aligned, right.aligned)};
}

dsp::lanes::Lanes Distortion::decimate(TwiceRateLanes shaped) {
    using namespace dsp::lanes;
    return pair(decimators_[0].process(lane0(shaped.interpolated), lane0(shaped.aligned)),
                decimators_[1].process(lane1(shaped.interpolated), lane1(shaped.aligned)));
}

// The presence design follows the quantised gain.
Distortion::WetCoefficients Distortion::wet_coefficients() {
    const Conditioned& s = conditioned_;
    const bool presence_on = s.presence_db != 0.0f;
    if (presence_on && s.presence_db != presence_design_db_) {
        presence_design_db_ = s.presence_db;
        presence_coefficients_ = presence_shelf_design(s.presence_db, sample_rate_hz_);
    }
    return {coefficients_.tone_pole, s.tone, coefficients_.dc_pole, presence_on,
            presence_coefficients_};
}

// Tone, presence and the DC blocker after the shaper.
[[gnu::always_inline]] inline dsp::lanes::Lanes
Distortion::WetFilters::step(Lanes shaped, const WetCoefficients& c) {
    using namespace dsp::lanes;
    // Tone: a cross-fade between a 1 kHz one-pole lowpass and the unfiltered signal.
    const Lanes pole = splat(c.tone_pole);
    tone_state = flush_to_zero(splat(1.0f - c.tone_pole) * shaped + pole * tone_state);
    const Lanes toned = tone_state + splat(c.tone) * (shaped - tone_state);

    Lanes present = toned;
    if (!c.presence_on) {
        presence_state1 = _mm_setzero_ps();
        presence_state2 = _mm_setzero_ps();
    } else {
        // eq::BiquadF32::process on each lane: y = b0 x + s1; s1 = b1 x - a1 y
        // + s2; s2 = b2 x - a2 y; states that both fall below 1e-24, or that
        // stop being finite, are set to 0.
        const eq::BiquadCoefficients<float>& p = c.presence;
        present = splat(p.b0) * toned + presence_state1;
        const Lanes s1 = splat(p.b1) * toned - splat(p.a1) * present + presence_state2;
        const Lanes s2 = splat(p.b2) * toned - splat(p.a2) * present;
        const Lanes tiny = both(less(magnitude(s1), splat(kTinyPresenceState)),
                                less(magnitude(s2), splat(kTinyPresenceState)));
        const Lanes broken =
            _mm_or_ps(_mm_cmpunord_ps(s1 - s1, s1 - s1), _mm_cmpunord_ps(s2 - s2, s2 - s2));
        const Lanes cleared = either(tiny, broken);
        presence_state1 = zero_where(cleared, s1);
        presence_state2 = zero_where(cleared, s2);
    }

    // DC blocker, y = x - x1 + p y1: the bias leaves an offset behind.
    const Lanes dc_input = finite_or_zero(dc_previous_input);
    const Lanes dc_output = finite_or_zero(dc_previous_output);
    const Lanes y = present - dc_input + splat(c.dc_pole) * dc_output;
    dc_previous_input = present;
    dc_previous_output = y;
    return y;
}

[[gnu::always_inline]] inline dsp::lanes::Lanes Distortion::mix(const Bands& clean, Lanes gain,
                                                                Lanes y) const {
    using namespace dsp::lanes;
    const Conditioned& s = conditioned_;
    const Lanes dry = clean.all_pass;
    return dry + (gain * y + splat(s.keep) * clean.low - dry) * splat(s.mix);
}

// Both lanes in one double-precision log, narrowed: the correctly rounded
// logarithm but in the rarest ties, within one unit in the last place of the
// math library's logf (see distortion_test.cpp).
dsp::lanes::Lanes gain_logarithm(dsp::lanes::Lanes ratio) {
    namespace pair_math = dsp::pair_math;
    return pair_math::narrow(pair_math::log(pair_math::widen(ratio)));
}

void gain_logarithms(DistortionKernel kernel, const float* ratios, float* logarithms,
                     std::size_t count) {
    if (kernel == DistortionKernel::Avx512) {
        gain_logarithms_avx512(ratios, logarithms, count);
        return;
    }
    if (kernel == DistortionKernel::Avx2) {
        gain_logarithms_avx2(ratios, logarithms, count);
        return;
    }
    for (std::size_t n = 0; n < count; n += 2) {
        const dsp::lanes::Lanes logarithm =
            gain_logarithm(dsp::lanes::pair(ratios[n], n + 1 < count ? ratios[n + 1] : 1.0f));
        logarithms[n] = dsp::lanes::lane0(logarithm);
        if (n + 1 < count) {
            logarithms[n + 1] = dsp::lanes::lane1(logarithm);
        }
    }
}

void automatic_gains(DistortionKernel kernel, const float* log_gains, float* gains,
                     std::size_t count) {
    if (kernel == DistortionKernel::Avx512) {
        automatic_gains_avx512(log_gains, gains, count);
        return;
    }
    if (kernel == DistortionKernel::Avx2) {
        automatic_gains_avx2(log_gains, gains, count);
        return;
    }
    for (std::size_t n = 0; n < count; n += 2) {
        const dsp::lanes::Lanes gain = automatic_gain_of(
            dsp::lanes::pair(log_gains[n], n + 1 < count ? log_gains[n + 1] : 0.0f));
        gains[n] = dsp::lanes::lane0(gain);
        if (n + 1 < count) {
            gains[n + 1] = dsp::lanes::lane1(gain);
        }
    }
}

StereoSample Distortion::process(StereoSample input, const DistortionSettings& settings) {
    using namespace dsp::lanes;
    prepare(settings);
    advance_shape_fade();
    const Bands bands = split_.step(input, conditioned_, sample_rate_hz_);
    const TwiceRateLanes shaped_pair = shape_pair(conditioned_, upsample(bands.shaper_input));
    const Lanes y = wet_.step(decimate(shaped_pair), wet_coefficients());
    const Bands clean = clean_.step(bands);
    const Lanes out = mix(clean, automatic_gain(clean.shaper_input, y), y);
    return {lane0(out), lane1(out)};
}

// The steady state runs stage by stage over chunks of the block, each stage
// a loop of its own over a local copy of its state: the recursive parts (the
// filters, the envelopes, the gain's glide) stay short chains in registers,
// and the costly parts that do not feed back (the shaper, the logarithms and
// exponentials of the gain) overlap from one sample to the next. Every stage
// is the one the single step runs, in the same order per sample, so the
// output is the same to the bit.
void Distortion::process_block(std::span<float> left, std::span<float> right,
                               const DistortionSettings& settings) {
    using namespace dsp::lanes;
    const std::size_t length = std::min(left.size(), right.size());
    std::size_t start = 0;
    // A shape change, its fade and the very first sample go one step at a time.
    for (; start < length; ++start) {
        prepare(settings);
        if (!first_sample_ && shape_fade_ >= 1.0f && conditioned_.shape == shape_) {
            break;
        }
        const StereoSample out = process({left[start], right[start]}, settings);
        left[start] = out.left;
        right[start] = out.right;
    }
    if (start == length) {
        return;
    }
    prepare(settings);
    const float rate = sample_rate_hz_;
    const Conditioned& s = conditioned_;
    const WetCoefficients wet_coefficients = this->wet_coefficients();
    const Coefficients coefficients = coefficients_;

    Bands clean[kBlockChunk];
    Lanes wet[kBlockChunk];
    GainTarget targets[kBlockChunk];
    // Per channel: the shaper's input, then the interpolated and aligned
    // samples at twice the rate before and after the shaper, then the
    // decimated output.
    float input[2][kBlockChunk];
    float interpolated[2][kBlockChunk];
    float aligned[2][kBlockChunk];
    for (std::size_t chunk = start; chunk < length; chunk += kBlockChunk) {
        const std::size_t count = std::min(length - chunk, kBlockChunk);
        float* const l = left.data() + chunk;
        float* const r = right.data() + chunk;
        {
            // Lanes 2 and 3 carry a copy of the channels: lanes at rest
            // would have their states cleared on every step.
            SplitRun split = split_.start_run(s, rate);
            for (std::size_t i = 0; i < count; ++i) {
                const Bands bands = split.step(_mm_setr_ps(l[i], r[i], l[i], r[i]), s.keep);
                input[0][i] = lane0(bands.shaper_input);
                input[1][i] = lane1(bands.shaper_input);
                clean[i] = clean_.step(bands);
            }
            split_.end_run(split);
        }
        for (std::size_t c = 0; c < 2; ++c) {
            upsamplers_[c].process_block(input[c], interpolated[c], aligned[c], count, kernel_);
        }
        if (shape_ == DistShape::Soft) {
            run_soft_shaper_block(interpolated, aligned, count);
        } else {
            ShaperMemory memory = memory_;
            for (std::size_t i = 0; i < count; ++i) {
                const TwiceRateLanes shaped =
                    run_shaper(shape_, s.shape_gain, s.offset, s.bias,
                               {pair(interpolated[0][i], interpolated[1][i]),
                                pair(aligned[0][i], aligned[1][i])},
                               memory);
                interpolated[0][i] = lane0(shaped.interpolated);
                interpolated[1][i] = lane1(shaped.interpolated);
                aligned[0][i] = lane0(shaped.aligned);
                aligned[1][i] = lane1(shaped.aligned);
            }
            memory_ = memory;
        }
        for (std::size_t c = 0; c < 2; ++c) {
            decimators_[c].process_block(interpolated[c], aligned[c], input[c], count, kernel_);
        }
        // After the shaper: the filters, then the levels the gain follows
        // (the slow mean squares of each sample, input then output), in one
        // loop so that their two chains overlap.
        alignas(16) float means[4 * kBlockChunk + 4];
        {
            WetFilters filters = wet_;
            Levels levels = levels_;
            for (std::size_t i = 0; i < count; ++i) {
                wet[i] = filters.step(pair(input[0][i], input[1][i]), wet_coefficients);
                targets[i] = levels.follow(coefficients, clean[i].shaper_input, wet[i]);
                _mm_store_ps(means + 4 * i, levels.slow);
            }
            wet_ = filters;
            levels_ = levels;
        }
        // The targets' ratios two samples at a time.
        _mm_store_ps(means + 4 * count, _mm_load_ps(means + 4 * (count - 1)));
        alignas(16) float ratios[2 * kBlockChunk + 2];
        alignas(16) float target_logarithms[2 * kBlockChunk + 2];
        for (std::size_t i = 0; i < count; i += 2) {
            const Lanes first = _mm_load_ps(means + 4 * i);
            const Lanes second = _mm_load_ps(means + 4 * i + 4);
            _mm_store_ps(ratios + 2 * i,
                         gain_ratio(_mm_movelh_ps(first, second), _mm_movehl_ps(second, first)));
        }
        gain_logarithms(kernel_, ratios, target_logarithms, 2 * count);
        // The gains' logarithms, left and right of each sample, then their
        // exponentials all at once.
        alignas(16) float log_gains[2 * kBlockChunk];
        alignas(16) float gains[2 * kBlockChunk];
        {
            Lanes log_gain = log_gain_;
            for (std::size_t i = 0; i < count; ++i) {
                if (targets[i].audible_any) {
                    glide_log_gain(log_gain, coefficients, targets[i].audible,
                                   pair(target_logarithms[2 * i], target_logarithms[2 * i + 1]));
                }
                _mm_storel_pi(reinterpret_cast<__m64*>(log_gains + 2 * i), log_gain);
            }
            log_gain_ = log_gain;
        }
        automatic_gains(kernel_, log_gains, gains, 2 * count);
        Lanes gain = gain_;
        for (std::size_t i = 0; i < count; ++i) {
            if (targets[i].audible_any) {
                gain = pair(gains[2 * i], gains[2 * i + 1]);
            }
            const Lanes out = mix(clean[i], gain, wet[i]);
            l[i] = lane0(out);
            r[i] = lane1(out);
        }
        gain_ = gain;
    }
}

Distortion::TwiceRateLanes Distortion::shape_pair(const Conditioned& s, TwiceRateLanes driven) {
    // The current shape is the conditioned one (the fade step saw to that).
    if (first_sample_) {
        first_sample_ = false;
        memory_.input =
            dsp::lanes::splat(s.shape_gain) * driven.interpolated + dsp::lanes::splat(s.bias);
        previous_memory_.input = memory_.input;
    }
    TwiceRateLanes out = run_shaper(shape_, s.shape_gain, s.offset, s.bias, driven, memory_);
    if (shape_fade_ < 1.0f) {
        const TwiceRateLanes old =
            run_shaper(previous_shape_, shape_drive(previous_shape_, s.drive),
                       shape_curve(previous_shape_, s.bias), s.bias, driven, previous_memory_);
        const Lanes fade = dsp::lanes::splat(shape_fade_);
        out.interpolated = old.interpolated + (out.interpolated - old.interpolated) * fade;
        out.aligned = old.aligned + (out.aligned - old.aligned) * fade;
    }
    return out;
}

// One pair at twice the rate through one shape, offset so that silence stays
// silent.
Distortion::TwiceRateLanes Distortion::run_shaper(DistShape shape, float shape_gain, float offset,
                                                  float bias, TwiceRateLanes driven,
                                                  ShaperMemory& memory) const {
    using namespace dsp::lanes;
    const Lanes u1 = splat(shape_gain) * driven.interpolated + splat(bias);
    const Lanes u2 = splat(shape_gain) * driven.aligned + splat(bias);
    if (shape == DistShape::Soft) {
        return run_soft_shaper(u1, u2, offset, memory);
    }
    const float previous_left = lane0(memory.input);
    const float previous_right = lane1(memory.input);
    const float u1_left = lane0(u1);
    const float u1_right = lane1(u1);
    memory.input = u2;
    return {pair(antialiased_shape(shape, u1_left, previous_left) - offset,
                 antialiased_shape(shape, u1_right, previous_right) - offset),
            pair(antialiased_shape(shape, lane0(u2), u1_left) - offset,
                 antialiased_shape(shape, lane1(u2), u1_right) - offset)};
}

// The soft shape carries F(u2) over as F of the next pair's memory, which
// halves its antiderivatives, and evaluates both channels' together; the
// result is that of antialiased_shape to the bit.
Distortion::TwiceRateLanes Distortion::run_soft_shaper(Lanes u1, Lanes u2, float offset,
                                                       ShaperMemory& memory) const {
    using namespace dsp::lanes;
    const auto widen = [](Lanes v) { return _mm_cvtps_pd(v); };
    __m128d f_memory = memory.antiderivative;
    const int known = _mm_movemask_ps(_mm_cmpeq_ps(memory.input, memory.antiderivative_input));
    if ((known & 3) != 3) {
        const __m128d fresh = soft_antiderivative_pair(widen(memory.input));
        const __m128d keep =
            _mm_castsi128_pd(_mm_set_epi64x((known & 2) != 0 ? -1 : 0, (known & 1) != 0 ? -1 : 0));
        f_memory = _mm_or_pd(_mm_and_pd(keep, f_memory), _mm_andnot_pd(keep, fresh));
    }
    alignas(16) float points[4];
    alignas(16) double antiderivatives[4];
    _mm_store_ps(points, _mm_movelh_ps(u1, u2));
    soft_antiderivatives(kernel_, points, antiderivatives, 4);
    const __m128d f1 = _mm_load_pd(antiderivatives);
    const __m128d f2 = _mm_load_pd(antiderivatives + 2);

    const Lanes y =
        soft_means(_mm_movelh_ps(u1, u2), _mm_movelh_ps(memory.input, u1), f1, f2, f_memory, f1) -
        splat(offset);
    memory.input = u2;
    memory.antiderivative_input = u2;
    memory.antiderivative = f2;
    return {y, _mm_movehl_ps(y, y)};
}

// soft_mean lane by lane over one pair of segments, given as four lanes of
// ends and starts (left and right of the first segment, then of the second)
// with the antiderivatives at them: the quotient where the segment is long
// enough, tanh at the midpoint where it is not.
[[gnu::always_inline]] inline dsp::lanes::Lanes
Distortion::soft_means(Lanes x, Lanes previous_x, __m128d f_first, __m128d f_second,
                       __m128d previous_f_first, __m128d previous_f_second) {
    using namespace dsp::lanes;
    const Lanes dx = x - previous_x;
    const Lanes long_enough = _mm_cmpgt_ps(magnitude(dx), splat(kSoftShortestSegment));
    const __m128d first = _mm_div_pd(_mm_sub_pd(f_first, previous_f_first), _mm_cvtps_pd(dx));
    const __m128d second =
        _mm_div_pd(_mm_sub_pd(f_second, previous_f_second), _mm_cvtps_pd(_mm_movehl_ps(dx, dx)));
    const Lanes quotient = _mm_movelh_ps(_mm_cvtpd_ps(first), _mm_cvtpd_ps(second));
    if (_mm_movemask_ps(long_enough) == 15) {
        return quotient;
    }
    const Lanes midpoint = (x + previous_x) / splat(2.0f);
    const Lanes curve = _mm_setr_ps(std::tanh(lane0(midpoint)), std::tanh(lane1(midpoint)),
                                    std::tanh(lane2(midpoint)), std::tanh(lane3(midpoint)));
    return select(long_enough, quotient, curve);
}

// The soft shaper over a chunk of the steady state: the first pair as
// run_soft_shaper takes it (its memory may hold no antiderivative yet), then
// the antiderivatives of all the other points at once, each pair's mean from
// them as run_soft_shaper forms it.
void Distortion::run_soft_shaper_block(float (&interpolated)[2][kBlockChunk],
                                       float (&aligned)[2][kBlockChunk], std::size_t count) {
    using namespace dsp::lanes;
    const Conditioned& s = conditioned_;
    const Lanes shape_gain = splat(s.shape_gain);
    const Lanes bias = splat(s.bias);
    const Lanes offset = splat(s.offset);
    // u1 left, u1 right, u2 left, u2 right of each pair after the first.
    alignas(16) float points[4 * kBlockChunk];
    alignas(16) double antiderivatives[4 * kBlockChunk];
    const auto driven = [&](const float(&samples)[2][kBlockChunk], std::size_t i) {
        return shape_gain * pair(samples[0][i], samples[1][i]) + bias;
    };
    for (std::size_t i = 1; i < count; ++i) {
        _mm_store_ps(points + 4 * i, _mm_movelh_ps(driven(interpolated, i), driven(aligned, i)));
    }
    const TwiceRateLanes first =
        run_soft_shaper(driven(interpolated, 0), driven(aligned, 0), s.offset, memory_);
    interpolated[0][0] = lane0(first.interpolated);
    interpolated[1][0] = lane1(first.interpolated);
    aligned[0][0] = lane0(first.aligned);
    aligned[1][0] = lane1(first.aligned);
    if (count == 1) {
        return;
    }
    soft_antiderivatives(kernel_, points + 4, antiderivatives + 4, 4 * (count - 1));
    Lanes previous_u = memory_.input;
    __m128d previous_f = memory_.antiderivative;
    for (std::size_t i = 1; i < count; ++i) {
        const Lanes u = _mm_load_ps(points + 4 * i);
        const __m128d f1 = _mm_load_pd(antiderivatives + 4 * i);
        const __m128d f2 = _mm_load_pd(antiderivatives + 4 * i + 2);
        const Lanes y =
            soft_means(u, _mm_movelh_ps(previous_u, u), f1, f2, previous_f, f1) - offset;
        interpolated[0][i] = lane0(y);
        interpolated[1][i] = lane1(y);
        aligned[0][i] = lane2(y);
        aligned[1][i] = lane3(y);
        previous_u = _mm_movehl_ps(u, u);
        previous_f = f2;
    }
    memory_.input = previous_u;
    memory_.antiderivative_input = previous_u;
    memory_.antiderivative = previous_f;
}

// Follows the mean squares of the shaper's input and output; the target of
// the gain's logarithm is that of their ratio's root.
[[gnu::always_inline]] inline Distortion::GainTarget
Distortion::Levels::follow(const Coefficients& c, Lanes shaper_input, Lanes shaped) {
    using namespace dsp::lanes;
    const auto follow = [](Lanes& envelope, float coefficient, Lanes value) {
        envelope = flush_to_zero(envelope + splat(coefficient) * (value - envelope));
    };
    const Lanes squares = _mm_movelh_ps(shaper_input * shaper_input, shaped * shaped);
    follow(slow, c.slow_envelope, squares);
    follow(fast, c.fast_envelope, squares);
    // A drop of more than 6 dB of the input snaps the slow pair to the fast
    // one, so the gain does not pump up on the tail of a loud passage.
    const Lanes input_dropped = _mm_cmpgt_ps(splat(0.25f) * slow, fast);
    slow = select(_mm_movelh_ps(input_dropped, input_dropped), fast, slow);
    const Lanes above = _mm_cmpgt_ps(slow, splat(kSilentMeanSquare));
    const Lanes audible = both(above, _mm_movehl_ps(_mm_setzero_ps(), above));
    return {audible, (_mm_movemask_ps(audible) & 3) != 0};
}

// The ratio the gain aims for, lane by lane: the root of the slow mean
// squares' ratio, held within 0.02..16.
[[gnu::always_inline]] inline dsp::lanes::Lanes Distortion::gain_ratio(Lanes slow_input,
                                                                       Lanes slow_output) {
    using namespace dsp::lanes;
    return std_min(std_max(_mm_sqrt_ps(slow_input / slow_output), splat(kLowestGainRatio)),
                   splat(kHighestGainRatio));
}

// The audible lanes' logarithm moves towards the target, rising faster than
// it falls and by at most the slew per sample.
[[gnu::always_inline]] inline void
Distortion::glide_log_gain(Lanes& log_gain, const Coefficients& c, Lanes audible, Lanes target) {
    using namespace dsp::lanes;
    const Lanes coefficient =
        select(greater_equal(target, log_gain), splat(c.gain_rise), splat(c.gain_fall));
    const Lanes step = std_min(std_max((target - log_gain) * coefficient, splat(-kGainSlew_nepers)),
                               splat(kGainSlew_nepers));
    log_gain = select(audible, log_gain + step, log_gain);
}

dsp::lanes::Lanes Distortion::automatic_gain(Lanes shaper_input, Lanes shaped) {
    const GainTarget target = levels_.follow(coefficients_, shaper_input, shaped);
    if (!target.audible_any) {
        return gain_;
    }
    const Lanes ratio = gain_ratio(levels_.slow, _mm_movehl_ps(levels_.slow, levels_.slow));
    glide_log_gain(log_gain_, coefficients_, target.audible, gain_logarithm(ratio));
    gain_ = automatic_gain_of(log_gain_);
    return gain_;
}

} // namespace kelvar_dsp::effects::distortion
