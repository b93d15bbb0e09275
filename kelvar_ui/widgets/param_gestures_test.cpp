#include "kelvar_ui/widgets/param_gestures.hpp"

#include <gtest/gtest.h>

namespace kelvar_ui::widgets {
namespace {

using namespace platform::params;
using Tag = ParamEdit::Tag;

// 0..10 in steps of 1: one step is 0.1 normalized.
ContinuousParameter stepped() {
    return ContinuousParameter("Stepped", 5.0f, FloatValueRange::linear(0, 10),
                               {.step_size = 1.0f});
}

TEST(SetGesture, FloatPublishesOnlyWhenTheSteppedPlainValueChanges) {
    ContinuousParameter p("Stepped", 5.0f, FloatValueRange::linear(0, 10), {.step_size = 1.0f});
    ParamHandle h(p);
    ParamEdits out;
    set_gesture_float(out, h, 0.54f); // 5.4 snaps to 5, the current value
    EXPECT_TRUE(out.empty());
    set_gesture_float(out, h, 0.56f); // 5.6 snaps to 6
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], ParamEdit::set(h, 0.6));
    out.clear();
    set_gesture_float(out, h, 7.0f); // clamped to 1: plain 10
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FLOAT_EQ(out[0].value, 1.0f);
    // Without a step size every change of the plain value counts.
    ContinuousParameter free("Free", 0.5f, FloatValueRange::linear(0, 1));
    out.clear();
    set_gesture_float(out, ParamHandle(free), 0.5001f);
    EXPECT_EQ(out.size(), 1u);
}

TEST(SetGesture, IntegerRoundsHalvesAwayFromZeroAndChoiceComparesVariants) {
    IntegerParameter voices("Voices", 1, IntValueRange::linear(1, 4));
    ParamHandle h(voices);
    ParamEdits out;
    set_gesture_int(out, h, 0.5f); // 1 + round(1.5) = 3
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FLOAT_EQ(out[0].value, 2.0f / 3.0f);
    out.clear();
    set_gesture_int(out, h, 0.16f); // 1 + round(0.48) = 1, the current value
    EXPECT_TRUE(out.empty());

    ChoiceParameter shape("Shape", 1, {{"soft", "Soft"}, {"hard", "Hard"}, {"fold", "Fold"}});
    ParamHandle c(shape);
    set_gesture_choice(out, c, 0.6f); // index round(1.2) = 1, the current variant
    EXPECT_TRUE(out.empty());
    set_gesture_choice(out, c, 0.8f);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FLOAT_EQ(out[0].value, 1.0f);
    // Functions of another kind publish nothing.
    out.clear();
    set_gesture_int(out, c, 0.0f);
    set_gesture_float(out, h, 0.0f);
    set_gesture_choice(out, h, 0.0f);
    EXPECT_TRUE(out.empty());
}

TEST(ResetToDefault, AlwaysOneGestureAndASetOnlyWhenAwayFromTheDefault) {
    ContinuousParameter p = stepped();
    IntegerParameter i("Split", 48, IntValueRange::linear(36, 49));
    ChoiceParameter c("Type", 0, {{"room", "Room"}, {"hall", "Hall"}});
    ParamHandle hp(p), hi(i), hc(c);
    ParamEdits out;
    reset_to_default_float(out, hp);
    reset_to_default_int(out, hi);
    reset_to_default_choice(out, hc);
    EXPECT_EQ(out, (ParamEdits{ParamEdit::begin(hp), ParamEdit::end(hp), ParamEdit::begin(hi),
                               ParamEdit::end(hi), ParamEdit::begin(hc), ParamEdit::end(hc)}));
    p.set_value(8);
    i.set_value(40);
    c.set_value(1);
    out.clear();
    reset_to_default_float(out, hp);
    reset_to_default_int(out, hi);
    reset_to_default_choice(out, hc);
    EXPECT_EQ(out,
              (ParamEdits{ParamEdit::begin(hp), ParamEdit::set(hp, 0.5), ParamEdit::end(hp),
                          ParamEdit::begin(hi), ParamEdit::set(hi, 12.0 / 13.0), ParamEdit::end(hi),
                          ParamEdit::begin(hc), ParamEdit::set(hc, 0.0), ParamEdit::end(hc)}));
}

TEST(SetGesture, ComparesWithTheValueASetWritesNotTheHostModulatedOne) {
    // The host modulates the parameter by +0.2: the sound hears 0.5, the set value is 0.3.
    ContinuousParameter p("Mix", 0.3f, FloatValueRange::linear(0, 1));
    p.set_modulation_offset(0.2f);
    IntegerParameter level("Level", 2, IntValueRange::linear(0, 8));
    level.set_modulation_offset(0.25f);
    ParamHandle h(p), l(level);
    EXPECT_FLOAT_EQ(shown_normalized(h), 0.3f);
    ParamEdits out;
    set_gesture_float(out, h, 0.3f); // the set value already: nothing
    set_gesture_int(out, l, 0.25f);  // level 2 already
    EXPECT_TRUE(out.empty());
    set_gesture_float(out, h, 0.5f); // what the sound hears, but not what is set
    set_gesture_int(out, l, 0.5f);
    EXPECT_EQ(out, (ParamEdits{ParamEdit::set(h, 0.5f), ParamEdit::set(l, 0.5f)}));
}

} // namespace
} // namespace kelvar_ui::widgets
