#pragma once

// The organ page: the three drawbar sets with their registration readouts,
// percussion, character, output and the rotary cabinet ("Leslie"). A pure
// view of the parameters and the published rotor values; every control
// reports its gestures as `GuiMessage::Param`.

#include "platform/gui_toolkit/element.hpp"
#include "tavlin/editor/gui_message.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace kelvar_dsp {
class SharedValues;
}

namespace tavlin::editor {

struct TavlinGui;

platform::gui::Element<GuiMessage> organ_page(const TavlinGui& gui);

// Nine levels as "888 000 000": each clamped to 0..8, grouped by three.
std::string registration_readout(std::span<const std::int32_t, 9> levels);
// The pedal's two levels side by side ("80").
std::string pedal_readout(std::int32_t sixteen, std::int32_t eight);

// The lower manual's title and whether its block is dimmed: it has keys
// between the split points, or at least a channel of its own.
struct LowerManualState {
    std::string title;
    bool dimmed = false;

    static LowerManualState of(int split, int lower_split, int lower_channel);
};

// The rotor's published speed state as a selector cell (0 Stop, 1 Slow,
// 2 Fast); none while fewer than three values are published.
std::optional<std::size_t> published_speed_cell(const kelvar_dsp::SharedValues& rotary);

} // namespace tavlin::editor
