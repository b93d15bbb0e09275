#include "kelvar_dsp/effects/chain.hpp"

#include "kelvar_dsp/dsp/sample_rate.hpp"

#include <algorithm>
#include <cmath>

namespace kelvar_dsp::effects {

namespace {

constexpr float kRampTime_s = 0.01f;
// A block step sets itself up once (settings, designs, state in registers),
// which a run of a few samples does not repay: shorter runs, as while a
// setting glides and every sample has its own frame, take the one-sample
// step, which gives the same bits.
constexpr std::size_t kShortestBlockRun = 8;

// The mix that decides whether a slot runs at all.
float slot_mix(EffectKind kind, const EffectFrameValues& frame) {
    switch (kind) {
    case EffectKind::Filter:
        return frame.fxfilter_mix;
    case EffectKind::Distortion:
        return frame.dist_mix;
    case EffectKind::Chorus:
        return frame.chorus_mix;
    case EffectKind::Flanger:
        return frame.flanger_mix;
    case EffectKind::Delay:
        return frame.delay_mix;
    case EffectKind::Reverb:
        return frame.reverb_mix;
    case EffectKind::Eq:
        return frame.eq_mix;
    case EffectKind::Rotary:
        return frame.rotary_mix;
    }
    return 0.0f;
}

} // namespace

EffectChain::EffectChain(float sample_rate_hz)
    : sample_rate(dsp::usable_sample_rate(sample_rate_hz)),
      ramp_step(1.0f / (kRampTime_s * sample_rate)), chorus(sample_rate), flanger(sample_rate),
      delay(sample_rate, kDelayMaxTime_s), reverb(sample_rate), rotary(sample_rate),
      equalizer(sample_rate), distortion(sample_rate), filter(sample_rate) {}

void EffectChain::reset() {
    for (int k = 0; k < kEffectKindCount; ++k) {
        reset_effect(static_cast<EffectKind>(k));
    }
    running.fill(0);
    wet_ramp.fill(0.0f);
    input_ramp.fill(0.0f);
}

void EffectChain::reset_effect(EffectKind kind) {
    switch (kind) {
    case EffectKind::Filter:
        filter.reset();
        break;
    case EffectKind::Eq:
        equalizer.reset();
        break;
    case EffectKind::Reverb:
        reverb.clear();
        break;
    case EffectKind::Distortion:
        distortion.reset();
        break;
    case EffectKind::Rotary:
        // Lines, filters and microphones; the rotors keep turning.
        rotary.reset();
        break;
    case EffectKind::Chorus:
        chorus.clear();
        break;
    case EffectKind::Flanger:
        flanger.clear();
        break;
    case EffectKind::Delay:
        delay.clear();
        break;
    }
}

void EffectChain::apply_switches(const EffectSwitches& switches, const EffectOrder& next_order) {
    for (int k = 0; k < kEffectKindCount; ++k) {
        if (switches[k] == 1) {
            reset_pending[k] = (reset_pending[k] == 1 || enabled[k] == 0) ? 1 : 0;
        } else {
            reset_pending[k] = 0;
        }
    }
    enabled = switches;
    // Through the parser, so that the order is always a permutation of the
    // eight kinds whatever the caller hands in: no kind runs twice and no
    // index leaves the per-kind arrays.
    std::array<std::int32_t, kEffectKindCount> slot_values{};
    for (int s = 0; s < kEffectKindCount; ++s) {
        slot_values[s] = next_order[s] + 1;
    }
    order = parse_effect_order(slot_values);
}

std::uint32_t EffectChain::latency() const {
    return enabled[static_cast<int>(EffectKind::Distortion)] == 1 ? kDistortionLatency : 0;
}

StereoSample EffectChain::process(float left, float right, const EffectFrameValues& frame) {
    for (const std::uint8_t k : order) {
        step_slot(k, frame, left, right);
    }
    return {left, right};
}

void EffectChain::step_slot(int k, const EffectFrameValues& frame, float& left, float& right) {
    // Stopped and switched off: nothing to start, nothing to fade. A stopped
    // slot's wet ramp is always 0, so the mix test below would change
    // nothing either.
    if ((running[k] | enabled[k]) == 0) {
        return;
    }
    const auto kind = static_cast<EffectKind>(k);
    // Mix test; a NaN mix counts as above 0. The distortion runs whenever
    // it is on.
    if (kind != EffectKind::Distortion && slot_mix(kind, frame) <= 0.0f) {
        running[k] = 0;
        wet_ramp[k] = 0.0f;
        return;
    }
    float value = wet_ramp[k];
    float target = 1.0f;
    if (running[k] == 0) {
        // Only an enabled slot gets here stopped: it starts from a cleared
        // effect. Switched on (and the distortion always) it fades in;
        // started by its mix rising it is heard at once, its input still
        // rising from silence.
        reset_effect(kind);
        input_ramp[k] = 0.0f;
        running[k] = 1;
        value = (kind == EffectKind::Distortion || reset_pending[k] == 1) ? 0.0f : 1.0f;
    } else if (enabled[k] == 0) {
        target = 0.0f;
    }
    reset_pending[k] = 0;

    value =
        target > value ? std::min(value + ramp_step, target) : std::max(value - ramp_step, target);
    wet_ramp[k] = value;
    if (value == 0.0f) {
        // The fade-out is complete: the slot stops.
        running[k] = 0;
        return;
    }

    StereoSample fed{left, right};
    const float w = input_ramp[k];
    if (w < 1.0f) {
        input_ramp[k] = std::min(w + ramp_step, 1.0f);
        fed = {left * w, right * w};
    }
    const StereoSample y = process_slot(kind, frame, fed);
    // L + (yL - L) x value. At full wet that is the effect's output itself,
    // taken as it is: the formula would only add its own rounding, and every
    // step saved shortens the rack's serial path.
    if (value == 1.0f) {
        left = y.left;
        right = y.right;
    } else {
        left += (y.left - left) * value;
        right += (y.right - right) * value;
    }
}

void EffectChain::process_run(std::span<float> left, std::span<float> right,
                              const EffectFrameValues& frame) {
    const std::size_t count = std::min(left.size(), right.size());
    for (const std::uint8_t k : order) {
        const auto kind = static_cast<EffectKind>(k);
        // One frame for the whole run, so the mix test has one answer: a
        // slot it stops stays stopped to the end of the run.
        const bool mixed = kind == EffectKind::Distortion || !(slot_mix(kind, frame) <= 0.0f);
        std::size_t i = 0;
        while (i < count && (running[k] | enabled[k]) != 0) {
            // Running, on, at full wet and hearing its whole input: every
            // sample to the end of the run would take the same path, so the
            // effect takes them in one step.
            if (mixed && running[k] == 1 && enabled[k] == 1 && wet_ramp[k] == 1.0f &&
                input_ramp[k] >= 1.0f && count - i >= kShortestBlockRun) {
                reset_pending[k] = 0;
                process_slot_block(kind, frame, left.subspan(i, count - i),
                                   right.subspan(i, count - i));
                break;
            }
            step_slot(k, frame, left[i], right[i]);
            if (!mixed) {
                break;
            }
            ++i;
        }
    }
}

StereoSample EffectChain::process_slot(EffectKind kind, const EffectFrameValues& frame,
                                       StereoSample input) {
    switch (kind) {
    case EffectKind::Filter:
        return filter.process(input, filter::FilterSettings::from_frame(frame));
    case EffectKind::Eq:
        return equalizer.process(input, eq::EqSettings::from_frame(frame));
    case EffectKind::Reverb:
        return reverb.process(input, ReverbSettings::from_frame(frame));
    case EffectKind::Distortion:
        return distortion.process(input, distortion::DistortionSettings::from_frame(frame));
    case EffectKind::Rotary:
        return rotary.process(input, rotary::RotarySettings::from_frame(frame));
    case EffectKind::Chorus:
        return chorus.process(input, ChorusSettings::from_frame(frame));
    case EffectKind::Flanger:
        return flanger.process(input, FlangerSettings::from_frame(frame));
    case EffectKind::Delay:
        return delay.process(input, DelaySettings::from_frame(frame));
    }
    return input;
}

void EffectChain::process_slot_block(EffectKind kind, const EffectFrameValues& frame,
                                     std::span<float> left, std::span<float> right) {
    switch (kind) {
    case EffectKind::Filter:
        filter.process_block(left, right, filter::FilterSettings::from_frame(frame));
        return;
    case EffectKind::Eq:
        equalizer.process_block(left, right, eq::EqSettings::from_frame(frame));
        return;
    case EffectKind::Reverb:
        reverb.process_block(left, right, ReverbSettings::from_frame(frame));
        return;
    case EffectKind::Distortion:
        distortion.process_block(left, right, distortion::DistortionSettings::from_frame(frame));
        return;
    case EffectKind::Rotary:
        rotary.process_block(left, right, rotary::RotarySettings::from_frame(frame));
        return;
    case EffectKind::Chorus:
        chorus.process_block(left, right, ChorusSettings::from_frame(frame));
        return;
    case EffectKind::Flanger:
        flanger.process_block(left, right, FlangerSettings::from_frame(frame));
        return;
    case EffectKind::Delay:
        delay.process_block(left, right, DelaySettings::from_frame(frame));
        return;
    }
}

EffectOrder parse_effect_order(std::span<const std::int32_t> slot_values) {
    EffectOrder result{};
    std::array<bool, kEffectKindCount> listed{};
    int count = 0;
    for (const std::int32_t value : slot_values) {
        if (value < 1 || value > kEffectKindCount || count == kEffectKindCount) {
            continue;
        }
        const int kind = value - 1;
        if (listed[kind]) {
            continue;
        }
        listed[kind] = true;
        result[count++] = static_cast<std::uint8_t>(kind);
    }
    for (int kind = 0; kind < kEffectKindCount; ++kind) {
        if (!listed[kind]) {
            result[count++] = static_cast<std::uint8_t>(kind);
        }
    }
    return result;
}

} // namespace kelvar_dsp::effects
