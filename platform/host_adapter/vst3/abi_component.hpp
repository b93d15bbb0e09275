/*
 * Declares the processing component's interface and the bus records it fills, as pure virtual
 * slots in a fixed order over plain structs whose layout abi_layout.cpp pins.
 */
#pragma once

// The processing component: IComponent with its buses.

#include "platform/host_adapter/vst3/abi_base.hpp"

namespace platform::host::vst3::abi {

using MediaType = std::int32_t;
using BusDirection = std::int32_t;
using BusType = std::int32_t;
using IoMode = std::int32_t;

enum MediaTypes : MediaType { kAudio = 0, kEvent = 1, kNumMediaTypes = 2 };
enum BusDirections : BusDirection { kInput = 0, kOutput = 1 };
enum BusTypes : BusType { kMain = 0, kAux = 1 };

// Filled through getBusInfo. The 128-char16 name puts busType at 268 and makes the record 276
// bytes.
struct BusInfo {
    enum BusFlags : std::uint32_t { kDefaultActive = 1 << 0, kIsControlVoltage = 1 << 1 };

    MediaType mediaType;
    BusDirection direction;
    std::int32_t channelCount;
    String128 name;
    BusType busType;
    std::uint32_t flags;
};

struct RoutingInfo {
    MediaType mediaType;
    std::int32_t busIndex;
    std::int32_t channel;
};

// Its slots follow IPluginBase's, so the declaration order here is the binary contract: moving one
// declaration shifts every later slot.
class IComponent : public IPluginBase {
public:
    static constexpr InterfaceId iid =
        make_interface_id(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);

    virtual tresult getControllerClassId(char8* class_id) = 0;
    virtual tresult setIoMode(IoMode mode) = 0;
    virtual std::int32_t getBusCount(MediaType type, BusDirection direction) = 0;
    virtual tresult getBusInfo(MediaType type, BusDirection direction, std::int32_t index,
                               BusInfo* bus) = 0;
    virtual tresult getRoutingInfo(RoutingInfo* input, RoutingInfo* output) = 0;
    virtual tresult activateBus(MediaType type, BusDirection direction, std::int32_t index,
                                TBool state) = 0;
    virtual tresult setActive(TBool state) = 0;
    virtual tresult setState(IBStream* state) = 0;
    virtual tresult getState(IBStream* state) = 0;

protected:
    // Protected and non-virtual, so no one can delete an object through an interface pointer; its
    // lifetime only ends through release.
    ~IComponent() = default;
};

} // namespace platform::host::vst3::abi
