/*
 * Declares the class factory a host queries for the module's classes, and the records each factory
 * version fills. Versions 2 and 3 derive in a single chain, so each adds its slots after its
 * base's, and a version-3 object also serves callers that only know version 1.
 */
#pragma once

// The module's class factory: IPluginFactory and its versions 2 and 3 with the
// records they fill.

#include "platform/host_adapter/vst3/abi_base.hpp"

namespace platform::host::vst3::abi {

// 452 bytes: 64 + 256 + 128 characters, then the four-byte flags.
struct PFactoryInfo {
    enum FactoryFlags : std::int32_t {
        kNoFlags = 0,
        kClassesDiscardable = 1 << 0,
        kLicenseCheck = 1 << 1,
        kComponentNonDiscardable = 1 << 3,
        kUnicode = 1 << 4,
    };

    char8 vendor[64];
    char8 url[256];
    char8 email[128];
    std::int32_t flags;
};

// Any number of instances of a class may exist at once.
inline constexpr std::int32_t kManyInstances = 0x7FFFFFFF;

// The category of an audio processor component ("kVstAudioEffectClass").
inline constexpr char kAudioModuleClass[] = "Audio Module Class";

// 116 bytes: the 16-byte id, cardinality, then the 32- and 64-byte names.
struct PClassInfo {
    TUID cid;
    std::int32_t cardinality;
    char8 category[32];
    char8 name[64];
};

struct PClassInfo2 {
    TUID cid;
    std::int32_t cardinality;
    char8 category[32];
    char8 name[64];
    std::uint32_t classFlags;
    char8 subCategories[128];
    char8 vendor[64];
    char8 version[64];
    char8 sdkVersion[64];
};

// The same fields as PClassInfo2, but the names, vendor and versions are char16. That doubles
// those arrays to 128 bytes and the record to 696.
struct PClassInfoW {
    TUID cid;
    std::int32_t cardinality;
    char8 category[32];
    char16 name[64];
    std::uint32_t classFlags;
    char8 subCategories[128];
    char16 vendor[64];
    char16 version[64];
    char16 sdkVersion[64];
};

class IPluginFactory : public FUnknown {
public:
    static constexpr InterfaceId iid =
        make_interface_id(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);

    virtual tresult getFactoryInfo(PFactoryInfo* info) = 0;
    virtual std::int32_t countClasses() = 0;
    virtual tresult getClassInfo(std::int32_t index, PClassInfo* info) = 0;
    // Both ids are 16-byte TUIDs passed by their first byte; the new object comes back through
    // object.
    virtual tresult createInstance(FIDString class_id, FIDString interface_id, void** object) = 0;

protected:
    ~IPluginFactory() = default;
};

// Adds a single slot, getClassInfo2, after createInstance.
class IPluginFactory2 : public IPluginFactory {
public:
    static constexpr InterfaceId iid =
        make_interface_id(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);

    virtual tresult getClassInfo2(std::int32_t index, PClassInfo2* info) = 0;

protected:
    ~IPluginFactory2() = default;
};

class IPluginFactory3 : public IPluginFactory2 {
public:
    static constexpr InterfaceId iid =
        make_interface_id(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);

    virtual tresult getClassInfoUnicode(std::int32_t index, PClassInfoW* info) = 0;
    virtual tresult setHostContext(FUnknown* context) = 0;

protected:
    ~IPluginFactory3() = default;
};

} // namespace platform::host::vst3::abi
