// The editor's controls bound to the plug-in's own parameters, driven by
// pointer, wheel and key events: each row lists what the user does and the
// parameter gestures or note messages that must come out, in order.

#include "kelvar_ui/testing/widget_sheet.hpp"
#include "kelvar_ui/widgets/keyboard.hpp"
#include "kelvar_ui/widgets/knob.hpp"
#include "kelvar_ui/widgets/segmented.hpp"
#include "kelvar_ui/widgets/zone_bar.hpp"
#include "tavlin/params/organ_params.hpp"
#include "tavlin/widgets/drawbar_slider.hpp"
#include "tavlin/widgets/toggle_switch.hpp"
#include "tavlin/widgets/value_slider.hpp"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>

namespace tavlin::widgets {
namespace {

using namespace platform::gui;
using namespace kelvar_ui::widgets;
using namespace std::chrono_literals;
using kelvar_ui::testing::apply_edit;
using kelvar_ui::testing::WidgetDriver;
using params::OrganParams;
using Edits = std::vector<ParamEdit>;

// One thing the user does, some time after the previous one.
struct Act {
    // The event is played through the widget driver once the gap in `after` has passed.
    UiEvent event;
    // Every Act defaults to a one-second gap. The double-click rows pass 50ms explicitly for the
    // presses that must count as one double click.
    std::chrono::milliseconds after = 1s;
};

Act at(float x, float y) {
    return {UiEvent::pointer_moved({x, y})};
}
Act down(std::chrono::milliseconds after = 1s) {
    return {UiEvent::button_pressed(MouseButton::Left), after};
}
Act up(std::chrono::milliseconds after = 1s) {
    return {UiEvent::button_released(MouseButton::Left), after};
}
// A vertical wheel movement of y lines. In the knob rows, one line up adds 0.02 normalized.
Act lines(float y) {
    return {UiEvent::wheel_lines(0, y)};
}
Act shift(bool on) {
    return {UiEvent::modifiers_changed({.shift = on})};
}
// The control modifier, used by the Command-click reset rows.
Act command() {
    return {UiEvent::modifiers_changed({.control = true})};
}

// Deduces the parameter type, so rows can wrap any of the organ's parameters in one call.
template <class P>
ParamHandle handle(P& p) {
    return ParamHandle(p);
}

// Begin, the Set, End.
Edits gesture(const ParamHandle& h, std::optional<float> value) {
    Edits e{ParamEdit::begin(h)};
    if (value) {
        e.push_back(ParamEdit::set(h, *value));
    }
    e.push_back(ParamEdit::end(h));
    return e;
}

// One scenario. `widget` builds the control over a fresh OrganParams, and `setup` (which may be
// empty) puts it in the starting state. The `acts` are played in order, and `expected` is built
// from the parameters as setup left them.
struct Row {
    const char* what;
    std::function<Element<ParamEdit>(OrganParams&)> widget;
    std::function<void(OrganParams&)> setup;
    std::vector<Act> acts;
    std::function<Edits(OrganParams&)> expected;
};

// ASSERT_EQ on the size returns early on a mismatch, so the loop below never indexes past either
// list. Values are compared within 1e-5 because they are normalized floats.
void expect_edits(const Edits& actual, const Edits& expected, const char* what) {
    ASSERT_EQ(actual.size(), expected.size())
        << what << "\n  actual: " << ::testing::PrintToString(actual)
        << "\n  expected: " << ::testing::PrintToString(expected);
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].tag, expected[i].tag) << what << " #" << i;
        EXPECT_EQ(actual[i].handle, expected[i].handle) << what << " #" << i;
        EXPECT_NEAR(actual[i].value, expected[i].value, 1e-5f) << what << " #" << i;
    }
}

// Each row gets its own OrganParams, so no value carries over between rows. `origin` and `room`
// give the widget's place and the space it is laid out in.
void run(const std::vector<Row>& rows, Point origin = {0, 0}, Size room = {900, 300}) {
    for (const Row& row : rows) {
        OrganParams p;
        if (row.setup) {
            row.setup(p);
        }
        const Edits expected = row.expected(p); // from the values before the gesture
        WidgetDriver<ParamEdit> d(row.widget(p), origin, room, apply_edit);
        Edits actual;
        for (const Act& act : row.acts) {
            for (const ParamEdit& e : d.play(act.event, act.after)) {
                actual.push_back(e);
            }
        }
        // Edits the driver emits when its state is dropped are counted too, so the expected list
        // must also cover what the widget emits on teardown.
        for (const ParamEdit& e : d.drop_state()) {
            actual.push_back(e);
        }
        expect_edits(actual, expected, row.what);
        // After every row, drags included, the pointer must not be left hidden.
        EXPECT_FALSE(d.pointer_control().hidden()) << row.what;
    }
}

// A 36-pixel knob with a label at the origin: its centre, and a drag by dy
// followed by the pointer's warp back onto the press point.
constexpr float kCx = 24, kCy = 18;
// Each dy is a move away from the press point followed by a move back, so every offset is measured
// from the press point. For example, {-30} gives moves to (24, -12) and then (24, 18).
std::vector<Act> knob_drag(std::vector<float> moves, bool with_shift = false) {
    std::vector<Act> acts{at(kCx, kCy)};
    if (with_shift) {
        acts.push_back(shift(true));
    }
    acts.push_back(down());
    for (float dy : moves) {
        acts.push_back(at(kCx, kCy + dy));
        acts.push_back(at(kCx, kCy));
    }
    acts.push_back(up());
    return acts;
}

TEST(ControlGestures, Knob) {
    auto click = [](OrganParams& p) { return Knob(handle(p.click)).label("Click"); };
    // The sync knob's expected steps are 1/12 normalized. A drag of 12 then 13 pixels up yields
    // exactly one step. On the wheel, a line down from the first variant emits nothing, so the two
    // lines up that follow land on 2/12 in one gesture.
    auto sync = [](OrganParams& p) { return Knob(handle(p.fx.chorus.sync)).label("Sync"); };
    auto click_at = [](float v) { return [v](OrganParams& p) { p.click.set_value(v); }; };
    run({
        {"a drag 30 pixels up moves a tenth", click, click_at(0.5f), knob_drag({-30}),
         [](OrganParams& p) { return gesture(handle(p.click), 0.6f); }},
        {"with Shift a fiftieth", click, click_at(0.5f), knob_drag({-30}, true),
         [](OrganParams& p) { return gesture(handle(p.click), 0.52f); }},
        {"600 pixels down stops at 0, and back up moves at once", click, click_at(0.5f),
         knob_drag({600, -15}),
         [](OrganParams& p) {
             // Expected order: Begin, Set 0, Set 0.05, End. The extra Set goes in before the
             // closing End.
             Edits e = gesture(handle(p.click), 0.0f);
             e.insert(e.end() - 1, ParamEdit::set(handle(p.click), 0.05f));
             return e;
         }},
        {"a press without movement", click, click_at(0.5f), knob_drag({}),
         [](OrganParams& p) { return gesture(handle(p.click), std::nullopt); }},
        {"three wheel lines",
         click,
         click_at(0.5f),
         {at(kCx, kCy), lines(1), lines(1), lines(1)},
         [](OrganParams& p) {
             Edits e;
             // Each wheel line is its own Begin, Set, End, each 0.02 above the last: 0.52, 0.54,
             // 0.56.
             for (float v : {0.52f, 0.54f, 0.56f}) {
                 for (const ParamEdit& x : gesture(handle(p.click), v)) {
                     e.push_back(x);
                 }
             }
             return e;
         }},
        {"a double click resets",
         click,
         click_at(0.9f),
         {at(kCx, kCy), down(), up(50ms), down(50ms), up(50ms)},
         [](OrganParams& p) {
             // The first click changes nothing, so it yields Begin and End only. The second click,
             // 50ms later, resets to the default in a gesture of its own.
             Edits e = gesture(handle(p.click), std::nullopt);
             for (const ParamEdit& x :
                  gesture(handle(p.click), p.click.default_normalized_value())) {
                 e.push_back(x);
             }
             return e;
         }},
        {"a Command-click resets",
         click,
         click_at(0.9f),
         {at(kCx, kCy), command(), down(), up()},
         [](OrganParams& p) {
             return gesture(handle(p.click), p.click.default_normalized_value());
         }},
        {"the choice knob moves by whole variants", sync, nullptr, knob_drag({-12, -13}),
         [](OrganParams& p) { return gesture(handle(p.fx.chorus.sync), 1.0f / 12.0f); }},
        {"the choice knob's wheel stops at its first variant",
         sync,
         nullptr,
         {at(kCx, kCy), lines(-1), lines(2)},
         [](OrganParams& p) {
             // The line below the first variant is not kept: two lines up are two variants.
             return gesture(handle(p.fx.chorus.sync), 2.0f / 12.0f);
         }},
    });
}

// Cells split the fixed width evenly. Three cells over 150 pixels are 50 wide, so x = 130 hits the
// third cell (normalized 1.0). Four cells over 96 pixels are 24 wide, so x = 60 hits the third of
// them (2/3).
TEST(ControlGestures, SegmentedSelector) {
    auto speed = [](OrganParams& p) {
        return SegmentedSelector(handle(p.fx.rotary.speed),
                                 {SegmentCell::text("Stop"), SegmentCell::text("Slow"),
                                  SegmentCell::text("Fast")})
            .width(SizeRule::fixed(150));
    };
    auto voices = [](OrganParams& p) {
        return SegmentedSelector(handle(p.fx.chorus.voices),
                                 {SegmentCell::text("1"), SegmentCell::text("2"),
                                  SegmentCell::text("3"), SegmentCell::text("4")})
            .width(SizeRule::fixed(96));
    };
    // A press on the cell already chosen (index 1, at x = 75) emits nothing at all. The voices row
    // sends no release but still expects a closed gesture.
    run({
        {"Fast",
         speed,
         [](OrganParams& p) { p.fx.rotary.speed.set_value(1); },
         {at(130, 14), down(), up()},
         [](OrganParams& p) { return gesture(handle(p.fx.rotary.speed), 1.0f); }},
        {"the current cell",
         speed,
         [](OrganParams& p) { p.fx.rotary.speed.set_value(1); },
         {at(75, 14), down(), up()},
         [](OrganParams&) { return Edits{}; }},
        {"three voices",
         voices,
         [](OrganParams& p) { p.fx.chorus.voices.set_value(1); },
         {at(60, 14), down()},
         [](OrganParams& p) { return gesture(handle(p.fx.chorus.voices), 2.0f / 3.0f); }},
    });
}

// Traced against the expected notes: the press at x = 150 sounds C4 (60), the move to x = 160 near
// the top gives C#4 (61), and x = 170 gives D4 (62), which the lower move at y = 45 keeps. After
// leaving the 300-pixel keyboard at x = 320 and releasing, 62 has been released. The press at x =
// 17 near the top sounds C#3 (49), and dropping the driver's state releases it, so every press is
// paired with a release.
TEST(ControlGestures, KeyboardGlidesAcrossKeysAndNeverLeavesANoteSounding) {
    // Two octaves from C3 over 300 pixels: C4 at 140..160, C#4 at 154..166 (top), D4 160..180.
    WidgetDriver<KeyboardNote> d(OnScreenKeyboard()
                                     .range(KeyRange{48, 72})
                                     .width(SizeRule::fixed(300))
                                     .height(SizeRule::fixed(48)),
                                 {0, 0}, {400, 100});
    std::vector<KeyboardNote> notes;
    auto play = [&](const UiEvent& e) {
        for (const KeyboardNote& n : d.play(e)) {
            notes.push_back(n);
        }
    };
    for (const UiEvent& e :
         {UiEvent::pointer_moved({150, 5}), UiEvent::button_pressed(MouseButton::Left),
          UiEvent::pointer_moved({160, 5}), UiEvent::pointer_moved({170, 5}),
          UiEvent::pointer_moved({170, 45}), UiEvent::pointer_moved({320, 45}),
          UiEvent::button_released(MouseButton::Left), UiEvent::pointer_moved({17, 10}),
          UiEvent::button_pressed(MouseButton::Left)}) {
        play(e);
    }
    for (const KeyboardNote& n : d.drop_state()) {
        notes.push_back(n);
    }
    using N = KeyboardNote;
    EXPECT_EQ(notes, (std::vector<N>{N::press(60), N::release(60), N::press(61), N::release(61),
                                     N::press(62), N::release(62), N::press(49), N::release(49)}));
    // After the last press the cursor shape is the pointing hand.
    EXPECT_EQ(d.cursor(), CursorShape::PointingHand);
}

TEST(ControlGestures, ZoneBar) {
    // Pedals below the split, the upper manual above it; the lower split off.
    auto bar = [](OrganParams& p) {
        return ZoneBar(24, 96)
            .zone(KeyZone::make(24, 47, "Pedals").with_channel("", handle(p.pedal_ch)))
            .zone(KeyZone::make(48, 96, "Upper")
                      .with_caption("main channel")
                      .with_channel("lower on", handle(p.lower_ch)))
            .split_handle(handle(p.split), std::nullopt)
            .split_handle(handle(p.lsplit), 36);
    };
    // The key layout spans the same 894-pixel strip and key range as the bar, so split_x turns a
    // key into pointer x. `parked` lies 12 pixels right of the split at key 48.
    const KeyLayout keys = key_layout({0, 0, 894, 24}, {24, 96});
    const float split = split_x(keys, 48), parked = split + 12;
    // A separate probe bar, with the pedal channel at 0, yields the first zone's channel box,
    // measured with the shared text engine. The rows build their own bars inside run, so the box
    // must be found here.
    OrganParams probe;
    probe.pedal_ch.set_value(0);
    ZoneBar probe_bar = bar(probe);
    const Rect box =
        *ZoneBarGeometry::of(probe_bar, {0, 0, 894, 24},
                             probe_bar.measure_texts(kelvar_ui::testing::shared_text_engine()))
             .zones[0]
             .box;
    // A press two pixels inside the pedal channel box's left edge steps the channel down, and from
    // 0 it wraps to the top, normalized 1.0. These rows lay out in exactly the 894 by 24 strip
    // that the geometry above assumed.
    run(
        {
            {"the split dragged left stops at C2",
             bar,
             nullptr,
             {at(split, 12), down(), at(split_x(keys, 40), 12), at(split_x(keys, 30), 12),
              at(split_x(keys, 24), 12), up()},
             [](OrganParams& p) {
                 // Dragging to key 40 gives 4/13. Keys 30 and 24 both clamp to 0, so the second
                 // clamped move emits no further Set.
                 return Edits{ParamEdit::begin(handle(p.split)),
                              ParamEdit::set(handle(p.split), 4.0f / 13.0f),
                              ParamEdit::set(handle(p.split), 0.0f),
                              ParamEdit::end(handle(p.split))};
             }},
            {"the lower split taken out of its parking and back below the split",
             bar,
             nullptr,
             {at(parked, 12), down(), at(split_x(keys, 60), 12), at(split_x(keys, 44), 12), up()},
             [](OrganParams& p) {
                 // The lower split, picked up at its parked spot, goes to 24/48 at key 60 and to 0
                 // at key 44.
                 const ParamHandle l = handle(p.lsplit);
                 return Edits{ParamEdit::begin(l), ParamEdit::set(l, 24.0f / 48.0f),
                              ParamEdit::set(l, 0.0f), ParamEdit::end(l)};
             }},
            {"the pedal channel box's left half steps down and wraps",
             bar,
             [](OrganParams& p) { p.pedal_ch.set_value(0); },
             {at(box.x + 2, 12), down(), up()},
             [](OrganParams& p) { return gesture(handle(p.pedal_ch), 1.0f); }},
        },
        {0, 0}, {894, 24});
}

TEST(ControlGestures, Drawbar) {
    // Slot top 6, travel 200 - 28 = 172: an inverted 0..8 drawbar grows downwards.
    auto drawbar = [](OrganParams& p) {
        // With slot top 6 and travel 172, pointer y maps to (y - 6) / 172 * 8, rounded. At y = 178
        // that gives 8 (normalized 1). At y = 170 it gives 7.63, which stays 8 and emits nothing.
        // At y = 100 it gives 4.37, so 4 (0.5), and y = 0 clamps to 0.
        return DrawbarSlider(handle(p.upper[0].level))
            .height(SizeRule::fill())
            .label("16'")
            .handle_colour(Colour{0.48f, 0.29f, 0.17f, 1})
            .inverted();
    };
    auto level = [](OrganParams& p) { return handle(p.upper[0].level); };
    // Sets the drawbar's integer level before the row runs. In the Shift row, starting from level
    // 4, 86 pixels give 4.4, which stays 4 with no Set, and 172 pixels give 4.8, which rounds to
    // 5.
    auto at_level = [](std::int32_t v) {
        return [v](OrganParams& p) { p.upper[0].level.set_value(v); };
    };
    run(
        {
            {"a press at the slot's lower end jumps to 8",
             drawbar,
             at_level(0),
             {at(13, 178), down(), up()},
             [=](OrganParams& p) { return gesture(level(p), 1.0f); }},
            {"dragging up lowers it, step by step",
             drawbar,
             at_level(0),
             {at(13, 178), down(), at(13, 170), at(13, 100), at(13, 0), up()},
             [=](OrganParams& p) {
                 // Three Sets for four pointer positions, because the move to y = 170 leaves the
                 // level at 8.
                 return Edits{ParamEdit::begin(level(p)), ParamEdit::set(level(p), 1.0f),
                              ParamEdit::set(level(p), 0.5f), ParamEdit::set(level(p), 0.0f),
                              ParamEdit::end(level(p))};
             }},
            {"a Shift drag moves a tenth as fast and starts where it is",
             drawbar,
             at_level(4),
             {shift(true), at(13, 50), down(), at(13, 50 + 86), at(13, 50 + 172), up()},
             [=](OrganParams& p) {
                 // 172 pixels fine: half the range... in tenths: 0.1; the value 4 + 0.8 -> 5.
                 return Edits{ParamEdit::begin(level(p)), ParamEdit::set(level(p), 5.0f / 8.0f),
                              ParamEdit::end(level(p))};
             }},
            {"a double click resets",
             drawbar,
             at_level(2),
             {at(13, 100), down(), up(50ms), down(50ms), up(50ms)},
             [=](OrganParams& p) {
                 // The first press at y = 100 jumps from 2 to 4 (0.5) as its own gesture. The
                 // second press, within 50ms, resets to the default.
                 Edits e{ParamEdit::begin(level(p)), ParamEdit::set(level(p), 0.5f),
                         ParamEdit::end(level(p))};
                 for (const ParamEdit& x :
                      gesture(level(p), p.upper[0].level.default_normalized_value())) {
                     e.push_back(x);
                 }
                 return e;
             }},
        },
        {0, 0}, {26, 200});
}

TEST(ControlGestures, ValueSliderAndToggles) {
    auto amount = [](OrganParams& p) {
        // A bipolar slider, but the expected values are normalized, so a press 47 pixels into the
        // 188-pixel travel gives 47 / 188 = 0.25.
        return ValueSlider(handle(p.mod.slots[0].amt)).bipolar().height(SizeRule::fill());
    };
    auto amt = [](OrganParams& p) { return handle(p.mod.slots[0].amt); };
    // Travel 200 - 12 = 188 from x = 6.
    run(
        {
            {"a press jumps to the pointer",
             amount,
             nullptr,
             {at(6 + 47, 6), down(), up()},
             [=](OrganParams& p) { return gesture(amt(p), 0.25f); }},
            {"Shift pressed mid-drag turns fine without a jump, released continues",
             amount,
             nullptr,
             // Shift starts the fine phase where the drag is; 94 pixels then move a
             // twentieth; the pointer is warped back; without Shift the drag goes on
             // absolutely from the value reached.
             {at(100, 6), down(), shift(true), at(110, 6), at(204, 6), at(110, 6), shift(false),
              at(91.2f, 6), up()},
             [=](OrganParams& p) {
                 // The press at x = 100 gives (100 - 6) / 188 = 0.5. With Shift held, the 94
                 // pixels from 110 to 204 add 0.05. After Shift is released, the 18.8 pixels from
                 // 110 back to 91.2 subtract 18.8 / 188 = 0.1, giving 0.45 from the value reached
                 // rather than from the pointer's x.
                 return Edits{ParamEdit::begin(amt(p)), ParamEdit::set(amt(p), 0.5f),
                              ParamEdit::set(amt(p), 0.55f), ParamEdit::set(amt(p), 0.45f),
                              ParamEdit::end(amt(p))};
             }},
            {"Command-click resets",
             amount,
             [](OrganParams& p) { p.mod.slots[0].amt.set_value(0.2f); },
             {at(20, 6), command(), down(), up()},
             [=](OrganParams& p) {
                 // A Control-click from 0.2 resets to the default in a single gesture.
                 return gesture(amt(p), p.mod.slots[0].amt.default_normalized_value());
             }},
        },
        {0, 0}, {200, 12});
    // The toggles run with the default origin and 900 by 300 room. Each press flips the boolean,
    // and the disabled switch emits no edit at all.
    run({
        {"a switch flips on",
         [](OrganParams& p) { return ToggleSwitch(handle(p.perc_on), "Perc", WHITE); },
         [](OrganParams& p) { p.perc_on.set_value(false); },
         {at(26, 30), down(), up()},
         [](OrganParams& p) { return gesture(handle(p.perc_on), 1.0f); }},
        {"a pill flips off",
         [](OrganParams& p) {
             return TogglePill(handle(p.fx.rotary.on), "Cabinet", WHITE).compact();
         },
         [](OrganParams& p) { p.fx.rotary.on.set_value(true); },
         {at(10, 9), down(), up()},
         [](OrganParams& p) { return gesture(handle(p.fx.rotary.on), 0.0f); }},
        {"a disabled switch ignores the press",
         [](OrganParams& p) { return ToggleSwitch(handle(p.perc_soft), "Soft", WHITE).disabled(); },
         nullptr,
         {at(26, 30), down(), up()},
         [](OrganParams&) { return Edits{}; }},
    });
}

} // namespace
} // namespace tavlin::widgets
