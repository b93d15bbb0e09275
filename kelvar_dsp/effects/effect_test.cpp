/*
 * Checks that the settings_from_frame of each of the eight effects returns a reference to that
 * effect's own member of the frame: comparing addresses proves both which field is read and that
 * it is read in place, not from a copy.
 */
#include "kelvar_dsp/effects/chain.hpp"

#include <gtest/gtest.h>

namespace kelvar_dsp::effects {
namespace {

// Each effect reads its own record of the frame, in place.
TEST(EffectShape, EachEffectHandsOutItsOwnRecordOfTheFrame) {
    // A default-built frame is enough, since only addresses are compared.
    const EffectFrameValues frame;
    EXPECT_EQ(&filter::FilterSlot::settings_from_frame(frame), &frame.filter);
    EXPECT_EQ(&distortion::Distortion::settings_from_frame(frame), &frame.distortion);
    EXPECT_EQ(&Chorus::settings_from_frame(frame), &frame.chorus);
    EXPECT_EQ(&Flanger::settings_from_frame(frame), &frame.flanger);
    EXPECT_EQ(&DelayEffect::settings_from_frame(frame), &frame.delay);
    EXPECT_EQ(&Reverb::settings_from_frame(frame), &frame.reverb);
    EXPECT_EQ(&eq::Equalizer::settings_from_frame(frame), &frame.eq);
    EXPECT_EQ(&rotary::RotarySpeaker::settings_from_frame(frame), &frame.rotary);
}

} // namespace
} // namespace kelvar_dsp::effects
