#include "kelvar_dsp/effects/eq/equalizer.hpp"

#include "kelvar_dsp/dsp/sample_rate.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kelvar_dsp::effects::eq {

namespace {

constexpr float kCutOff_low_hz = 20.0f;
constexpr float kCutOff_high_hz = 20000.0f;
constexpr float kFlat_db = 0.01f;
constexpr float kLargestGain_db = 30.0f;
constexpr float kLowestQ = 0.1f;
constexpr float kHighestQ = 20.0f;
constexpr double kLargestInput = 100.0;
constexpr double kFadeTime_s = 0.01;
constexpr double kPowerFloor = 1e-24;

float gain_within_range(float gain_db) {
    return std::min(std::max(gain_db, -kLargestGain_db), kLargestGain_db);
}

bool audible_gain(float gain_db) {
    return std::isfinite(gain_db) && std::fabs(gain_db) > kFlat_db;
}

double finite_within_range(float x) {
    return std::isfinite(x)
               ? std::min(std::max(static_cast<double>(x), -kLargestInput), kLargestInput)
               : 0.0;
}

float held_mix(float mix) {
    return std::isfinite(mix) ? std::min(std::max(mix, 0.0f), 1.0f) : 0.0f;
}

} // namespace

Equalizer::Equalizer(float sample_rate_hz)
    : design_rate_hz_(dsp::usable_sample_rate(sample_rate_hz)),
      fade_step_(1.0 / std::max(1.0, kFadeTime_s * design_rate_hz_)) {}

void Equalizer::clear() {
    cache_valid_ = false;
    cached_values_.fill(0.0f);
    bands_.fill(BandState{});
    find_settled();
}

EqBands Equalizer::bands(const EqSettings& s) {
    EqBands result{};
    if (std::isfinite(s.low_cut_hz) && s.low_cut_hz > kCutOff_low_hz) {
        result[0] = {EqBandKind::LowCut, s.low_cut_hz};
    }
    if (std::isfinite(s.low_freq_hz) && audible_gain(s.low_gain_db)) {
        result[1] = {EqBandKind::LowShelf, s.low_freq_hz, gain_within_range(s.low_gain_db)};
    }
    if (std::isfinite(s.mid_freq_hz) && std::isfinite(s.mid_q) && audible_gain(s.mid_gain_db)) {
        result[2] = {EqBandKind::Peak, s.mid_freq_hz, gain_within_range(s.mid_gain_db),
                     std::min(std::max(s.mid_q, kLowestQ), kHighestQ)};
    }
    if (std::isfinite(s.high_freq_hz) && audible_gain(s.high_gain_db)) {
        result[3] = {EqBandKind::HighShelf, s.high_freq_hz, gain_within_range(s.high_gain_db)};
    }
    if (std::isfinite(s.high_cut_hz) && s.high_cut_hz < kCutOff_high_hz) {
        result[4] = {EqBandKind::HighCut, s.high_cut_hz};
    }
    return result;
}

double Equalizer::response_db(const EqSettings& settings, float frequency_hz,
                              float sample_rate_hz) {
    const double phi1 = half_angle_sine_squared(frequency_hz, sample_rate_hz);
    double total_db = 0.0;
    for (const EqBand& band : bands(settings)) {
        if (band.kind == EqBandKind::Off) {
            continue;
        }
        const BiquadCoefficients<double> c = Biquad::design_matched(band, sample_rate_hz);
        total_db += 10.0 * std::log10(std::max(power_response(c, phi1), kPowerFloor));
    }
    return total_db;
}

Equalizer::DesignValues Equalizer::design_values(const EqSettings& s) {
    return {s.low_cut_hz, s.low_freq_hz,  s.low_gain_db,  s.mid_freq_hz, s.mid_gain_db,
            s.mid_q,      s.high_freq_hz, s.high_gain_db, s.high_cut_hz};
}

void Equalizer::follow_settings(const EqSettings& settings) {
    const DesignValues values = design_values(settings);
    // Compared bit for bit, which takes a few instructions where nine float
    // comparisons took a hundred: the same bits want the same bands, and a
    // design from the values already followed changes nothing, so skipping
    // it is exact. (0 and -0 differ here and redesign into the same bands.)
    if (cache_valid_ && std::memcmp(values.data(), cached_values_.data(), sizeof(values)) == 0) {
        return;
    }
    cached_values_ = values;
    cache_valid_ = true;
    // Redesigning a band that is on changes only its coefficients; a band
    // that comes or goes (or whose design stops or starts being finite)
    // changes which bands run and how, and is the only case that needs the
    // bands looked over again.
    bool bands_changed = false;
    const EqBands wanted = bands(settings);
    for (int i = 0; i < kEqBandCount; ++i) {
        BandState& band = bands_[i];
        if (wanted[i].kind == EqBandKind::Off) {
            // Fades out on the design it had.
            bands_changed = bands_changed || !band.fading_out;
            band.fading_out = true;
            continue;
        }
        bands_changed = bands_changed || band.fading_out || band.key.kind == EqBandKind::Off;
        band.fading_out = false;
        // Fields a kind does not use are 0 in both, so the whole band
        // compares as the kind's own fields.
        if (!(band.key == wanted[i])) {
            const BiquadCoefficients<double> c = Biquad::design_matched(wanted[i], design_rate_hz_);
            band.sections.set_coefficients(c);
            const bool finite = std::isfinite(c.b0) && std::isfinite(c.b1) && std::isfinite(c.b2) &&
                                std::isfinite(c.a1) && std::isfinite(c.a2);
            bands_changed = bands_changed || finite != band.finite_design;
            band.finite_design = finite;
            band.key = wanted[i];
        }
    }
    if (bands_changed) {
        find_settled();
    }
}

StereoSample Equalizer::process(StereoSample input, const EqSettings& settings) {
    const float mix = held_mix(settings.mix);
    follow_settings(settings);
    if (!settled_) {
        return process_fading(input, mix);
    }
    // Every band on is at full level: the bands in series.
    const __m128d dry = held_input_pair(input.left, input.right);
    __m128d x = dry;
    if (kernel_ == CascadeKernel::Avx2 && finite_designs_) {
        std::array<StereoBiquad*, kEqBandCount> sections;
        for (int k = 0; k < active_count_; ++k) {
            sections[k] = &bands_[active_[k]].sections;
        }
        x = run_in_series_avx2(sections.data(), active_count_, dry);
    } else {
        for (int k = 0; k < active_count_; ++k) {
            x = bands_[active_[k]].sections.process(x);
        }
    }
    const __m128 y = mixed_pair(dry, x, mix);
    return {_mm_cvtss_f32(y), _mm_cvtss_f32(_mm_shuffle_ps(y, y, _MM_SHUFFLE(1, 1, 1, 1)))};
}

void Equalizer::process_block(std::span<float> left, std::span<float> right,
                              const EqSettings& settings) {
    const float mix = held_mix(settings.mix);
    // Following the same settings again changes nothing, so once is enough.
    follow_settings(settings);
    std::size_t n = 0;
    for (; n < left.size() && !settled_; ++n) {
        const StereoSample y = process_fading({left[n], right[n]}, mix);
        left[n] = y.left;
        right[n] = y.right;
    }
    if (n < left.size()) {
        run_settled_bands(left.subspan(n), right.subspan(n), mix);
    }
}

void Equalizer::find_settled() {
    settled_ = true;
    finite_designs_ = true;
    active_count_ = 0;
    for (int i = 0; i < kEqBandCount; ++i) {
        const BandState& band = bands_[i];
        if (band.key.kind == EqBandKind::Off) {
            continue;
        }
        if (band.fading_out || band.level != 1.0) {
            settled_ = false;
        }
        finite_designs_ = finite_designs_ && band.finite_design;
        active_[active_count_++] = static_cast<std::uint8_t>(i);
    }
}

// With every band on at full level and none fading, a sample is the bands
// that are on in series, which the loop runs with their coefficients and
// states in locals (and so in registers where they fit).
template <int Count>
void Equalizer::run_settled(std::span<float> left, std::span<float> right, float mix) {
    // The coefficients are read where they are (copying them would cost a
    // short block more than it saves); the states live in locals.
    struct Section {
        const StereoCoefficients* c;
        __m128d state1;
        __m128d state2;
    };
    std::array<Section, Count> sections;
    for (int k = 0; k < Count; ++k) {
        const StereoBiquad& section = bands_[active_[k]].sections;
        sections[k] = {&section.lanes(), section.state1(), section.state2()};
    }
    for (std::size_t n = 0; n < left.size(); ++n) {
        const __m128d dry = held_input_pair(left[n], right[n]);
        __m128d x = dry;
#pragma GCC unroll 5
        for (int k = 0; k < Count; ++k) {
            x = StereoBiquad::step(*sections[k].c, x, sections[k].state1, sections[k].state2);
        }
        const __m128 y = mixed_pair(dry, x, mix);
        left[n] = _mm_cvtss_f32(y);
        right[n] = _mm_cvtss_f32(_mm_shuffle_ps(y, y, _MM_SHUFFLE(1, 1, 1, 1)));
    }
    for (int k = 0; k < Count; ++k) {
        bands_[active_[k]].sections.set_states(sections[k].state1, sections[k].state2);
    }
}

void Equalizer::run_settled_bands(std::span<float> left, std::span<float> right, float mix) {
    if (kernel_ == CascadeKernel::Avx2 && finite_designs_ && active_count_ >= 2 &&
        left.size() >= 2 * static_cast<std::size_t>(active_count_)) {
        StereoCascade cascade;
        cascade.count = active_count_;
        for (int k = 0; k < active_count_; ++k) {
            const StereoBiquad& section = bands_[active_[k]].sections;
            cascade.coefficients[k] = &section.lanes();
            cascade.states[k] = {section.state1(), section.state2()};
        }
        run_cascade_avx2(cascade, left.data(), right.data(), left.size(), mix);
        for (int k = 0; k < active_count_; ++k) {
            bands_[active_[k]].sections.set_states(cascade.states[k].state1,
                                                   cascade.states[k].state2);
        }
        return;
    }
    switch (active_count_) {
    case 0:
        return run_settled<0>(left, right, mix);
    case 1:
        return run_settled<1>(left, right, mix);
    case 2:
        return run_settled<2>(left, right, mix);
    case 3:
        return run_settled<3>(left, right, mix);
    case 4:
        return run_settled<4>(left, right, mix);
    default:
        return run_settled<5>(left, right, mix);
    }
}

StereoSample Equalizer::process_fading(StereoSample input, float mix) {
    const double dry_left = finite_within_range(input.left);
    const double dry_right = finite_within_range(input.right);
    // Lane 0 left, lane 1 right.
    __m128d x = _mm_set_pd(dry_right, dry_left);
    for (BandState& band : bands_) {
        if (band.key.kind == EqBandKind::Off) {
            continue;
        }
        // A band at full level that is not fading out stays there (the
        // step would give min(1 + step, 1) = 1): only a fading band steps.
        if (band.fading_out || band.level < 1.0) {
            band.level = band.fading_out ? std::max(band.level - fade_step_, 0.0)
                                         : std::min(band.level + fade_step_, 1.0);
            if (band.level == 0.0) {
                band = BandState{};
                continue;
            }
        }
        // x = x + (y - x) level; at full level y itself (the formula would
        // only add its own rounding to it).
        const __m128d y = band.sections.process(x);
        x = band.level == 1.0
                ? y
                : _mm_add_pd(x, _mm_mul_pd(_mm_sub_pd(y, x), _mm_set1_pd(band.level)));
    }
    const double left = _mm_cvtsd_f64(x);
    const double right = _mm_cvtsd_f64(_mm_unpackhi_pd(x, x));
    const auto mixed = [mix](double dry, double wet) {
        const auto d = static_cast<float>(dry);
        const auto w = static_cast<float>(wet);
        // dry + (wet - dry) x mix, the wet signal itself at full mix.
        return mix == 1.0f ? w : d + (w - d) * mix;
    };
    find_settled();
    return {mixed(dry_left, left), mixed(dry_right, right)};
}

} // namespace kelvar_dsp::effects::eq
