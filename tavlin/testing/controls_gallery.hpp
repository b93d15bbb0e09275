#pragma once

// Sheets of the editor's controls, one per family, in the states a user sees:
// at rest, hovered, pressed or dragged, disabled, and the knob's modulation
// overlay, the keyboard with held notes and the zone bar with a lower zone.
// The reference pictures are drawn from them.

#include "kelvar_ui/testing/widget_sheet.hpp"
#include "tavlin/params/organ_params.hpp"

#include <array>
#include <memory>
#include <string_view>

namespace tavlin::widgets {

enum class ControlFamily {
    Knob,
    Segmented,
    Keyboard,
    ZoneBar,
    Toggle,
    Drawbar,
    ValueSlider,
    ThreeSlot,
};

inline constexpr std::array<ControlFamily, 8> kControlFamilies{
    ControlFamily::Knob,        ControlFamily::Segmented, ControlFamily::Keyboard,
    ControlFamily::ZoneBar,     ControlFamily::Toggle,    ControlFamily::Drawbar,
    ControlFamily::ValueSlider, ControlFamily::ThreeSlot};

std::string_view family_name(ControlFamily family);

// The family's sheet over the parameters, which it sets to the values the
// picture shows; they must outlive the sheet.
std::unique_ptr<kelvar_ui::testing::WidgetSheet> control_sheet(ControlFamily family,
                                                               params::OrganParams& params);

} // namespace tavlin::widgets
