/*
 * Checks the saved state record as JSON and checks that restoring it into a fresh instance
 * reproduces every normalized value and the same record text. It also checks that a cut or
 * byte-damaged record is either refused without changes or yields only in-range values.
 */
#include "kelvar_dsp/dsp/xorshift32.hpp"
#include "platform/host_adapter/state/state_record.hpp"
#include "tavlin/params/organ_params.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tavlin::params {
namespace {

using platform::params::ParamEntry;

std::vector<float> normalized_values(const OrganParams& params) {
    std::vector<float> values;
    for (const ParamEntry& entry : params.entries()) {
        values.push_back(entry.handle.normalized_value());
    }
    return values;
}

// Moves every parameter away from its default.
void vary_every_value(OrganParams& params) {
    std::size_t i = 0;
    for (const ParamEntry& entry : params.entries()) {
        const float normalized = entry.handle.parameter->default_normalized_value();
        // Defaults above 0.5 go to 0, 0.123, 0.246 or 0.369; the others go to values from 1.0 down
        // to 0.814. Each target therefore lies on the other side of 0.5 from its default.
        entry.handle.parameter->set_normalized_value(normalized > 0.5f ? 0.123f * (i % 4)
                                                                       : 1.0f - 0.031f * (i % 7));
        ++i;
    }
}

TEST(OrganParamsState, RestoreInAFreshInstanceGivesTheSameValues) {
    OrganParams saved;
    vary_every_value(saved);
    const std::string record = platform::host::save_state_record(saved, "0.1.0");

    const nlohmann::json json = nlohmann::json::parse(record);
    EXPECT_EQ(json["version"], "0.1.0");
    // The record holds all 141 host parameters and an empty fields object, since the set saves no
    // field.
    EXPECT_EQ(json["params"].size(), 141u);
    EXPECT_TRUE(json["fields"].is_object() && json["fields"].empty());
    // The choice is stored by its variant's id string, not by its index.
    EXPECT_EQ(json["params"]["preset"], nlohmann::json::parse(R"({"string":"vibrato_flute"})"));
    EXPECT_TRUE(json["params"]["fx_filter_cutoff"].contains("f32"));
    EXPECT_TRUE(json["params"]["pos_1"].contains("i32"));
    EXPECT_TRUE(json["params"]["perc_on"].contains("bool"));

    OrganParams restored;
    // The varied set must differ from a fresh one, or matching values after the restore would
    // prove nothing.
    ASSERT_NE(normalized_values(restored), normalized_values(saved));
    ASSERT_TRUE(platform::host::restore_state_record(restored, record));
    EXPECT_EQ(normalized_values(restored), normalized_values(saved));
    // A second save that matches byte for byte shows that the round trip is lossless.
    EXPECT_EQ(platform::host::save_state_record(restored, "0.1.0"), record);
}

TEST(OrganParamsState, DamagedRecordsNeverHalfApply) {
    OrganParams source;
    vary_every_value(source);
    const std::string record = platform::host::save_state_record(source, "0.1.0");

    OrganParams target;
    const std::vector<float> fresh = normalized_values(target);
    // Every cut-off record is unreadable and leaves the instance as it was.
    for (std::size_t length = 0; length < record.size(); length += 13) {
        ASSERT_FALSE(platform::host::restore_state_record(target, record.substr(0, length)));
        ASSERT_EQ(normalized_values(target), fresh) << length;
    }

    // Flipped bytes: either the whole record is refused and nothing changes, or it is read
    // and every value stays inside its parameter's range.
    kelvar_dsp::dsp::Xorshift32 random{0x2545f491u};
    auto next = [&random] { return random.next(); };
    for (int round = 0; round < 200; ++round) {
        std::string damaged = record;
        // One to three bytes each get a random value at a random offset.
        for (int flips = 1 + static_cast<int>(next() % 3); flips > 0; --flips) {
            damaged[next() % damaged.size()] = static_cast<char>(next() & 0xff);
        }
        OrganParams instance;
        if (!platform::host::restore_state_record(instance, damaged)) {
            ASSERT_EQ(normalized_values(instance), fresh) << damaged;
            continue;
        }
        for (const float value : normalized_values(instance)) {
            ASSERT_GE(value, 0.0f);
            ASSERT_LE(value, 1.0f);
        }
    }
}

} // namespace
} // namespace tavlin::params
