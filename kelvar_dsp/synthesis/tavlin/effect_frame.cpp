#include "kelvar_dsp/synthesis/tavlin/effect_frame.hpp"

#include "kelvar_dsp/params/fx/fx_params.hpp"
#include "kelvar_dsp/params/matrix/mod_enums.hpp"
#include "kelvar_dsp/synthesis/tavlin/tempo_sync.hpp"

#include <array>

namespace kelvar_dsp::synthesis::tavlin {

namespace {

using effects::EffectFrameValues;

// Continuous destinations start after none and the two rotary switches.
constexpr std::uint8_t kFirstContinuousDestination = 3;
constexpr std::uint8_t kDestinationCount = params::matrix::mod_destination_count;

// Frame fields of the continuous destinations, in destination order.
constexpr std::array<float EffectFrameValues::*, kDestinationCount - kFirstContinuousDestination>
    kDestinationFields = {
        &EffectFrameValues::fxfilter_cutoff, &EffectFrameValues::fxfilter_res,
        &EffectFrameValues::fxfilter_mix,    &EffectFrameValues::dist_drive,
        &EffectFrameValues::dist_tone,       &EffectFrameValues::dist_mix,
        &EffectFrameValues::chorus_rate,     &EffectFrameValues::chorus_depth,
        &EffectFrameValues::chorus_mix,      &EffectFrameValues::flanger_rate,
        &EffectFrameValues::flanger_depth,   &EffectFrameValues::flanger_feedback,
        &EffectFrameValues::flanger_mix,     &EffectFrameValues::delay_time,
        &EffectFrameValues::delay_feedback,  &EffectFrameValues::delay_mix,
        &EffectFrameValues::reverb_size,     &EffectFrameValues::reverb_damp,
        &EffectFrameValues::reverb_mix,      &EffectFrameValues::eq_low_gain,
        &EffectFrameValues::eq_mid_freq,     &EffectFrameValues::eq_mid_gain,
        &EffectFrameValues::eq_high_gain,
};

// An enumerated value passed on when it is one of the codes the effect
// knows, else its first code.
std::uint8_t code_below(std::int32_t value, std::int32_t count) {
    return value >= 0 && value < count ? static_cast<std::uint8_t>(value) : 0;
}

std::uint8_t sync_code(std::int32_t value) {
    return value >= 0 && value <= 255 ? static_cast<std::uint8_t>(value) : 0;
}

} // namespace

void read_effect_frame(params::fx::FxParams& fx, EffectFrameValues& frame) {
    auto& dist = fx.distortion;
    frame.dist_drive = dist.drive.next_smoothed();
    frame.dist_tone = dist.tone.next_smoothed();
    frame.dist_mix = dist.mix.next_smoothed();
    frame.dist_bias = dist.bias.next_smoothed();
    frame.dist_low_cut = dist.lcut.next_smoothed();
    frame.dist_presence = dist.pres.next_smoothed();
    frame.dist_xover = dist.xover.next_smoothed();
    frame.dist_keep = dist.keep.next_smoothed();

    auto& chorus = fx.chorus;
    frame.chorus_rate = chorus.rate.next_smoothed();
    frame.chorus_depth = chorus.depth.next_smoothed();
    frame.chorus_delay = chorus.delay.next_smoothed();
    frame.chorus_mix = chorus.mix.next_smoothed();
    frame.chorus_spread = chorus.spread.next_smoothed();
    frame.chorus_phase = chorus.phase.next_smoothed();
    frame.chorus_tone = chorus.tone.next_smoothed();
    frame.chorus_drift = chorus.drift.next_smoothed();

    auto& delay = fx.delay;
    frame.delay_time = delay.time.next_smoothed();
    frame.delay_feedback = delay.fb.next_smoothed();
    frame.delay_mix = delay.mix.next_smoothed();
    frame.delay_low_cut = delay.lcut.next_smoothed();
    frame.delay_high_cut = delay.hcut.next_smoothed();

    auto& reverb = fx.reverb;
    frame.reverb_size = reverb.size.next_smoothed();
    frame.reverb_damp = reverb.damp.next_smoothed();
    frame.reverb_width = reverb.width.next_smoothed();
    frame.reverb_mix = reverb.mix.next_smoothed();

    auto& flanger = fx.flanger;
    frame.flanger_rate = flanger.rate.next_smoothed();
    frame.flanger_depth = flanger.depth.next_smoothed();
    frame.flanger_delay = flanger.delay.next_smoothed();
    frame.flanger_feedback = flanger.fb.next_smoothed();
    frame.flanger_mix = flanger.mix.next_smoothed();
    frame.flanger_phase = flanger.phase.next_smoothed();
    frame.flanger_damp = flanger.damp.next_smoothed();

    auto& filter = fx.filter;
    frame.fxfilter_cutoff = filter.cutoff.next_smoothed();
    frame.fxfilter_res = filter.res.next_smoothed();
    frame.fxfilter_mix = filter.mix.next_smoothed();

    auto& eq = fx.eq;
    frame.eq_low_cut = eq.lcut.next_smoothed();
    frame.eq_low_freq = eq.lfreq.next_smoothed();
    frame.eq_low_gain = eq.lgain.next_smoothed();
    frame.eq_mid_freq = eq.mfreq.next_smoothed();
    frame.eq_mid_gain = eq.mgain.next_smoothed();
    frame.eq_mid_q = eq.mq.next_smoothed();
    frame.eq_high_freq = eq.hfreq.next_smoothed();
    frame.eq_high_gain = eq.hgain.next_smoothed();
    frame.eq_high_cut = eq.hcut.next_smoothed();
    frame.eq_mix = eq.mix.next_smoothed();

    auto& rotary = fx.rotary;
    frame.rotary_distance = rotary.dist.next_smoothed();
    frame.rotary_spread = rotary.spread.next_smoothed();
    frame.rotary_balance = rotary.bal.next_smoothed();
    frame.rotary_mix = rotary.mix.next_smoothed();

    // Slow 1, Fast 2, anything else Stop.
    const std::int32_t speed = rotary.speed.value();
    frame.rotary_speed = (speed == 1 || speed == 2) ? static_cast<std::uint8_t>(speed) : 0;
    frame.rotary_brake = rotary.brake.value() ? 1 : 0;
    frame.chorus_voices = static_cast<std::uint8_t>(chorus.voices.value() & 0xFF);
    frame.fxfilter_mode = code_below(filter.mode.value(), 4);
    frame.delay_type = code_below(delay.type.value(), 4);
    frame.dist_shape = code_below(dist.shape.value(), 3);
    frame.reverb_type = code_below(reverb.type.value(), 3);
    frame.chorus_shape = code_below(chorus.shape.value(), 2);
    frame.flanger_shape = code_below(flanger.shape.value(), 2);
}

void apply_tempo_sync(const params::fx::FxParams& fx, float tempo_bpm, EffectFrameValues& frame) {
    if (const auto rate_hz = tempo_synced_rate(sync_code(fx.chorus.sync.value()), tempo_bpm)) {
        frame.chorus_rate = *rate_hz;
    }
    if (const auto rate_hz = tempo_synced_rate(sync_code(fx.flanger.sync.value()), tempo_bpm)) {
        frame.flanger_rate = *rate_hz;
    }
    if (const auto time_s = synced_delay_time(fx.delay, tempo_bpm)) {
        frame.delay_time = *time_s;
    }
}

float* destination_field(EffectFrameValues& frame, std::uint8_t destination) {
    if (destination < kFirstContinuousDestination || destination >= kDestinationCount) {
        return nullptr;
    }
    return &(frame.*kDestinationFields[destination - kFirstContinuousDestination]);
}

void apply_modulation_offsets(const params::fx::FxParams& fx, std::span<const ModSlotState> slots,
                              const ModOffsets& offsets, EffectFrameValues& frame) {
    // Each destination once, lowest first, whichever slots aim at it.
    std::uint8_t previous = 0;
    for (std::size_t visited = 0; visited < slots.size(); ++visited) {
        std::uint8_t next = kDestinationCount;
        for (const ModSlotState& slot : slots) {
            if (slot.destination > previous && slot.destination < next &&
                slot.destination >= kFirstContinuousDestination) {
                next = slot.destination;
            }
        }
        if (next == kDestinationCount) {
            return;
        }
        previous = next;
        const float offset = offsets[next];
        // A NaN offset is not 0 either.
        if (offset == 0.0f) {
            continue;
        }
        float* field = destination_field(frame, next);
        *field = fx.modulated_value(next - kFirstContinuousDestination, *field, offset);
    }
}

} // namespace kelvar_dsp::synthesis::tavlin
