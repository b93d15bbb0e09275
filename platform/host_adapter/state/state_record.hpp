#pragma once

#include "platform/param_model/parameter_set.hpp"

#include <string>
#include <string_view>

namespace platform::host {

// The saved state of an instance, as compact JSON:
//   {"version":"0.1.0","params":{"<id>":{"f32":0.5},...},"fields":{...}}
// Each parameter value is tagged by kind: {"f32": number}, {"i32": number},
// {"bool": true|false}, and a choice by its value id as {"string": id}.

// Main thread. Every parameter under its id, in host order, plus the set's persisted
// fields. The version text is written for the record's reader; restore never compares it.
std::string save_state_record(const params::ParameterSet& set, std::string_view version);

// Main thread. Reads and checks the whole record before it changes anything: text that is
// not JSON, or JSON without an object "params" (and, when present, an object "fields"),
// changes nothing, writes one log line and returns false. In a readable record, unknown
// ids and values of the wrong tag are skipped; out-of-range values are clamped and
// non-finite ones replaced by the default; a choice also takes {"i32": index}. Then the
// listed values are set, the smoothers jump to them, and the fields go to the set.
bool restore_state_record(params::ParameterSet& set, std::string_view json);

} // namespace platform::host
