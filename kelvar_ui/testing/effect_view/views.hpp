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

inline std::unique_ptr<kelvar_dsp::params::fx::FxParams> make_fx_params() {
    return std::make_unique<kelvar_dsp::params::fx::FxParams>(
        kelvar_dsp::effects::EffectSettings{},
        kelvar_dsp::effects::EffectOrder{0, 1, 2, 3, 4, 5, 6, 7});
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
