#include "platform/host_adapter/vst3/ibstream_bytes.hpp"

#include <algorithm>
#include <cstdint>

namespace platform::host::vst3 {
namespace {

std::int32_t chunk_of(std::int64_t size) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(size, 0, INT32_MAX));
}

} // namespace

std::int64_t IBStreamSource::read(std::byte* data, std::int64_t size) {
    const std::int32_t asked = chunk_of(size);
    std::int32_t got = 0;
    const abi::tresult result = stream_.read(data, asked, &got);
    if (got < 0 || got > asked) {
        return -1;
    }
    // Hosts differ in how a stream says it has ended: with a failure result, or
    // with success and nothing read. Both end the record here; a record cut
    // short is then refused when it is parsed.
    if (result != abi::kResultOk && got == 0) {
        return 0;
    }
    return got;
}

std::int64_t IBStreamSink::write(const std::byte* data, std::int64_t size) {
    const std::int32_t asked = chunk_of(size);
    std::int32_t written = 0;
    // The interface takes a mutable pointer but only reads from it.
    const abi::tresult result = stream_.write(const_cast<std::byte*>(data), asked, &written);
    if (result != abi::kResultOk || written < 0 || written > asked) {
        return -1;
    }
    return written;
}

} // namespace platform::host::vst3
