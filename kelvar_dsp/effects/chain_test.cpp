#include "kelvar_dsp/effects/chain.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace kelvar_dsp::effects {
namespace {

TEST(EffectOrder, SlotValuesBecomeAPermutation) {
    struct Case {
        std::vector<std::int32_t> values;
        EffectOrder order;
    };
    for (const Case& c : {Case{{3, 3, 9, 1}, {2, 0, 1, 3, 4, 5, 6, 7}},
                          Case{{8, 8, 8, 8, 8, 8, 8, 8}, {7, 0, 1, 2, 3, 4, 5, 6}},
                          Case{{}, {0, 1, 2, 3, 4, 5, 6, 7}},
                          Case{{0, -1, 8, 7, 6, 5, 4, 3, 2, 1}, {7, 6, 5, 4, 3, 2, 1, 0}}}) {
        EXPECT_EQ(parse_effect_order(c.values), c.order);
    }
}

TEST(EffectChainSwitches, LatencyAndPendingResets) {
    EffectChain chain(44100.0f);
    EXPECT_EQ(chain.latency(), kDistortionLatency);
    EffectSwitches switches{1, 0, 1, 1, 1, 1, 1, 1};
    chain.apply_switches(switches, {7, 6, 5, 4, 3, 2, 1, 0});
    EXPECT_EQ(chain.latency(), 0u);
    EXPECT_EQ(chain.order, (EffectOrder{7, 6, 5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(chain.reset_pending[1], 0);
    // Switched on from off: a reset is pending until the slot next starts.
    switches[1] = 1;
    chain.apply_switches(switches, chain.order);
    EXPECT_EQ(chain.latency(), kDistortionLatency);
    EXPECT_EQ(chain.reset_pending[1], 1);
    chain.apply_switches(switches, chain.order);
    EXPECT_EQ(chain.reset_pending[1], 1);
    EXPECT_EQ(chain.reset_pending[0], 0);

    const StereoSample out = chain.process(0.25f, -0.5f, EffectFrameValues{});
    EXPECT_EQ(out.left, 0.25f);
    EXPECT_EQ(out.right, -0.5f);
}

} // namespace
} // namespace kelvar_dsp::effects
