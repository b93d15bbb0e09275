#include "kelvar_dsp/synthesis/tavlin/parameter_reads.hpp"

#include "kelvar_dsp/params/fx/fx_params.hpp"
#include "kelvar_dsp/params/matrix/mod_matrix_params.hpp"
#include "kelvar_dsp/synthesis/tavlin/effect_frame.hpp"

#include <bit>
#include <tuple>

namespace kelvar_dsp::synthesis::tavlin {

static_assert(std::tuple_size_v<decltype(params::matrix::ModMatrixParams::slots)> == kModSlotCount);

bool EffectFrameReads::update(params::fx::FxParams& fx, float tempo) {
    // Read before the values: a write that lands during the read moves the
    // counter past what is stored here, so the next sample reads again.
    const std::uint32_t changes = fx.changes.load(std::memory_order_acquire);
    // Bits, not ==: the same bits give the same synced values, NaN included.
    const bool same_tempo =
        std::bit_cast<std::uint32_t>(tempo) == std::bit_cast<std::uint32_t>(tempo_bpm);
    if (!stale && changes == changes_seen && same_tempo) {
        return false;
    }
    changes_seen = changes;
    tempo_bpm = tempo;
    stale = read_effect_frame(fx, frame);
    apply_tempo_sync(fx, tempo, frame);
    return true;
}

bool ModSlotReads::update(params::matrix::ModMatrixParams& mod) {
    const std::uint32_t changes = mod.changes.load(std::memory_order_acquire);
    if (!stale && changes == changes_seen) {
        return false;
    }
    changes_seen = changes;
    bool ramping = false;
    for (int s = 0; s < kModSlotCount; ++s) {
        slots[s] = read_mod_slot(mod.slots[s]);
        ramping = ramping || mod.slots[s].amt.smoother_ramping();
    }
    stale = ramping;
    return true;
}

} // namespace kelvar_dsp::synthesis::tavlin
