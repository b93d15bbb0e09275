/*
 * Declares each extension as a plain struct of function pointers, reached by its id string through
 * the get_extension members of Plugin and Host in abi_core.hpp. The Plugin* records are tables
 * this adapter fills and hands out, and the Host* records are tables read back from the host. Info
 * structs are written into memory the caller owns, with text copied into fixed-size char arrays.
 * Flags are bit masks combined with a bitwise or.
 */
#pragma once

// Our own declarations of the CLAP extensions this adapter offers or asks the
// host for (version 1.2.2): parameters, state with its streams, audio and note
// ports, latency, and the host's log, thread check and state notices.

#include "platform/host_adapter/clap/abi_events.hpp"

#include <cstdint>

namespace platform::host::clap::abi {

// These strings are the ids exchanged through get_extension, so their spelling is part of the
// binary interface.
inline constexpr char kExtParams[] = "clap.params";
inline constexpr char kExtState[] = "clap.state";
inline constexpr char kExtAudioPorts[] = "clap.audio-ports";
inline constexpr char kExtNotePorts[] = "clap.note-ports";
inline constexpr char kExtLatency[] = "clap.latency";
inline constexpr char kExtLog[] = "clap.log";
inline constexpr char kExtThreadCheck[] = "clap.thread-check";

// Parameter info flags.
inline constexpr std::uint32_t kParamIsStepped = 1u << 0;
// Each flag is a fixed bit of the interface, not a running count, so the jump from bit 5 to bit 10
// must stay as it is.
inline constexpr std::uint32_t kParamIsPeriodic = 1u << 1;
inline constexpr std::uint32_t kParamIsHidden = 1u << 2;
inline constexpr std::uint32_t kParamIsReadonly = 1u << 3;
inline constexpr std::uint32_t kParamIsBypass = 1u << 4;
inline constexpr std::uint32_t kParamIsAutomatable = 1u << 5;
inline constexpr std::uint32_t kParamIsModulatable = 1u << 10;

// Host parameter rescan flags.
inline constexpr std::uint32_t kParamRescanValues = 1u << 0;
// These bits go in the flags argument of HostParams::rescan.
inline constexpr std::uint32_t kParamRescanText = 1u << 1;

// name and module are arrays inside the struct, not pointers, so text is copied in and must end
// with a NUL within kNameSize and kPathSize bytes. abi_layout.cpp pins the whole struct to 1320
// bytes.
struct ParamInfo {
    Id id;
    std::uint32_t flags;
    void* cookie;
    char name[kNameSize];
    char module[kPathSize]; // group path, "/" separated
    double min_value;
    double max_value;
    double default_value;
};

// get_info is addressed by index, from 0 to count()-1. get_value, value_to_text and text_to_value
// are addressed by the parameter's Id instead.
struct PluginParams {
    std::uint32_t (*count)(const Plugin* plugin);
    bool (*get_info)(const Plugin* plugin, std::uint32_t param_index, ParamInfo* param_info);
    bool (*get_value)(const Plugin* plugin, Id param_id, double* out_value);
    bool (*value_to_text)(const Plugin* plugin, Id param_id, double value, char* out_buffer,
                          std::uint32_t out_buffer_capacity);
    bool (*text_to_value)(const Plugin* plugin, Id param_id, const char* param_value_text,
                          double* out_value);
    // flush takes the same InputEvents and OutputEvents lists as a process call, so events can be
    // exchanged while no process call runs.
    void (*flush)(const Plugin* plugin, const InputEvents* in, const OutputEvents* out);
};

struct HostParams {
    void (*rescan)(const Host* host, std::uint32_t flags);
    void (*clear)(const Host* host, Id param_id, std::uint32_t flags);
    void (*request_flush)(const Host* host);
};

// ctx belongs to whoever created the stream and is reached through the stream pointer passed to
// read.
struct InputStream {
    void* ctx;
    // Returns the number of bytes read, 0 at the end, -1 on error.
    std::int64_t (*read)(const InputStream* stream, void* buffer, std::uint64_t size);
};

// ctx belongs to whoever created the stream and is reached through the stream pointer passed to
// write.
struct OutputStream {
    void* ctx;
    // Returns the number of bytes written, -1 on error.
    std::int64_t (*write)(const OutputStream* stream, const void* buffer, std::uint64_t size);
};

struct PluginState {
    bool (*save)(const Plugin* plugin, const OutputStream* stream);
    bool (*load)(const Plugin* plugin, const InputStream* stream);
};

struct HostState {
    void (*mark_dirty)(const Host* host);
};

// Audio port flags and type.
inline constexpr std::uint32_t kAudioPortIsMain = 1u << 0;
// AudioPortInfo::port_type is a pointer, not an array, so the string it names must outlive the
// info. A constexpr array at namespace scope has static storage and does.
inline constexpr char kPortStereo[] = "stereo";

struct AudioPortInfo {
    Id id;
    char name[kNameSize];
    std::uint32_t flags;
    std::uint32_t channel_count;
    const char* port_type;
    Id in_place_pair;
};

struct PluginAudioPorts {
    std::uint32_t (*count)(const Plugin* plugin, bool is_input);
    bool (*get)(const Plugin* plugin, std::uint32_t index, bool is_input, AudioPortInfo* info);
};

// Note dialects.
inline constexpr std::uint32_t kNoteDialectClap = 1u << 0;
inline constexpr std::uint32_t kNoteDialectMidi = 1u << 1;
inline constexpr std::uint32_t kNoteDialectMidiMpe = 1u << 2;
inline constexpr std::uint32_t kNoteDialectMidi2 = 1u << 3;

struct NotePortInfo {
    Id id;
    std::uint32_t supported_dialects;
    std::uint32_t preferred_dialect;
    char name[kNameSize];
};

struct PluginNotePorts {
    std::uint32_t (*count)(const Plugin* plugin, bool is_input);
    bool (*get)(const Plugin* plugin, std::uint32_t index, bool is_input, NotePortInfo* info);
};

struct PluginLatency {
    std::uint32_t (*get)(const Plugin* plugin);
};

struct HostLatency {
    // Only allowed while the plug-in is being activated.
    void (*changed)(const Host* host);
};

// Log severities.
inline constexpr std::int32_t kLogDebug = 0;
// One of these values is passed as the severity argument of HostLog::log.
inline constexpr std::int32_t kLogInfo = 1;
inline constexpr std::int32_t kLogWarning = 2;
inline constexpr std::int32_t kLogError = 3;
inline constexpr std::int32_t kLogFatal = 4;

struct HostLog {
    void (*log)(const Host* host, std::int32_t severity, const char* message);
};

struct HostThreadCheck {
    bool (*is_main_thread)(const Host* host);
    bool (*is_audio_thread)(const Host* host);
};

} // namespace platform::host::clap::abi
