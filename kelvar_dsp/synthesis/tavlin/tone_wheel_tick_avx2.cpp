// The AVX2 path of the wheel bank. Everything after the target pragma is
// compiled for AVX2, so every header is included before it: no inline
// function of a shared header may get an AVX2 body here. Clang has no
// target pragma; its attribute pragma gives every function defined in the
// region the same target.
#include "kelvar_dsp/synthesis/tavlin/tone_wheel_tick.hpp"
#include "kelvar_dsp/synthesis/tavlin/wheel_batch.hpp"

#include <array>
#include <cstdint>
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "kelvar_dsp/synthesis/tavlin/lane_ops_avx2.hpp"
#include "kelvar_dsp/synthesis/tavlin/tone_wheel_lanes.hpp"

namespace kelvar_dsp::synthesis::tavlin {

void compute_wheel_batch_avx2(const WheelTable& table, WheelBatch& batch) {
    compute_batch_lanes<Avx2>(table, batch);
}

void fill_crosstalk_lanes_avx2(const WheelTable& table, WheelBatch& batch) {
    fill_crosstalk_lanes_of<Avx2>(table, batch);
}

void fill_crosstalk_rows_avx2(WheelBatch& batch) {
    fill_crosstalk_rows_of<Avx2>(batch);
}

} // namespace kelvar_dsp::synthesis::tavlin

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
