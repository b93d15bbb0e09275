/*
 * Checks apply_param_changes against a recording editor context. The tests check the exact
 * sequence and order of recorded gestures, and that entries with an invalid handle or a non-finite
 * value record nothing. They also check that such entries leave the parameters' stored values as
 * they were.
 */
#include "tavlin/editor/apply_param_changes.hpp"
#include "tavlin/params/organ_params.hpp"
#include "tavlin/testing/editor_context.hpp"

#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace tavlin::editor {
namespace {

using Gesture = testing::RecordingEditorContext::Gesture;
using kelvar_dsp::params::fx::ParamChange;
using platform::params::ParamHandle;

TEST(ApplyParamChanges, EachChangeIsOneGestureInListOrder) {
    params::OrganParams params;
    testing::RecordingEditorContext context;
    // click appears twice so that repeated handles are shown to stay separate gestures, not
    // merged.
    const std::vector<ParamChange> changes{
        {ParamHandle(params.click), 0.25f},
        {ParamHandle(params.perc_on), 1.0f},
        {ParamHandle(params.click), 0.75f},
    };
    apply_param_changes(context, changes);
    // Begin and End entries record a value of 0; only Set carries the change's value.
    const std::vector<Gesture> expected{
        {Gesture::Kind::Begin, &params.click, 0.0f}, {Gesture::Kind::Set, &params.click, 0.25f},
        {Gesture::Kind::End, &params.click, 0.0f},   {Gesture::Kind::Begin, &params.perc_on, 0.0f},
        {Gesture::Kind::Set, &params.perc_on, 1.0f}, {Gesture::Kind::End, &params.perc_on, 0.0f},
        {Gesture::Kind::Begin, &params.click, 0.0f}, {Gesture::Kind::Set, &params.click, 0.75f},
        {Gesture::Kind::End, &params.click, 0.0f},
    };
    EXPECT_EQ(context.gestures, expected);
    // An empty list adds no gestures to the ones already recorded.
    apply_param_changes(context, {});
    EXPECT_EQ(context.gestures.size(), expected.size());
}

TEST(ApplyParamChanges, ValuesThatAreNotFiniteNeverReachTheHost) {
    params::OrganParams params;
    params.click.set_value(0.3f);
    params.tuning.set_value(450.0f);
    testing::RecordingEditorContext context;
    // Of the five entries only the last has both a valid handle and a finite value.
    const std::vector<ParamChange> changes{
        {ParamHandle(params.click), std::numeric_limits<float>::quiet_NaN()},
        {ParamHandle(params.tuning), std::numeric_limits<float>::infinity()},
        {ParamHandle(params.tuning), -std::numeric_limits<float>::infinity()},
        {ParamHandle(), 0.5f},
        {ParamHandle(params.perc_soft), 1.0f},
    };
    apply_param_changes(context, changes);
    // Three records are one begin, set and end for perc_soft, with the Set in the middle.
    ASSERT_EQ(context.gestures.size(), 3u);
    EXPECT_EQ(context.gestures[1], (Gesture{Gesture::Kind::Set, &params.perc_soft, 1.0f}));
    // The values set before the call are still in place.
    EXPECT_EQ(params.click.value(), 0.3f);
    EXPECT_EQ(params.tuning.value(), 450.0f);
}

} // namespace
} // namespace tavlin::editor
