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

// The effect's settings in the frame.
template <Effect E>
decltype(auto) settings_in(const E&, const EffectFrameValues& frame) {
    return E::settings_from_frame(frame);
}

// Whether a slot of `kind` with this mix runs at all: a mix not above 0
// stops it (a NaN mix counts as above 0); the distortion runs whatever its
// mix.
bool mix_runs(EffectKind kind, float mix) {
    return kind == EffectKind::Distortion || !(mix <= 0.0f);
}

} // namespace

EffectChain::EffectChain(float sample_rate_hz)
    : sample_rate(dsp::usable_sample_rate(sample_rate_hz)),
      ramp_step(1.0f / (kRampTime_s * sample_rate)), chorus(sample_rate), flanger(sample_rate),
      delay(sample_rate, kDelayMaxTime_s), reverb(sample_rate), rotary(sample_rate),
      equalizer(sample_rate), distortion(sample_rate), filter(sample_rate) {}

template <typename Action>
void EffectChain::with_effect(EffectKind kind, Action&& action) {
    switch (kind) {
    case EffectKind::Filter:
        return action(filter);
    case EffectKind::Distortion:
        return action(distortion);
    case EffectKind::Chorus:
        return action(chorus);
    case EffectKind::Flanger:
        return action(flanger);
    case EffectKind::Delay:
        return action(delay);
    case EffectKind::Reverb:
        return action(reverb);
    case EffectKind::Eq:
        return action(equalizer);
    case EffectKind::Rotary:
        return action(rotary);
    }
}

void EffectChain::reset() {
    for (int k = 0; k < kEffectKindCount; ++k) {
        reset_effect(static_cast<EffectKind>(k));
    }
    running.fill(0);
    wet_ramp.fill(0.0f);
    input_ramp.fill(0.0f);
}

void EffectChain::reset_effect(EffectKind kind) {
    // The rotary clears its lines, filters and microphones; its rotors keep
    // turning.
    with_effect(kind, [](Effect auto& effect) { effect.clear(); });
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
    // By value through the slots: the signal stays in registers past the
    // slots that are off.
    StereoSample signal{left, right};
    for (const std::uint8_t k : order) {
        // Stopped and switched off: nothing to start, nothing to fade. A
        // stopped slot's wet ramp is always 0, so the mix test would change
        // nothing either.
        if ((running[k] | enabled[k]) == 0) {
            continue;
        }
        with_effect(static_cast<EffectKind>(k), [&](Effect auto& effect) {
            signal = step_slot(effect, k, settings_in(effect, frame), signal);
        });
    }
    return signal;
}

template <Effect E>
StereoSample EffectChain::step_slot(E& effect, int k, const typename E::Settings& settings,
                                    StereoSample input) {
    const auto kind = static_cast<EffectKind>(k);
    if (!mix_runs(kind, settings.mix)) {
        running[k] = 0;
        wet_ramp[k] = 0.0f;
        return input;
    }
    float value = wet_ramp[k];
    float target = 1.0f;
    if (running[k] == 0) {
        // Only an enabled slot gets here stopped: it starts from a cleared
        // effect. Switched on (and the distortion always) it fades in;
        // started by its mix rising it is heard at once, its input still
        // rising from silence.
        effect.clear();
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
        return input;
    }

    StereoSample fed = input;
    const float w = input_ramp[k];
    if (w < 1.0f) {
        input_ramp[k] = std::min(w + ramp_step, 1.0f);
        fed = {input.left * w, input.right * w};
    }
    const StereoSample y = effect.process(fed, settings);
    // L + (yL - L) x value. At full wet that is the effect's output itself,
    // taken as it is: the formula would only add its own rounding, and every
    // step saved shortens the rack's serial path.
    if (value == 1.0f) {
        return y;
    }
    return {input.left + (y.left - input.left) * value,
            input.right + (y.right - input.right) * value};
}

void EffectChain::process_run(std::span<float> left, std::span<float> right,
                              const EffectFrameValues& frame) {
    const std::size_t count = std::min(left.size(), right.size());
    for (const std::uint8_t k : order) {
        if (count == 0 || (running[k] | enabled[k]) == 0) {
            continue;
        }
        with_effect(static_cast<EffectKind>(k), [&](Effect auto& effect) {
            run_slot(effect, k, settings_in(effect, frame), left.first(count), right.first(count));
        });
    }
}

template <Effect E>
void EffectChain::run_slot(E& effect, int k, const typename E::Settings& settings,
                           std::span<float> left, std::span<float> right) {
    // One frame for the whole run, so the mix test has one answer: a slot it
    // stops stays stopped to the end of the run.
    const bool mixed = mix_runs(static_cast<EffectKind>(k), settings.mix);
    const std::size_t count = left.size();
    std::size_t i = 0;
    while (i < count && (running[k] | enabled[k]) != 0) {
        // Running, on, at full wet and hearing its whole input: every sample
        // to the end of the run would take the same path, so the effect
        // takes them in one step.
        if (mixed && running[k] == 1 && enabled[k] == 1 && wet_ramp[k] == 1.0f &&
            input_ramp[k] >= 1.0f && count - i >= kShortestBlockRun) {
            reset_pending[k] = 0;
            effect.process_block(left.subspan(i), right.subspan(i), settings);
            return;
        }
        const StereoSample y = step_slot(effect, k, settings, {left[i], right[i]});
        left[i] = y.left;
        right[i] = y.right;
        if (!mixed) {
            return;
        }
        ++i;
    }
}

StereoSample EffectChain::process_slot(EffectKind kind, const EffectFrameValues& frame,
                                       StereoSample input) {
    StereoSample output = input;
    with_effect(kind, [&](Effect auto& effect) {
        output = effect.process(input, settings_in(effect, frame));
    });
    return output;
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
