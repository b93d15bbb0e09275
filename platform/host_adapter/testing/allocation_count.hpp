#pragma once

// Test support: the count of allocations the whole process has made, kept by
// the replaced allocation functions of allocation_counter.hpp. Any source
// file of a test binary that reads the count includes this header; exactly
// one includes the counter itself.

#include <atomic>

namespace platform::host::testing {

// Allocations made so far by the whole process; a test compares two readings.
inline std::atomic<long> allocation_count{0};

} // namespace platform::host::testing
