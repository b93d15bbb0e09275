#include "kelvar_dsp/effects/chain.hpp"

namespace kelvar_dsp::effects {

EffectChain::EffectChain(float sample_rate_hz) : sample_rate(sample_rate_hz) {}

void EffectChain::reset() {
    running.fill(0);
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
    order = next_order;
}

std::uint32_t EffectChain::latency() const {
    return enabled[static_cast<int>(EffectKind::Distortion)] == 1 ? kDistortionLatency : 0;
}

StereoSample EffectChain::process(float left, float right, const EffectFrameValues&) {
    return {left, right};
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
