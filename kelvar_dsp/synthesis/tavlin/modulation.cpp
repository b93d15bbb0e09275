/*
 * Turns the modulation matrix's slot settings into offsets for each destination. Callers read each
 * slot with read_mod_slot once per sample, or with live_mod_slot off the audio path, and fill the
 * source array with mod_source_values. accumulate_offsets then zeroes the offsets and adds each
 * active slot's slot_contribution at its destination. The same pass counts votes for the rotary
 * speed and brake destinations, which voted_rotary_speed and voted_rotary_brake turn into toggles.
 */
#include "kelvar_dsp/synthesis/tavlin/modulation.hpp"

#include "kelvar_dsp/params/matrix/mod_enums.hpp"
#include "kelvar_dsp/params/matrix/mod_slot_params.hpp"

#include <cmath>

namespace kelvar_dsp::synthesis::tavlin {

namespace {

using params::matrix::ModDestination;
using params::matrix::ModSource;

constexpr float kSwitchThreshold = 0.5f;
constexpr std::uint8_t kRotarySlow = 1;
constexpr std::uint8_t kRotaryFast = 2;

// An index past the last source, such as the 255 that index_byte gives for out-of-range values,
// reads as 0.
float source_value(const ModSourceValues& sources, std::uint8_t source) {
    return source < kModSourceCount ? sources[source] : 0.0f;
}

// Parameter values outside 0..255 become 255, which lies past every source and past
// kModOffsetCount, so such a slot adds nothing.
std::uint8_t index_byte(std::int32_t value) {
    return value >= 0 && value <= 255 ? static_cast<std::uint8_t>(value) : 255;
}

} // namespace

ModSourceValues mod_source_values(float mod_wheel, float pedal, float pedal_latch) {
    ModSourceValues values{};
    values[static_cast<int>(ModSource::ModWheel)] = mod_wheel;
    values[static_cast<int>(ModSource::Pedal)] = pedal;
    values[static_cast<int>(ModSource::PedalLatch)] = pedal_latch;
    return values;
}

void copy_mod_source_values(ModSourceValues& destination, const ModSourceValues& source) {
    destination = source;
}

bool is_bipolar_source(std::uint8_t source) {
    switch (static_cast<ModSource>(source)) {
    case ModSource::Lfo1:
    case ModSource::Lfo2:
    case ModSource::KeyTrack:
    case ModSource::PitchBend:
    case ModSource::Random:
        return true;
    default:
        return false;
    }
}

ModSlotState live_mod_slot(const params::matrix::ModSlotParams& slot) {
    ModSlotState state;
    state.source = index_byte(slot.src.value());
    state.destination = index_byte(slot.dst.value());
    state.via = index_byte(slot.via.value());
    state.flip = slot.flip.value();
    state.bypass = slot.byp.value();
    state.amount = slot.amt.value();
    return state;
}

ModSlotState read_mod_slot(params::matrix::ModSlotParams& slot) {
    ModSlotState state = live_mod_slot(slot);
    // Replaces the live amount with one smoother step, so calling this twice in a sample advances
    // the glide twice.
    state.amount = slot.amt.next_smoothed();
    return state;
}

bool slot_active(const ModSlotState& slot) {
    return !slot.bypass && slot.destination != 0 && std::isfinite(slot.amount) &&
           slot.amount != 0.0f;
}

float slot_contribution(const ModSlotState& slot, const ModSourceValues& sources) {
    float v = source_value(sources, slot.source);
    if (slot.flip) {
        // Flip maps each polarity onto the other: a bipolar 0 becomes 0.5, and a unipolar 0.25
        // becomes -0.5.
        v = is_bipolar_source(slot.source) ? (v + 1.0f) / 2.0f : 2.0f * v - 1.0f;
    }
    // via holds source + 1, so 0 means no via and the factor stays 1; the via value itself is
    // never flipped.
    const float w = slot.via != 0 ? source_value(sources, slot.via - 1) : 1.0f;
    return v * w * slot.amount;
}

SwitchVotes accumulate_offsets(std::span<const ModSlotState> slots, const ModSourceValues& sources,
                               ModOffsets& offsets) {
    offsets.fill(0.0f);
    SwitchVotes votes;
    for (const ModSlotState& slot : slots) {
        if (!slot_active(slot) || slot.destination >= kModOffsetCount) {
            continue;
        }
        const float contribution = slot_contribution(slot, sources);
        offsets[slot.destination] += contribution;
        // Only contributions of 0.5 or more vote, so a negative amount never votes; the offset is
        // added either way.
        if (contribution >= kSwitchThreshold) {
            if (slot.destination == static_cast<std::uint8_t>(ModDestination::FxRotarySpeed)) {
                ++votes.rotary_speed;
            } else if (slot.destination ==
                       static_cast<std::uint8_t>(ModDestination::FxRotaryBrake)) {
                ++votes.rotary_brake;
            }
        }
    }
    return votes;
}

std::uint8_t voted_rotary_speed(std::uint8_t speed, int votes) {
    // An even count, 0 included, leaves the state as it is; on an odd count any speed other than
    // Slow or Fast, such as Stop, is also kept.
    if (votes % 2 == 0) {
        return speed;
    }
    if (speed == kRotarySlow) {
        return kRotaryFast;
    }
    if (speed == kRotaryFast) {
        return kRotarySlow;
    }
    return speed;
}

bool voted_rotary_brake(bool brake, int votes) {
    if (votes % 2 == 0) {
        return brake;
    }
    return !brake;
}

} // namespace kelvar_dsp::synthesis::tavlin
