/*
 * Tests that the logger installs once and that a LogCapture receives each record with its level,
 * target, call-site file and line, but only while it lives.
 */
#include "platform/host_adapter/logger.hpp"

#include <gtest/gtest.h>

namespace platform::host {
namespace {

TEST(Logger, InstallsOnceAndCapturesTargetAndLocation) {
    // Another test in the process may have installed the logger already, so only the second call's
    // result is checked.
    const bool first = install_logger();
    EXPECT_FALSE(install_logger()); // a second call finds it installed
    (void)first;
    EXPECT_TRUE(logger_installed());

    LogCapture capture;
    // SourceLocation::current() is a default argument, so it records the line of the log call
    // below, not a line inside log().
    const std::uint32_t line = __LINE__ + 1;
    log(LogLevel::Trace, "tavlin::params", "Unknown serialized field name: x");
    const std::vector<LogRecord> records = capture.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, LogLevel::Trace);
    EXPECT_EQ(records[0].target, "tavlin::params");
    EXPECT_EQ(records[0].line, line);
    EXPECT_NE(records[0].file.find("logger_test.cpp"), std::string::npos);
    EXPECT_EQ(records[0].message, "Unknown serialized field name: x");
}

TEST(Logger, CaptureEndsWithItsScope) {
    std::vector<LogRecord> seen;
    {
        LogCapture capture;
        log(LogLevel::Info, "a", "inside");
        seen = capture.records();
    }
    LogCapture later;
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_TRUE(later.records().empty());
}

} // namespace
} // namespace platform::host
