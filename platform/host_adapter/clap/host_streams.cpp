#include "platform/host_adapter/clap/host_streams.hpp"

namespace platform::host::clap {

std::int64_t HostStreamSink::write(const std::byte* data, std::int64_t size) {
    if (stream_ == nullptr || stream_->write == nullptr || size <= 0) {
        return -1;
    }
    const std::int64_t written = stream_->write(stream_, data, static_cast<std::uint64_t>(size));
    // A host claiming more than it was given is as broken as one that fails.
    return written > size ? -1 : written;
}

std::int64_t HostStreamSource::read(std::byte* data, std::int64_t size) {
    if (stream_ == nullptr || stream_->read == nullptr || size <= 0) {
        return -1;
    }
    const std::int64_t got = stream_->read(stream_, data, static_cast<std::uint64_t>(size));
    return got > size ? -1 : got;
}

} // namespace platform::host::clap
