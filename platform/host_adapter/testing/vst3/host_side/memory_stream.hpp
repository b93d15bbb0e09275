#pragma once

// A host's IBStream over memory, for the test host: it can hand out at most a
// few bytes per read and write, and fail on demand, as real hosts' streams may.

#include "platform/host_adapter/vst3/abi_base.hpp"
#include "platform/host_adapter/vst3/ref_counted.hpp"

#include <cstdint>
#include <vector>

namespace platform::host::vst3::host_side {

class MemoryStream final : public RefCountedObject<abi::IBStream> {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

    abi::tresult queryInterface(const abi::TUID iid, void** object) override;
    abi::tresult read(void* buffer, std::int32_t byte_count, std::int32_t* bytes_read) override;
    abi::tresult write(void* buffer, std::int32_t byte_count, std::int32_t* bytes_written) override;
    abi::tresult seek(std::int64_t position, std::int32_t mode, std::int64_t* result) override;
    abi::tresult tell(std::int64_t* position) override;

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::int64_t position() const { return position_; }
    // At most this many bytes move per call (0: no limit).
    void set_chunk_limit(std::int32_t bytes) { chunk_limit_ = bytes; }
    // Every read and write fails from now on.
    void set_failing(bool failing) { failing_ = failing; }

private:
    std::int32_t chunk(std::int32_t asked) const;

    std::vector<std::uint8_t> bytes_;
    std::int64_t position_ = 0;
    std::int32_t chunk_limit_ = 0;
    bool failing_ = false;
};

} // namespace platform::host::vst3::host_side
