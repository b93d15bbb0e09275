#include "platform/host_adapter/host_number.hpp"

#include <gtest/gtest.h>

namespace platform::host {
namespace {

TEST(HostNumber, HashesTheIdBytesAndClearsTheTopBit) {
    EXPECT_EQ(host_number(""), 0u);
    EXPECT_EQ(host_number("a"), 97u);
    // Long ids wrap at 32 bits; bit 31 is always clear.
    EXPECT_EQ(host_number("preset"), 1167385311u);
    EXPECT_EQ(host_number("fx_filter_cutoff"), 342281703u);
    EXPECT_EQ(host_number("mod_amt_2"), 2103145470u);
    // Bytes count unsigned.
    EXPECT_EQ(host_number("\xff"), 255u);
}

} // namespace
} // namespace platform::host
