#pragma once

// Test support for the promise that a process call allocates nothing: the
// including binary's global allocation functions, replaced by ones that count
// every allocation. Include it from exactly one source file of a test binary.
// The functions are exported, so that a plug-in library the binary loads
// allocates through them too.

#include "platform/host_adapter/testing/allocation_count.hpp"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace platform::host::testing {

inline void* counted_allocation(std::size_t size, std::size_t alignment) {
    allocation_count.fetch_add(1, std::memory_order_relaxed);
    const std::size_t bytes = size == 0 ? 1 : size;
    void* p = alignment <= alignof(std::max_align_t)
                  ? std::malloc(bytes)
                  : std::aligned_alloc(alignment, (bytes + alignment - 1) / alignment * alignment);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}

inline void* counted_allocation_or_null(std::size_t size) noexcept {
    try {
        return counted_allocation(size, 0);
    } catch (...) {
        return nullptr;
    }
}

} // namespace platform::host::testing

// Every form of the global allocation functions, so that no allocation slips
// past the count and every release matches its allocation.
[[gnu::visibility("default")]] void* operator new(std::size_t size) {
    return platform::host::testing::counted_allocation(size, 0);
}
[[gnu::visibility("default")]] void* operator new[](std::size_t size) {
    return platform::host::testing::counted_allocation(size, 0);
}
[[gnu::visibility("default")]] void* operator new(std::size_t size, std::align_val_t alignment) {
    return platform::host::testing::counted_allocation(size, static_cast<std::size_t>(alignment));
}
[[gnu::visibility("default")]] void* operator new[](std::size_t size, std::align_val_t alignment) {
    return platform::host::testing::counted_allocation(size, static_cast<std::size_t>(alignment));
}
[[gnu::visibility("default")]] void* operator new(std::size_t size,
                                                  const std::nothrow_t&) noexcept {
    return platform::host::testing::counted_allocation_or_null(size);
}
[[gnu::visibility("default")]] void* operator new[](std::size_t size,
                                                    const std::nothrow_t&) noexcept {
    return platform::host::testing::counted_allocation_or_null(size);
}
[[gnu::visibility("default")]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::visibility("default")]] void operator delete[](void* p) noexcept {
    std::free(p);
}
[[gnu::visibility("default")]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::visibility("default")]] void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::visibility("default")]] void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
[[gnu::visibility("default")]] void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
[[gnu::visibility("default")]] void operator delete(void* p, std::size_t,
                                                    std::align_val_t) noexcept {
    std::free(p);
}
[[gnu::visibility("default")]] void operator delete[](void* p, std::size_t,
                                                      std::align_val_t) noexcept {
    std::free(p);
}
[[gnu::visibility("default")]] void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
[[gnu::visibility("default")]] void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
