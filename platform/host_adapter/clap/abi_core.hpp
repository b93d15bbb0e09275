#pragma once

// Our own declarations of the CLAP binary interface (version 1.2.2): the entry
// record, the plug-in factory, the descriptor, the plug-in and host records.
// Only what this adapter uses is declared; abi_layout.cpp checks every size and
// offset against the measured x86-64 Linux layout.

#include <cstdint>

namespace platform::host::clap::abi {

struct Version {
    std::uint32_t major;
    std::uint32_t minor;
    std::uint32_t revision;
};

inline constexpr Version kVersion{1, 2, 2};

// The one factory id this adapter answers in the entry's get_factory.
inline constexpr char kPluginFactoryId[] = "clap.plugin-factory";

// Parameter, note and port identifiers of the interface.
using Id = std::uint32_t;
inline constexpr Id kInvalidId = UINT32_MAX;

inline constexpr std::uint32_t kNameSize = 256;
inline constexpr std::uint32_t kPathSize = 1024;

struct PluginDescriptor {
    Version clap_version;
    const char* id;
    const char* name;
    const char* vendor;
    const char* url;
    const char* manual_url;
    const char* support_url;
    const char* version;
    const char* description;
    const char* const* features; // terminated by a null pointer
};

struct Process;

struct Plugin {
    const PluginDescriptor* desc;
    void* plugin_data;
    bool (*init)(const Plugin* plugin);
    void (*destroy)(const Plugin* plugin);
    bool (*activate)(const Plugin* plugin, double sample_rate, std::uint32_t min_frames_count,
                     std::uint32_t max_frames_count);
    void (*deactivate)(const Plugin* plugin);
    bool (*start_processing)(const Plugin* plugin);
    void (*stop_processing)(const Plugin* plugin);
    void (*reset)(const Plugin* plugin);
    std::int32_t (*process)(const Plugin* plugin, const Process* process);
    const void* (*get_extension)(const Plugin* plugin, const char* id);
    void (*on_main_thread)(const Plugin* plugin);
};

struct Host {
    Version clap_version;
    void* host_data;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    const void* (*get_extension)(const Host* host, const char* extension_id);
    void (*request_restart)(const Host* host);
    void (*request_process)(const Host* host);
    void (*request_callback)(const Host* host);
};

struct PluginFactory {
    std::uint32_t (*get_plugin_count)(const PluginFactory* factory);
    const PluginDescriptor* (*get_plugin_descriptor)(const PluginFactory* factory,
                                                     std::uint32_t index);
    const Plugin* (*create_plugin)(const PluginFactory* factory, const Host* host,
                                   const char* plugin_id);
};

struct PluginEntry {
    Version clap_version;
    bool (*init)(const char* plugin_path);
    void (*deinit)();
    const void* (*get_factory)(const char* factory_id);
};

// Results of Plugin::process.
inline constexpr std::int32_t kProcessError = 0;
inline constexpr std::int32_t kProcessContinue = 1;
inline constexpr std::int32_t kProcessContinueIfNotQuiet = 2;
inline constexpr std::int32_t kProcessTail = 3;
inline constexpr std::int32_t kProcessSleep = 4;

} // namespace platform::host::clap::abi
