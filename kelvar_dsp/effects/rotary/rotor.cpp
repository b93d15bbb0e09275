#include "kelvar_dsp/effects/rotary/rotor.hpp"

#include <cmath>

namespace kelvar_dsp::effects::rotary {

namespace {

// -ln 0.05: a time T covers 95 % of the change.
constexpr double kNinetyFivePercent = 2.995732273553991;
// Slower than this, a rotor that is to stop stops.
constexpr double kRestingSpeed_rps = 0.01;

double speed_coefficient(double time_s, double sample_rate_hz) {
    return -std::expm1(-kNinetyFivePercent / (time_s * sample_rate_hz));
}

} // namespace

Rotor::Rotor(const RotorDesign& design, float sample_rate_hz)
    : design_(&design), accelerate_(speed_coefficient(design.accelerate_s, sample_rate_hz)),
      decelerate_(speed_coefficient(design.decelerate_s, sample_rate_hz)),
      brake_(speed_coefficient(design.brake_s, sample_rate_hz)), sample_rate_hz_(sample_rate_hz) {}

void Rotor::step(double target_rps, bool braking) {
    const double coefficient = braking                                       ? brake_
                               : std::abs(target_rps) > std::abs(speed_rps_) ? accelerate_
                                                                             : decelerate_;
    speed_rps_ += (target_rps - speed_rps_) * coefficient;
    if (target_rps == 0.0 && std::abs(speed_rps_) < kRestingSpeed_rps) {
        speed_rps_ = 0.0;
    }
    const double turned = phase_ + speed_rps_ / sample_rate_hz_;
    phase_ = turned - std::floor(turned);
    // A tiny negative turn rounds up to a whole revolution, which is 0 again.
    if (phase_ >= 1.0) {
        phase_ = 0.0;
    }
}

} // namespace kelvar_dsp::effects::rotary
