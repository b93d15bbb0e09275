#pragma once

// Holds one reference to an interface object and releases it when it goes:
// for the host side of our tests and tools, and for objects the adapter queries
// from a host.

#include "platform/host_adapter/vst3/abi_base.hpp"

#include <utility>

namespace platform::host::vst3 {

template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    // Takes over a reference the caller already owns.
    static RefPtr adopt(T* object) {
        RefPtr ptr;
        ptr.object_ = object;
        return ptr;
    }
    // Takes a reference of its own to `object` (none for null).
    static RefPtr retain(T* object) {
        if (object != nullptr) {
            object->addRef();
        }
        return adopt(object);
    }
    // Asks `from` for interface T; empty when it has none.
    static RefPtr query(abi::FUnknown* from) {
        void* found = nullptr;
        if (from == nullptr || from->queryInterface(T::iid.tuid(), &found) != abi::kResultOk) {
            return {};
        }
        return adopt(static_cast<T*>(found));
    }

    RefPtr(const RefPtr& other) : object_(other.object_) {
        if (object_ != nullptr) {
            object_->addRef();
        }
    }
    RefPtr(RefPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    RefPtr& operator=(RefPtr other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~RefPtr() {
        if (object_ != nullptr) {
            object_->release();
        }
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    T* object_ = nullptr;
};

} // namespace platform::host::vst3
