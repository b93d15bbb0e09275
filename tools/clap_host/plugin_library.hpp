#pragma once

// A CLAP plug-in library opened by the test host: the module, its entry
// record (initialized once and deinitialized on close) and its factory.

#include "platform/host_adapter/clap/abi_core.hpp"

#include <string>

namespace tools::clap_host {

namespace abi = platform::host::clap::abi;

class PluginLibrary {
public:
    // Opens the library and calls its entry's init; throws std::runtime_error
    // with the reason when any step fails.
    explicit PluginLibrary(const std::string& path);
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    const abi::PluginEntry& entry() const { return *entry_; }
    const abi::PluginFactory& factory() const { return *factory_; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    void* handle_ = nullptr;
    const abi::PluginEntry* entry_ = nullptr;
    const abi::PluginFactory* factory_ = nullptr;
};

} // namespace tools::clap_host
