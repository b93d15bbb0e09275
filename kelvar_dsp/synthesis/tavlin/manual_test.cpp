#include "kelvar_dsp/synthesis/tavlin/manual.hpp"

#include <gtest/gtest.h>

namespace kelvar_dsp::synthesis::tavlin {
namespace {

TEST(ManualConstruction, SeedsGiveTheDocumentedGeneratorStatesAndPositions) {
    EXPECT_EQ(Manual(kUpperManualSeed).rng, 0x7A1EDE5Du);
    EXPECT_EQ(Manual(kLowerManualSeed).rng, 0x99D7309Du);
    EXPECT_EQ(PedalManual(kPedalManualSeed).rng, 0xFDF29E8Eu);

    const Manual upper(kUpperManualSeed);
    const float expected[] = {0.396936f, 0.835742f, 0.983947f, 0.584448f};
    for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(upper.contacts[c].position, expected[c], 1e-6f) << "contact " << c;
    }
}

} // namespace
} // namespace kelvar_dsp::synthesis::tavlin
