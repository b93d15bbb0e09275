// The AVX2 path of the equalizer's settled cascade. Everything after the
// target pragma is compiled for AVX2, so every header is included before it:
// no inline function of a shared header may get an AVX2 body here. Clang has
// no target pragma; its attribute pragma gives every function defined in the
// region the same target.
#include "kelvar_dsp/effects/eq/stereo_cascade.hpp"

#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace kelvar_dsp::effects::eq {

namespace {

// Two sections' coefficients: the lower half of each register the first
// section's (both channels), the upper half the second's.
struct PairCoefficients {
    __m256d b0;
    __m256d b1;
    __m256d b2;
    __m256d a1;
    __m256d a2;
};

PairCoefficients pair_of(const StereoCoefficients& first, const StereoCoefficients& second) {
    return {_mm256_set_m128d(second.b0, first.b0), _mm256_set_m128d(second.b1, first.b1),
            _mm256_set_m128d(second.b2, first.b2), _mm256_set_m128d(second.a1, first.a1),
            _mm256_set_m128d(second.a2, first.a2)};
}

// StereoBiquad::step in two parts, on two or four lanes: the arithmetic
// and the checks first, then committing the states and output (`steady`
// where no lane needs clearing, `cleared` otherwise), so that one branch
// serves all sections of a sample. The same operations in the same order
// lane by lane, with one check fewer: the cascade only runs finite
// coefficients on finite inputs from finite states, and then s1 goes
// non-finite whenever y or s2 does (a1 y and a2 y are not finite when y is
// not, and s2 is not finite only when a2 y is not), so s1 alone tells a
// broken step. CMPLTPD is the ordered signalling less-than.
struct PairTrial {
    __m256d x;
    __m256d y;
    __m256d s1;
    __m256d s2;
    __m256d broken;
    __m256d cleared;
};

struct SingleTrial {
    __m128d x;
    __m128d y;
    __m128d s1;
    __m128d s2;
    __m128d broken;
    __m128d cleared;
};

PairTrial trial(const PairCoefficients& c, __m256d x, __m256d state1, __m256d state2) {
    const __m256d y = _mm256_add_pd(_mm256_mul_pd(c.b0, x), state1);
    const __m256d s1 =
        _mm256_add_pd(_mm256_sub_pd(_mm256_mul_pd(c.b1, x), _mm256_mul_pd(c.a1, y)), state2);
    const __m256d s2 = _mm256_sub_pd(_mm256_mul_pd(c.b2, x), _mm256_mul_pd(c.a2, y));
    const __m256d probe = _mm256_sub_pd(s1, s1);
    const __m256d broken = _mm256_cmp_pd(probe, probe, _CMP_UNORD_Q);
    const __m256d sign = _mm256_set1_pd(-0.0);
    const __m256d magnitude = _mm256_max_pd(_mm256_andnot_pd(sign, s1), _mm256_andnot_pd(sign, s2));
    const __m256d cleared =
        _mm256_or_pd(broken, _mm256_cmp_pd(magnitude, _mm256_set1_pd(1e-30), _CMP_LT_OS));
    return {x, y, s1, s2, broken, cleared};
}

SingleTrial trial(const StereoCoefficients& c, __m128d x, __m128d state1, __m128d state2) {
    const __m128d y = _mm_add_pd(_mm_mul_pd(c.b0, x), state1);
    const __m128d s1 = _mm_add_pd(_mm_sub_pd(_mm_mul_pd(c.b1, x), _mm_mul_pd(c.a1, y)), state2);
    const __m128d s2 = _mm_sub_pd(_mm_mul_pd(c.b2, x), _mm_mul_pd(c.a2, y));
    const __m128d probe = _mm_sub_pd(s1, s1);
    const __m128d broken = _mm_cmpunord_pd(probe, probe);
    const __m128d sign = _mm_set1_pd(-0.0);
    const __m128d magnitude = _mm_max_pd(_mm_andnot_pd(sign, s1), _mm_andnot_pd(sign, s2));
    const __m128d cleared = _mm_or_pd(broken, _mm_cmplt_pd(magnitude, _mm_set1_pd(1e-30)));
    return {x, y, s1, s2, broken, cleared};
}

int needs_clearing(const PairTrial& t) {
    return _mm256_movemask_pd(t.cleared);
}
int needs_clearing(const SingleTrial& t) {
    return _mm_movemask_pd(t.cleared);
}

__m256d steady(const PairTrial& t, __m256d& state1, __m256d& state2) {
    state1 = t.s1;
    state2 = t.s2;
    return t.y;
}
__m128d steady(const SingleTrial& t, __m128d& state1, __m128d& state2) {
    state1 = t.s1;
    state2 = t.s2;
    return t.y;
}

__m256d cleared(const PairTrial& t, __m256d& state1, __m256d& state2) {
    state1 = _mm256_andnot_pd(t.cleared, t.s1);
    state2 = _mm256_andnot_pd(t.cleared, t.s2);
    return _mm256_or_pd(_mm256_and_pd(t.broken, t.x), _mm256_andnot_pd(t.broken, t.y));
}
__m128d cleared(const SingleTrial& t, __m128d& state1, __m128d& state2) {
    state1 = _mm_andnot_pd(t.cleared, t.s1);
    state2 = _mm_andnot_pd(t.cleared, t.s2);
    return _mm_or_pd(_mm_and_pd(t.broken, t.x), _mm_andnot_pd(t.broken, t.y));
}

__m128d lower(__m256d v) {
    return _mm256_castpd256_pd128(v);
}
__m128d upper(__m256d v) {
    return _mm256_extractf128_pd(v, 1);
}

void store(float* left, float* right, std::size_t n, __m128d wet, float mix) {
    const __m128d dry = mix == 1.0f ? wet : held_input_pair(left[n], right[n]);
    const __m128 y = mixed_pair(dry, wet, mix);
    left[n] = _mm_cvtss_f32(y);
    right[n] = _mm_cvtss_f32(_mm_shuffle_ps(y, y, _MM_SHUFFLE(1, 1, 1, 1)));
}

// Section k takes sample n - k at step n; in[k] holds its next input, the
// output section k - 1 gave a step earlier. The first and last Count - 1
// steps, where some sections have no sample, run section by section (from
// the last so that each reads its input before the one before overwrites
// it); the steps between run all sections at once, in pairs.
template <int Count>
void run(StereoCascade& cascade, float* left, float* right, std::size_t length, float mix) {
    constexpr int kPairs = Count / 2;
    constexpr bool kSingle = Count % 2 == 1;
    const auto& c = cascade.coefficients;
    auto& s = cascade.states;
    __m128d in[Count];
    for (int n = 0; n < Count - 1; ++n) {
        for (int k = n; k >= 0; --k) {
            const __m128d x = k == 0 ? held_input_pair(left[n], right[n]) : in[k];
            in[k + 1] = StereoBiquad::step(*c[k], x, s[k].state1, s[k].state2);
        }
    }

    PairCoefficients pc[kPairs];
    __m256d state1[kPairs];
    __m256d state2[kPairs];
    __m256d pair_in[kPairs];
    for (int p = 0; p < kPairs; ++p) {
        pc[p] = pair_of(*c[2 * p], *c[2 * p + 1]);
        state1[p] = _mm256_set_m128d(s[2 * p + 1].state1, s[2 * p].state1);
        state2[p] = _mm256_set_m128d(s[2 * p + 1].state2, s[2 * p].state2);
        pair_in[p] = _mm256_set_m128d(in[2 * p + 1], p == 0 ? in[1] : in[2 * p]);
    }
    const StereoCoefficients& last = *c[Count - 1];
    __m128d last1 = s[Count - 1].state1;
    __m128d last2 = s[Count - 1].state2;
    __m128d last_in = in[Count - 1];
    for (std::size_t n = Count - 1; n < length; ++n) {
        pair_in[0] = _mm256_insertf128_pd(pair_in[0], held_input_pair(left[n], right[n]), 0);
        PairTrial pair_trial[kPairs];
        int clearing = 0;
#pragma GCC unroll 2
        for (int p = 0; p < kPairs; ++p) {
            pair_trial[p] = trial(pc[p], pair_in[p], state1[p], state2[p]);
            clearing |= needs_clearing(pair_trial[p]);
        }
        SingleTrial last_trial;
        if constexpr (kSingle) {
            last_trial = trial(last, last_in, last1, last2);
            clearing |= needs_clearing(last_trial);
        }
        __m256d out[kPairs];
        __m128d y;
        if (clearing == 0) {
#pragma GCC unroll 2
            for (int p = 0; p < kPairs; ++p) {
                out[p] = steady(pair_trial[p], state1[p], state2[p]);
            }
            if constexpr (kSingle) {
                y = steady(last_trial, last1, last2);
            }
        } else {
#pragma GCC unroll 2
            for (int p = 0; p < kPairs; ++p) {
                out[p] = cleared(pair_trial[p], state1[p], state2[p]);
            }
            if constexpr (kSingle) {
                y = cleared(last_trial, last1, last2);
            }
        }
        if constexpr (kSingle) {
            last_in = upper(out[kPairs - 1]);
        } else {
            y = upper(out[kPairs - 1]);
        }
        // Each pair's next input: the upper output of the pair before and
        // its own lower output (the first pair's lower half is the next
        // sample, set above).
#pragma GCC unroll 2
        for (int p = kPairs - 1; p > 0; --p) {
            pair_in[p] = _mm256_permute2f128_pd(out[p - 1], out[p], 0x21);
        }
        pair_in[0] = _mm256_permute2f128_pd(out[0], out[0], 0x00);
        store(left, right, n - (Count - 1), y, mix);
    }
    for (int p = 0; p < kPairs; ++p) {
        s[2 * p] = {lower(state1[p]), lower(state2[p])};
        s[2 * p + 1] = {upper(state1[p]), upper(state2[p])};
        if (p > 0) {
            in[2 * p] = lower(pair_in[p]);
        }
        in[2 * p + 1] = upper(pair_in[p]);
    }
    if constexpr (kSingle) {
        s[Count - 1] = {last1, last2};
        in[Count - 1] = last_in;
    }

    for (std::size_t n = length; n < length + Count - 1; ++n) {
        for (int k = Count - 1; k >= static_cast<int>(n - length) + 1; --k) {
            const __m128d y = StereoBiquad::step(*c[k], in[k], s[k].state1, s[k].state2);
            if (k == Count - 1) {
                store(left, right, n - (Count - 1), y, mix);
            } else {
                in[k + 1] = y;
            }
        }
    }
}

} // namespace

__m128d run_in_series_avx2(StereoBiquad* const* sections, int count, __m128d x) {
    for (int k = 0; k < count; ++k) {
        StereoBiquad& section = *sections[k];
        __m128d state1 = section.state1();
        __m128d state2 = section.state2();
        const SingleTrial t = trial(section.lanes(), x, state1, state2);
        x = needs_clearing(t) == 0 ? steady(t, state1, state2) : cleared(t, state1, state2);
        section.set_states(state1, state2);
    }
    return x;
}

void run_cascade_avx2(StereoCascade& cascade, float* left, float* right, std::size_t length,
                      float mix) {
    switch (cascade.count) {
    case 2:
        return run<2>(cascade, left, right, length, mix);
    case 3:
        return run<3>(cascade, left, right, length, mix);
    case 4:
        return run<4>(cascade, left, right, length, mix);
    case 5:
        return run<5>(cascade, left, right, length, mix);
    default:
        break;
    }
}

} // namespace kelvar_dsp::effects::eq

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
