#pragma once

#include "kelvar_dsp/effects/chain.hpp"
#include "kelvar_dsp/synthesis/tavlin/modulation.hpp"

#include <array>
#include <cstdint>

namespace kelvar_dsp::params::fx {
class FxParams;
}
namespace kelvar_dsp::params::matrix {
struct ModMatrixParams;
}

namespace kelvar_dsp::synthesis::tavlin {

inline constexpr int kModSlotCount = 2;

// The per-sample parameter reads of the render, kept from one sample to the
// next. A group is read again (every smoother stepped once) only when that
// could give something new: its change counter moved, a smoother was still
// ramping after the last read, or (for the frame) the tempo is another.
// Otherwise every smoother would step to the value it already has and every
// choice read the same, so the last result stands.

// The effect frame as the parameters give it: smoothed and tempo synced,
// before modulation. Each effect's group of parameters is read on its own:
// automating one effect steps only that effect's smoothers.
class EffectFrameReads {
public:
    effects::EffectFrameValues frame{};

    // Returns true when it read any group again (or synced the frame to a
    // new tempo).
    bool update(params::fx::FxParams& fx, float tempo_bpm);

private:
    // Per effect kind: the change count at its last read, and whether
    // nothing was read yet or a smoother was still ramping then.
    std::array<std::uint32_t, effects::kEffectKindCount> changes_seen_{};
    std::array<bool, effects::kEffectKindCount> stale_{true, true, true, true,
                                                       true, true, true, true};
    // Some group is stale.
    bool any_stale_ = true;
    float tempo_bpm_ = 0.0f;
};

// The modulation slots' settings.
class ModSlotReads {
public:
    std::array<ModSlotState, kModSlotCount> slots{};

    // Returns true when it read the parameters again.
    bool update(params::matrix::ModMatrixParams& mod);

private:
    std::uint32_t changes_seen_ = 0;
    bool stale_ = true;
};

} // namespace kelvar_dsp::synthesis::tavlin
