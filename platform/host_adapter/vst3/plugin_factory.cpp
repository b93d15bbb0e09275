/*
 * Builds the VST3 class factory for a single audio-module class. It fills each version of the
 * class info from a ClassIdentity held by value, and it creates instances by calling the
 * PluginCreator and wrapping the result with create_component. start_class_info fills the fields
 * that every info version shares, and the subcategory string is joined once at construction.
 * createInstance turns any exception from the creator into an error code, so none crosses back
 * into the host.
 */
#include "platform/host_adapter/vst3/plugin_factory.hpp"

#include "platform/host_adapter/logger.hpp"
#include "platform/host_adapter/vst3/component.hpp"
#include "platform/host_adapter/vst3/ref_counted.hpp"
#include "platform/host_adapter/vst3/text.hpp"

#include <cstring>
#include <exception>
#include <new>

namespace platform::host::vst3 {
namespace {

constexpr char kLogTarget[] = "platform::host::vst3";

// Puts the separator only between parts: {"Instrument", "Synth"} with '|' gives
// "Instrument|Synth", and an empty list gives an empty string.
std::string join(const std::vector<std::string>& parts, char separator) {
    std::string joined;
    for (const std::string& part : parts) {
        if (!joined.empty()) {
            joined.push_back(separator);
        }
        joined += part;
    }
    return joined;
}

class PluginFactory final : public RefCountedObject<abi::IPluginFactory3> {
public:
    PluginFactory(const ClassIdentity& identity, PluginCreator create)
        : identity_(identity), subcategories_(join(identity.subcategories, '|')), create_(create) {}

    abi::tresult queryInterface(const abi::TUID iid, void** object) override {
        return answer_query(this, iid, object, Offer<abi::FUnknown>{}, Offer<abi::IPluginFactory>{},
                            Offer<abi::IPluginFactory2>{}, Offer<abi::IPluginFactory3>{});
    }

    abi::tresult getFactoryInfo(abi::PFactoryInfo* info) override {
        if (info == nullptr) {
            return abi::kInvalidArgument;
        }
        // Zeroing first leaves every field not copied here, and the bytes after each copied
        // string, zero.
        std::memset(info, 0, sizeof(*info));
        copy_to_char8(identity_.vendor, info->vendor, sizeof(info->vendor));
        copy_to_char8(identity_.url, info->url, sizeof(info->url));
        copy_to_char8(identity_.email, info->email, sizeof(info->email));
        info->flags = abi::PFactoryInfo::kUnicode;
        return abi::kResultOk;
    }

    // Always 1, matching start_class_info, which accepts index 0 only.
    std::int32_t countClasses() override { return 1; }

    abi::tresult getClassInfo(std::int32_t index, abi::PClassInfo* info) override {
        if (!start_class_info(index, info)) {
            return abi::kInvalidArgument;
        }
        copy_to_char8(identity_.name, info->name, sizeof(info->name));
        return abi::kResultOk;
    }

    abi::tresult getClassInfo2(std::int32_t index, abi::PClassInfo2* info) override {
        if (!start_class_info(index, info)) {
            return abi::kInvalidArgument;
        }
        copy_to_char8(identity_.name, info->name, sizeof(info->name));
        copy_to_char8(subcategories_, info->subCategories, sizeof(info->subCategories));
        copy_to_char8(identity_.vendor, info->vendor, sizeof(info->vendor));
        copy_to_char8(identity_.version, info->version, sizeof(info->version));
        copy_to_char8(kSdkVersion, info->sdkVersion, sizeof(info->sdkVersion));
        return abi::kResultOk;
    }

    // Text fields are UTF-16 here and sized by element count with std::size, while subCategories
    // stays 8-bit and is sized in bytes.
    abi::tresult getClassInfoUnicode(std::int32_t index, abi::PClassInfoW* info) override {
        if (!start_class_info(index, info)) {
            return abi::kInvalidArgument;
        }
        copy_to_utf16(identity_.name, info->name, std::size(info->name));
        copy_to_char8(subcategories_, info->subCategories, sizeof(info->subCategories));
        copy_to_utf16(identity_.vendor, info->vendor, std::size(info->vendor));
        copy_to_utf16(identity_.version, info->version, std::size(info->version));
        copy_to_utf16(kSdkVersion, info->sdkVersion, std::size(info->sdkVersion));
        return abi::kResultOk;
    }

    abi::tresult setHostContext(abi::FUnknown* /*context*/) override {
        // Instances get their host context through initialize; the factory needs none.
        return abi::kResultOk;
    }

    abi::tresult createInstance(abi::FIDString class_id, abi::FIDString interface_id,
                                void** object) override {
        // A null out pointer is rejected first; after that *object is set to null, so every later
        // failure leaves it null.
        if (object == nullptr) {
            return abi::kInvalidArgument;
        }
        *object = nullptr;
        if (class_id == nullptr || interface_id == nullptr) {
            return abi::kInvalidArgument;
        }
        // Compares identity_.class_id.size() bytes, all 16 of the stored id; any other class
        // answers kResultFalse rather than an error.
        if (std::memcmp(class_id, identity_.class_id.data(), identity_.class_id.size()) != 0) {
            return abi::kResultFalse;
        }
        if (create_ == nullptr) {
            return abi::kInternalError;
        }
        abi::IComponent* component = nullptr;
        // bad_alloc is caught before std::exception because it derives from it and would otherwise
        // land in the generic branch.
        try {
            component = create_component(create_(), identity_.version);
        } catch (const std::bad_alloc&) {
            log(LogLevel::Error, kLogTarget, "Out of memory while creating an instance");
            return abi::kOutOfMemory;
        } catch (const std::exception& error) {
            log(LogLevel::Error, kLogTarget,
                std::string("Creating an instance failed: ") + error.what());
            return abi::kInternalError;
        }
        if (component == nullptr) {
            return abi::kInternalError;
        }
        // The query takes the host's reference; ours goes, so an unknown interface
        // leaves nothing behind.
        const abi::tresult result = component->queryInterface(interface_id, object);
        // create_component's one reference plus the query's make 2 on success, and this release
        // leaves 1 for the host; on a failed query it goes from 1 to 0 and deletes the instance.
        component->release();
        return result;
    }

private:
    // The fields every version of the class info shares: the one class (index 0),
    // its id, any number of instances, the audio-module category; class flags 0.
    template <typename Info>
    bool start_class_info(std::int32_t index, Info* info) const {
        // Any index but 0, or a null info, gives false, which every caller answers with
        // kInvalidArgument.
        if (index != 0 || info == nullptr) {
            return false;
        }
        std::memset(info, 0, sizeof(*info));
        std::memcpy(info->cid, identity_.class_id.data(), sizeof(info->cid));
        info->cardinality = abi::kManyInstances;
        copy_to_char8(abi::kAudioModuleClass, info->category, sizeof(info->category));
        return true;
    }

    ClassIdentity identity_;
    std::string subcategories_;
    // May be null; createInstance then answers kInternalError instead of calling it.
    PluginCreator create_;
};

} // namespace

// An exception from copying the identity or from allocating becomes a null return instead of
// leaving the entry point.
abi::IPluginFactory3* make_plugin_factory(const ClassIdentity& identity, PluginCreator create) {
    // Called straight from the exported entry point: nothing may escape it.
    try {
        return new PluginFactory(identity, create);
    } catch (const std::exception&) {
        return nullptr;
    }
}

} // namespace platform::host::vst3
