/*
 * Checks the click limits at and just past their inclusive edges, using a Euclidean distance, and
 * checks the count sequence over a run of quick presses.
 */
#include "platform/gui_toolkit/click.hpp"

#include <gtest/gtest.h>

namespace platform::gui {
namespace {

using std::chrono::milliseconds;

struct ClickCase {
    const char* name;
    Point second_at;
    MouseButton second_button;
    milliseconds after;
    ClickKind::Kind expected;
};

TEST(ClickKind, SecondPressIsDoubleOnlyWithinTimeAndDistanceLimitsBothInclusive) {
    // A default time point is used as the start; only differences between times matter.
    const TimePoint t0{};
    const Click first = ClickKind::classify({100, 100}, MouseButton::Left, t0, std::nullopt);
    ASSERT_EQ(first.kind, ClickKind::Single);
    // Every case is classified against the same single first press at (100, 100).
    const ClickCase cases[] = {
        {"same place, quick", {100, 100}, MouseButton::Left, milliseconds(10), ClickKind::Double},
        {"exactly 300 ms", {100, 100}, MouseButton::Left, milliseconds(300), ClickKind::Double},
        {"301 ms", {100, 100}, MouseButton::Left, milliseconds(301), ClickKind::Single},
        {"exactly 6 px away", {106, 100}, MouseButton::Left, milliseconds(10), ClickKind::Double},
        // Euclidean: neither the larger offset (5) nor the sum (8) decides.
        {"4 px by 4 px is 5.66 px away",
         {104, 104},
         MouseButton::Left,
         milliseconds(10),
         ClickKind::Double},
        {"5 px by 5 px is 7.07 px away",
         {105, 105},
         MouseButton::Left,
         milliseconds(10),
         ClickKind::Single},
        {"6.01 px", {106.01f, 100}, MouseButton::Left, milliseconds(10), ClickKind::Single},
        {"other button", {100, 100}, MouseButton::Right, milliseconds(10), ClickKind::Single},
    };
    for (const ClickCase& c : cases) {
        Click second = ClickKind::classify(c.second_at, c.second_button, t0 + c.after, first);
        EXPECT_EQ(second.kind, c.expected) << c.name;
    }
}

// Five presses at one spot, 100 ms apart, give Single, Double, Triple, Double, Triple.
TEST(ClickKind, QuickPressesCountSingleDoubleTripleThenDoubleAgain) {
    TimePoint t{};
    std::optional<Click> last;
    std::vector<ClickKind::Kind> kinds;
    for (int i = 0; i < 5; ++i) {
        last = ClickKind::classify({10, 10}, MouseButton::Left, t, last);
        kinds.push_back(last->kind);
        t += milliseconds(100);
    }
    EXPECT_EQ(kinds,
              (std::vector<ClickKind::Kind>{ClickKind::Single, ClickKind::Double, ClickKind::Triple,
                                            ClickKind::Double, ClickKind::Triple}));
}

} // namespace
} // namespace platform::gui
