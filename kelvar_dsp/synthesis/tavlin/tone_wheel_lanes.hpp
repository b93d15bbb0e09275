#pragma once

#include "kelvar_dsp/synthesis/tavlin/tone_wheel_bank.hpp"

#include <cstdint>

// The wheel bank's batch kernels, written once over a set of vector lane
// operations V and instantiated by each instruction-set path in its own
// translation unit, compiled for that instruction set. V must have internal
// linkage in that unit.

namespace kelvar_dsp::synthesis::tavlin {

// One batch of samples, one lane per sample, wheel by wheel.
//
// The quarter-wave fold 2^31 - p (for p > 2^30) and -2^31 - p (for
// p < -2^30), p being the phase read as signed, is the same 32-bit value
// 2^31 - phase in modular arithmetic; and |p| > 2^30 exactly when
// (phase + 2^30) XOR 2^31, read as signed, is above 0. Both keep the lanes
// 32 bits wide without overflow.
//
// A harmonic whose level is 0 adds a signed zero to a sum that is never -0,
// which changes nothing, so it is left out.
//
// Each lane sums its sample's wheels in wheel order for the leakage: its
// rounding is part of the sound, so it is never reassociated.
template <class V>
[[gnu::always_inline]] inline void compute_batch_lanes(ToneWheelBank& bank) {
    using F = typename V::F;
    using I = typename V::I;
    constexpr int kGroups = ToneWheelBank::kBatch / V::kLanes;

    const I quarter = V::set1_i(0x40000000u);
    const I half = V::set1_i(0x80000000u);
    const I zero_i = V::set1_i(0u);
    const F to_cycles = V::set1(2.3283064e-10f);
    const F c1 = V::set1(6.283164f);
    const F c3 = V::set1(-41.33713f);
    const F c5 = V::set1(81.340355f);
    const F c7 = V::set1(-70.989624f);
    const F one = V::set1(1.0f);
    const F two = V::set1(2.0f);
    const F three = V::set1(3.0f);
    const F four = V::set1(4.0f);
    const F five = V::set1(5.0f);
    const F sixteen = V::set1(16.0f);
    const F twenty = V::set1(20.0f);

    F sum[kGroups];
    for (int g = 0; g < kGroups; ++g) {
        sum[g] = V::set1(0.0f);
    }
    const std::uint32_t* batch_phase = bank.batch_phase.data();
    for (int n = 1; n <= kWheelCount; ++n) {
        const I base = V::set1_i(batch_phase[n]);
        const std::uint32_t* lane_increment = bank.lane_increment[n].data();
        float* output = bank.batch_output[n].data();
        const std::uint8_t harmonics_present = bank.harmonic_mask[n];
        for (int g = 0; g < kGroups; ++g) {
            const I phase = V::add_i(base, V::load_i(lane_increment + g * V::kLanes));
            const auto beyond_quarter =
                V::greater_i(V::xor_i(V::add_i(phase, quarter), half), zero_i);
            const I x = V::select_i(beyond_quarter, V::sub_i(half, phase), phase);
            const F u = V::mul(V::to_float(x), to_cycles);
            const F u2 = V::mul(u, u);
            const F s = V::mul(
                u, V::add(c1, V::mul(u2, V::add(c3, V::mul(u2, V::add(c5, V::mul(u2, c7)))))));
            const F q = V::mul(s, s);
            F harmonics = s;
            if ((harmonics_present & kHasSecond) != 0) {
                harmonics = V::add(s, V::mul(V::set1(bank.second[n]), V::sub(one, V::mul(two, q))));
            }
            if ((harmonics_present & kHasThird) != 0) {
                const F h3 =
                    V::mul(V::mul(V::set1(bank.third[n]), s), V::sub(three, V::mul(four, q)));
                harmonics = V::add(h3, harmonics);
            }
            if ((harmonics_present & kHasFifth) != 0) {
                const F h5 = V::mul(V::mul(V::set1(bank.fifth[n]), s),
                                    V::sub(five, V::mul(q, V::sub(twenty, V::mul(sixteen, q)))));
                harmonics = V::add(h5, harmonics);
            }
            const F signal = V::mul(V::set1(bank.level[n]), harmonics);
            V::store(output + g * V::kLanes, signal);
            sum[g] = V::add(sum[g], signal);
        }
    }
    const F leak_gain = V::set1(bank.leak_gain);
    for (int g = 0; g < kGroups; ++g) {
        V::store(bank.batch_leak.data() + g * V::kLanes, V::mul(sum[g], leak_gain));
    }
}

// Crosstalk of the batch, output[n] + partner_gain x output[partner[n]], then
// turned from wheel-major to sample-major rows. Slot 0 is the zero partner,
// so wheels without one and the empty slots add +0, as a single sample's
// computation does.
template <class V>
[[gnu::always_inline]] inline void fill_crosstalk_lanes(ToneWheelBank& bank) {
    using F = typename V::F;
    constexpr int kBatch = ToneWheelBank::kBatch;
    constexpr int kGroups = kBatch / V::kLanes;

    alignas(64) float crosstalk[kWheelSlots][kBatch];
    const F gain = V::set1(bank.partner_gain);
    for (int k = 0; k < kWheelSlots; ++k) {
        const float* own = bank.batch_output[k].data();
        const float* partner = bank.batch_output[bank.partner[k]].data();
        for (int g = 0; g < kGroups; ++g) {
            const int lane = g * V::kLanes;
            V::store(&crosstalk[k][lane],
                     V::add(V::load(own + lane), V::mul(gain, V::load(partner + lane))));
        }
    }
    for (int k = 0; k < kWheelSlots; k += V::kLanes) {
        for (int lane = 0; lane < kBatch; lane += V::kLanes) {
            V::transpose(&crosstalk[k][lane], kBatch, bank.crosstalk_rows[lane].data() + k,
                         kWheelSlots);
        }
    }
}

} // namespace kelvar_dsp::synthesis::tavlin
