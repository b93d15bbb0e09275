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

// One smoothing step; notes whether the smoother is still ramping.
float step(platform::params::ContinuousParameter& parameter, bool& ramping) {
    const float value = parameter.next_smoothed();
    ramping = ramping || parameter.smoother_ramping();
    return value;
}

std::uint8_t sync_code(std::int32_t value) {
    return value >= 0 && value <= 255 ? static_cast<std::uint8_t>(value) : 0;
}

bool read_filter(params::fx::FilterParams& filter, EffectFrameValues& frame) {
    bool ramping = false;
    frame.fxfilter_cutoff = step(filter.cutoff, ramping);
    frame.fxfilter_res = step(filter.res, ramping);
    frame.fxfilter_mix = step(filter.mix, ramping);
    frame.fxfilter_mode = code_below(filter.mode.value(), 4);
    return ramping;
}

bool read_distortion(params::fx::DistParams& dist, EffectFrameValues& frame) {
    bool ramping = false;
    frame.dist_drive = step(dist.drive, ramping);
    frame.dist_tone = step(dist.tone, ramping);
    frame.dist_mix = step(dist.mix, ramping);
    frame.dist_bias = step(dist.bias, ramping);
    frame.dist_low_cut = step(dist.lcut, ramping);
    frame.dist_presence = step(dist.pres, ramping);
    frame.dist_xover = step(dist.xover, ramping);
    frame.dist_keep = step(dist.keep, ramping);
    frame.dist_shape = code_below(dist.shape.value(), 3);
    return ramping;
}

bool read_chorus(params::fx::ChorusParams& chorus, EffectFrameValues& frame) {
    bool ramping = false;
    frame.chorus_rate = step(chorus.rate, ramping);
    frame.chorus_depth = step(chorus.depth, ramping);
    frame.chorus_delay = step(chorus.delay, ramping);
    frame.chorus_mix = step(chorus.mix, ramping);
    frame.chorus_spread = step(chorus.spread, ramping);
    frame.chorus_phase = step(chorus.phase, ramping);
    frame.chorus_tone = step(chorus.tone, ramping);
    frame.chorus_drift = step(chorus.drift, ramping);
    frame.chorus_voices = static_cast<std::uint8_t>(chorus.voices.value() & 0xFF);
    frame.chorus_shape = code_below(chorus.shape.value(), 2);
    return ramping;
}

bool read_flanger(params::fx::FlangerParams& flanger, EffectFrameValues& frame) {
    bool ramping = false;
    frame.flanger_rate = step(flanger.rate, ramping);
    frame.flanger_depth = step(flanger.depth, ramping);
    frame.flanger_delay = step(flanger.delay, ramping);
    frame.flanger_feedback = step(flanger.fb, ramping);
    frame.flanger_mix = step(flanger.mix, ramping);
    frame.flanger_phase = step(flanger.phase, ramping);
    frame.flanger_damp = step(flanger.damp, ramping);
    frame.flanger_shape = code_below(flanger.shape.value(), 2);
    return ramping;
}

bool read_delay(params::fx::DelayParams& delay, EffectFrameValues& frame) {
    bool ramping = false;
    frame.delay_time = step(delay.time, ramping);
    frame.delay_feedback = step(delay.fb, ramping);
    frame.delay_mix = step(delay.mix, ramping);
    frame.delay_low_cut = step(delay.lcut, ramping);
    frame.delay_high_cut = step(delay.hcut, ramping);
    frame.delay_type = code_below(delay.type.value(), 4);
    return ramping;
}

bool read_reverb(params::fx::ReverbParams& reverb, EffectFrameValues& frame) {
    bool ramping = false;
    frame.reverb_size = step(reverb.size, ramping);
    frame.reverb_damp = step(reverb.damp, ramping);
    frame.reverb_width = step(reverb.width, ramping);
    frame.reverb_mix = step(reverb.mix, ramping);
    frame.reverb_type = code_below(reverb.type.value(), 3);
    return ramping;
}

bool read_eq(params::fx::EqParams& eq, EffectFrameValues& frame) {
    bool ramping = false;
    frame.eq_low_cut = step(eq.lcut, ramping);
    frame.eq_low_freq = step(eq.lfreq, ramping);
    frame.eq_low_gain = step(eq.lgain, ramping);
    frame.eq_mid_freq = step(eq.mfreq, ramping);
    frame.eq_mid_gain = step(eq.mgain, ramping);
    frame.eq_mid_q = step(eq.mq, ramping);
    frame.eq_high_freq = step(eq.hfreq, ramping);
    frame.eq_high_gain = step(eq.hgain, ramping);
    frame.eq_high_cut = step(eq.hcut, ramping);
    frame.eq_mix = step(eq.mix, ramping);
    return ramping;
}

bool read_rotary(params::fx::RotaryParams& rotary, EffectFrameValues& frame) {
    bool ramping = false;
    frame.rotary_distance = step(rotary.dist, ramping);
    frame.rotary_spread = step(rotary.spread, ramping);
    frame.rotary_balance = step(rotary.bal, ramping);
    frame.rotary_mix = step(rotary.mix, ramping);
    // Slow 1, Fast 2, anything else Stop.
    const std::int32_t speed = rotary.speed.value();
    frame.rotary_speed = (speed == 1 || speed == 2) ? static_cast<std::uint8_t>(speed) : 0;
    frame.rotary_brake = rotary.brake.value() ? 1 : 0;
    return ramping;
}

} // namespace

bool read_effect_group(params::fx::FxParams& fx, effects::EffectKind kind,
                       EffectFrameValues& frame) {
    switch (kind) {
    case effects::EffectKind::Filter:
        return read_filter(fx.filter, frame);
    case effects::EffectKind::Distortion:
        return read_distortion(fx.distortion, frame);
    case effects::EffectKind::Chorus:
        return read_chorus(fx.chorus, frame);
    case effects::EffectKind::Flanger:
        return read_flanger(fx.flanger, frame);
    case effects::EffectKind::Delay:
        return read_delay(fx.delay, frame);
    case effects::EffectKind::Reverb:
        return read_reverb(fx.reverb, frame);
    case effects::EffectKind::Eq:
        return read_eq(fx.eq, frame);
    case effects::EffectKind::Rotary:
        return read_rotary(fx.rotary, frame);
    }
    return false;
}

bool read_effect_frame(params::fx::FxParams& fx, EffectFrameValues& frame) {
    bool ramping = false;
    for (int kind = 0; kind < effects::kEffectKindCount; ++kind) {
        ramping = read_effect_group(fx, static_cast<effects::EffectKind>(kind), frame) || ramping;
    }
    return ramping;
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
