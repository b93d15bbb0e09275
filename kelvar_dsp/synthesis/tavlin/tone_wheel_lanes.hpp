#pragma once

#include "kelvar_dsp/synthesis/tavlin/wheel_batch.hpp"

#include <cstdint>

// The wheel bank's batch kernels, written once over a set of vector lane
// operations V and instantiated by each instruction-set path in its own
// translation unit, compiled for that instruction set. V must have internal
// linkage in that unit.

namespace kelvar_dsp::synthesis::tavlin {

// One batch of samples, one lane per sample, wheel by wheel.
//
// The quarter-wave fold 2^31 - p (for p > 2^30) and -2^31 - p (for
// p < -2^30), p being the phase read as signed, is the triangle
// 2^30 - |phase - 2^30| in modular 32-bit arithmetic, where the absolute
// value of -2^31 is -2^31 again: the same 32-bit value for every phase,
// without a compare. V::abs_i must give that absolute value.
//
// A harmonic whose level is 0 adds a signed zero to a sum that is never -0,
// which changes nothing, so it is left out: runs of wheels with the same
// harmonics are shaped by a loop without branches, several wheels at a time
// and step by step across them, so that their long dependency chains
// overlap. A wheel's levels are broadcast once for all the lane groups of
// the batch.
//
// Each lane sums its sample's wheels in wheel order for the leakage, as the
// wheels are shaped: its rounding is part of the sound, so it is never
// reassociated.
template <class V>
struct WheelLanes {
    using F = typename V::F;
    using I = typename V::I;
    static constexpr int kGroups = kWheelBatch / V::kLanes;
    static constexpr std::uint32_t kQuarterCycle = 0x40000000u;

    I quarter = V::set1_i(kQuarterCycle);
    F to_cycles = V::set1(2.3283064e-10f);
    F c1 = V::set1(6.283164f);
    F c3 = V::set1(-41.33713f);
    F c5 = V::set1(81.340355f);
    F c7 = V::set1(-70.989624f);
    F one = V::set1(1.0f);
    F three = V::set1(3.0f);
    F five = V::set1(5.0f);
    F sixteen = V::set1(16.0f);
    F twenty = V::set1(20.0f);
    // The leakage sums of the lane groups, wheel by wheel.
    F leak[kGroups];

    // Written out so that it is compiled for the instruction set of the unit
    // that instantiates it, as an implicit one might not be.
    WheelLanes() {
        for (int g = 0; g < kGroups; ++g) {
            leak[g] = V::set1(0.0f);
        }
    }

    // The signals of wheels n .. n + kCount - 1 in every lane group. Each
    // step is taken for all of their chains before the next, so that the
    // independent chains stand side by side in the instruction stream.
    template <std::uint8_t kHarmonics, int kCount>
    [[gnu::always_inline]] void shape(const WheelTable& table, const WheelBatch& batch, int n,
                                      F (&out)[kCount][kGroups]) const {
        constexpr int kChains = kCount * kGroups;
        F u[kChains];
        for (int c = 0; c < kCount; ++c) {
            // The phase less a quarter cycle, so that the fold needs no
            // second add.
            const I start = V::set1_i(batch.start_phase[n + c] - kQuarterCycle);
            for (int g = 0; g < kGroups; ++g) {
                const I offset =
                    V::add_i(start, V::load_i(table.lane_increment[n + c].data() + g * V::kLanes));
                u[c * kGroups + g] = V::to_float(V::sub_i(quarter, V::abs_i(offset)));
            }
        }
        F u2[kChains];
        F s[kChains];
        for (int k = 0; k < kChains; ++k) {
            u[k] = V::mul(u[k], to_cycles);
        }
        for (int k = 0; k < kChains; ++k) {
            u2[k] = V::mul(u[k], u[k]);
        }
        for (int k = 0; k < kChains; ++k) {
            s[k] = V::add(c5, V::mul(u2[k], c7));
        }
        for (int k = 0; k < kChains; ++k) {
            s[k] = V::add(c3, V::mul(u2[k], s[k]));
        }
        for (int k = 0; k < kChains; ++k) {
            s[k] = V::add(c1, V::mul(u2[k], s[k]));
        }
        for (int k = 0; k < kChains; ++k) {
            s[k] = V::mul(u[k], s[k]);
        }
        for (int c = 0; c < kCount; ++c) {
            const F second = V::set1(table.second[n + c]);
            const F third = V::set1(table.third[n + c]);
            const F fifth = V::set1(table.fifth[n + c]);
            const F level = V::set1(table.level[n + c]);
            for (int g = 0; g < kGroups; ++g) {
                const F sine = s[c * kGroups + g];
                const F q = V::mul(sine, sine);
                // 2q and 4q as sums: doubling is exact, and adds relieve the
                // multipliers.
                const F twice_q = V::add(q, q);
                F harmonics = sine;
                if constexpr ((kHarmonics & kHasSecond) != 0) {
                    harmonics = V::add(sine, V::mul(second, V::sub(one, twice_q)));
                }
                if constexpr ((kHarmonics & kHasThird) != 0) {
                    const F h3 =
                        V::mul(V::mul(third, sine), V::sub(three, V::add(twice_q, twice_q)));
                    harmonics = V::add(h3, harmonics);
                }
                if constexpr ((kHarmonics & kHasFifth) != 0) {
                    const F h5 =
                        V::mul(V::mul(fifth, sine),
                               V::sub(five, V::mul(q, V::sub(twenty, V::mul(sixteen, q)))));
                    harmonics = V::add(h5, harmonics);
                }
                out[c][g] = V::mul(level, harmonics);
            }
        }
    }

    [[gnu::always_inline]] void emit(WheelBatch& batch, int n, const F (&signal)[kGroups]) {
        for (int g = 0; g < kGroups; ++g) {
            V::store(batch.output[n].data() + g * V::kLanes, signal[g]);
            leak[g] = V::add(leak[g], signal[g]);
        }
    }

    // Wheels first..last, all with the harmonics kHarmonics, in wheel order:
    // as many at once as make eight vector chains, then one at a time.
    template <std::uint8_t kHarmonics>
    [[gnu::always_inline]] void shape_run(const WheelTable& table, WheelBatch& batch, int first,
                                          int last) {
        constexpr int kAtOnce = kGroups >= 8 ? 1 : 8 / kGroups;
        int n = first;
        for (; n + kAtOnce - 1 <= last; n += kAtOnce) {
            F signals[kAtOnce][kGroups];
            shape<kHarmonics, kAtOnce>(table, batch, n, signals);
            for (int c = 0; c < kAtOnce; ++c) {
                emit(batch, n + c, signals[c]);
            }
        }
        for (; n <= last; ++n) {
            F signals[1][kGroups];
            shape<kHarmonics, 1>(table, batch, n, signals);
            emit(batch, n, signals[0]);
        }
    }

    [[gnu::always_inline]] void shape_run(const WheelTable& table, WheelBatch& batch,
                                          std::uint8_t harmonics, int first, int last) {
        switch (harmonics & (kHasSecond | kHasThird | kHasFifth)) {
        case 0:
            return shape_run<0>(table, batch, first, last);
        case kHasSecond:
            return shape_run<kHasSecond>(table, batch, first, last);
        case kHasThird:
            return shape_run<kHasThird>(table, batch, first, last);
        case kHasSecond | kHasThird:
            return shape_run<kHasSecond | kHasThird>(table, batch, first, last);
        case kHasFifth:
            return shape_run<kHasFifth>(table, batch, first, last);
        case kHasSecond | kHasFifth:
            return shape_run<kHasSecond | kHasFifth>(table, batch, first, last);
        case kHasThird | kHasFifth:
            return shape_run<kHasThird | kHasFifth>(table, batch, first, last);
        default:
            return shape_run<kHasSecond | kHasThird | kHasFifth>(table, batch, first, last);
        }
    }
};

template <class V>
[[gnu::always_inline]] inline void compute_batch_lanes(const WheelTable& table, WheelBatch& batch) {
    WheelLanes<V> lanes;
    int first = 1;
    while (first <= kWheelCount) {
        const std::uint8_t harmonics = table.harmonic_mask[first];
        int last = first;
        while (last < kWheelCount && table.harmonic_mask[last + 1] == harmonics) {
            ++last;
        }
        lanes.shape_run(table, batch, harmonics, first, last);
        first = last + 1;
    }

    const typename V::F leak_gain = V::set1(table.leak_gain);
    for (int g = 0; g < WheelLanes<V>::kGroups; ++g) {
        V::store(batch.leak.data() + g * V::kLanes, V::mul(lanes.leak[g], leak_gain));
    }
}

// Crosstalk of the batch, output[n] + partner_gain x output[partner[n]],
// wheel-major. Slot 0 is the zero partner, so wheels without one and the
// empty slots add +0, as a single sample's computation does.
template <class V>
[[gnu::always_inline]] inline void fill_crosstalk_lanes_of(const WheelTable& table,
                                                           WheelBatch& batch) {
    using F = typename V::F;
    constexpr int kGroups = kWheelBatch / V::kLanes;
    const F gain = V::set1(table.partner_gain);
    for (int k = 0; k < kWheelSlots; ++k) {
        const float* own = batch.output[k].data();
        const float* partner = batch.output[table.partner[k]].data();
        for (int g = 0; g < kGroups; ++g) {
            const int lane = g * V::kLanes;
            V::store(batch.crosstalk_lanes[k].data() + lane,
                     V::add(V::load(own + lane), V::mul(gain, V::load(partner + lane))));
        }
    }
}

// The crosstalk lanes turned into sample-major rows.
template <class V>
[[gnu::always_inline]] inline void fill_crosstalk_rows_of(WheelBatch& batch) {
    for (int k = 0; k < kWheelSlots; k += V::kLanes) {
        for (int lane = 0; lane < kWheelBatch; lane += V::kLanes) {
            V::transpose(batch.crosstalk_lanes[k].data() + lane, kWheelBatch,
                         batch.crosstalk_rows[lane].data() + k, kWheelSlots);
        }
    }
}

} // namespace kelvar_dsp::synthesis::tavlin
