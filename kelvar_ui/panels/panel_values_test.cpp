/*
 * Tests the pure helpers behind the effect panels against a parameter set from `make_fx_params`.
 * The edits that the helpers return are applied straight to the parameters, and the tests then
 * check what the panel would show. Covered are the pad axis lists, modulated readouts, tempo sync,
 * the choice fallback, the per-kind lookups and the LFO shape preview.
 */
#include "kelvar_ui/panels/panel_values.hpp"
#include "kelvar_ui/testing/effect_view/views.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace kelvar_ui::panels {
namespace {

using widgets::effect_view::testing::make_fx_params;

// Effect kinds as the per-kind lookups take them. Kind 0 indexes `pads[0]` and the filter's parts.
constexpr std::uint8_t kFilter = 0;
constexpr std::uint8_t kChorus = 2;
// Modulation slots: the first argument of the `ModulatedValue` callback.
constexpr std::uint8_t kCutoffSlot = 0;
constexpr std::uint8_t kDelayTimeSlot = 13;

// Applies a returned edit the way one gesture would. It requires a single `SetOnce` edit and
// writes its normalized value to the handle's parameter.
void apply(const ParamEdit& edit) {
    ASSERT_EQ(edit.tag, ParamEdit::Tag::SetOnce);
    edit.handle.parameter->set_normalized_value(edit.value);
}

// Keeps the order of the options, so the list comparisons also check their order.
std::vector<std::string> labels(const std::vector<PadAxisOption>& options) {
    std::vector<std::string> out;
    for (const PadAxisOption& o : options) {
        out.push_back(o.label);
    }
    return out;
}

// Builds a `ModulatedValue` that answers only for `slot`, with `value`, and gives `nullopt` for
// every other slot.
ModulatedValue reports(std::uint8_t slot, float value) {
    return [slot, value](std::uint8_t k) -> std::optional<float> {
        return k == slot ? std::optional<float>(value) : std::nullopt;
    };
}

// By default X holds Cutoff and Y holds Resonance. Each list offers every knob except the one the
// other axis holds, so the same knob can never be on both axes.
TEST(PadAxisOptions, EachListLeavesOutTheOtherAxissKnob) {
    auto fx = make_fx_params();
    const std::vector<FxKnob> knobs = fx->knobs(EffectKind::Filter);
    auto [x, y] = fx->pad_axes(EffectKind::Filter);
    EXPECT_EQ(labels(pad_axis_options(knobs, y)), (std::vector<std::string>{"Cutoff", "Mix"}));
    EXPECT_EQ(labels(pad_axis_options(knobs, x)), (std::vector<std::string>{"Resonance", "Mix"}));

    // X takes the Mix: one gesture stores its index, and Y no longer offers it.
    const ParamEdit edit = select_pad_axis(effect_pad_x(*fx, kFilter), 2);
    EXPECT_EQ(edit.handle.parameter, &fx->pads[0].x);
    apply(edit);
    EXPECT_EQ(fx->pads[0].x.value(), 2);
    // The structured binding copied the old axes, so they are read again after the edit.
    std::tie(x, y) = fx->pad_axes(EffectKind::Filter);
    EXPECT_EQ(labels(pad_axis_options(knobs, x)),
              (std::vector<std::string>{"Cutoff", "Resonance"}));
}

// The live value is used only when the callback reports the knob's own slot, the slot is not
// `kNoKnobSlot` and the value is a number. In every other case the parameter's stored 2000 is
// shown.
TEST(ShownValue, TheLiveValueWhileARouteDrivesTheKnobElseTheParametersOwn) {
    auto fx = make_fx_params();
    ContinuousParameter& cutoff = fx->filter.cutoff;
    const ShownValue own = shown_value(cutoff, kCutoffSlot, {});
    EXPECT_FLOAT_EQ(own.plain, 2000.0f);
    EXPECT_FLOAT_EQ(own.normalized, cutoff.normalized_value());

    const ShownValue driven = shown_value(cutoff, kCutoffSlot, reports(kCutoffSlot, 0.25f));
    EXPECT_FLOAT_EQ(driven.normalized, 0.25f);
    EXPECT_FLOAT_EQ(driven.plain, cutoff.range().unnormalize(0.25f));
    // The knob's own value stays where it is.
    EXPECT_FLOAT_EQ(cutoff.value(), 2000.0f);

    // Another slot's value, a knob without a slot, a value that is no number.
    EXPECT_FLOAT_EQ(shown_value(cutoff, kCutoffSlot, reports(1, 0.25f)).plain, 2000.0f);
    EXPECT_FLOAT_EQ(shown_value(cutoff, kNoKnobSlot, reports(kNoKnobSlot, 0.25f)).plain, 2000.0f);
    EXPECT_FLOAT_EQ(shown_value(cutoff, kCutoffSlot, reports(kCutoffSlot, NAN)).plain, 2000.0f);

    // The X readout of a pad follows the modulated cutoff.
    const FxKnob knob = fx->knobs(EffectKind::Filter)[0];
    EXPECT_EQ(pad_axis_value_text(knob, reports(kCutoffSlot, 0.25f)),
              cutoff.normalized_to_text(0.25f, true));
}

// A rate of 2 Hz follows from 120 BPM, which is 2 beats per second, with one quarter note per
// beat. Toggling sync sets the choice to 5 and toggles back to 0.
TEST(Sync, TheToggleLocksToAQuarterAndFreesAgainAndRatesShowAt120Bpm) {
    auto fx = make_fx_params();
    ChoiceParameter& sync = fx->chorus.sync;
    EXPECT_FALSE(synced_division(sync));
    EXPECT_FLOAT_EQ(shown_rate_hz(fx->chorus.rate, sync, 6, {}), fx->chorus.rate.value());

    apply(toggle_sync(sync));
    EXPECT_EQ(sync.value(), 5);
    EXPECT_EQ(synced_division(sync), 5);
    EXPECT_FLOAT_EQ(shown_rate_hz(fx->chorus.rate, sync, 6, {}), 2.0f) << "a quarter at 120 BPM";

    apply(toggle_sync(sync));
    EXPECT_EQ(sync.value(), 0);
}

// Once the delay is synced, its time comes from the division (a quarter at 120 BPM is 0.5 s). The
// slot's modulated value no longer counts.
TEST(Sync, TheDelayShowsItsSyncedTimeOrItsTimeKnobsValue) {
    auto fx = make_fx_params();
    auto& delay = fx->delay;
    EXPECT_FLOAT_EQ(shown_delay_time_s(delay, reports(kDelayTimeSlot, 1.0f)),
                    delay.time.range().unnormalize(1.0f));
    apply(select_choice(delay.sync, 5));
    EXPECT_FLOAT_EQ(shown_delay_time_s(delay, reports(kDelayTimeSlot, 1.0f)), 0.5f)
        << "a quarter at 120 BPM, whatever the modulation";
}

// With value 2, a shown count of 3 keeps 2. A count of 2 leaves 2 out of range, so the result
// falls back to 0.
TEST(Choices, ValuesOutsideTheShownCountReadAsTheFirst) {
    auto fx = make_fx_params();
    apply(select_choice(fx->reverb.type, 2));
    EXPECT_EQ(choice_or_first(fx->reverb.type, 3), 2);
    EXPECT_EQ(choice_or_first(fx->reverb.type, 2), 0);
}

// Kinds 8 and above fall back to kind 0, so kind 9's pad Y is `pads[0].y`.
TEST(EffectParts, NamesAndSwitchesByKindAKindOutsideTheEightIsTheFilter) {
    auto fx = make_fx_params();
    EXPECT_EQ(effect_name(6), "EQ");
    EXPECT_EQ(effect_name(7), "Rotary");
    EXPECT_EQ(effect_name(200), "Filter");
    EXPECT_EQ(&effect_on(*fx, kChorus), &fx->chorus.on);
    EXPECT_EQ(&effect_mix(*fx, 7), &fx->rotary.mix);
    EXPECT_EQ(&effect_mix(*fx, 8), &fx->filter.mix);
    EXPECT_EQ(&effect_pad_y(*fx, 9), &fx->pads[0].y);
}

// Shape 1 is the triangle: 0.25 of a turn is the peak 1 and 0.75 is the trough -1. 1.125 wraps to
// 0.125, halfway up the rise, which gives 0.5.
TEST(LfoShapePreview, TriangleAndSineOverOneTurn) {
    EXPECT_FLOAT_EQ(lfo_shape_preview(1, 0.25f), 1.0f);
    EXPECT_FLOAT_EQ(lfo_shape_preview(1, 0.75f), -1.0f);
    EXPECT_FLOAT_EQ(lfo_shape_preview(1, 1.125f), 0.5f);
    EXPECT_NEAR(lfo_shape_preview(0, 0.25f), 1.0f, 1e-6f);
    EXPECT_NEAR(lfo_shape_preview(7, 0.75f), -1.0f, 1e-6f) << "any other shape is the sine";
}

} // namespace
} // namespace kelvar_ui::panels
