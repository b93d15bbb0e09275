#pragma once

namespace kelvar_dsp::synthesis::tavlin {

struct ToneWheelBank;

// One sample of the wheel bank: advances every phase, fills output,
// crosstalk_output and leak. Runs through the widest vector unit the CPU
// offers; every path gives bit-identical results.
void tick_tone_wheels(ToneWheelBank& bank);

} // namespace kelvar_dsp::synthesis::tavlin
