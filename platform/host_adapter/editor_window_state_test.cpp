/*
 * Checks the window state's defaults, its refusal of zero, negative, NaN and infinite scales, and
 * that a refresh flag is taken only once per raise.
 */
#include "platform/host_adapter/editor_refresh_flag.hpp"
#include "platform/host_adapter/editor_window_state.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace platform::host {
namespace {

TEST(EditorWindowState, StartsAt900x580AndRejectsScalesNotAboveZero) {
    const auto state = default_window_state();
    EXPECT_EQ(state->width(), 900u);
    EXPECT_EQ(state->height(), 580u);
    EXPECT_FLOAT_EQ(state->scale_factor(), 1.0f);
    for (const float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity()}) {
        EXPECT_FALSE(state->set_scale_factor(bad));
    }
    // Every rejected value left the scale at its default of 1.
    EXPECT_FLOAT_EQ(state->scale_factor(), 1.0f);
    // 1575 x 1015 is 900 x 580 times 1.75.
    state->store_window_size(1575, 1015, 1.75f);
    EXPECT_EQ(state->width(), 1575u);
    EXPECT_FLOAT_EQ(state->scale_factor(), 1.75f);
}

TEST(EditorRefreshFlag, TakeClearsOnce) {
    EditorRefreshFlag flag; // created raised
    // The first take clears the raise from construction, so the second finds nothing.
    EXPECT_TRUE(flag.take());
    EXPECT_FALSE(flag.take());
    flag.raise();
    EXPECT_TRUE(flag.is_raised());
    EXPECT_TRUE(flag.take());
}

} // namespace
} // namespace platform::host
