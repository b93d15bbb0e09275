#pragma once

// The one implementation of FUnknown's reference counting and interface
// queries that every object this adapter hands a host is built on.

#include "platform/host_adapter/vst3/abi_base.hpp"

#include <atomic>
#include <cstdint>

namespace platform::host::vst3 {

// One interface an object answers to: `Interface` is the id asked for, `Path`
// the base it is reached through when several bases share it (FUnknown,
// IPluginBase).
template <typename Interface, typename Path = Interface>
struct Offer {};

// Implements addRef and release for every interface in `Interfaces` at once.
// Objects start with one reference, owned by whoever created them; the last
// release deletes the object.
template <typename... Interfaces>
class RefCountedObject : public Interfaces... {
public:
    RefCountedObject() = default;
    RefCountedObject(const RefCountedObject&) = delete;
    RefCountedObject& operator=(const RefCountedObject&) = delete;
    virtual ~RefCountedObject() = default;

    std::uint32_t addRef() override {
        return references_.fetch_add(1, std::memory_order_relaxed) + 1;
    }

    std::uint32_t release() override {
        const std::uint32_t left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) {
            delete this;
        }
        return left;
    }

protected:
    // Answers a queryInterface from the offers given, in order: on a match
    // `*object` is the interface pointer with one new reference, otherwise null.
    template <typename Self, typename... Interface, typename... Path>
    static abi::tresult answer_query(Self* self, const abi::TUID interface_id, void** object,
                                     Offer<Interface, Path>...) {
        if (object == nullptr) {
            return abi::kInvalidArgument;
        }
        void* found = nullptr;
        (offer_if<Interface, Path>(self, interface_id, found), ...);
        *object = found;
        if (found == nullptr) {
            return abi::kNoInterface;
        }
        self->addRef();
        return abi::kResultOk;
    }

private:
    template <typename Interface, typename Path, typename Self>
    static void offer_if(Self* self, const abi::TUID interface_id, void*& found) {
        if (found == nullptr && Interface::iid.matches(interface_id)) {
            found = static_cast<Interface*>(static_cast<Path*>(self));
        }
    }

    std::atomic<std::uint32_t> references_{1};
};

} // namespace platform::host::vst3
