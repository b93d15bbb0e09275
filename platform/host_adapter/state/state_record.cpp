#include "platform/host_adapter/state/state_record.hpp"

#include "platform/host_adapter/logger.hpp"
#include "platform/host_adapter/state/state_values.hpp"
#include "platform/param_model/text_number.hpp"

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <vector>

namespace platform::host {

namespace {

// Written in host order, so that a saved record reads like the parameter list.
using Json = nlohmann::ordered_json;
// Read into sorted maps: key order does not matter there, and sorted maps parse faster.
using ReadJson = nlohmann::json;

// A record this program writes nests three deep (record, "params", tagged value). Deeper
// input is not a record, and refusing it before parsing keeps hostile nesting from
// costing memory and time.
constexpr int max_record_depth = 16;

bool nested_too_deep(std::string_view text) {
    int depth = 0;
    bool in_string = false;
    bool escaped = false;
    for (const char c : text) {
        if (in_string) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > max_record_depth) {
                return true;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// The float as the shortest decimal that reads back to it, so the record stays compact
// ("0.6" rather than "0.6000000238418579").
double compact_float(float value) {
    const std::string text = params::format_shortest(value);
    const double shortest = std::strtod(text.c_str(), nullptr);
    return static_cast<float>(shortest) == value ? shortest : static_cast<double>(value);
}

// The saved value is the one the host and the editor set: host modulation is the host's
// to replay, not part of the instance's state.
Json tagged_value(const params::ParamHandle& handle) {
    if (const params::ChoiceParameter* choice = handle.as_choice()) {
        return Json{{"string", choice->variant(choice->base_value()).id}};
    }
    if (const params::IntegerParameter* integer = handle.as_integer()) {
        return Json{{"i32", integer->base_value()}};
    }
    if (const params::SwitchParameter* toggle = handle.as_switch()) {
        return Json{{"bool", toggle->base_value()}};
    }
    if (const params::ContinuousParameter* continuous = handle.as_float()) {
        return Json{{"f32", compact_float(continuous->base_value())}};
    }
    return nullptr;
}

// Reads one tagged value for its parameter; nothing when the tag or type does not fit.
std::optional<PendingValue> read_tagged_value(const params::ParamHandle& handle,
                                              const ReadJson& tagged) {
    if (!tagged.is_object() || tagged.size() != 1) {
        return std::nullopt;
    }
    const auto only = tagged.begin();
    const std::string& tag_name = only.key();
    const ReadJson& value = only.value();
    if (value.is_number()) {
        const double number = value.get<double>();
        if (tag_name == "f32") {
            return float_value(handle, number);
        }
        if (tag_name == "i32") {
            if (value.is_number_integer()) {
                return integer_value(handle, value.is_number_unsigned()
                                                 ? clamp_to_i64(value.get<std::uint64_t>())
                                                 : value.get<std::int64_t>());
            }
            return rounded_integer_value(handle, number);
        }
        return std::nullopt;
    }
    if (tag_name == "bool" && value.is_boolean()) {
        return switch_value(handle, value.get<bool>());
    }
    if (tag_name == "string" && value.is_string()) {
        return choice_id_value(handle, value.get_ref<const std::string&>());
    }
    return std::nullopt;
}

struct RestorePlan {
    std::vector<PendingValue> values;
    params::FieldMap fields;
};

// Checks the whole record; nothing is changed here.
std::optional<RestorePlan> plan_restore(const std::vector<params::ParamEntry>& entries,
                                        std::string_view text, std::string& error) {
    if (nested_too_deep(text)) {
        error = "nested too deep";
        return std::nullopt;
    }
    const ReadJson record = ReadJson::parse(text, nullptr, false);
    if (record.is_discarded()) {
        error = "not JSON";
        return std::nullopt;
    }
    if (!record.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    const auto params_item = record.find("params");
    if (params_item == record.end() || !params_item->is_object()) {
        error = "no \"params\" object";
        return std::nullopt;
    }
    const auto fields_item = record.find("fields");
    if (fields_item != record.end() && !fields_item->is_object()) {
        error = "\"fields\" is not an object";
        return std::nullopt;
    }

    std::unordered_map<std::string_view, params::ParamHandle> by_id;
    by_id.reserve(entries.size());
    for (const params::ParamEntry& entry : entries) {
        by_id.emplace(entry.id, entry.handle);
    }

    RestorePlan plan;
    for (auto item = params_item->begin(); item != params_item->end(); ++item) {
        const auto found = by_id.find(item.key());
        if (found == by_id.end()) {
            continue;
        }
        if (std::optional<PendingValue> value = read_tagged_value(found->second, item.value())) {
            plan.values.push_back(*value);
        }
    }
    if (fields_item != record.end()) {
        for (auto item = fields_item->begin(); item != fields_item->end(); ++item) {
            if (item.value().is_string()) {
                plan.fields.insert_or_assign(item.key(), item.value().get<std::string>());
            }
        }
    }
    return plan;
}

} // namespace

std::string save_state_record(const params::ParameterSet& set, std::string_view version) {
    Json values = Json::object();
    auto& members = values.get_ref<Json::object_t&>();
    std::vector<params::ParamEntry> entries = set.entries();
    members.reserve(entries.size());
    for (params::ParamEntry& entry : entries) {
        // Ids are unique, so each is appended without the map's search for an equal key.
        members.emplace_back(std::move(entry.id), tagged_value(entry.handle));
    }
    Json fields = Json::object();
    for (const auto& [key, value] : set.save_fields()) {
        fields[key] = value;
    }
    const Json record{{"version", std::string(version)},
                      {"params", std::move(values)},
                      {"fields", std::move(fields)}};
    // Field texts are not ours to check: bytes that are not UTF-8 are replaced rather
    // than making the whole save fail.
    return record.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool restore_state_record(params::ParameterSet& set, std::string_view json) {
    std::string error;
    const std::vector<params::ParamEntry> entries = set.entries();
    const std::optional<RestorePlan> plan = plan_restore(entries, json, error);
    if (!plan) {
        log(LogLevel::Error, "platform::host", "Could not restore the saved state: " + error);
        return false;
    }
    for (const PendingValue& value : plan->values) {
        apply_value(value);
    }
    params::snap_smoothers(entries);
    set.load_fields(plan->fields);
    return true;
}

} // namespace platform::host
