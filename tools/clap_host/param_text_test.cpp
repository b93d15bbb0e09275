// Parameter texts into the small buffers some hosts hand: cut to fit and
// terminated, and never in the middle of a character.

#include "platform/host_adapter/host_number.hpp"
#include "platform/host_adapter/utf8.hpp"
#include "tools/clap_host/testing_block.hpp"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace tools::clap_host {
namespace {

// Decodes one character at a time and fails on the first malformed one; an empty string counts as
// well-formed.
bool is_well_formed_utf8(std::string_view text) {
    while (!text.empty()) {
        const platform::host::DecodedUtf8 character = platform::host::decode_utf8(text);
        if (!character.well_formed()) {
            return false;
        }
        text.remove_prefix(character.length);
    }
    return true;
}

TEST(ParamTexts, ChorusPhaseInASmallBufferKeepsItsDegreeSignWholeOrNotAtAll) {
    TestHost host;
    HostedPlugin plugin(built_plugin(), host);
    const abi::Id phase = platform::host::host_number("fx_chorus_phase");
    double most = -1.0;
    for (const ParamDescription& p : plugin.describe_parameters()) {
        most = p.id == phase ? p.max_value : most;
    }
    // The text at the top of the range is 6 ASCII bytes and 2 for the degree sign, 8 in all.
    ASSERT_EQ(plugin.param_text(phase, most), "180.00°"); // '°' is two bytes
    struct Case {
        std::uint32_t capacity; // the NUL among them
        const char* text;
    };
    // Capacity 9 holds all 8 bytes and the NUL; at 8 or 7 the degree sign would not fit whole and
    // is dropped entirely; 6 leaves room for 5 bytes, "180.0"; 1 holds only the NUL.
    const Case cases[] = {{9, "180.00°"}, {8, "180.00"}, {7, "180.00"}, {6, "180.0"}, {1, ""}};
    for (const Case c : cases) {
        SCOPED_TRACE(c.capacity);
        char buffer[16];
        std::memset(buffer, 'x', sizeof(buffer));
        ASSERT_TRUE(plugin.params()->value_to_text(plugin.raw(), phase, most, buffer, c.capacity));
        EXPECT_STREQ(buffer, c.text);
        // buffer[capacity] is the first byte outside the space handed over, so it must still hold
        // the fill.
        EXPECT_EQ(buffer[c.capacity], 'x') << "nothing written past the buffer";
    }
}

TEST(ParamTexts, EveryTextCutToAnyBufferIsAWellFormedStartOfTheWhole) {
    TestHost host;
    HostedPlugin plugin(built_plugin(), host);
    for (const ParamDescription& p : plugin.describe_parameters()) {
        SCOPED_TRACE(p.name);
        for (const double value : {p.min_value, (p.min_value + p.max_value) / 2, p.max_value}) {
            const std::string whole = plugin.param_text(p.id, value);
            // Capacities stop at the text's length, the largest that still forces a cut, since the
            // NUL needs one more byte.
            for (std::uint32_t capacity = 1; capacity <= whole.size(); ++capacity) {
                std::string buffer(capacity, 'x');
                ASSERT_TRUE(plugin.params()->value_to_text(plugin.raw(), p.id, value, buffer.data(),
                                                           capacity));
                const std::string cut(buffer.c_str());
                // The NUL takes one byte of the capacity, so the kept text is always shorter than
                // it.
                ASSERT_LT(cut.size(), capacity);
                EXPECT_EQ(whole.compare(0, cut.size(), cut), 0) << '"' << cut << '"';
                EXPECT_TRUE(is_well_formed_utf8(cut)) << '"' << cut << "\" of \"" << whole << '"';
                // Only the character that did not fit is left out.
                EXPECT_GE(cut.size() + 4, capacity) << '"' << cut << "\" of \"" << whole << '"';
            }
        }
    }
}

} // namespace
} // namespace tools::clap_host
