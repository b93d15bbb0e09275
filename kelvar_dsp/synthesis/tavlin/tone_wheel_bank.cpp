/*
 * Builds the tonewheel table from gear ratios, tuning, sample rate and a seeded variation, and
 * feeds the batch kernels that compute kBatch samples ahead. tick hands out one sample per call
 * and advances the batch start when a batch is used up. The crosstalk lanes and rows are filled
 * lazily, at most once per batch. Any settings change runs rebuild, which first settles the phases
 * so the wheels continue from their exact current positions. The two free functions fold a phase
 * and evaluate the sine the kernels read.
 */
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
// A wheel's frequency is numerator / denominator times its drive speed; for example, index 9 gives
// 88 / 64 × 40 = 55 Hz.
constexpr std::array<double, 12> kGearDenominator = {104, 82, 73, 108, 67, 77,
                                                     64,  80, 74, 64,  46, 70};

// Driving gear speed of the lowest octave and of the top wheels 85..91, Hz.
constexpr double kBaseDrive_hz = 40.0;
// Wheels 85..91 all run from this single drive, using ratio indices 5..11.
constexpr double kTopDrive_hz = 3840.0;
constexpr double kReferenceTuning_hz = 440.0;
// Wheels (and harmonics) at or above this fraction of the rate are silenced.
constexpr double kAudibleLimit = 0.45;
constexpr double kPhaseCycle = 4294967296.0; // 2^32
constexpr float kMinTuning_hz = 400.0f;
constexpr float kMaxTuning_hz = 480.0f;
// sqrt(91): the leakage sum is normalised by the wheel count's square root.
constexpr float kLeakNormaliser = 9.539392f;

// Wheels 1..43 pair with n + 48, and 49..91 with n − 48, which is four octaves apart. Wheels
// 44..48 keep entry 0, which points at slot 0, and slot 0 is never given an increment.
constexpr int kPartnerOffset = 48;
constexpr int kFirstUnpairedWheel = 44;
constexpr int kLastUnpairedWheel = 48;

struct HarmonicLevels {
    float second;
    float third;
    float fifth;
};

// Four bands: 1..12 carry a third at −12 dB and a fifth; 13..43 carry a second and a third at −38
// dB; 44..48 sit at −50 dB; and the rest sit at −60 dB.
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

ToneWheelBank::ToneWheelBank(const WheelVariation& variation, float sample_rate_hz)
    : variation_(variation) {
    for (int n = 1; n <= kWheelCount; ++n) {
        if (n < kFirstUnpairedWheel) {
            table_.partner[n] = static_cast<std::uint8_t>(n + kPartnerOffset);
        } else if (n > kLastUnpairedWheel) {
            table_.partner[n] = static_cast<std::uint8_t>(n - kPartnerOffset);
        }
    }
    // NaN fails the comparison and is stored as 1 as well.
    sample_rate_ = sample_rate_hz >= 1.0f ? static_cast<double>(sample_rate_hz) : 1.0;
    // Drawing first leaves the cursor at 0, so the settle inside rebuild keeps these start phases
    // unchanged.
    draw_start_phases();
    rebuild();
}

void ToneWheelBank::draw_start_phases() {
    for (int k = 0; k < kWheelSlots; ++k) {
        // Slot k draws from seed ^ (k + 1), so the same seed always gives the same start phases.
        // The upper 32 bits of each draw become the phase.
        const std::uint64_t draw =
            dsp::split_mix64_next(variation_.seed ^ static_cast<std::uint64_t>(k + 1));
        batch_.start_phase[k] = static_cast<std::uint32_t>(draw >> 32);
    }
    batch_cursor_ = 0;
    batch_ready_ = false;
}

std::array<std::uint32_t, kWheelSlots> ToneWheelBank::phases() const {
    std::array<std::uint32_t, kWheelSlots> current{};
    for (int k = 0; k < kWheelSlots; ++k) {
        // Wrapping multiply-add: the same as batch_cursor_ single steps.
        current[k] =
            batch_.start_phase[k] + static_cast<std::uint32_t>(batch_cursor_) * table_.increment[k];
    }
    return current;
}

void ToneWheelBank::settle_phases() {
    // After this, lane 0 of the next batch is one increment past the current phase, continuing
    // without a jump.
    batch_.start_phase = phases();
    batch_cursor_ = 0;
    batch_ready_ = false;
}

void ToneWheelBank::tick() {
    // At a batch end the start moves on by batch_increment (kBatch steps), which is where the next
    // batch's lane 0 continues.
    if (batch_cursor_ == kBatch) {
        for (int k = 0; k < kWheelSlots; ++k) {
            batch_.start_phase[k] += table_.batch_increment[k];
        }
        batch_cursor_ = 0;
        batch_ready_ = false;
    }
    if (!batch_ready_) {
        // The crosstalk data belongs to the previous batch, so both flags drop. batch_number_ lets
        // callers tell a new batch from a reused one.
        compute_wheel_batch(kernel_, table_, batch_);
        ++batch_number_;
        batch_ready_ = true;
        crosstalk_lanes_ready_ = false;
        crosstalk_rows_ready_ = false;
    }
    // Lane c holds phase start + (c + 1) × increment, which phases() reports once the cursor has
    // advanced to c + 1.
    leak_ = batch_.leak[batch_cursor_];
    ++batch_cursor_;
}

const std::array<ToneWheelBank::Lanes, kWheelSlots>& ToneWheelBank::crosstalk_batch() {
    // Filled at most once per batch, however many callers ask.
    if (!crosstalk_lanes_ready_) {
        fill_crosstalk_lanes(kernel_, table_, batch_);
        crosstalk_lanes_ready_ = true;
    }
    return batch_.crosstalk_lanes;
}

const WheelSignals& ToneWheelBank::crosstalk_signals() {
    // The rows are derived from the lanes, so the lanes are brought up to date first.
    if (!crosstalk_rows_ready_) {
        crosstalk_batch();
        fill_crosstalk_rows(kernel_, batch_);
        crosstalk_rows_ready_ = true;
    }
    return batch_.crosstalk_rows[batch_lane()];
}

void ToneWheelBank::set_tuning(float hz) {
    if (!std::isfinite(hz)) {
        return;
    }
    // Out-of-range values are clamped rather than rejected; only non-finite ones return before
    // rebuild.
    tuning_hz_ = static_cast<double>(std::clamp(hz, kMinTuning_hz, kMaxTuning_hz));
    rebuild();
}

void ToneWheelBank::set_variation(const WheelVariation& next) {
    variation_.partner_leak_db = next.partner_leak_db;
    variation_.leak_db = next.leak_db;
    variation_.level_spread_db = next.level_spread_db;
    variation_.harmonics = next.harmonics;
    // Only a new seed redraws the start phases. Other changes keep the wheels continuous through
    // the settle inside rebuild.
    if (next.seed != variation_.seed) {
        variation_.seed = next.seed;
        // Drawing also zeroes the cursor, so the settle inside rebuild keeps the new phases
        // instead of adding the old cursor's steps to them.
        draw_start_phases();
    }
    rebuild();
}

double ToneWheelBank::wheel_frequency_hz(int wheel) const {
    const int i = wheel - 1;
    // Wheels 1..84 use ratio index i % 12 and a 40 Hz drive doubled per octave i / 12. For
    // example, wheel 49 gives index 0 and drive 640 Hz: 85 × 640 / 104 ≈ 523.08 Hz.
    if (wheel <= 84) {
        const int k = i % 12;
        const double drive_hz = kBaseDrive_hz * std::exp2(static_cast<double>(i / 12));
        return kGearNumerator[k] * drive_hz / kGearDenominator[k] * tuning_hz_ /
               kReferenceTuning_hz;
    }
    // Example: wheel 85 has i % 12 = 0, so index 5: 84 × 3840 / 77 ≈ 4189.09 Hz. Wheel 91 takes
    // index 11.
    const int k = i % 12 + 5;
    return kGearNumerator[k] * kTopDrive_hz / kGearDenominator[k] * tuning_hz_ /
           kReferenceTuning_hz;
}

void ToneWheelBank::rebuild() {
    // The samples computed ahead used the old settings.
    settle_phases();
    WheelTable& t = table_;
    // At 48 kHz the limit is 21600 Hz; at the 1 Hz fallback rate it is 0.45 Hz, which silences
    // every wheel.
    const double limit_hz = kAudibleLimit * sample_rate_;
    // The rotated seed gives the level draws a different stream from the phase draws of the same
    // seed.
    const std::uint64_t level_seed = std::rotl(variation_.seed, 17);
    for (int n = 1; n <= kWheelCount; ++n) {
        const double f = wheel_frequency_hz(n);
        // Negated, so that a failed comparison also counts as silenced.
        if (!(limit_hz > f)) {
            t.increment[n] = 0;
            t.level[n] = 0.0f;
            t.second[n] = 0.0f;
            t.third[n] = 0.0f;
            t.fifth[n] = 0.0f;
            continue;
        }
        // Example: 55 Hz at 48 kHz gives 55 / 48000 × 2^32 ≈ 4921316.1, stored as 4921316. The
        // clamp keeps the cast inside the uint32 range.
        const double step = std::clamp(f / sample_rate_ * kPhaseCycle, 0.0, 4294967295.0);
        t.increment[n] = static_cast<std::uint32_t>(step);

        const std::uint64_t draw =
            dsp::split_mix64_next(level_seed ^ static_cast<std::uint64_t>(n - 1 + 1001));
        const float r = static_cast<float>(dsp::split_mix64_unit(draw));
        // 2r − 1 maps r in 0..1 to ±1, so the level lies within ±level_spread_db dB of unity.
        t.level[n] = dsp::db_to_gain((2.0f * r - 1.0f) * variation_.level_spread_db);

        const HarmonicLevels h = harmonic_levels_of(n);
        const bool harmonics = variation_.harmonics;
        // A harmonic is kept only when the variation enables harmonics and that multiple of the
        // wheel lies below the limit.
        t.second[n] = harmonics && 2.0 * f < limit_hz ? h.second : 0.0f;
        t.third[n] = harmonics && 3.0 * f < limit_hz ? h.third : 0.0f;
        t.fifth[n] = harmonics && 5.0 * f < limit_hz ? h.fifth : 0.0f;
    }
    // Covers every slot, including 0 and those past 91. Their entries are never written, so they
    // stay zero and give zero increments and masks.
    for (int k = 0; k < kWheelSlots; ++k) {
        t.harmonic_mask[k] = static_cast<std::uint8_t>((t.second[k] != 0.0f ? kHasSecond : 0) |
                                                       (t.third[k] != 0.0f ? kHasThird : 0) |
                                                       (t.fifth[k] != 0.0f ? kHasFifth : 0));
        for (int i = 0; i < kBatch; ++i) {
            // Lane i holds i + 1 steps, wrapping mod 2^32 exactly as that many single additions
            // do.
            t.lane_increment[k][i] = static_cast<std::uint32_t>(i + 1) * t.increment[k];
        }
        t.batch_increment[k] = t.lane_increment[k][kBatch - 1];
    }
    t.partner_gain = dsp::db_to_gain(variation_.partner_leak_db);
    // partner_gain scales each wheel's partner in the crosstalk signals; leak_gain scales the sum
    // of all wheel outputs.
    t.leak_gain = dsp::db_to_gain(variation_.leak_db) / kLeakNormaliser;
}

float wheel_sine(float u) {
    const float u2 = u * u;
    // Horner form in u², multiplied by u, so only odd powers appear and wheel_sine(−u) =
    // −wheel_sine(u).
    return u * (6.283164f + u2 * (-41.33713f + u2 * (81.340355f + u2 * -70.989624f)));
}

float wheel_quarter_wave(std::uint32_t phase_value) {
    constexpr std::int64_t kHalfCycle = std::int64_t{1} << 31;
    constexpr std::int64_t kQuarterCycle = std::int64_t{1} << 30;
    // The signed view maps the phase to −2^31..2^31 − 1, that is −½..½ cycle. Working in 64 bits
    // lets −2^31 be mirrored without overflow.
    const std::int64_t p = static_cast<std::int32_t>(phase_value);
    std::int64_t x = p;
    // Beyond a quarter cycle the wave is mirrored about it. For example, 2^30 + 4096 folds to 2^30
    // − 4096, and 2^31 (read as −2^31) folds to 0.
    if (p > kQuarterCycle) {
        x = kHalfCycle - p;
    } else if (p < -kQuarterCycle) {
        x = -kHalfCycle - p;
    }
    // Converts to cycles, a full cycle being 2^32, so 2^30 becomes 0.25.
    return static_cast<float>(x) * 2.3283064e-10f;
}

} // namespace kelvar_dsp::synthesis::tavlin
