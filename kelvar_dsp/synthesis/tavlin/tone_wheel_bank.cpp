#include "kelvar_dsp/synthesis/tavlin/tone_wheel_bank.hpp"

#include "kelvar_dsp/dsp/decibels.hpp"
#include "kelvar_dsp/dsp/split_mix64.hpp"
#include "kelvar_dsp/synthesis/tavlin/tone_wheel_tick.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

namespace kelvar_dsp::synthesis::tavlin {

namespace {

// Gear ratios of the twelve semitone wheels of an octave.
constexpr std::array<double, 12> kGearNumerator = {85, 71, 67, 105, 69, 84,
                                                   74, 98, 96, 88,  67, 108};
constexpr std::array<double, 12> kGearDenominator = {104, 82, 73, 108, 67, 77,
                                                     64,  80, 74, 64,  46, 70};

// Driving gear speed of the lowest octave and of the top wheels 85..91, Hz.
constexpr double kBaseDrive_hz = 40.0;
constexpr double kTopDrive_hz = 3840.0;
constexpr double kReferenceTuning_hz = 440.0;
// Wheels (and harmonics) at or above this fraction of the rate are silenced.
constexpr double kAudibleLimit = 0.45;
constexpr double kPhaseCycle = 4294967296.0; // 2^32
constexpr float kMinTuning_hz = 400.0f;
constexpr float kMaxTuning_hz = 480.0f;
// sqrt(91): the leakage sum is normalised by the wheel count's square root.
constexpr float kLeakNormaliser = 9.539392f;

constexpr int kPartnerOffset = 48;
constexpr int kFirstUnpairedWheel = 44;
constexpr int kLastUnpairedWheel = 48;

struct HarmonicLevels {
    float second;
    float third;
    float fifth;
};

HarmonicLevels harmonic_levels_of(int wheel) {
    if (wheel <= 12) {
        return {0.0f, dsp::db_to_gain(-12.0f), 0.07943282f};
    }
    if (wheel <= 43) {
        return {0.01f, dsp::db_to_gain(-38.0f), 0.0f};
    }
    if (wheel <= 48) {
        return {dsp::db_to_gain(-50.0f), dsp::db_to_gain(-50.0f), 0.0f};
    }
    return {dsp::db_to_gain(-60.0f), dsp::db_to_gain(-60.0f), 0.0f};
}

} // namespace

ToneWheelBank::ToneWheelBank(const WheelVariation& variation_in, float sample_rate_hz)
    : variation(variation_in) {
    for (int n = 1; n <= kWheelCount; ++n) {
        if (n < kFirstUnpairedWheel) {
            partner[n] = static_cast<std::uint8_t>(n + kPartnerOffset);
        } else if (n > kLastUnpairedWheel) {
            partner[n] = static_cast<std::uint8_t>(n - kPartnerOffset);
        }
    }
    // NaN fails the comparison and is stored as 1 as well.
    sample_rate = sample_rate_hz >= 1.0f ? static_cast<double>(sample_rate_hz) : 1.0;
    draw_start_phases();
    rebuild();
}

void ToneWheelBank::draw_start_phases() {
    for (int k = 0; k < kWheelSlots; ++k) {
        const std::uint64_t draw =
            dsp::split_mix64_next(variation.seed ^ static_cast<std::uint64_t>(k + 1));
        batch_phase[k] = static_cast<std::uint32_t>(draw >> 32);
    }
    batch_cursor = 0;
    batch_ready = false;
}

std::array<std::uint32_t, kWheelSlots> ToneWheelBank::phases() const {
    std::array<std::uint32_t, kWheelSlots> current{};
    for (int k = 0; k < kWheelSlots; ++k) {
        // Wrapping multiply-add: the same as batch_cursor single steps.
        current[k] = batch_phase[k] + static_cast<std::uint32_t>(batch_cursor) * increment[k];
    }
    return current;
}

void ToneWheelBank::settle_phases() {
    batch_phase = phases();
    batch_cursor = 0;
    batch_ready = false;
}

void ToneWheelBank::tick() {
    if (batch_cursor == kBatch) {
        for (int k = 0; k < kWheelSlots; ++k) {
            batch_phase[k] += batch_increment[k];
        }
        batch_cursor = 0;
        batch_ready = false;
    }
    if (!batch_ready) {
        compute_wheel_batch(*this);
        ++batch_number;
        batch_ready = true;
        output_rows_ready = false;
        crosstalk_lanes_ready = false;
        crosstalk_rows_ready = false;
    }
    leak = batch_leak[batch_cursor];
    ++batch_cursor;
}

const WheelSignals& ToneWheelBank::output_signals() {
    if (!output_rows_ready) {
        for (int k = 0; k < kWheelSlots; ++k) {
            for (int i = 0; i < kBatch; ++i) {
                output_rows[i][k] = batch_output[k][i];
            }
        }
        output_rows_ready = true;
    }
    return output_rows[batch_lane()];
}

const std::array<ToneWheelBank::Lanes, kWheelSlots>& ToneWheelBank::crosstalk_batch() {
    if (!crosstalk_lanes_ready) {
        fill_crosstalk_lanes(*this);
        crosstalk_lanes_ready = true;
    }
    return crosstalk_lanes;
}

const WheelSignals& ToneWheelBank::crosstalk_signals() {
    if (!crosstalk_rows_ready) {
        crosstalk_batch();
        fill_crosstalk_rows(*this);
        crosstalk_rows_ready = true;
    }
    return crosstalk_rows[batch_lane()];
}

void ToneWheelBank::set_tuning(float hz) {
    if (!std::isfinite(hz)) {
        return;
    }
    tuning_hz = static_cast<double>(std::clamp(hz, kMinTuning_hz, kMaxTuning_hz));
    rebuild();
}

void ToneWheelBank::set_variation(const WheelVariation& next) {
    variation.partner_leak_db = next.partner_leak_db;
    variation.leak_db = next.leak_db;
    variation.level_spread_db = next.level_spread_db;
    variation.harmonics = next.harmonics;
    if (next.seed != variation.seed) {
        variation.seed = next.seed;
        draw_start_phases();
    }
    rebuild();
}

double ToneWheelBank::wheel_frequency_hz(int wheel) const {
    const int i = wheel - 1;
    if (wheel <= 84) {
        const int k = i % 12;
        const double drive_hz = kBaseDrive_hz * std::exp2(static_cast<double>(i / 12));
        return kGearNumerator[k] * drive_hz / kGearDenominator[k] * tuning_hz / kReferenceTuning_hz;
    }
    const int k = i % 12 + 5;
    return kGearNumerator[k] * kTopDrive_hz / kGearDenominator[k] * tuning_hz / kReferenceTuning_hz;
}

void ToneWheelBank::rebuild() {
    // The samples computed ahead used the old settings.
    settle_phases();
    const double limit_hz = kAudibleLimit * sample_rate;
    const std::uint64_t level_seed = std::rotl(variation.seed, 17);
    for (int n = 1; n <= kWheelCount; ++n) {
        const double f = wheel_frequency_hz(n);
        if (!(limit_hz > f)) {
            increment[n] = 0;
            level[n] = 0.0f;
            second[n] = 0.0f;
            third[n] = 0.0f;
            fifth[n] = 0.0f;
            continue;
        }
        const double step = std::clamp(f / sample_rate * kPhaseCycle, 0.0, 4294967295.0);
        increment[n] = static_cast<std::uint32_t>(step);

        const std::uint64_t draw =
            dsp::split_mix64_next(level_seed ^ static_cast<std::uint64_t>(n - 1 + 1001));
        const float r = static_cast<float>(dsp::split_mix64_unit(draw));
        level[n] = dsp::db_to_gain((2.0f * r - 1.0f) * variation.level_spread_db);

        const HarmonicLevels h = harmonic_levels_of(n);
        const bool harmonics = variation.harmonics;
        second[n] = harmonics && 2.0 * f < limit_hz ? h.second : 0.0f;
        third[n] = harmonics && 3.0 * f < limit_hz ? h.third : 0.0f;
        fifth[n] = harmonics && 5.0 * f < limit_hz ? h.fifth : 0.0f;
    }
    for (int k = 0; k < kWheelSlots; ++k) {
        harmonic_mask[k] = static_cast<std::uint8_t>((second[k] != 0.0f ? kHasSecond : 0) |
                                                     (third[k] != 0.0f ? kHasThird : 0) |
                                                     (fifth[k] != 0.0f ? kHasFifth : 0));
        for (int i = 0; i < kBatch; ++i) {
            lane_increment[k][i] = static_cast<std::uint32_t>(i + 1) * increment[k];
        }
        batch_increment[k] = lane_increment[k][kBatch - 1];
    }
    partner_gain = dsp::db_to_gain(variation.partner_leak_db);
    leak_gain = dsp::db_to_gain(variation.leak_db) / kLeakNormaliser;
}

float wheel_sine(float u) {
    const float u2 = u * u;
    return u * (6.283164f + u2 * (-41.33713f + u2 * (81.340355f + u2 * -70.989624f)));
}

float wheel_quarter_wave(std::uint32_t phase_value) {
    constexpr std::int64_t kHalfCycle = std::int64_t{1} << 31;
    constexpr std::int64_t kQuarterCycle = std::int64_t{1} << 30;
    const std::int64_t p = static_cast<std::int32_t>(phase_value);
    std::int64_t x = p;
    if (p > kQuarterCycle) {
        x = kHalfCycle - p;
    } else if (p < -kQuarterCycle) {
        x = -kHalfCycle - p;
    }
    return static_cast<float>(x) * 2.3283064e-10f;
}

} // namespace kelvar_dsp::synthesis::tavlin
