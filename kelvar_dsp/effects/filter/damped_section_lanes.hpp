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
// channel, in lanes 0 and 1 or twice over) that share one cutoff and one
// damping: the same design, the same operations in the same order, the same
// fault rules lane by lane, so each lane is exactly the DampedSection it
// stands for.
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
        follow(cutoff_hz, sample_rate_hz);
        return step(gains_, x, state1_, state2_);
    }

    // The gains of the three products of a step.
    struct Gains {
        dsp::lanes::Lanes a1;
        dsp::lanes::Lanes a2;
        dsp::lanes::Lanes a3;
    };

    // Designs for a cutoff and rate if they changed (held as in process);
    // the gains are then those of the next steps.
    const Gains& follow(float cutoff_hz, float sample_rate_hz) {
        const float rate_hz = DampedSection::held_rate_hz(sample_rate_hz);
        const float fc_hz = DampedSection::held_cutoff_hz(cutoff_hz, rate_hz);
        if (fc_hz != cached_cutoff_hz_ || rate_hz != cached_rate_hz_) {
            cached_cutoff_hz_ = fc_hz;
            cached_rate_hz_ = rate_hz;
            warped_gain_ = DampedSection::warped_gain(fc_hz, rate_hz);
            update_gains();
        }
        return gains_;
    }

    // One step on states held outside, so that a loop over many samples can
    // keep them in registers (see state1, state2, set_states).
    //
    // A lane whose states stopped being finite starts over from rest: the
    // states are cleared at the end of the step that broke them, which is
    // what clearing them at the start of the next would give, and keeps the
    // states every step leaves finite. Both states below 1e-24 are cleared
    // too. The clearing is a branch taken only when a lane needs it, so that
    // the checks stay off the states' path from step to step; a lane at
    // rest needs it every step, so lanes that carry no signal should carry
    // a copy of one that does.
    static SectionLaneOutputs step(const Gains& g, dsp::lanes::Lanes x, dsp::lanes::Lanes& state1,
                                   dsp::lanes::Lanes& state2) {
        using namespace dsp::lanes;
        const Lanes diff = x - state2;
        const Lanes band = g.a1 * state1 + g.a2 * diff;
        const Lanes low = state2 + g.a2 * state1 + g.a3 * diff;
        const Lanes s1 = splat(2.0f) * band - state1;
        const Lanes s2 = splat(2.0f) * low - state2;
        state1 = s1;
        state2 = s2;
        const Lanes probe = (s1 - s1) + (s2 - s2);
        const Lanes cleared = either(_mm_cmpunord_ps(probe, probe),
                                     both(less(magnitude(s1), splat(DampedSection::kTinyState)),
                                          less(magnitude(s2), splat(DampedSection::kTinyState))));
        if (any(cleared)) {
            state1 = zero_where(cleared, s1);
            state2 = zero_where(cleared, s2);
        }
        return {band, low};
    }

    dsp::lanes::Lanes state1() const { return state1_; }
    dsp::lanes::Lanes state2() const { return state2_; }
    void set_states(dsp::lanes::Lanes state1, dsp::lanes::Lanes state2) {
        state1_ = state1;
        state2_ = state2;
    }

    void clear() {
        state1_ = _mm_setzero_ps();
        state2_ = _mm_setzero_ps();
    }

private:
    void update_gains() {
        const float a1 = 1.0f / (1.0f + warped_gain_ * (warped_gain_ + damping_));
        const float a2 = warped_gain_ * a1;
        gains_ = {dsp::lanes::splat(a1), dsp::lanes::splat(a2),
                  dsp::lanes::splat(warped_gain_ * a2)};
    }

    float damping_;
    dsp::lanes::Lanes state1_ = _mm_setzero_ps();
    dsp::lanes::Lanes state2_ = _mm_setzero_ps();
    float cached_cutoff_hz_ = std::numeric_limits<float>::quiet_NaN();
    float cached_rate_hz_ = std::numeric_limits<float>::quiet_NaN();
    float warped_gain_ = 0.0f;
    Gains gains_{_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()};
};

} // namespace kelvar_dsp::effects::filter
