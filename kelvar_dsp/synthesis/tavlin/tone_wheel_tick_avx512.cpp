// The AVX-512 path of the wheel batch. Everything after the target pragma is
// compiled for AVX-512, so every header is included before it: no inline
// function of a shared header may get an AVX-512 body here. Clang has no
// target pragma; its attribute pragma gives every function defined in the
// region the same target.
#include "kelvar_dsp/synthesis/tavlin/tone_wheel_tick.hpp"
#include "kelvar_dsp/synthesis/tavlin/wheel_batch.hpp"

#include <array>
#include <cstdint>
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f")
// GCC's own AVX-512 conversion intrinsics start from an undefined register,
// which its flow analysis reports as uninitialised.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "kelvar_dsp/synthesis/tavlin/lane_ops_avx512.hpp"
#include "kelvar_dsp/synthesis/tavlin/tone_wheel_lanes.hpp"

namespace kelvar_dsp::synthesis::tavlin {

void compute_wheel_batch_avx512(const WheelTable& table, WheelBatch& batch) {
    compute_batch_lanes<Avx512>(table, batch);
}

} // namespace kelvar_dsp::synthesis::tavlin

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC diagnostic pop
#pragma GCC pop_options
#endif
