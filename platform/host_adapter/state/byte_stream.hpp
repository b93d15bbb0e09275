#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::host {

// The host's state stream as the adapters present it. Both may move fewer bytes than asked
// for; the state functions loop until done.

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Writes up to `size` bytes; returns how many were written (1..size), or 0 or less
    // when the stream failed.
    virtual std::int64_t write(const std::byte* data, std::int64_t size) = 0;
};

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads up to `size` bytes into `data`; returns how many were read (1..size), 0 at the
    // end of the stream, or a negative number when the stream failed.
    virtual std::int64_t read(std::byte* data, std::int64_t size) = 0;
};

} // namespace platform::host
