#pragma once

#include "platform/host_adapter/state/byte_stream.hpp"
#include "platform/param_model/parameter_set.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::host {

// The largest state record read from a host stream. A record of this program is a few
// kilobytes; anything claiming more is refused before it is read.
inline constexpr std::uint64_t max_state_bytes = 16u * 1024u * 1024u;

// The framing of the two host standards:
// - CLAP: the JSON's length as an unsigned 64-bit little-endian number, then the JSON;
// - VST3: the JSON alone, read to the end of the stream.
bool write_clap_state(ByteSink& sink, std::string_view json);
bool write_vst3_state(ByteSink& sink, std::string_view json);

struct StateReadResult {
    std::string json;
    // Empty when the record was read; otherwise why not, for the log.
    std::string error;

    bool ok() const { return error.empty(); }
};

// Refuses a length above max_state_bytes, a stream that ends before the length it
// announced (or before the length itself), and a failing stream.
StateReadResult read_clap_state(ByteSource& source);
// Refuses a stream longer than max_state_bytes and a failing stream.
StateReadResult read_vst3_state(ByteSource& source);

// Save and restore of a parameter set through a host stream: main thread. Each writes one
// log line when it fails; a failed load changes nothing.
bool save_clap_state(const params::ParameterSet& set, std::string_view version, ByteSink& sink);
bool load_clap_state(params::ParameterSet& set, ByteSource& source);
bool save_vst3_state(const params::ParameterSet& set, std::string_view version, ByteSink& sink);
bool load_vst3_state(params::ParameterSet& set, ByteSource& source);

} // namespace platform::host
