/*
 * Computes each rotor path's geometry through one of two kernels. path_geometry sends the work
 * either to the AVX2 entry point or to the shared template instantiated here with Sse2Ops, which
 * takes one entry of four paths per register. Sse2Ops supplies the lane arithmetic, the store of a
 * finished entry and the directivity lookup that the template calls for each entry. cpu_runs and
 * best_geometry_kernel let a caller pick a kernel once, with Sse2 taken as always runnable.
 */
#include "kelvar_dsp/effects/rotary/path_geometry.hpp"

#include "kelvar_dsp/dsp/float_lanes.hpp"
#include "kelvar_dsp/effects/rotary/path_geometry_lanes.hpp"

#include <cstdint>
#include <emmintrin.h>

namespace kelvar_dsp::effects::rotary {

// Defined in the file built for AVX2 and reached here only through path_geometry's dispatch.
void path_geometry_avx2(const PathSetting& setting, const PathDirection* directions,
                        std::size_t count, PathGeometry* out);

namespace {

// Four lanes: one entry at a time.
struct Sse2Ops {
    using V = __m128;
    using Whole = __m128i;
    static constexpr std::size_t Width = 4;
    static V widen(__m128 v) { return v; }
    // With four lanes the template takes one entry per step, so its second direction is always
    // entry k's own and this argument is dropped.
    static V join(__m128 first, __m128) { return first; }
    static V splat(float v) { return _mm_set1_ps(v); }
    static V add(V a, V b) { return _mm_add_ps(a, b); }
    static V sub(V a, V b) { return _mm_sub_ps(a, b); }
    static V mul(V a, V b) { return _mm_mul_ps(a, b); }
    static V div(V a, V b) { return _mm_div_ps(a, b); }
    static V sqrt(V a) { return _mm_sqrt_ps(a); }
    static V bit_xor(V a, V b) { return _mm_xor_ps(a, b); }
    static V std_max(V a, V b) { return dsp::lanes::std_max(a, b); }
    static V std_min(V a, V b) { return dsp::lanes::std_min(a, b); }
    static Whole truncate(V v) { return _mm_cvttps_epi32(v); }
    static V to_float(Whole v) { return _mm_cvtepi32_ps(v); }
    // The half argument is ignored because four lanes hold exactly one entry.
    static void store(PathGeometry& out, int, V scale, V gain, V coefficient, const V* weights,
                      Whole whole) {
        out.scale = scale;
        out.gain = gain;
        out.coefficient = coefficient;
        for (int i = 0; i < 4; ++i) {
            out.weights[i] = weights[i];
        }
        _mm_store_si128(reinterpret_cast<__m128i*>(out.whole), whole);
    }
    static void directivity(const DirectivityTable& table, V position, V& gain, V& coefficient) {
        // The position is already held to 0..64, so truncation is its floor. At 64 the index is
        // held to 63 with f = 1, which reads entry 64 at full weight, for example gain =
        // table[64].gain.
        const __m128i whole = _mm_cvttps_epi32(position);
        // min(i, 63): the compare is exact on these small whole numbers.
        const __m128i last = _mm_set1_epi32(kDirectivitySteps - 1);
        const __m128i below = _mm_cmplt_epi32(whole, last);
        const __m128i i = _mm_or_si128(_mm_and_si128(below, whole), _mm_andnot_si128(below, last));
        const V f = _mm_sub_ps(position, _mm_cvtepi32_ps(i));
        alignas(16) std::int32_t index[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(index), i);
        // Entries i and i + 1 lie side by side: gain, coefficient, gain, coefficient.
        const auto entries = [&table](std::int32_t k) {
            // With k at most 63, the four-float load stays within the 65 entries.
            return _mm_loadu_ps(&table[static_cast<std::size_t>(k)].gain);
        };
        V r0 = entries(index[0]);
        V r1 = entries(index[1]);
        V r2 = entries(index[2]);
        V r3 = entries(index[3]);
        // After the transpose, r0 holds each lane's gain at i, r1 its coefficient at i, r2 its
        // gain at i + 1 and r3 its coefficient at i + 1.
        _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
        // This is a + (b - a) f in the same order as the AVX2 lookup, so both kernels give the
        // same bits.
        gain = _mm_add_ps(r0, _mm_mul_ps(_mm_sub_ps(r2, r0), f));
        coefficient = _mm_add_ps(r1, _mm_mul_ps(_mm_sub_ps(r3, r1), f));
    }
};

} // namespace

bool cpu_runs(GeometryKernel kernel) {
    // Sse2 needs no check. Any other kernel runs only if the CPU reports AVX2.
    return kernel == GeometryKernel::Sse2 || __builtin_cpu_supports("avx2");
}

GeometryKernel best_geometry_kernel() {
    return cpu_runs(GeometryKernel::Avx2) ? GeometryKernel::Avx2 : GeometryKernel::Sse2;
}

void path_geometry(GeometryKernel kernel, const PathSetting& setting,
                   const PathDirection* directions, std::size_t count, PathGeometry* out) {
    if (kernel == GeometryKernel::Avx2) {
        path_geometry_avx2(setting, directions, count, out);
    } else {
        // Any kernel other than Avx2 takes the four-lane path.
        path_geometry_of<Sse2Ops>(setting, directions, count, out);
    }
}

} // namespace kelvar_dsp::effects::rotary
