#pragma once

namespace kelvar_dsp::synthesis::tavlin {

// out[b] = sum over the 96 wheel slots w of cells[b * 96 + w] x wheels[w],
// for b = 0 .. buses - 1. Runs through the widest vector unit the CPU offers;
// the summation order differs between paths.
void weighted_bus_sums(const float* cells, int buses, const float* wheels, float* out);

} // namespace kelvar_dsp::synthesis::tavlin
