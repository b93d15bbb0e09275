/*
 * Tests the CLAP and VST3 framings with in-memory streams that move a few bytes per call, fail on
 * demand or never end, checking round trips, refused streams, the 16 MiB limit and that each
 * failure logs once.
 */
#include "platform/host_adapter/logger.hpp"
#include "platform/host_adapter/state/state_record.hpp"
#include "platform/host_adapter/state/state_stream.hpp"
#include "platform/host_adapter/testing/parameter_set.hpp"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace platform::host {
namespace {

using testing::TestingParameterSet;

// Takes at most `step` bytes per call; fails once `fail_after` bytes are in.
struct MemorySink final : ByteSink {
    std::string bytes;
    std::int64_t step = 3;
    std::size_t fail_after = SIZE_MAX;

    std::int64_t write(const std::byte* data, std::int64_t size) override {
        // The check comes before the append, so the write that crosses fail_after still succeeds
        // and only the next one fails.
        if (bytes.size() >= fail_after) {
            return -1;
        }
        const std::int64_t n = std::min(size, step);
        bytes.append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(n));
        return n;
    }
};

// Hands out at most `step` bytes per call; a negative `fail_at` offset never fails.
struct MemorySource final : ByteSource {
    std::string bytes;
    std::size_t position = 0;
    std::int64_t step = 5;
    std::int64_t fail_at = -1;

    explicit MemorySource(std::string text) : bytes(std::move(text)) {}

    std::int64_t read(std::byte* data, std::int64_t size) override {
        if (fail_at >= 0 && position >= static_cast<std::size_t>(fail_at)) {
            return -1;
        }
        // Returns 0 once position reaches the end of bytes, which the readers take for end of
        // stream.
        const auto n = static_cast<std::size_t>(std::min<std::int64_t>(
            {size, step, static_cast<std::int64_t>(bytes.size() - position)}));
        std::memcpy(data, bytes.data() + position, n);
        position += n;
        return static_cast<std::int64_t>(n);
    }
};

// An endless stream of spaces, for streams longer than any record may be.
struct EndlessSource final : ByteSource {
    std::uint64_t handed_out = 0;
    std::int64_t read(std::byte* data, std::int64_t size) override {
        // Always fills the whole request, so handed_out counts exactly what the reader asked for.
        std::memset(data, ' ', static_cast<std::size_t>(size));
        handed_out += static_cast<std::uint64_t>(size);
        return size;
    }
};

// Builds the expected length prefix apart from write_clap_state, lowest byte first.
std::string clap_length(std::uint64_t length) {
    std::string bytes;
    for (int i = 0; i < 8; ++i) {
        bytes += static_cast<char>((length >> (8 * i)) & 0xffu);
    }
    return bytes;
}

TEST(StateStream, ClapFramingIsALittleEndianLengthThenTheJson) {
    MemorySink sink;
    ASSERT_TRUE(write_clap_state(sink, "{\"a\":1}"));
    EXPECT_EQ(sink.bytes, clap_length(7) + "{\"a\":1}");

    // read_clap_state stops after the announced 7 bytes, so bytes past the record are never read.
    MemorySource source(sink.bytes + "trailing bytes stay unread");
    const StateReadResult read = read_clap_state(source);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.json, "{\"a\":1}");
}

TEST(StateStream, SaveAndLoadThroughBothFramingsWithPartialTransfers) {
    for (const bool clap : {true, false}) {
        TestingParameterSet saved;
        saved.gain.set_value(0.25f);
        saved.mode.set_value(0);
        MemorySink sink;
        ASSERT_TRUE(clap ? save_clap_state(saved, "0.1.0", sink)
                         : save_vst3_state(saved, "0.1.0", sink));

        TestingParameterSet restored;
        MemorySource source(sink.bytes);
        // One byte per read here and three per write in MemorySink drive every retry path in
        // read_some and write_all.
        source.step = 1;
        ASSERT_TRUE(clap ? load_clap_state(restored, source) : load_vst3_state(restored, source));
        EXPECT_EQ(restored.values(), saved.values());
    }
}

TEST(StateStream, RefusedClapStreamsChangeNothingAndLogOnce) {
    const std::string json = R"({"params":{"gain":{"f32":2}}})";
    struct Case {
        const char* what;
        std::string bytes;
        std::int64_t fail_at;
    };
    // With step 5 and fail_at 12, the length arrives as 5 + 3 bytes, the first body read moves
    // position to 13, and the next read fails.
    const Case cases[] = {
        {"empty", "", -1},
        {"cut inside the length", clap_length(json.size()).substr(0, 5), -1},
        {"cut inside the record", clap_length(json.size()) + json.substr(0, 10), -1},
        {"length past the end", clap_length(json.size() + 1) + json, -1},
        {"length above 16 MiB", clap_length(max_state_bytes + 1) + json, -1},
        {"huge length", clap_length(UINT64_MAX) + json, -1},
        {"stream fails", clap_length(json.size()) + json, 12},
        {"not JSON", clap_length(5) + "hello", -1},
    };
    for (const Case& c : cases) {
        TestingParameterSet set;
        MemorySource source(c.bytes);
        source.fail_at = c.fail_at;
        LogCapture capture;
        EXPECT_FALSE(load_clap_state(set, source)) << c.what;
        // 1.0 is gain's value in a fresh set, so any partial restore would show here.
        EXPECT_FLOAT_EQ(set.gain.value(), 1.0f) << c.what;
        EXPECT_EQ(capture.records().size(), 1u) << c.what;
    }
}

TEST(StateStream, Vst3ReadsToTheEndButRefusesMoreThan16MiB) {
    EndlessSource endless;
    const StateReadResult too_long = read_vst3_state(endless);
    EXPECT_FALSE(too_long.ok());
    // The error result is built fresh, so none of the bytes read stay in json.
    EXPECT_TRUE(too_long.json.empty());
    // read_into never asks past limit minus size, so 256 chunks of 64 KiB and a final one-byte
    // request leave exactly the limit plus one handed out.
    EXPECT_EQ(endless.handed_out, max_state_bytes + 1); // stopped right past the limit

    // A record of exactly 16 MiB reaches end of stream one byte short of the read limit and is
    // accepted.
    MemorySource exact(std::string(max_state_bytes, ' '));
    exact.step = 1 << 20;
    EXPECT_TRUE(read_vst3_state(exact).ok());

    MemorySource failing(R"({"params":{}})");
    // The first read takes 5 bytes; the next starts at position 5, past 4, and fails.
    failing.fail_at = 4;
    EXPECT_FALSE(read_vst3_state(failing).ok());
}

TEST(StateStream, AFailingSinkReportsFailureOnce) {
    TestingParameterSet set;
    // Failing at 0 stops the first length write, at 6 the third three-byte write still inside the
    // length, and at 40 a write inside the JSON.
    for (const std::size_t fail_after : {std::size_t{0}, std::size_t{6}, std::size_t{40}}) {
        MemorySink sink;
        sink.fail_after = fail_after;
        LogCapture capture;
        EXPECT_FALSE(save_clap_state(set, "0.1.0", sink)) << fail_after;
        EXPECT_EQ(capture.records().size(), 1u);
    }
}

} // namespace
} // namespace platform::host
