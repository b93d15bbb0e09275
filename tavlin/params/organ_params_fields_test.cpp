/*
 * Checks that the parameter set saves no custom fields. It also checks that loading an unknown key
 * changes no value but logs the key at each nested parameter struct it reaches, with each level's
 * log target and source file. Each expected list is compared in order, so the order in which the
 * levels log is fixed as well.
 */
#include "platform/host_adapter/logger.hpp"
#include "tavlin/params/organ_params.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tavlin::params {
namespace {

using platform::host::LogCapture;
using platform::host::LogLevel;
using platform::host::LogRecord;

// One captured log line: the unknown key, the log target and the source file of the writer.
struct Line {
    std::string key;
    std::string target;
    std::string file; // the writer's source file, from the repository root
};

// Loads the single field {key: "value"} into a fresh set while capturing logs, and turns each
// Trace record into a Line. It fails the test if any normalized value differs afterwards.
std::vector<Line> lines_for(const std::string& key) {
    OrganParams params;
    const std::vector<double> before = [&] {
        std::vector<double> values;
        for (const auto& entry : params.entries()) {
            values.push_back(entry.handle.normalized_value());
        }
        return values;
    }();
    LogCapture capture;
    params.load_fields({{key, "value"}});
    std::vector<Line> lines;
    for (const LogRecord& record : capture.records()) {
        EXPECT_EQ(record.level, LogLevel::Trace);
        const std::string prefix = "Unknown serialized field name: ";
        const std::string suffix = " (this may not be accurate when using nested param structs)";
        EXPECT_EQ(record.message.substr(0, prefix.size()), prefix);
        EXPECT_TRUE(record.message.ends_with(suffix)) << record.message;
        // Cuts the path at tavlin/params/, or failing that at kelvar_dsp/params/, so the
        // comparison does not depend on where the sources sit. A path holding neither is kept
        // whole.
        const std::size_t root = record.file.find("tavlin/params/") != std::string::npos
                                     ? record.file.find("tavlin/params/")
                                     : record.file.find("kelvar_dsp/params/");
        // Takes the key from between the prefix and the suffix; for example, "Unknown serialized
        // field name: pos_3 (this may ...)" gives "pos_3".
        lines.push_back({record.message.substr(prefix.size(), record.message.size() -
                                                                  prefix.size() - suffix.size()),
                         record.target,
                         root == std::string::npos ? record.file : record.file.substr(root)});
    }
    std::size_t i = 0;
    for (const auto& entry : params.entries()) {
        EXPECT_EQ(entry.handle.normalized_value(), before[i++]) << entry.id; // nothing changes
    }
    return lines;
}

void expect_lines(const std::string& key, const std::vector<Line>& want) {
    const std::vector<Line> got = lines_for(key);
    // The ASSERT stops the test before indexing when the counts differ.
    ASSERT_EQ(got.size(), want.size()) << key;
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].key, want[i].key) << key << " line " << i;
        EXPECT_EQ(got[i].target, want[i].target) << key << " line " << i;
        EXPECT_EQ(got[i].file, want[i].file) << key << " line " << i;
    }
}

TEST(OrganParamsFields, SavesNoField) {
    const OrganParams params;
    EXPECT_TRUE(params.save_fields().empty());
}

TEST(OrganParamsFields, EveryKeyIsLoggedAtEachLevelItReaches) {
    const std::string root = "tavlin::params";
    const std::string fx = "kelvar_dsp::params::fx";
    const std::string matrix = "kelvar_dsp::params::matrix";
    // Each nested level is expected to receive the key with its own prefix removed:
    // "fx_filter_cutoff" becomes "filter_cutoff" in the effects set and "cutoff" in an effect
    // group.
    expect_lines("fx_filter_cutoff",
                 {{"fx_filter_cutoff", root, "tavlin/params/organ_params_tree.cpp"},
                  {"filter_cutoff", fx, "kelvar_dsp/params/fx/fx_params.cpp"},
                  {"cutoff", fx, "kelvar_dsp/params/fx/effect_groups.cpp"}});
    // A key ending in "_2" also reaches the second upper, pedal and lower drawbar.
    expect_lines("mod_src_2", {{"mod_src_2", root, "tavlin/params/organ_params_tree.cpp"},
                               {"mod_src", root, "tavlin/params/drawbar_params.cpp"},
                               {"mod_src", root, "tavlin/params/drawbar_params.cpp"},
                               {"mod_src", root, "tavlin/params/drawbar_params.cpp"},
                               {"src_2", matrix, "kelvar_dsp/params/matrix/mod_matrix_params.cpp"},
                               {"src", matrix, "kelvar_dsp/params/matrix/mod_slot_params.cpp"}});
    // The pedal has only two drawbars, so a "_3" key reaches the third upper and lower drawbars
    // but no pedal drawbar, and the drawbar level logs it twice.
    expect_lines("fx_kind_3", {{"fx_kind_3", root, "tavlin/params/organ_params_tree.cpp"},
                               {"fx_kind", root, "tavlin/params/drawbar_params.cpp"},
                               {"fx_kind", root, "tavlin/params/drawbar_params.cpp"},
                               {"kind_3", fx, "kelvar_dsp/params/fx/fx_params.cpp"},
                               {"kind", fx, "kelvar_dsp/params/fx/rack_params.cpp"},
                               {"kind", fx, "kelvar_dsp/params/fx/rack_params.cpp"}});
    expect_lines("pos_3", {{"pos_3", root, "tavlin/params/organ_params_tree.cpp"},
                           {"pos", root, "tavlin/params/drawbar_params.cpp"},
                           {"pos", root, "tavlin/params/drawbar_params.cpp"}});
    // A key that no nested struct claims is logged once, at the top level only.
    expect_lines("fields_of_a_future_version",
                 {{"fields_of_a_future_version", root, "tavlin/params/organ_params_tree.cpp"}});
}

} // namespace
} // namespace tavlin::params
