#include "kelvar_dsp/synthesis/tavlin/tone_wheel_tick.hpp"

#include "kelvar_dsp/synthesis/tavlin/tone_wheel_bank.hpp"

#include <cstdint>

namespace kelvar_dsp::synthesis::tavlin {

namespace {

constexpr std::int32_t kQuarterCycle = std::int32_t{1} << 30;
constexpr std::uint32_t kHalfCycle = std::uint32_t{1} << 31;

// Advances all 96 slots and computes each wheel's signal. The slots without
// a wheel have increment and levels 0 and are cleared by the caller. The
// quarter-wave fold 2^31 - p (for p > 2^30) and -2^31 - p (for p < -2^30)
// is the same 32-bit value 2^31 - phase in modular arithmetic, which keeps
// the loop in 32-bit lanes.
__attribute__((target_clones("avx2", "default"))) void
shape_wheels(std::uint32_t* __restrict phase, const std::uint32_t* __restrict increment,
             const float* __restrict level, const float* __restrict second,
             const float* __restrict third, const float* __restrict fifth,
             float* __restrict output) {
    for (int k = 0; k < kWheelSlots; ++k) {
        const std::uint32_t advanced = phase[k] + increment[k];
        phase[k] = advanced;
        const auto p = static_cast<std::int32_t>(advanced);
        const auto mirrored = static_cast<std::int32_t>(kHalfCycle - advanced);
        const std::int32_t x = (p > kQuarterCycle || p < -kQuarterCycle) ? mirrored : p;
        const float u = static_cast<float>(x) * 2.3283064e-10f;
        const float u2 = u * u;
        const float s = u * (6.283164f + u2 * (-41.33713f + u2 * (81.340355f + u2 * -70.989624f)));
        const float q = s * s;
        const float h5 = fifth[k] * s * (5.0f - q * (20.0f - 16.0f * q));
        const float h3 = third[k] * s * (3.0f - 4.0f * q);
        const float h2 = second[k] * (1.0f - 2.0f * q);
        output[k] = level[k] * (h5 + (h3 + (s + h2)));
    }
}

// Adds each wheel's partner leak. The partner of wheel n is n + 48 for
// 1..43, none for 44..48 and n - 48 for 49..91.
__attribute__((target_clones("avx2", "default"))) void
add_crosstalk(const float* __restrict output, float gain, float* __restrict crosstalk) {
    for (int n = 1; n < 44; ++n) {
        crosstalk[n] = output[n] + gain * output[n + 48];
    }
    for (int n = 44; n < 49; ++n) {
        crosstalk[n] = output[n] + gain * output[0];
    }
    for (int n = 49; n <= kWheelCount; ++n) {
        crosstalk[n] = output[n] + gain * output[n - 48];
    }
}

} // namespace

void tick_tone_wheels(ToneWheelBank& bank) {
    float* output = bank.output.data();
    shape_wheels(bank.phase.data(), bank.increment.data(), bank.level.data(), bank.second.data(),
                 bank.third.data(), bank.fifth.data(), output);
    output[0] = 0.0f;
    for (int k = kWheelCount + 1; k < kWheelSlots; ++k) {
        output[k] = 0.0f;
    }
    add_crosstalk(output, bank.partner_gain, bank.crosstalk_output.data());

    // The leakage sum runs wheel by wheel in order; its rounding is part of
    // the instrument's sound, so it is never reassociated.
    float sum = 0.0f;
    for (int n = 1; n <= kWheelCount; ++n) {
        sum = sum + output[n];
    }
    bank.leak = sum * bank.leak_gain;
}

} // namespace kelvar_dsp::synthesis::tavlin
