/*
 * Exercises `OnScreenKeyboard` through `WidgetDriver`: it moves, presses and releases the pointer,
 * plays finger events and drops the state. It checks the notes published, pointer capture, redraw
 * requests and the cursor. The paint tests record the text and boxes drawn to check key captions,
 * octave captions and the strip over the computer-key notes. Most cases use `two_octaves`, whose
 * fixed geometry makes every key position a known number.
 */
#include "kelvar_ui/testing/widget_driver.hpp"
#include "kelvar_ui/widgets/keyboard.hpp"
#include "platform/gui_toolkit/recording_painter.hpp"

#include <algorithm>
#include <gtest/gtest.h>

namespace kelvar_ui::widgets {
namespace {

using namespace platform::gui;
using kelvar_ui::testing::WidgetDriver;
using Notes = std::vector<KeyboardNote>;

KeyboardNote press(std::uint8_t n) {
    return KeyboardNote::press(n);
}
KeyboardNote release(std::uint8_t n) {
    return KeyboardNote::release(n);
}

// Two octaves from C3 over 300 x 64 pixels: white keys 20 wide, C4 at 140..160,
// C#4 at 154..166, D4 at 160..180, D#4 from 174.
WidgetDriver<KeyboardNote> two_octaves() {
    // 25 notes hold 15 white keys, so 300 pixels give 20 each. The 400-wide space leaves x
    // 300..400 off the keys.
    return WidgetDriver<KeyboardNote>(OnScreenKeyboard()
                                          .range(KeyRange{48, 72})
                                          .width(SizeRule::fixed(300))
                                          .height(SizeRule::fixed(64)),
                                      {0, 0}, {400, 100});
}

TEST(OnScreenKeyboard, GlidingReleasesEachKeyItLeavesAndLeavingTheKeysEndsThePress) {
    auto keyboard = two_octaves();
    // Hovering alone never sounds a note.
    EXPECT_EQ(keyboard.move_to({150, 5}), Notes{});
    EXPECT_EQ(keyboard.press(), (Notes{press(60)}));
    EXPECT_TRUE(keyboard.outcome().captured);
    EXPECT_EQ(keyboard.move_to({152, 5}), Notes{}); // still on C4
    // At y 5 a point is above the black height of 39.68, so x 160 falls on C#4 (154..166) rather
    // than D4.
    EXPECT_EQ(keyboard.move_to({160, 5}), (Notes{release(60), press(61)}));
    // x 170 lies in the gap between C#4 (ends at 166) and D#4 (starts at 174), so it hits D4.
    EXPECT_EQ(keyboard.move_to({170, 5}), (Notes{release(61), press(62)}));
    // x 310 is past the keys, so the held D4 is released and the press ends.
    EXPECT_EQ(keyboard.move_to({310, 5}), (Notes{release(62)}));
    EXPECT_EQ(keyboard.move_to({170, 5}), Notes{}); // coming back does not press again
    EXPECT_EQ(keyboard.release(), Notes{});
}

TEST(OnScreenKeyboard, NoNoteIsLeftSounding) {
    auto keyboard = two_octaves();
    keyboard.move_to({150, 50});
    // y 50 is below the black keys, so x 150 is C4 even though C#4 starts at 154.
    EXPECT_EQ(keyboard.press(), (Notes{press(60)}));
    // A second press before the release (the release was lost): the first key ends first.
    EXPECT_EQ(keyboard.play(UiEvent::finger_event(EventKind::FingerPressed, 1, {170, 50})),
              (Notes{release(60), press(62)}));
    EXPECT_EQ(keyboard.play(UiEvent::finger_event(EventKind::FingerLifted, 1, {170, 50})),
              (Notes{release(62)}));
    keyboard.move_to({110, 50});
    // x 110 is in the sixth white key, 100..120, counting from C3, which is A3, note 57.
    EXPECT_EQ(keyboard.press(), (Notes{press(57)}));
    // Pressing the same key again still releases it first.
    EXPECT_EQ(keyboard.press(), (Notes{release(57), press(57)}));
    // The keyboard leaves the view with the key down: its release still goes out.
    EXPECT_EQ(keyboard.drop_state(), (Notes{release(57)}));
}

TEST(OnScreenKeyboard, PressesOutsideTheKeysAndOtherButtonsDoNothing) {
    auto keyboard = two_octaves();
    keyboard.move_to({350, 30});
    EXPECT_EQ(keyboard.press(), Notes{});
    // A miss does not capture the pointer.
    EXPECT_FALSE(keyboard.outcome().captured);
    keyboard.move_to({150, 30});
    EXPECT_EQ(keyboard.play(UiEvent::button_pressed(MouseButton::Right)), Notes{});
    // The cursor follows the pointer over a key, whichever button was pressed.
    EXPECT_EQ(keyboard.cursor(), CursorShape::PointingHand);
    EXPECT_TRUE(keyboard.drop_state().empty());
}

TEST(OnScreenKeyboard, HoverRedrawsOnlyWhenTheKeyUnderThePointerChanges) {
    auto keyboard = two_octaves();
    keyboard.move_to({150, 50});
    EXPECT_TRUE(keyboard.outcome().redraw);
    keyboard.move_to({151, 50});
    // x 151 is still C4, so nothing changes.
    EXPECT_FALSE(keyboard.outcome().redraw);
    keyboard.play(UiEvent::pointer_left());
    EXPECT_TRUE(keyboard.outcome().redraw);
    EXPECT_EQ(keyboard.cursor(), CursorShape::None);
}

// Paints a 24..96 keyboard of the given size and returns the texts it drew.
std::vector<RecordedText> painted_texts(float width, float height,
                                        std::vector<KeyCaption> captions) {
    WidgetDriver<KeyboardNote> keyboard(OnScreenKeyboard()
                                            .range(KeyRange{24, 96})
                                            .width(SizeRule::fixed(width))
                                            .height(SizeRule::fixed(height))
                                            .captions(std::move(captions)),
                                        {0, 0}, {1000, 100});
    RecordingPainter painter;
    PaintContext context;
    context.viewport = {0, 0, 1000, 100};
    keyboard.paint(painter, context);
    return painter.texts();
}

std::vector<KeyCaption> letters() {
    const char32_t keys[] = U"awsedftgyhujkolp;'";
    std::vector<KeyCaption> captions;
    for (std::uint8_t i = 0; i < 18; ++i) {
        // Captions go on notes 60..77; letters are upper-cased, while ';' and '\'' stay as they
        // are.
        captions.push_back(
            {std::uint8_t(60 + i),
             char32_t(keys[i] == U';' || keys[i] == U'\'' ? keys[i] : keys[i] - U'a' + U'A')});
    }
    return captions;
}

TEST(OnScreenKeyboard, ComputerKeysReplaceOctaveCaptionsAndAStripMarksThem) {
    // 894 / 43 is about 20.8 pixels per white key and the height is 48, so captions are shown.
    std::vector<RecordedText> texts = painted_texts(894, 48, letters());
    std::vector<std::string> shown;
    for (const RecordedText& t : texts) {
        shown.push_back(t.text);
    }
    auto has = [&](const char* s) { return std::count(shown.begin(), shown.end(), s) == 1; };
    EXPECT_TRUE(has("K")); // on C5 instead of its octave caption
    EXPECT_FALSE(has("C5"));
    EXPECT_FALSE(has("C4")); // A
    EXPECT_TRUE(has("C3"));
    EXPECT_TRUE(has("C7"));
    EXPECT_TRUE(has("W")); // black keys show letters too
    // 18 letters plus the octave captions C1, C2, C3, C6 and C7; C4 and C5 carry the letters A and
    // K instead.
    EXPECT_EQ(shown.size(), 18u + 5u);

    WidgetDriver<KeyboardNote> keyboard(OnScreenKeyboard()
                                            .range(KeyRange{24, 96})
                                            .width(SizeRule::fixed(894))
                                            .height(SizeRule::fixed(48))
                                            .captions(letters()),
                                        {0, 0}, {1000, 100});
    RecordingPainter painter;
    keyboard.paint(painter, PaintContext{});
    const KeyLayout keys = key_layout({0, 0, 894, 48}, {24, 96});
    // The strip is drawn last, from C4's left edge plus 0.5 to the right edge of note 77 minus 1,
    // 2 pixels high.
    const RecordedBox strip = painter.boxes().back();
    EXPECT_FLOAT_EQ(strip.box.bounds.x, keys.key_x(60) + 0.5f);
    EXPECT_FLOAT_EQ(strip.box.bounds.width,
                    keys.key_x(77) + keys.key_width(77) - keys.key_x(60) - 1.0f);
    EXPECT_FLOAT_EQ(strip.box.bounds.height, 2.0f);
}

TEST(OnScreenKeyboard, SmallKeyboardsShowNoCaptions) {
    EXPECT_TRUE(painted_texts(894, 40, letters()).empty()); // too low
    EXPECT_TRUE(painted_texts(600, 48, letters()).empty()); // keys narrower than 15
    // 645 / 43 is exactly 15 and the height is exactly 44: both limits are inclusive, and octave
    // captions appear even with no letters.
    EXPECT_FALSE(painted_texts(645, 44, {}).empty());       // exactly 15 wide and 44 high
}

} // namespace
} // namespace kelvar_ui::widgets
