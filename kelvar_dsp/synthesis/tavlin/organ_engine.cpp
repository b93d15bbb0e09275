/*
 * Renders one organ sample per call from the upper, lower and pedal manuals, the wheels and a
 * percussion voice. render_organ_sample first applies the parameter snapshot. Drawbar gain targets
 * and the expression gain are recomputed only when their fields change. Gains glide toward their
 * targets each sample until no bit moves, and gliding is then skipped until the registration
 * changes. The mix adds percussion, the filtered pedal buses and key compression, then scales by
 * the expression gain.
 */
#include "kelvar_dsp/synthesis/tavlin/organ_engine.hpp"

#include "kelvar_dsp/dsp/decibels.hpp"
#include "kelvar_dsp/dsp/one_pole.hpp"
#include "kelvar_dsp/dsp/same_bits.hpp"
#include "kelvar_dsp/synthesis/tavlin/drawbar_gain.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kelvar_dsp::synthesis::tavlin {

namespace {

// Corner of the pedal 16' low-pass.
constexpr float kPedalLowpassCorner_hz = 250.0f;
constexpr float kDrawbarSmoothing_s = 0.01f;
constexpr float kCompressionSmoothing_s = 0.005f;

constexpr int kUpperOneFoot = 8;
constexpr float kPercussionFastLevel = 4.5f;
constexpr float kPercussionSlowLevel = 3.0f;
// Soft percussion is about 6 dB down.
constexpr float kPercussionSoftScale = 0.5012f;
// The upper drawbars drop about 4.4 dB while normal percussion sounds.
constexpr float kPercussionDrawbarLevel = 0.60512f;
// Expression spans 40 dB.
constexpr float kExpressionRange_db = -40.0f;
constexpr float kDenormalFloor = 1e-20f;
// Output scaling of the organ sum.
constexpr float kOrganScale = 0.028f;

// Key compression in dB by the number of keys down (10 or more share the
// last entry).
constexpr std::array<float, 11> kKeyCompressionDb = {0.0f,     0.0f,     -1.1598f, -2.0291f,
                                                     -2.4987f, -2.9952f, -3.5218f, -4.0823f,
                                                     -4.6815f, -4.9975f, -4.9998f};

// Percussion sources: the raw upper 4' bus, or 2 2/3' for the third.
constexpr int kPercussionSecondBus = 3;
constexpr int kPercussionThirdBus = 4;

// Rates at or below kMinEngineSampleRate_hz become that minimum, and so does NaN, since the
// comparison fails.
float floored_rate(float sample_rate_hz) {
    return sample_rate_hz > kMinEngineSampleRate_hz ? sample_rate_hz : kMinEngineSampleRate_hz;
}

// One glide step; true when the value moved.
bool glide(float& value, float target, float c) {
    // moved compares bits, so once rounding leaves next equal to value the glide reports settled,
    // even if value never lands exactly on target.
    const float next = value + (target - value) * c;
    const bool moved = !dsp::same_bits(next, value);
    value = next;
    return moved;
}

template <std::size_t N>
bool glide(std::array<float, N>& values, const std::array<float, N>& targets, float c) {
    bool moved = false;
    for (std::size_t i = 0; i < N; ++i) {
        // The call sits before || so every element steps even after an earlier one has moved.
        moved = glide(values[i], targets[i], c) || moved;
    }
    return moved;
}

} // namespace

OrganEngine::OrganEngine(float sample_rate_hz)
    : upper(kUpperManualSeed), lower(kLowerManualSeed), pedal(kPedalManualSeed),
      wheels(vintage_on_variation(), floored_rate(sample_rate_hz)) {
    // Marks the cache as never filled, so the first apply_snapshot recomputes everything whatever
    // the snapshot holds.
    cached.percussion_on = kSnapshotUnseen;
    sample_rate = floored_rate(sample_rate_hz);
    inverse_rate = 1.0f / sample_rate;
    pedal_lowpass_coef = dsp::one_pole_corner_coef(kPedalLowpassCorner_hz, sample_rate);
    coef_10ms = dsp::one_pole_time_coef(kDrawbarSmoothing_s, sample_rate);
    coef_5ms = dsp::one_pole_time_coef(kCompressionSmoothing_s, sample_rate);
    // Converts the dB table once; index n holds the gain for n keys down.
    for (std::size_t n = 0; n < key_compression_gains_.size(); ++n) {
        key_compression_gains_[n] = dsp::db_to_gain(kKeyCompressionDb[n]);
    }
}

void OrganEngine::apply_snapshot(const EngineSnapshot& s) {
    const bool unseen = cached.percussion_on == kSnapshotUnseen;
    if (!unseen && snapshots_equal(s, cached)) {
        return;
    }
    // A step whose inputs hold the same bits as at the last recompute gives
    // the same values again: while only the expression moves, the drawbar
    // gains stay as they are.
    if (unseen || !same_registration(s, cached)) {
        recompute_registration(s);
    }
    if (unseen || !dsp::same_bits(s.expression, cached.expression)) {
        if (std::isnan(s.expression)) {
            expression_gain = 1.0f;
        } else {
            // Expression 1 gives 0 dB, 0.5 gives -20 dB and 0 gives -40 dB; a NaN expression keeps
            // unity gain instead.
            const float e = std::clamp(s.expression, 0.0f, 1.0f);
            expression_gain = dsp::db_to_gain((1.0f - e) * kExpressionRange_db);
        }
    }

    // Written as a negated ==, so a NaN tuning always counts as changed.
    if (unseen || !(s.tuning_hz == cached.tuning_hz)) {
        wheels.set_tuning(s.tuning_hz);
    }
    if (unseen || s.vintage != cached.vintage) {
        wheels.set_variation(s.vintage != 0 ? vintage_on_variation() : vintage_off_variation());
    }
    // Stored only after every comparison above, because they all read the previous snapshot.
    cached = s;
}

void OrganEngine::recompute_registration(const EngineSnapshot& s) {
    // Reopens gliding, since glide_gains skips all work once settled.
    gains_settled_ = false;
    for (int k = 0; k < 9; ++k) {
        upper_gain_target[k] = drawbar_gain(s.upper_drawbars[k]);
        lower_gain_target[k] = drawbar_gain(s.lower_drawbars[k]);
    }
    if (s.percussion_on != 0) {
        // The percussion takes the 1' contacts' place.
        upper_gain_target[kUpperOneFoot] = 0.0f;
    }
    for (int k = 0; k < 2; ++k) {
        pedal_gain_target[k] = drawbar_gain(s.pedal_drawbars[k]);
    }

    if (s.percussion_on == 0) {
        drawbar_level_target = 1.0f;
        percussion_level_target = 0.0f;
    } else {
        // For example, fast and soft gives 4.5 x 0.5012 = 2.2554 with the drawbars at full level,
        // while fast and normal keeps 4.5 but drops the drawbars to 0.60512.
        percussion_level_target =
            s.percussion_fast != 0 ? kPercussionFastLevel : kPercussionSlowLevel;
        if (s.percussion_soft != 0) {
            percussion_level_target = percussion_level_target * kPercussionSoftScale;
            drawbar_level_target = 1.0f;
        } else {
            drawbar_level_target = kPercussionDrawbarLevel;
        }
    }
}

float OrganEngine::mix_buses(const Manual::Buses& u, const Manual::Buses& l,
                             const PedalManual::Buses& p) {
    // Gains step once per rendered sample, before the buses are weighted.
    glide_gains();
    BusMix mix;
    for (int k = 0; k < 9; ++k) {
        mix.upper = mix.upper + u[k] * upper_gain[k];
        mix.lower = mix.lower + l[k] * lower_gain[k];
    }
    // Taken from the raw bus, so the percussion source does not depend on the upper drawbar gains.
    mix.percussion_source =
        cached.percussion_third != 0 ? u[kPercussionThirdBus] : u[kPercussionSecondBus];
    // pedal_low passes through the 250 Hz low-pass in mix_organ and pedal_high does not; each is
    // then weighted by one pedal drawbar gain.
    mix.pedal_low = p[0] + 0.5f * p[1] + 0.3f * p[2] + 0.15f * p[3] + 0.06f * p[4];
    mix.pedal_high =
        p[1] + 0.25f * p[2] + 0.5f * p[3] + 0.25f * p[4] + 0.2f * p[5] + 0.1f * p[6] + 0.08f * p[7];
    return mix_organ(mix);
}

void OrganEngine::glide_gains() {
    if (gains_settled_) {
        return;
    }
    bool moved = glide(upper_gain, upper_gain_target, coef_10ms);
    moved = glide(lower_gain, lower_gain_target, coef_10ms) || moved;
    moved = glide(pedal_gain, pedal_gain_target, coef_10ms) || moved;
    moved = glide(drawbar_level, drawbar_level_target, coef_10ms) || moved;
    moved = glide(percussion_level, percussion_level_target, coef_10ms) || moved;
    // The same values and targets give the same step again.
    gains_settled_ = !moved;
}

float OrganEngine::mix_organ(const BusMix& mix) {
    // A key down or a contact still moving on the upper manual.
    const bool keys_active = upper.is_sounding();
    // Brings the percussion voice to the engine's rate here whenever the two rates differ.
    if (percussion.sample_rate != sample_rate) {
        percussion.set_sample_rate(sample_rate);
    }
    const float percussion_signal =
        percussion.process(mix.percussion_source, keys_active, cached.percussion_fast != 0);

    pedal_lowpass = pedal_lowpass + (mix.pedal_low - pedal_lowpass) * pedal_lowpass_coef;
    // Flushes a tiny filter state to 0 so the decaying low-pass does not linger in the denormal
    // range.
    if (std::fabs(pedal_lowpass) < kDenormalFloor) {
        pedal_lowpass = 0.0f;
    }
    const float pedal_sum = pedal_lowpass * pedal_gain[0] + mix.pedal_high * pedal_gain[1];

    float compression_target = 1.0f;
    if (cached.key_compression != 0) {
        const std::uint32_t keys = upper.keys_down + lower.keys_down + pedal.keys_down;
        // Counts keys across all three manuals, and 10 or more share the last entry; for example,
        // 3 keys look up -2.0291 dB.
        compression_target = key_compression_gains_[std::min(keys, 10u)];
    }
    // Glides every sample with the 5 ms coefficient, and back toward 1 when compression is off.
    key_compression_gain =
        key_compression_gain + (compression_target - key_compression_gain) * coef_5ms;

    // Compression scales the percussion, manuals and pedal but not the wheel leak; expression and
    // kOrganScale scale everything.
    return (((percussion_signal * percussion_level + (mix.lower + mix.upper * drawbar_level)) +
             pedal_sum) *
                key_compression_gain +
            wheels.leak()) *
           kOrganScale * expression_gain;
}

float OrganEngine::render_organ_sample(const EngineSnapshot& snapshot) {
    apply_snapshot(snapshot);
    // The wheels tick on every sample, silent or not.
    wheels.tick();
    if (!upper.is_sounding() && !lower.is_sounding() && !pedal.is_sounding()) {
        // No key down and no contact moving: every bus is 0, and so is every
        // bus sum (the gains are finite and never negative).
        glide_gains();
        // The silent path still glides the gains and runs mix_organ, so the percussion, pedal
        // filter, compression glide and wheel leak keep advancing.
        return mix_organ(BusMix{});
    }
    const Manual::Buses upper_buses = upper.render(wheels, inverse_rate);
    const Manual::Buses lower_buses = lower.render(wheels, inverse_rate);
    const PedalManual::Buses pedal_buses = pedal.render(wheels, inverse_rate);
    return mix_buses(upper_buses, lower_buses, pedal_buses);
}

void OrganEngine::set_kernel(WheelKernel kernel) {
    wheels.set_kernel(kernel);
    upper.set_kernel(kernel);
    lower.set_kernel(kernel);
    pedal.set_kernel(kernel);
}

void OrganEngine::reset() {
    // Clears the manuals, the percussion, the pedal filter and the compression gain; the gains,
    // their targets, the cached snapshot and the wheels stay as they are.
    upper.reset();
    lower.reset();
    pedal.reset();
    percussion.reset();
    pedal_lowpass = 0.0f;
    key_compression_gain = 1.0f;
}

} // namespace kelvar_dsp::synthesis::tavlin
