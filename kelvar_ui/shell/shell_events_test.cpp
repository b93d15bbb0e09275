/*
 * Tests the event filters as pure functions of a synthetic event and an EventStatus, and also
 * checks that the modulation and rack drag filters end on the left button's release. `press`
 * builds a key press whose logical key and text are both "?", so only the physical key can decide
 * the result; `named` builds a named-key press with an Unidentified physical key, so only the
 * logical key can.
 */
#include "kelvar_ui/fx_rack/rack_drag_events.hpp"
#include "kelvar_ui/modulation/mod_drag_events.hpp"
#include "kelvar_ui/shell/shell_events.hpp"

#include <gtest/gtest.h>

namespace kelvar_ui::shell {
namespace {

using platform::gui::EventKind;
using platform::gui::EventStatus;
using platform::gui::Key;
using platform::gui::Modifiers;
using platform::gui::MouseButton;
using platform::gui::NamedKey;
using platform::gui::PhysicalKey;
using platform::gui::UiEvent;
using Kind = ComputerKeyEvent::Kind;

UiEvent press(PhysicalKey key, Modifiers m = {}, bool repeat = false) {
    // A logical "?" for every physical key shows the mapping ignores what the layout types.
    return UiEvent::key_pressed(Key::from_character("?"), key, "?", m, repeat);
}
UiEvent named(NamedKey key) {
    // No modifiers and no repeat, so only the named key and the status vary.
    return UiEvent::key_pressed(Key::named_key(key), PhysicalKey::Unidentified, "", {});
}

TEST(ShellEvents, OnlyTheRefreshEventIsATick) {
    EXPECT_TRUE(is_refresh_event(UiEvent::of(EventKind::Refresh)));
    EXPECT_FALSE(is_refresh_event(UiEvent::pointer_moved({0.0f, 0.0f})));
    EXPECT_FALSE(is_refresh_event(UiEvent::window_resized({0.0f, 0.0f})));
    // A resize's size comes back unchanged inside WindowChanged; a Refresh gives no window
    // message.
    EXPECT_EQ(window_event_filter(UiEvent::window_resized({1000.0f, 644.0f})),
              ShellMessage::window_changed({1000.0f, 644.0f}));
    EXPECT_FALSE(window_event_filter(UiEvent::of(EventKind::Refresh)));
}

TEST(ShellEvents, ComputerKeysByPhysicalPosition) {
    // Ignored stands for an event no widget took.
    const EventStatus free = EventStatus::Ignored;
    EXPECT_EQ(computer_key_event_filter(press(PhysicalKey::KeyA), free),
              (ComputerKeyEvent{Kind::Press, U'a'}));
    EXPECT_EQ(computer_key_event_filter(press(PhysicalKey::Quote), free),
              (ComputerKeyEvent{Kind::Press, U'\''}));
    EXPECT_EQ(computer_key_event_filter(press(PhysicalKey::KeyA, {.shift = true}), free),
              (ComputerKeyEvent{Kind::Press, U'a'}))
        << "Shift is allowed";
    // Keys outside the table stay silent even when free and unmodified.
    for (PhysicalKey silent :
         {PhysicalKey::KeyB, PhysicalKey::KeyC, PhysicalKey::KeyI, PhysicalKey::KeyM,
          PhysicalKey::KeyN, PhysicalKey::KeyQ, PhysicalKey::KeyR, PhysicalKey::KeyV,
          PhysicalKey::Minus, PhysicalKey::Period}) {
        EXPECT_FALSE(computer_key_event_filter(press(silent), free));
    }
    // Presses lose to capture, repeat, Control, Alt and logo, each checked alone.
    EXPECT_FALSE(computer_key_event_filter(press(PhysicalKey::KeyA), EventStatus::Captured))
        << "a text field took it";
    EXPECT_FALSE(computer_key_event_filter(press(PhysicalKey::KeyA, {}, true), free)) << "repeat";
    EXPECT_FALSE(computer_key_event_filter(press(PhysicalKey::KeyA, {.control = true}), free));
    EXPECT_FALSE(computer_key_event_filter(press(PhysicalKey::KeyA, {.alt = true}), free));
    EXPECT_FALSE(computer_key_event_filter(press(PhysicalKey::KeyA, {.logo = true}), free));
    // Releases pass whatever took them; losing the focus lets go of every key.
    EXPECT_EQ(computer_key_event_filter(
                  UiEvent::key_released(Key::from_character("a"), PhysicalKey::KeyA, {}),
                  EventStatus::Captured),
              (ComputerKeyEvent{Kind::Release, U'a'}));
    // Focus loss gives ReleaseAll with key 0 even though its key field is unused.
    EXPECT_EQ(computer_key_event_filter(UiEvent::of(EventKind::WindowUnfocused), free),
              (ComputerKeyEvent{Kind::ReleaseAll, 0}));
}

// Enter confirms only when free; the arrows and Escape pass while captured; Tab and every release
// give nothing.
TEST(ShellEvents, BrowserKeys) {
    using B = PresetBrowserMessage;
    EXPECT_EQ(browser_key_filter(named(NamedKey::Enter), EventStatus::Ignored), B{B::Confirm{}});
    EXPECT_FALSE(browser_key_filter(named(NamedKey::Enter), EventStatus::Captured))
        << "Enter in the search field is the field's";
    EXPECT_EQ(browser_key_filter(named(NamedKey::ArrowDown), EventStatus::Captured),
              B{B::Move{true}});
    EXPECT_EQ(browser_key_filter(named(NamedKey::ArrowUp), EventStatus::Captured),
              B{B::Move{false}});
    EXPECT_EQ(browser_key_filter(named(NamedKey::Escape), EventStatus::Captured), B{B::Cancel{}});
    EXPECT_FALSE(browser_key_filter(named(NamedKey::Tab), EventStatus::Ignored));
    // A released Enter gives nothing because the browser filter takes presses only.
    EXPECT_FALSE(browser_key_filter(
        UiEvent::key_released(Key::named_key(NamedKey::Enter), PhysicalKey::Enter, {}),
        EventStatus::Ignored));
}

// Both drag filters end their drag on a left-button release even when a widget captured it, and
// ignore a right-button release.
TEST(ShellEvents, TheLeftButtonsReleaseEndsBothKindsOfDrag) {
    using modulation::mod_drag_event_filter;
    using modulation::ModMessage;
    const UiEvent left = UiEvent::button_released(MouseButton::Left);
    const UiEvent right = UiEvent::button_released(MouseButton::Right);
    EXPECT_EQ(mod_drag_event_filter(left, EventStatus::Captured), ModMessage::drag_released());
    EXPECT_EQ(fx_rack::rack_drag_event_filter(left, EventStatus::Captured),
              fx_rack::RackMessage::drop());
    EXPECT_FALSE(mod_drag_event_filter(right, EventStatus::Ignored));
    EXPECT_FALSE(fx_rack::rack_drag_event_filter(right, EventStatus::Ignored));
    // The modulation filter also reports pointer moves with their coordinates and cancels its drag
    // when the pointer leaves.
    EXPECT_EQ(mod_drag_event_filter(UiEvent::pointer_moved({300.0f, 200.0f}), EventStatus::Ignored),
              ModMessage::cursor_moved(300.0f, 200.0f));
    EXPECT_EQ(mod_drag_event_filter(UiEvent::pointer_left(), EventStatus::Ignored),
              ModMessage::drag_cancelled());
    // Escape clears the modulation selection even when captured.
    EXPECT_EQ(mod_drag_event_filter(named(NamedKey::Escape), EventStatus::Captured),
              ModMessage::clear_selection());
}

} // namespace
} // namespace kelvar_ui::shell
