#pragma once

// What the hosts' end-to-end tests do on the editor's effects page with
// xdotool, in the editor window's pixels at scale 1 for a fresh instance
// (the rack in its default order Filter, Distortion, EQ, Chorus, Flanger,
// Delay, Rotary, Reverb; each row 30 high with 3 between, the first row's
// middle 159 from the top; grips at x 23, On pills at 45, Mix knobs at 173).

#include <string>
#include <vector>

namespace tools::effects_page_script {

using Steps = std::vector<std::vector<std::string>>;

inline constexpr int kGripX = 23;
inline constexpr int kPillX = 45;
inline constexpr int kMixKnobX = 173;
inline constexpr int kFirstRowY = 159;
inline constexpr int kRowPitch = 33;

inline int row_y(int row) {
    return kFirstRowY + row * kRowPitch;
}

inline std::vector<std::string> move_to(int x, int y) {
    return {"mousemove", "--sync", std::to_string(x), std::to_string(y)};
}

// The Reverb row (the last) Mix knob dragged 150 pixels down: half the
// knob's travel, so its 0.10 reaches 0. The knob holds the cursor where it
// was pressed, so the move is relative and not waited for.
inline Steps drag_reverb_mix_to_zero() {
    return {move_to(kMixKnobX, row_y(7)),
            {"mousedown", "1"},
            {"mousemove_relative", "--", "0", "150"},
            {"mouseup", "1"}};
}

// A click on the Rotary row's On pill.
inline Steps switch_rotary_off() {
    return {move_to(kPillX, row_y(6)), {"click", "1"}};
}

// The Filter (first row) dragged by its grip onto the fourth row.
inline Steps drag_filter_to_row_3() {
    return {move_to(kGripX, row_y(0)),
            {"mousedown", "1"},
            move_to(kGripX + 60, row_y(1)),
            move_to(kGripX + 60, row_y(3)),
            {"mouseup", "1"}};
}

// The Rotary row's Mix knob pressed and moved up, and held there.
inline Steps hold_rotary_mix_knob() {
    return {
        move_to(kMixKnobX, row_y(6)), {"mousedown", "1"}, {"mousemove_relative", "--", "0", "-40"}};
}

// The Filter pressed by its grip and carried over the third row, and held there.
inline Steps hold_filter_by_its_grip() {
    return {move_to(kGripX, row_y(0)), {"mousedown", "1"}, move_to(kGripX + 60, row_y(2))};
}

// The first five rack slots (effect number = kind + 1) after that drag:
// Distortion, EQ, Chorus, Filter, Flanger.
inline const std::vector<double> kOrderAfterDrag{2.0, 7.0, 3.0, 1.0, 4.0};

// The steps with the window's positions moved to the screen.
inline Steps on_screen(const Steps& steps, int left, int top) {
    Steps out = steps;
    for (std::vector<std::string>& step : out) {
        if (step.size() == 4 && step[0] == "mousemove") {
            step[2] = std::to_string(left + std::stoi(step[2]));
            step[3] = std::to_string(top + std::stoi(step[3]));
        }
    }
    return out;
}

} // namespace tools::effects_page_script
