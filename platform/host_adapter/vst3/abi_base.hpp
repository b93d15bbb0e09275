#pragma once

// Our own declarations of the VST3 binary interface, written from the public
// interface documentation: only what this adapter uses. Every interface is a
// class of pure virtual functions in the documented order (the vtable is the
// ABI), with no virtual destructor, so that a host's object and ours agree slot
// for slot. Parameters the documentation passes by reference are declared as
// pointers (the same bits) so that a null from a host can be checked.
// abi_layout.cpp checks every id, size and offset against the measured x86-64
// Linux layout.

#include <array>
#include <cstdint>
#include <cstring>

namespace platform::host::vst3::abi {

using tresult = std::int32_t;
using TBool = std::uint8_t;
using char8 = char;
using char16 = char16_t;
using TChar = char16;
using FIDString = const char8*;
// A 16-byte class or interface id, passed as a pointer to its first byte.
using TUID = char8[16];
using String128 = TChar[128];

inline constexpr std::int32_t kStringSize = 128;

// Result codes as they are on Linux (not the COM values).
inline constexpr tresult kNoInterface = -1;
inline constexpr tresult kResultOk = 0;
inline constexpr tresult kResultTrue = kResultOk;
inline constexpr tresult kResultFalse = 1;
inline constexpr tresult kInvalidArgument = 2;
inline constexpr tresult kNotImplemented = 3;
inline constexpr tresult kInternalError = 4;
inline constexpr tresult kNotInitialized = 5;
inline constexpr tresult kOutOfMemory = 6;

// An interface or class id as its 16 bytes lie in memory. On Linux the four
// 32-bit words that the documentation publishes for an id are stored
// most-significant byte first.
struct InterfaceId {
    std::array<std::uint8_t, 16> bytes{};

    // The id as the interface passes it.
    const char8* tuid() const { return reinterpret_cast<const char8*>(bytes.data()); }

    // True when `tuid` (16 bytes from a host, possibly null) is this id.
    bool matches(const void* tuid) const {
        return tuid != nullptr && std::memcmp(tuid, bytes.data(), bytes.size()) == 0;
    }
};

constexpr InterfaceId make_interface_id(std::uint32_t w0, std::uint32_t w1, std::uint32_t w2,
                                        std::uint32_t w3) {
    InterfaceId id;
    const std::uint32_t words[4] = {w0, w1, w2, w3};
    for (int word = 0; word < 4; ++word) {
        for (int byte = 0; byte < 4; ++byte) {
            id.bytes[static_cast<std::size_t>(word * 4 + byte)] =
                static_cast<std::uint8_t>(words[word] >> (24 - 8 * byte));
        }
    }
    return id;
}

class FUnknown {
public:
    static constexpr InterfaceId iid =
        make_interface_id(0x00000000, 0x00000000, 0xC0000000, 0x00000046);

    virtual tresult queryInterface(const TUID interface_id, void** object) = 0;
    virtual std::uint32_t addRef() = 0;
    virtual std::uint32_t release() = 0;

protected:
    ~FUnknown() = default;
};

class IPluginBase : public FUnknown {
public:
    static constexpr InterfaceId iid =
        make_interface_id(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);

    virtual tresult initialize(FUnknown* context) = 0;
    virtual tresult terminate() = 0;

protected:
    ~IPluginBase() = default;
};

class IBStream : public FUnknown {
public:
    static constexpr InterfaceId iid =
        make_interface_id(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);

    enum SeekMode : std::int32_t { kIBSeekSet = 0, kIBSeekCur = 1, kIBSeekEnd = 2 };

    virtual tresult read(void* buffer, std::int32_t byte_count, std::int32_t* bytes_read) = 0;
    virtual tresult write(void* buffer, std::int32_t byte_count, std::int32_t* bytes_written) = 0;
    virtual tresult seek(std::int64_t position, std::int32_t mode, std::int64_t* result) = 0;
    virtual tresult tell(std::int64_t* position) = 0;

protected:
    ~IBStream() = default;
};

} // namespace platform::host::vst3::abi
