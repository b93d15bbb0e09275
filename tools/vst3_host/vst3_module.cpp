/*
 * Opens a plug-in shared library, resolves its three entry points and calls ModuleEntry, all in
 * the constructor; the destructor undoes this with ModuleExit and then dlclose, and factory hands
 * out the library's factory wrapped in a reference-counted pointer.
 */
#include "tools/vst3_host/vst3_module.hpp"

#include <dlfcn.h>
#include <filesystem>
#include <stdexcept>

namespace tools::vst3_host {

std::string library_in_bundle(const std::string& bundle_path) {
    const std::filesystem::path bundle(bundle_path);
    // Anything that is not a directory, a missing path included, is taken to be the library
    // itself.
    if (!std::filesystem::is_directory(bundle)) {
        return bundle_path;
    }
    // A path with a trailing slash has an empty filename, so "/p/X.vst3/" falls back to its
    // parent's and, like "/p/X.vst3", gives /p/X.vst3/Contents/x86_64-linux/X.so.
    std::filesystem::path name = bundle.filename();
    if (name.empty()) {
        name = bundle.parent_path().filename();
    }
    return (bundle / "Contents" / "x86_64-linux" / name.replace_extension(".so")).string();
}

Vst3Module::Vst3Module(const std::string& path) : library_path_(library_in_bundle(path)) {
    // Left mapped after dlclose: system libraries the plug-in pulls in (pixman
    // under cairo) keep caches they never free, which would show as leaks once
    // unmapped. Our own objects are freed all the same.
    handle_ = dlopen(library_path_.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle_ == nullptr) {
        const char* reason = dlerror();
        throw std::runtime_error("cannot open " + library_path_ + ": " + (reason ? reason : "?"));
    }
    auto* entry = reinterpret_cast<bool (*)(void*)>(dlsym(handle_, "ModuleEntry"));
    module_exit_ = reinterpret_cast<bool (*)()>(dlsym(handle_, "ModuleExit"));
    get_factory_ = reinterpret_cast<abi::IPluginFactory* (*)()>(dlsym(handle_, "GetPluginFactory"));
    // Only the first missing export is named in the error.
    std::string missing;
    if (entry == nullptr) {
        missing = "ModuleEntry";
    } else if (module_exit_ == nullptr) {
        missing = "ModuleExit";
    } else if (get_factory_ == nullptr) {
        missing = "GetPluginFactory";
    }
    if (!missing.empty()) {
        // The constructor is about to throw, so the destructor will not run and the handle has to
        // be closed here.
        dlclose(handle_);
        throw std::runtime_error(library_path_ + " does not export " + missing);
    }
    if (!entry(handle_)) {
        dlclose(handle_);
        throw std::runtime_error("ModuleEntry of " + library_path_ + " failed");
    }
}

Vst3Module::~Vst3Module() {
    module_exit_();
    dlclose(handle_);
}

RefPtr<abi::IPluginFactory> Vst3Module::factory() const {
    return RefPtr<abi::IPluginFactory>::adopt(get_factory_());
}

} // namespace tools::vst3_host
