#include "kelvar_dsp/synthesis/tavlin/percussion_envelope.hpp"

#include "kelvar_dsp/dsp/one_pole.hpp"

#include <algorithm>
#include <cmath>

namespace kelvar_dsp::synthesis::tavlin {

namespace {

// ln(0.001): the fast decay falls 60 dB in 1 s, the slow one in 4 s.
constexpr double kSixtyDbLog = -6.907755278982137;
constexpr double kSlowDecayScale = 4.0;
constexpr float kRechargeTime_s = 0.03f;
// The high-pass corner that removes the source's low end.
constexpr float kFilterCorner_hz = 100.0f;
constexpr double kSilence = 1e-07;
constexpr float kDenormalFloor = 1e-20f;

} // namespace

void PercussionEnvelope::set_sample_rate(float sample_rate_hz) {
    sample_rate = sample_rate_hz;
    const float rate = std::max(sample_rate_hz, 1.0f);
    const double x = static_cast<double>(rate);
    fast_decay = std::exp(kSixtyDbLog / x);
    slow_decay = std::exp(kSixtyDbLog / (kSlowDecayScale * x));
    // The envelope runs in double precision, its recharge coefficient too.
    recharge = 1.0 - std::exp(-1.0 / (static_cast<double>(kRechargeTime_s) * x));
    filter_coef = dsp::one_pole_corner_coef(kFilterCorner_hz, rate);
}

float PercussionEnvelope::process(float source, bool keys_active, bool fast) {
    if (keys_active) {
        level = level * (fast ? fast_decay : slow_decay);
        if (level < kSilence) {
            level = 0.0;
        }
    } else {
        level = level + (1.0 - level) * recharge;
        filter_state = 0.0f;
    }
    filter_state = filter_state + (source - filter_state) * filter_coef;
    if (!std::isfinite(filter_state) || std::fabs(filter_state) < kDenormalFloor) {
        filter_state = 0.0f;
    }
    return static_cast<float>(level) * (source - filter_state);
}

void PercussionEnvelope::reset() {
    level = 1.0;
    filter_state = 0.0f;
}

} // namespace kelvar_dsp::synthesis::tavlin
