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

} // namespace

EqSettings EqSettings::from_frame(const EffectFrameValues& frame) {
    return {frame.eq_low_cut,  frame.eq_low_freq, frame.eq_low_gain,  frame.eq_mid_freq,
            frame.eq_mid_gain, frame.eq_mid_q,    frame.eq_high_freq, frame.eq_high_gain,
            frame.eq_high_cut, frame.eq_mix};
}

Equalizer::Equalizer(float sample_rate_hz)
    : design_rate_hz_(dsp::usable_sample_rate(sample_rate_hz)),
      fade_step_(1.0 / std::max(1.0, kFadeTime_s * design_rate_hz_)) {}

void Equalizer::reset() {
    cache_valid_ = false;
    cached_values_.fill(0.0f);
    bands_.fill(BandState{});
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
    const EqBands wanted = bands(settings);
    for (int i = 0; i < kEqBandCount; ++i) {
        BandState& band = bands_[i];
        if (wanted[i].kind == EqBandKind::Off) {
            // Fades out on the design it had.
            band.fading_out = true;
            continue;
        }
        band.fading_out = false;
        // Fields a kind does not use are 0 in both, so the whole band
        // compares as the kind's own fields.
        if (!(band.key == wanted[i])) {
            band.sections.set_coefficients(Biquad::design_matched(wanted[i], design_rate_hz_));
            band.key = wanted[i];
        }
    }
}

StereoSample Equalizer::process(StereoSample input, const EqSettings& settings) {
    const double dry_left = finite_within_range(input.left);
    const double dry_right = finite_within_range(input.right);
    const float mix =
        std::isfinite(settings.mix) ? std::min(std::max(settings.mix, 0.0f), 1.0f) : 0.0f;
    follow_settings(settings);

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
    return {mixed(dry_left, left), mixed(dry_right, right)};
}

} // namespace kelvar_dsp::effects::eq
