#pragma once

// The host's CLAP state streams as the byte sink and source the state record
// is written to and read from. A null stream or a stream without its function
// reports failure instead of being called.

#include "platform/host_adapter/clap/abi_extensions.hpp"
#include "platform/host_adapter/state/byte_stream.hpp"

namespace platform::host::clap {

class HostStreamSink final : public ByteSink {
public:
    explicit HostStreamSink(const abi::OutputStream* stream) : stream_(stream) {}
    std::int64_t write(const std::byte* data, std::int64_t size) override;

private:
    const abi::OutputStream* stream_;
};

class HostStreamSource final : public ByteSource {
public:
    explicit HostStreamSource(const abi::InputStream* stream) : stream_(stream) {}
    std::int64_t read(std::byte* data, std::int64_t size) override;

private:
    const abi::InputStream* stream_;
};

} // namespace platform::host::clap
