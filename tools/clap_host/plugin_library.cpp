#include "tools/clap_host/plugin_library.hpp"

#include <dlfcn.h>
#include <stdexcept>

namespace tools::clap_host {

PluginLibrary::PluginLibrary(const std::string& path) : path_(path) {
    // Kept mapped after close, as many hosts do: system libraries the plug-in
    // pulls in (pixman under cairo) keep caches they never free, which would
    // show as leaks once unmapped. Our own objects are freed all the same.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle_ == nullptr) {
        const char* reason = dlerror();
        throw std::runtime_error("cannot open " + path + ": " + (reason ? reason : "unknown"));
    }
    entry_ = static_cast<const abi::PluginEntry*>(dlsym(handle_, "clap_entry"));
    if (entry_ == nullptr || entry_->init == nullptr || entry_->get_factory == nullptr) {
        dlclose(handle_);
        throw std::runtime_error(path + " has no usable clap_entry");
    }
    if (!entry_->init(path.c_str())) {
        dlclose(handle_);
        throw std::runtime_error(path + ": entry init failed");
    }
    factory_ = static_cast<const abi::PluginFactory*>(entry_->get_factory(abi::kPluginFactoryId));
    if (factory_ == nullptr) {
        if (entry_->deinit != nullptr) {
            entry_->deinit();
        }
        dlclose(handle_);
        throw std::runtime_error(path + " has no plug-in factory");
    }
}

PluginLibrary::~PluginLibrary() {
    if (entry_->deinit != nullptr) {
        entry_->deinit();
    }
    dlclose(handle_);
}

} // namespace tools::clap_host
