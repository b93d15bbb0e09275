#pragma once

// For the effect views' tests: the plug-in's own effect parameters, started
// from the "Init" sound's effect settings, and edits written out as text so
// that gesture tables read as what the host receives.

#include "kelvar_dsp/params/fx/fx_params.hpp"
#include "kelvar_ui/testing/widget_sheet.hpp"
#include "kelvar_ui/widgets/param_edit.hpp"
#include "platform/gui_toolkit/testing/picture_check.hpp"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kelvar_ui::widgets::effect_view::testing {

inline kelvar_dsp::presets::EffectSettings init_effect_settings() {
    return {
        .dist_drive = 1.0f,
        .dist_tone = 0.5f,
        .dist_mix = 0.0f,
        .dist_bias = 0.0f,
        .dist_low_cut = 20.0f,
        .dist_presence = 0.0f,
        .dist_xover = 150.0f,
        .dist_keep = 0.0f,
        .chorus_rate = 0.6f,
        .chorus_depth = 4.0f,
        .chorus_delay = 12.0f,
        .chorus_mix = 0.0f,
        .chorus_spread = 1.0f,
        .chorus_phase = 90.0f,
        .chorus_tone = 20000.0f,
        .chorus_drift = 0.0f,
        .delay_time = 0.3f,
        .delay_feedback = 0.35f,
        .delay_mix = 0.0f,
        .delay_low_cut = 20.0f,
        .delay_high_cut = 20000.0f,
        .reverb_size = 0.6f,
        .reverb_damp = 0.5f,
        .reverb_width = 0.8f,
        .reverb_mix = 0.1f,
        .flanger_rate = 0.25f,
        .flanger_depth = 2.0f,
        .flanger_delay = 3.0f,
        .flanger_feedback = 0.5f,
        .flanger_mix = 0.0f,
        .flanger_phase = 180.0f,
        .flanger_damp = 20000.0f,
        .fxfilter_cutoff = 2000.0f,
        .fxfilter_res = 0.2f,
        .fxfilter_mix = 0.0f,
        .eq_low_cut = 20.0f,
        .eq_low_freq = 120.0f,
        .eq_low_gain = 0.0f,
        .eq_mid_freq = 1000.0f,
        .eq_mid_gain = 0.0f,
        .eq_mid_q = 1.0f,
        .eq_high_freq = 6000.0f,
        .eq_high_gain = 0.0f,
        .eq_high_cut = 20000.0f,
        .eq_mix = 0.0f,
        .rotary_distance = 0.6f,
        .rotary_spread = 120.0f,
        .rotary_balance = 0.0f,
        .rotary_mix = 1.0f,
        .rotary_speed = 1,
        .rotary_brake = false,
        .chorus_voices = 2,
    };
}

inline std::unique_ptr<kelvar_dsp::params::fx::FxParams> make_fx_params() {
    return std::make_unique<kelvar_dsp::params::fx::FxParams>(
        init_effect_settings(), kelvar_dsp::effects::EffectOrder{0, 1, 2, 3, 4, 5, 6, 7});
}

// "Begin Filter Cutoff", "Set Filter Cutoff 200", "End Filter Cutoff": a Set
// shows the plain value it asks for, to four significant digits.
inline std::vector<std::string> describe(const std::vector<ParamEdit>& edits) {
    static constexpr const char* tags[] = {"Begin ", "Set ", "End ", "SetOnce "};
    std::vector<std::string> out;
    for (const ParamEdit& e : edits) {
        std::string line = tags[int(e.tag)] + e.handle.parameter->name();
        if (e.tag == ParamEdit::Tag::Set || e.tag == ParamEdit::Tag::SetOnce) {
            char value[32];
            std::snprintf(value, sizeof value, " %.4g", e.handle.normalized_to_plain(e.value));
            line += value;
        }
        out.push_back(std::move(line));
    }
    return out;
}

} // namespace kelvar_ui::widgets::effect_view::testing
