// The effects page painted at scale 1 and 1.75 against the committed
// reference pictures, once with each of the eight effects selected.

#include "kelvar_ui/panels/panel_values.hpp"
#include "platform/gui_toolkit/testing/picture_check.hpp"
#include "tavlin/testing/editor_frame.hpp"

#include <gtest/gtest.h>
#include <string>

namespace tavlin::editor {
namespace {

using testing::EditorFrame;

// Relative to TAVLIN_SOURCE_DIR, so the test finds the pictures wherever it runs from.
std::string reference(const std::string& name) {
    return std::string(TAVLIN_SOURCE_DIR) + "/tavlin/testdata/editor/" + name;
}

// The chorus and flanger pictures drawn at the moment they were made.
platform::gui::TimePoint still_clock() {
    // A fixed point 100 seconds after the clock's epoch, so animated panels draw the same frame on
    // every run.
    return platform::gui::TimePoint{std::chrono::seconds(100)};
}

std::string lower_case(std::string_view text) {
    std::string out;
    for (char c : text) {
        // ASCII only: "Chorus" becomes "chorus", and any byte outside A to Z passes unchanged.
        out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return out;
}

struct PictureCase {
    std::uint8_t kind = 0;
    float scale = 1.0f;
};

std::string case_name(const ::testing::TestParamInfo<PictureCase>& info) {
    // Scale 1.0 gives "_1x"; any other scale gives "_175x", since gtest names allow no dot.
    return lower_case(kelvar_ui::panels::effect_name(info.param.kind)) +
           (info.param.scale == 1.0f ? "_1x" : "_175x");
}

class FxPagePicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(FxPagePicture, WithTheEffectSelected) {
    const PictureCase c = GetParam();
    EditorFrame frame(c.scale);
    // Set before the first tick, so the hooks built for the page copy the still clock.
    frame.gui().animation_clock = still_clock;
    frame.send(GuiMessage::select_page(kEffectsPage));
    frame.send(GuiMessage::rack(RackMessage::select(c.kind)));
    frame.tick();
    frame.repaint();
    // For example, the effect named "Chorus" at 1.75 gives "fx_chorus_1.75x.png".
    const std::string name = "fx_" + lower_case(kelvar_ui::panels::effect_name(c.kind)) +
                             (c.scale == 1.0f ? "_1x.png" : "_1.75x.png");
    const platform::gui::PictureCheck result =
        platform::gui::check_picture(frame.image, reference(name), 16, 60);
    EXPECT_TRUE(result.passed) << name << ": " << result.message;
}

std::vector<PictureCase> every_effect_at_both_scales() {
    std::vector<PictureCase> cases;
    // Two cases per effect, scale 1 then 1.75.
    for (std::uint8_t kind = 0; kind < kelvar_ui::panels::kEffectCount; ++kind) {
        cases.push_back({kind, 1.0f});
        cases.push_back({kind, 1.75f});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Effects, FxPagePicture, ::testing::ValuesIn(every_effect_at_both_scales()),
                         case_name);

} // namespace
} // namespace tavlin::editor
