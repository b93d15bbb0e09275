#pragma once

#include <array>
#include <cstdint>

namespace kelvar_dsp::synthesis::tavlin {

// Wheels are numbered 1..91; every per-wheel array has this many slots so
// that slot 0 (no wheel, also the missing crosstalk partner) and the padding
// slots 92..95 stay 0.
inline constexpr int kWheelSlots = 96;
inline constexpr int kWheelCount = 91;

using WheelSignals = std::array<float, kWheelSlots>;

// The wheel bank computes this many samples ahead, one vector lane per
// sample: long enough to spread each wheel's set-up over many samples and to
// give every instruction set several independent lane groups per wheel.
inline constexpr int kWheelBatch = 32;
using BatchLanes = std::array<float, kWheelBatch>;

// Bits of WheelTable::harmonic_mask.
inline constexpr std::uint8_t kHasSecond = 1;
inline constexpr std::uint8_t kHasThird = 2;
inline constexpr std::uint8_t kHasFifth = 4;

// What every wheel sounds like at the bank's current settings. The bank's
// rebuild writes it; the batch kernels read it.
struct WheelTable {
    // Phase step per sample (a full cycle is 2^32); 0 for a silenced wheel.
    alignas(64) std::array<std::uint32_t, kWheelSlots> increment{};
    // (i + 1) x increment for lane i: the phases of a batch.
    alignas(64) std::array<std::array<std::uint32_t, kWheelBatch>, kWheelSlots> lane_increment{};
    // kWheelBatch x increment: from one batch's phases to the next one's.
    alignas(64) std::array<std::uint32_t, kWheelSlots> batch_increment{};
    alignas(64) std::array<float, kWheelSlots> level{};
    alignas(64) std::array<float, kWheelSlots> second{};
    alignas(64) std::array<float, kWheelSlots> third{};
    alignas(64) std::array<float, kWheelSlots> fifth{};
    // Which harmonic levels of a wheel are not 0 (kHasSecond, kHasThird,
    // kHasFifth).
    std::array<std::uint8_t, kWheelSlots> harmonic_mask{};
    // The crosstalk partner of each wheel, 0 for none.
    std::array<std::uint8_t, kWheelSlots> partner{};
    float partner_gain = 0.0f;
    float leak_gain = 0.0f;
};

// One batch of samples, one lane per sample: what the batch kernels read
// (the phases) and write (everything else).
struct WheelBatch {
    // The phases before the batch: lane i is at start_phase +
    // lane_increment[i].
    alignas(64) std::array<std::uint32_t, kWheelSlots> start_phase{};
    // Wheel signals by wheel; slot 0 and 92..95 stay 0.
    alignas(64) std::array<BatchLanes, kWheelSlots> output{};
    // The leakage signal (sum of all outputs x leak_gain).
    alignas(64) BatchLanes leak{};
    // Each wheel's signal plus its partner's leak, by wheel and by sample.
    alignas(64) std::array<BatchLanes, kWheelSlots> crosstalk_lanes{};
    alignas(64) std::array<WheelSignals, kWheelBatch> crosstalk_rows{};
};

} // namespace kelvar_dsp::synthesis::tavlin
