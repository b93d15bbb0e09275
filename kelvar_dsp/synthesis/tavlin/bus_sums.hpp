#pragma once

namespace kelvar_dsp::synthesis::tavlin {

// out[b] = sum over the 96 wheel slots w of cells[b * 96 + w] x wheels[w],
// for b = 0 .. buses - 1. Uses AVX2 when the CPU has it; the summation order
// (and so the last bits) differs between the paths.
void weighted_bus_sums(const float* cells, int buses, const float* wheels, float* out);

void weighted_bus_sums_sse2(const float* cells, int buses, const float* wheels, float* out);
void weighted_bus_sums_avx2(const float* cells, int buses, const float* wheels, float* out);

} // namespace kelvar_dsp::synthesis::tavlin
