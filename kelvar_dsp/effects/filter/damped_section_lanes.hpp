#pragma once

#include "kelvar_dsp/dsp/float_lanes.hpp"
#include "kelvar_dsp/effects/filter/damped_section.hpp"

#include <limits>

namespace kelvar_dsp::effects::filter {

// The band and low outputs of one step on every lane.
struct SectionLaneOutputs {
    dsp::lanes::Lanes band;
    dsp::lanes::Lanes low;
};

// DampedSection on four lanes at once (in practice a left and a right
// channel in lanes 0 and 1) that share one cutoff and one damping: the same
// design, the same operations in the same order, the same fault rules lane
// by lane, so each lane is exactly the DampedSection it stands for.
class DampedSectionLanes {
public:
    explicit DampedSectionLanes(float damping) : damping_(damping) {}

    float damping() const { return damping_; }
    void set_damping(float damping) {
        if (damping != damping_) {
            damping_ = damping;
            update_gains();
        }
    }

    SectionLaneOutputs process(dsp::lanes::Lanes x, float cutoff_hz, float sample_rate_hz) {
        using namespace dsp::lanes;
        // A lane whose state blew up starts over from rest.
        const Lanes broken = _mm_or_ps(_mm_cmpunord_ps(state1_ - state1_, state1_ - state1_),
                                       _mm_cmpunord_ps(state2_ - state2_, state2_ - state2_));
        state1_ = zero_where(broken, state1_);
        state2_ = zero_where(broken, state2_);
        const float rate_hz = DampedSection::held_rate_hz(sample_rate_hz);
        const float fc_hz = DampedSection::held_cutoff_hz(cutoff_hz, rate_hz);
        if (fc_hz != cached_cutoff_hz_ || rate_hz != cached_rate_hz_) {
            cached_cutoff_hz_ = fc_hz;
            cached_rate_hz_ = rate_hz;
            warped_gain_ = DampedSection::warped_gain(fc_hz, rate_hz);
            update_gains();
        }
        const Lanes diff = x - state2_;
        const Lanes band = a1_ * state1_ + a2_ * diff;
        const Lanes low = state2_ + a2_ * state1_ + a3_ * diff;
        state1_ = splat(2.0f) * band - state1_;
        state2_ = splat(2.0f) * low - state2_;
        const Lanes tiny = both(less(magnitude(state1_), splat(DampedSection::kTinyState)),
                                less(magnitude(state2_), splat(DampedSection::kTinyState)));
        state1_ = zero_where(tiny, state1_);
        state2_ = zero_where(tiny, state2_);
        return {band, low};
    }

    void clear() {
        state1_ = _mm_setzero_ps();
        state2_ = _mm_setzero_ps();
    }

private:
    void update_gains() {
        const float a1 = 1.0f / (1.0f + warped_gain_ * (warped_gain_ + damping_));
        const float a2 = warped_gain_ * a1;
        a1_ = dsp::lanes::splat(a1);
        a2_ = dsp::lanes::splat(a2);
        a3_ = dsp::lanes::splat(warped_gain_ * a2);
    }

    float damping_;
    dsp::lanes::Lanes state1_ = _mm_setzero_ps();
    dsp::lanes::Lanes state2_ = _mm_setzero_ps();
    float cached_cutoff_hz_ = std::numeric_limits<float>::quiet_NaN();
    float cached_rate_hz_ = std::numeric_limits<float>::quiet_NaN();
    float warped_gain_ = 0.0f;
    dsp::lanes::Lanes a1_ = _mm_setzero_ps();
    dsp::lanes::Lanes a2_ = _mm_setzero_ps();
    dsp::lanes::Lanes a3_ = _mm_setzero_ps();
};

} // namespace kelvar_dsp::effects::filter
