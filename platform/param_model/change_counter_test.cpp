/*
 * Tests the change counter that parameters can share. Every write, normalized write, snap request
 * and smoother reset adds one, even when the value stays the same or is NaN, while reads and
 * smoothing steps add nothing. A randomized test checks what the render relies on: when the count
 * has not moved and the smoother is not ramping, the next smoothed step repeats the last one bit
 * for bit. A last test follows Smoother's ramping flag through a linear ramp, a snap, and a
 * smoother with no smoothing.
 */
#include "platform/param_model/param_handle.hpp"

#include <atomic>
#include <bit>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace platform::params {
namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// One parameter of every kind, all counting into one shared counter.
struct CountedGroup {
    // A single atomic that all four parameters count into.
    std::atomic<std::uint32_t> changes{0};
    ContinuousParameter level{"Level",
                              0.5f,
                              FloatValueRange::linear(0.0f, 1.0f),
                              {.smoothing = SmoothingStyle::linear(20.0f)}};
    IntegerParameter voices{"Voices", 2, IntValueRange::linear(1, 4)};
    ChoiceParameter shape{"Shape", 0, {{"sine", "Sine"}, {"triangle", "Triangle"}}};
    SwitchParameter on{"On", false};

    // Each group starts at zero, so a case's count is only its own.
    CountedGroup() {
        for (Parameter* p : std::initializer_list<Parameter*>{&level, &voices, &shape, &on}) {
            p->attach_change_counter(&changes);
        }
    }
};

TEST(ParameterChangeCounter, EveryWriteSnapAndResetCountsOnceAndReadsNever) {
    struct Case {
        const char* what;
        std::function<void(CountedGroup&)> act;
        std::uint32_t counted;
    };
    // Writes count even when nothing changes: 0.5 is the default, and 9 voices lies outside 1..4.
    // The counter counts writes, not differences in value.
    const Case cases[] = {
        {"float value", [](CountedGroup& g) { g.level.set_value(0.75f); }, 1},
        {"float value unchanged", [](CountedGroup& g) { g.level.set_value(0.5f); }, 1},
        {"float NaN", [](CountedGroup& g) { g.level.set_value(nan); }, 1},
        {"float normalized", [](CountedGroup& g) { g.level.set_normalized_value(0.1f); }, 1},
        {"float normalized NaN", [](CountedGroup& g) { g.level.set_normalized_value(nan); }, 1},
        {"smoother snap", [](CountedGroup& g) { g.level.request_smoother_snap(); }, 1},
        {"smoother reset", [](CountedGroup& g) { g.level.reset_smoother(48000.0f); }, 1},
        {"integer value", [](CountedGroup& g) { g.voices.set_value(9); }, 1},
        {"integer normalized", [](CountedGroup& g) { g.voices.set_normalized_value(1.0f); }, 1},
        {"choice value", [](CountedGroup& g) { g.shape.set_value(1); }, 1},
        {"choice normalized", [](CountedGroup& g) { g.shape.set_normalized_value(nan); }, 1},
        {"switch value", [](CountedGroup& g) { g.on.set_value(true); }, 1},
        {"switch normalized", [](CountedGroup& g) { g.on.set_normalized_value(0.9f); }, 1},
        {"through a handle",
         [](CountedGroup& g) { ParamHandle(g.shape).parameter->set_normalized_value(1.0f); }, 1},
        {"reads and steps",
         [](CountedGroup& g) {
             // Stepping the smoother reads the parameter and must not count.
             g.level.next_smoothed();
             (void)g.level.smoothed_value();
             (void)g.voices.display();
             (void)g.shape.preview_plain(1.0f);
             (void)g.on.normalized_value();
         },
         0},
    };
    for (const Case& c : cases) {
        // A fresh group per case keeps counts from adding up across cases.
        CountedGroup group;
        c.act(group);
        EXPECT_EQ(group.changes.load(), c.counted) << c.what;
    }

    // Without a counter a write changes the value and nothing else.
    SwitchParameter alone("Alone", false);
    // With no counter attached, a write still takes effect.
    alone.set_value(true);
    EXPECT_TRUE(alone.value());
}

// What the render relies on: while the count stays and the smoother is not
// ramping, another step gives the last value back, bit for bit.
TEST(ParameterChangeCounter, UnchangedCountAndNoRampMeanTheSameStep) {
    for (const SmoothingStyle style : {SmoothingStyle::none(), SmoothingStyle::linear(5.0f),
                                       SmoothingStyle::logarithmic(5.0f)}) {
        std::atomic<std::uint32_t> changes{0};
        ContinuousParameter p("Gain", 1.0f, FloatValueRange::skewed(0.01f, 4.0f, 0.3f),
                              {.smoothing = style});
        p.attach_change_counter(&changes);
        // At 1000 Hz a 5 ms ramp takes 5 steps.
        p.reset_smoother(1000.0f); // 5 ms = 5 steps
        std::mt19937 random(7);
        // Actions 0 to 2 act and 3 to 15 do nothing, so about 13 in 16 steps leave the count
        // alone, which gives many repeats to check.
        std::uniform_int_distribution<int> action(0, 15);
        std::uniform_real_distribution<float> normalized(0.0f, 1.0f);

        std::uint32_t seen = changes.load();
        float last = p.next_smoothed();
        int repeats_checked = 0;
        for (int i = 0; i < 4000; ++i) {
            switch (action(random)) {
            case 0:
                p.set_normalized_value(normalized(random));
                break;
            case 1:
                p.request_smoother_snap();
                break;
            case 2:
                p.reset_smoother(i % 2 == 0 ? 1000.0f : 2000.0f);
                break;
            default:
                break;
            }
            // Decided before stepping: the count has not moved since the last step and the
            // smoother is not ramping.
            const bool may_reuse = changes.load() == seen && !p.smoother_ramping();
            // seen is updated on every step, so the next check compares against this step's count.
            seen = changes.load();
            const float next = p.next_smoothed();
            if (may_reuse) {
                // Comparing bit patterns catches differences such as -0.0 against 0.0 that float
                // equality would hide.
                ASSERT_EQ(std::bit_cast<std::uint32_t>(next), std::bit_cast<std::uint32_t>(last))
                    << "step " << i;
                ++repeats_checked;
            }
            last = next;
        }
        // Guards against the check passing only because it almost never ran.
        EXPECT_GT(repeats_checked, 1000);
    }
}

TEST(Smoother, RampsUntilItsLastStepOnly) {
    Smoother linear(SmoothingStyle::linear(4.0f), 0.0f);
    // 4 ms at 1000 Hz gives 4 steps.
    linear.reset(1000.0f); // 4 steps
    // The first step is at the start value 0, so there is no ramp.
    linear.next(0.0f);
    EXPECT_FALSE(linear.ramping());
    for (int step = 1; step <= 4; ++step) {
        linear.next(1.0f);
        // Ramping stays true through steps 1 to 3 and turns false on the 4th, when the target is
        // reached.
        EXPECT_EQ(linear.ramping(), step < 4) << step;
    }
    EXPECT_EQ(linear.next(1.0f), 1.0f);

    // A snap ends a ramp at once; a smoother without smoothing never ramps.
    linear.next(0.0f);
    EXPECT_TRUE(linear.ramping());
    linear.request_snap();
    // After a snap request, the next step lands on the target.
    EXPECT_EQ(linear.next(0.0f), 0.0f);
    EXPECT_FALSE(linear.ramping());
    Smoother none(SmoothingStyle::none(), 0.0f);
    none.next(3.0f);
    EXPECT_FALSE(none.ramping());
}

} // namespace
} // namespace platform::params
