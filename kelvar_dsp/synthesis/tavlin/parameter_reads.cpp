#include "kelvar_dsp/synthesis/tavlin/parameter_reads.hpp"

#include "kelvar_dsp/dsp/same_bits.hpp"
#include "kelvar_dsp/params/fx/fx_params.hpp"
#include "kelvar_dsp/params/matrix/mod_matrix_params.hpp"
#include "kelvar_dsp/synthesis/tavlin/effect_frame.hpp"

#include <tuple>

namespace kelvar_dsp::synthesis::tavlin {

static_assert(std::tuple_size_v<decltype(params::matrix::ModMatrixParams::slots)> == kModSlotCount);

bool EffectFrameReads::update(params::fx::FxParams& fx, float tempo) {
    // The same bits give the same synced values, NaN included.
    const bool new_tempo = !dsp::same_bits(tempo, tempo_bpm_);
    std::uint32_t moved = 0;
    for (int k = 0; k < effects::kEffectKindCount; ++k) {
        moved |= fx.changes[k].load(std::memory_order_relaxed) ^ changes_seen_[k];
    }
    if (!any_stale_ && !new_tempo && moved == 0) {
        return false;
    }
    tempo_bpm_ = tempo;
    bool synced_read = false;
    any_stale_ = false;
    for (int k = 0; k < effects::kEffectKindCount; ++k) {
        const auto kind = static_cast<effects::EffectKind>(k);
        // Chorus, flanger and delay lock to the tempo.
        const bool synced = kind == effects::EffectKind::Chorus ||
                            kind == effects::EffectKind::Flanger ||
                            kind == effects::EffectKind::Delay;
        // Loaded again, before the values: a write that lands during the
        // read moves the counter past what is kept here, so the next sample
        // reads again.
        const std::uint32_t changes = fx.changes[k].load(std::memory_order_acquire);
        if (stale_[k] || changes != changes_seen_[k] || (synced && new_tempo)) {
            changes_seen_[k] = changes;
            stale_[k] = read_effect_group(fx, kind, frame);
            synced_read = synced_read || synced;
        }
        any_stale_ = any_stale_ || stale_[k];
    }
    // Syncing a field that was not read again gives it its synced value
    // again: its division, range and tempo are the same.
    if (synced_read) {
        apply_tempo_sync(fx, tempo, frame);
    }
    return true;
}

bool ModSlotReads::update(params::matrix::ModMatrixParams& mod) {
    const std::uint32_t changes = mod.changes.load(std::memory_order_acquire);
    if (!stale_ && changes == changes_seen_) {
        return false;
    }
    changes_seen_ = changes;
    bool ramping = false;
    for (int s = 0; s < kModSlotCount; ++s) {
        slots[s] = read_mod_slot(mod.slots[s]);
        ramping = ramping || mod.slots[s].amt.smoother_ramping();
    }
    stale_ = ramping;
    return true;
}

} // namespace kelvar_dsp::synthesis::tavlin
