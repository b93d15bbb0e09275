#pragma once

// A VST3 bundle opened by the test host as a Linux host opens one: the shared
// library inside Contents/x86_64-linux, its ModuleEntry (required) and
// ModuleExit, and GetPluginFactory.

#include "platform/host_adapter/vst3/abi_factory.hpp"
#include "platform/host_adapter/vst3/ref_ptr.hpp"

#include <string>

namespace tools::vst3_host {

namespace abi = platform::host::vst3::abi;
using platform::host::vst3::RefPtr;

class Vst3Module {
public:
    // Opens `path`: a bundle folder ("X.vst3") or the library itself. Throws
    // std::runtime_error with the reason when any step fails.
    explicit Vst3Module(const std::string& path);
    ~Vst3Module();
    Vst3Module(const Vst3Module&) = delete;
    Vst3Module& operator=(const Vst3Module&) = delete;

    // A new factory from the module's GetPluginFactory (one reference, ours).
    RefPtr<abi::IPluginFactory> factory() const;
    const std::string& library_path() const { return library_path_; }

private:
    std::string library_path_;
    void* handle_ = nullptr;
    abi::IPluginFactory* (*get_factory_)() = nullptr;
    bool (*module_exit_)() = nullptr;
};

// The library inside a bundle: X.vst3/Contents/x86_64-linux/X.so.
std::string library_in_bundle(const std::string& bundle_path);

} // namespace tools::vst3_host
