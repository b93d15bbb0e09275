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
// phase + 3 x 2^30 (modulo 2^32), read as signed, is above 0. Both keep the
// lanes 32 bits wide without overflow.
//
// A harmonic whose level is 0 adds a signed zero to a sum that is never -0,
// which changes nothing, so it is left out: runs of wheels with the same
// harmonics are shaped by a loop without branches, two wheels at a time so
// that their long dependency chains overlap.
//
// Each lane then sums its sample's wheels in wheel order for the leakage:
// its rounding is part of the sound, so it is never reassociated.
template <class V>
struct WheelLanes {
    using F = typename V::F;
    using I = typename V::I;
    static constexpr int kGroups = ToneWheelBank::kBatch / V::kLanes;

    I three_quarters = V::set1_i(0xC0000000u);
    I half = V::set1_i(0x80000000u);
    I zero_i = V::set1_i(0u);
    F to_cycles = V::set1(2.3283064e-10f);
    F c1 = V::set1(6.283164f);
    F c3 = V::set1(-41.33713f);
    F c5 = V::set1(81.340355f);
    F c7 = V::set1(-70.989624f);
    F one = V::set1(1.0f);
    F two = V::set1(2.0f);
    F three = V::set1(3.0f);
    F four = V::set1(4.0f);
    F five = V::set1(5.0f);
    F sixteen = V::set1(16.0f);
    F twenty = V::set1(20.0f);

    // Written out so that it is compiled for the instruction set of the unit
    // that instantiates it, as an implicit one might not be.
    WheelLanes() {}

    // Wheel n's signal in lane group g.
    template <std::uint8_t kHarmonics>
    [[gnu::always_inline]] F shape(const ToneWheelBank& bank, int n, int g) const {
        const I phase = V::add_i(V::set1_i(bank.batch_phase[n]),
                                 V::load_i(bank.lane_increment[n].data() + g * V::kLanes));
        const auto beyond_quarter = V::greater_i(V::add_i(phase, three_quarters), zero_i);
        const I x = V::select_i(beyond_quarter, V::sub_i(half, phase), phase);
        const F u = V::mul(V::to_float(x), to_cycles);
        const F u2 = V::mul(u, u);
        const F s =
            V::mul(u, V::add(c1, V::mul(u2, V::add(c3, V::mul(u2, V::add(c5, V::mul(u2, c7)))))));
        const F q = V::mul(s, s);
        F harmonics = s;
        if constexpr ((kHarmonics & kHasSecond) != 0) {
            harmonics = V::add(s, V::mul(V::set1(bank.second[n]), V::sub(one, V::mul(two, q))));
        }
        if constexpr ((kHarmonics & kHasThird) != 0) {
            const F h3 = V::mul(V::mul(V::set1(bank.third[n]), s), V::sub(three, V::mul(four, q)));
            harmonics = V::add(h3, harmonics);
        }
        if constexpr ((kHarmonics & kHasFifth) != 0) {
            const F h5 = V::mul(V::mul(V::set1(bank.fifth[n]), s),
                                V::sub(five, V::mul(q, V::sub(twenty, V::mul(sixteen, q)))));
            harmonics = V::add(h5, harmonics);
        }
        return V::mul(V::set1(bank.level[n]), harmonics);
    }

    // Wheels first..last, all with the harmonics kHarmonics.
    template <std::uint8_t kHarmonics>
    [[gnu::always_inline]] void shape_run(ToneWheelBank& bank, int first, int last) const {
        int n = first;
        for (; n + 1 <= last; n += 2) {
            for (int g = 0; g < kGroups; ++g) {
                const F a = shape<kHarmonics>(bank, n, g);
                const F b = shape<kHarmonics>(bank, n + 1, g);
                V::store(bank.batch_output[n].data() + g * V::kLanes, a);
                V::store(bank.batch_output[n + 1].data() + g * V::kLanes, b);
            }
        }
        if (n == last) {
            for (int g = 0; g < kGroups; ++g) {
                V::store(bank.batch_output[n].data() + g * V::kLanes,
                         shape<kHarmonics>(bank, n, g));
            }
        }
    }

    [[gnu::always_inline]] void shape_run(ToneWheelBank& bank, std::uint8_t harmonics, int first,
                                          int last) const {
        switch (harmonics & (kHasSecond | kHasThird | kHasFifth)) {
        case 0:
            return shape_run<0>(bank, first, last);
        case kHasSecond:
            return shape_run<kHasSecond>(bank, first, last);
        case kHasThird:
            return shape_run<kHasThird>(bank, first, last);
        case kHasSecond | kHasThird:
            return shape_run<kHasSecond | kHasThird>(bank, first, last);
        case kHasFifth:
            return shape_run<kHasFifth>(bank, first, last);
        case kHasSecond | kHasFifth:
            return shape_run<kHasSecond | kHasFifth>(bank, first, last);
        case kHasThird | kHasFifth:
            return shape_run<kHasThird | kHasFifth>(bank, first, last);
        default:
            return shape_run<kHasSecond | kHasThird | kHasFifth>(bank, first, last);
        }
    }
};

template <class V>
[[gnu::always_inline]] inline void compute_batch_lanes(ToneWheelBank& bank) {
    using F = typename V::F;
    const WheelLanes<V> lanes;
    int first = 1;
    while (first <= kWheelCount) {
        const std::uint8_t harmonics = bank.harmonic_mask[first];
        int last = first;
        while (last < kWheelCount && bank.harmonic_mask[last + 1] == harmonics) {
            ++last;
        }
        lanes.shape_run(bank, harmonics, first, last);
        first = last + 1;
    }

    const F leak_gain = V::set1(bank.leak_gain);
    for (int g = 0; g < WheelLanes<V>::kGroups; ++g) {
        F sum = V::set1(0.0f);
        for (int n = 1; n <= kWheelCount; ++n) {
            sum = V::add(sum, V::load(bank.batch_output[n].data() + g * V::kLanes));
        }
        V::store(bank.batch_leak.data() + g * V::kLanes, V::mul(sum, leak_gain));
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
