#pragma once

#include <cmath>

namespace kelvar_dsp::dsp {

// A phase in cycles, kept in [0, 1), stepped by rate / fs in double
// precision: phase + increment, less its floor, and 0 where that rounds up
// to 1. An increment that is not finite is not added. The increment is
// divided once per rate rather than once per sample, and an increment below
// one cycle, by far the usual one, takes the floor as one compare, which
// gives the same bits: the sum then lies in (-1, 2), so its floor is -1, 0 or
// 1, and subtracting 0 changes nothing.
class PhaseStep {
public:
    PhaseStep() = default;
    PhaseStep(float rate_hz, float sample_rate_hz)
        : increment_(static_cast<double>(rate_hz) / static_cast<double>(sample_rate_hz)),
          finite_(std::isfinite(increment_)), below_one_(finite_ && std::fabs(increment_) < 1.0) {}

    // `phase` in [0, 1).
    double next(double phase) const {
        if (below_one_) {
            phase += increment_;
            if (phase >= 1.0) {
                phase -= 1.0;
            } else if (phase < 0.0) {
                phase += 1.0;
            }
        } else {
            if (finite_) {
                phase += increment_;
            }
            phase -= std::floor(phase);
        }
        // A tiny negative phase rounds up to exactly 1 above.
        return phase < 1.0 ? phase : 0.0;
    }

private:
    double increment_ = 0.0;
    bool finite_ = true;
    bool below_one_ = true;
};

} // namespace kelvar_dsp::dsp
