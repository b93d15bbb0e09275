/*
 * Feeds the chain, once per audio block, the On switches together with the rack order and the
 * reverb pre-delay, then publishes the rotor phases for the editor.
 */
#include "kelvar_dsp/params/fx/fx_params.hpp"

namespace kelvar_dsp::params::fx {

void FxParams::apply_to_chain(effects::EffectChain& chain) const {
    const effects::EffectOrder rack_order = effect_order();
    const effects::EffectSwitches switches{
        filter.on.value(), distortion.on.value(), chorus.on.value(), flanger.on.value(),
        delay.on.value(),  reverb.on.value(),     eq.on.value(),     rotary.on.value(),
    };
    chain.apply_switches(switches, rack_order);
    // A pre-delay that is not finite leaves the reverb's as it is.
    chain.reverb.set_predelay(reverb.pre.value());
    // Relaxed stores are enough because the editor reads each phase on its own, with nothing else
    // ordered against it.
    display->values[0].store(static_cast<float>(chain.horn_phase()), std::memory_order_relaxed);
    display->values[1].store(static_cast<float>(chain.drum_phase()), std::memory_order_relaxed);
}

} // namespace kelvar_dsp::params::fx
