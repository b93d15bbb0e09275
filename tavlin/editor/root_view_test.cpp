// The root view: its scale, the zones of the zone bar, what the browser
// replaces, the keyboard's captions and the chip that follows a dragged source.

#include "kelvar_ui/theme/fonts.hpp"
#include "kelvar_ui/theme/ui_scale.hpp"
#include "platform/gui_toolkit/recording_painter.hpp"
#include "tavlin/editor/organ_page.hpp"
#include "tavlin/editor/root_view.hpp"
#include "tavlin/editor/zone_bar_view.hpp"
#include "tavlin/testing/editor_frame.hpp"

#include <algorithm>
#include <gtest/gtest.h>

namespace tavlin::editor {
namespace {

using kelvar_dsp::presets::PresetBrowserMessage;
using platform::gui::RecordedText;
using platform::gui::RecordingPainter;
using testing::EditorFrame;

// Paints the frame's current layout into a recording painter and returns the texts in the order
// they were drawn.
std::vector<RecordedText> painted_texts(EditorFrame& frame) {
    RecordingPainter painter;
    frame.runtime.paint(painter);
    return painter.texts();
}

// Returns the first text that matches exactly, or null when none does.
const RecordedText* find_text(const std::vector<RecordedText>& texts, std::string_view text) {
    const auto it = std::find_if(texts.begin(), texts.end(),
                                 [&](const RecordedText& t) { return t.text == text; });
    return it == texts.end() ? nullptr : &*it;
}

// The title's x equals scaled_12 (3 of body padding plus side padding of scaled_12 minus 3): 12 at
// the base size and 21 at double the size. The thread scale is set to 1.3 first so the test can
// check that building puts it back.
TEST(RootView, BuildsWithTheWindowsScaleAndPutsTheThreadsScaleBack) {
    struct Case {
        platform::gui::Size window;
        float title_x; // body padding 3, then the header's scaled 12 less 3
    };
    for (const Case c : {Case{{900.0f, 580.0f}, 12.0f}, Case{{1800.0f, 1160.0f}, 21.0f}}) {
        EditorFrame frame;
        kelvar_ui::theme::set_ui_scale(1.3f);
        frame.runtime.resize(c.window, frame.now);
        EXPECT_FLOAT_EQ(kelvar_ui::theme::ui_scale(), 1.3f);
        const auto texts = painted_texts(frame);
        const RecordedText* title = find_text(texts, "Tavlin");
        ASSERT_NE(title, nullptr);
        EXPECT_FLOAT_EQ(title->position.x, c.title_x) << c.window.width;
        // Resets the thread scale so later cases and tests start at 1.0.
        kelvar_ui::theme::set_ui_scale(1.0f);
    }
}

TEST(RootView, ZonesFollowTheSplitPoints) {
    struct Case {
        int split, lower_split;
        bool lower;
        int pedal_top, lower_start, lower_top, upper_start;
    };
    // In every case the pedal zone tops out one key below the split and the lower zone starts at
    // it. A lower zone exists only when lower_split lies above split, and the upper zone then
    // starts at lower_split instead of at split.
    const Case cases[] = {
        {48, 36, false, 47, 48, 35, 48},
        {48, 60, true, 47, 48, 59, 60},
        {48, 40, false, 47, 48, 39, 48},
        {36, 84, true, 35, 36, 83, 84},
    };
    for (const Case& c : cases) {
        const ManualZones z = ManualZones::of(c.split, c.lower_split);
        EXPECT_TRUE(z.pedal);
        EXPECT_EQ(z.lower, c.lower) << c.split << " " << c.lower_split;
        EXPECT_EQ(z.pedal_top, c.pedal_top);
        EXPECT_EQ(z.lower_start, c.lower_start);
        EXPECT_EQ(z.lower_top, c.lower_top);
        EXPECT_EQ(z.upper_start, c.upper_start);
    }
    // With lsplit 36 below split 48 there is no lower zone, so the upper zone carries the "lower
    // on" channel line bound to lower_ch.
    params::OrganParams p;
    p.split.set_value(48);
    p.lsplit.set_value(36);
    const auto bar = editor_zone_bar(p);
    ASSERT_EQ(bar.zones().size(), 2u);
    EXPECT_EQ(bar.zones()[0].name, "Pedals");
    EXPECT_EQ(bar.zones()[1].name, "Upper");
    EXPECT_EQ(bar.zones()[1].caption, "main channel");
    ASSERT_TRUE(bar.zones()[1].channel);
    EXPECT_EQ(bar.zones()[1].channel->text, "\u00B7 lower on");
    EXPECT_EQ(bar.zones()[1].channel->param, platform::params::ParamHandle(p.lower_ch));
    // Raising lsplit to 60 adds a Lower zone, moves the channel line off the upper zone, and
    // leaves two handles, the second with an off value of 36.
    p.lsplit.set_value(60);
    const auto with_lower = editor_zone_bar(p);
    ASSERT_EQ(with_lower.zones().size(), 3u);
    EXPECT_EQ(with_lower.zones()[1].name, "Lower");
    EXPECT_FALSE(with_lower.zones()[2].channel) << "no lower-on line beside a lower zone";
    EXPECT_EQ(with_lower.handles().size(), 2u);
    EXPECT_EQ(with_lower.handles()[1].off_value, 36);
}

TEST(RootView, TheOpenBrowserTakesThePlaceOfThePageAndTheZoneBar) {
    EditorFrame frame;
    auto texts = painted_texts(frame);
    EXPECT_NE(find_text(texts, "Drawbars"), nullptr);
    EXPECT_NE(find_text(texts, "Pedals"), nullptr);
    // Toggle{0} opens the browser while the organ page is showing.
    frame.send(GuiMessage::shell(
        ShellMessage::browser(PresetBrowserMessage{PresetBrowserMessage::Toggle{0}})));
    texts = painted_texts(frame);
    EXPECT_EQ(find_text(texts, "Drawbars"), nullptr);
    EXPECT_EQ(find_text(texts, "Pedals"), nullptr);
    EXPECT_NE(find_text(texts, "Presets"), nullptr);
    EXPECT_NE(find_text(texts, "55 of 55"), nullptr);
    EXPECT_NE(find_text(texts, "Tavlin"), nullptr) << "the header stays";
    EXPECT_NE(find_text(texts, "C4"), nullptr) << "the keyboard stays";
}

// Page 7 matches no tab, so the effects page is shown and both labels use the regular font;
// selecting page 0 gives the Organ label the medium font again.
TEST(RootView, AnUnknownPageShowsTheEffectsPageWithNeitherTabActive) {
    EditorFrame frame;
    frame.send(GuiMessage::select_page(7));
    const auto texts = painted_texts(frame);
    EXPECT_EQ(find_text(texts, "Drawbars"), nullptr);
    for (const char* tab : {"Organ", "FX"}) {
        const RecordedText* t = find_text(texts, tab);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->font, kelvar_ui::theme::FONT_UI) << tab;
    }
    frame.send(GuiMessage::select_page(0));
    EXPECT_EQ(find_text(painted_texts(frame), "Organ")->font, kelvar_ui::theme::FONT_UI_MEDIUM);
}

TEST(RootView, ComputerKeyCaptionsFollowTheOctave) {
    EXPECT_TRUE(computer_key_captions(std::nullopt).empty());
    // A default computer keyboard starts its captions at note 60, and after key_down('x') the
    // first caption sits an octave higher, at 72.
    std::optional<kelvar_dsp::ComputerKeyboard> keyboard(std::in_place);
    auto captions = computer_key_captions(keyboard);
    ASSERT_EQ(captions.size(), 18u);
    EXPECT_EQ(captions[0].note, 60);
    EXPECT_EQ(captions[0].character, U'A');
    EXPECT_EQ(captions[16].character, U';');
    keyboard->key_down(U'x');
    EXPECT_EQ(computer_key_captions(keyboard)[0].note, 72);

    EditorFrame clap;
    // A default frame has no computer keyboard, so no "A" caption is painted.
    EXPECT_EQ(find_text(painted_texts(clap), "A"), nullptr) << "no computer keys under CLAP";
}

TEST(RootView, TheDraggedSourcesChipFollowsTheCursor) {
    EditorFrame frame;
    frame.send(GuiMessage::mod(ModMessage::cursor_moved(300.0f, 200.0f)));
    frame.send(GuiMessage::mod(ModMessage::drag_started(11)));
    // Child 0 of the root is the layer stack; while source 11 is dragged it holds the body and the
    // pin, whose child sits at the cursor plus (12, 8).
    const platform::gui::Layout root(frame.runtime.layout(), {});
    const platform::gui::Layout stack = root.child(0);
    ASSERT_EQ(stack.child_count(), 2u);
    EXPECT_EQ(stack.child(1).child(0).bounds().position(), (platform::gui::Point{312.0f, 208.0f}));
    // Cancelling the drag removes the chip layer and leaves only the body.
    frame.send(GuiMessage::mod(ModMessage::drag_cancelled()));
    EXPECT_EQ(platform::gui::Layout(frame.runtime.layout(), {}).child(0).child_count(), 1u);
}

TEST(OrganPage, ReadoutsLowerTitleAndRotorState) {
    const std::array<std::int32_t, 9> organ{8, 8, 8, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(registration_readout(organ), "888 000 000");
    // Out-of-range levels clamp, so 9 reads as 8 and -1 reads as 0.
    const std::array<std::int32_t, 9> wild{9, -1, 4, 8, 7, 6, 5, 3, 2};
    EXPECT_EQ(registration_readout(wild), "804 876 532");
    EXPECT_EQ(pedal_readout(8, 0), "80");

    // The lower split 36 below the split 48 gives the lower manual no keys, and channel 0 gives it
    // no channel, so only this case is dimmed; a channel of 2, or lsplit 60, undims it.
    EXPECT_EQ(LowerManualState::of(48, 36, 0).title, "Lower \u00B7 no keys or channel");
    EXPECT_TRUE(LowerManualState::of(48, 36, 0).dimmed);
    EXPECT_EQ(LowerManualState::of(48, 36, 2).title, "Lower");
    EXPECT_FALSE(LowerManualState::of(48, 36, 2).dimmed);
    EXPECT_FALSE(LowerManualState::of(48, 60, 0).dimmed);

    // A third value of 1.6 maps to cell 2 and -0.3 maps to cell 0; a store of only two values
    // yields none.
    kelvar_dsp::SharedValues rotary(3);
    const float fast[3] = {0.1f, 0.2f, 1.6f};
    rotary.publish(fast, 3);
    EXPECT_EQ(published_speed_cell(rotary), 2u);
    const float below[3] = {0.1f, 0.2f, -0.3f};
    rotary.publish(below, 3);
    EXPECT_EQ(published_speed_cell(rotary), 0u);
    EXPECT_FALSE(published_speed_cell(kelvar_dsp::SharedValues(2)));
}

TEST(OrganPage, PercussionDisablesItsSwitchesAndSilencesTheUpperOneFoot) {
    EditorFrame frame;
    // tick lets the frame pick up the parameter change before the next paint.
    frame.params().perc_on.set_value(true);
    frame.tick();
    auto texts = painted_texts(frame);
    EXPECT_NE(find_text(texts, "Upper manual only. 1' is silent."), nullptr);
    frame.params().perc_on.set_value(false);
    frame.tick();
    texts = painted_texts(frame);
    EXPECT_NE(find_text(texts, "Upper manual only."), nullptr);
}

} // namespace
} // namespace tavlin::editor
