#pragma once

// A host's IBStream as the byte source and sink the state functions read and
// write.

#include "platform/host_adapter/state/byte_stream.hpp"
#include "platform/host_adapter/vst3/abi_base.hpp"

namespace platform::host::vst3 {

class IBStreamSource final : public ByteSource {
public:
    explicit IBStreamSource(abi::IBStream& stream) : stream_(stream) {}
    std::int64_t read(std::byte* data, std::int64_t size) override;

private:
    abi::IBStream& stream_;
};

class IBStreamSink final : public ByteSink {
public:
    explicit IBStreamSink(abi::IBStream& stream) : stream_(stream) {}
    std::int64_t write(const std::byte* data, std::int64_t size) override;

private:
    abi::IBStream& stream_;
};

} // namespace platform::host::vst3
