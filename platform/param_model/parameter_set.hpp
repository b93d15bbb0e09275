#pragma once

#include "platform/param_model/param_handle.hpp"

#include <map>
#include <string>
#include <vector>

namespace platform::params {

// One parameter as the host sees it: its stable text id, the handle, and the group path
// (group texts joined by "/", empty at the root).
struct ParamEntry {
    std::string id;
    ParamHandle handle;
    std::string group;
};

// Persisted text fields that are not parameters, sorted by key in byte order.
using FieldMap = std::map<std::string, std::string>;

// What the host adapter reaches a plug-in's parameters through.
class ParameterSet {
public:
    virtual ~ParameterSet() = default;

    // Every parameter in host order. Reads where the parameters lie, never their values.
    virtual std::vector<ParamEntry> entries() const = 0;
    virtual FieldMap save_fields() const = 0;
    virtual void load_fields(const FieldMap& fields) = 0;
};

// Restarts every parameter's smoother at its current value for this rate (activation).
void reset_smoothers(const std::vector<ParamEntry>& entries, float sample_rate);
// Asks every smoother to jump to its value at its next step (after a state restore).
void snap_smoothers(const std::vector<ParamEntry>& entries);

} // namespace platform::params
