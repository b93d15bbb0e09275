/*
 * Implements an in-memory IBStream with one cursor shared by read, write and seek. chunk() caps
 * each transfer at chunk_limit_ when that limit is positive, so callers must loop on short
 * transfers. failing_ makes every read and write return kResultFalse with a count of zero. Seeking
 * past the end is allowed: a read there moves no bytes, and a write there grows the buffer.
 */
#include "platform/host_adapter/testing/vst3/host_side/memory_stream.hpp"

#include <algorithm>
#include <cstring>

namespace platform::host::vst3::host_side {

abi::tresult MemoryStream::queryInterface(const abi::TUID iid, void** object) {
    return answer_query(this, iid, object, Offer<abi::FUnknown>{}, Offer<abi::IBStream>{});
}

std::int32_t MemoryStream::chunk(std::int32_t asked) const {
    return chunk_limit_ > 0 ? std::min(asked, chunk_limit_) : asked;
}

abi::tresult MemoryStream::read(void* buffer, std::int32_t byte_count, std::int32_t* bytes_read) {
    // The count is zeroed first, so every failing path reports that no bytes moved.
    if (bytes_read != nullptr) {
        *bytes_read = 0;
    }
    if (failing_ || buffer == nullptr || byte_count < 0) {
        return abi::kResultFalse;
    }
    // left is floored at 0 because a seek can leave position_ past the end of the data.
    const std::int64_t left =
        std::max<std::int64_t>(static_cast<std::int64_t>(bytes_.size()) - position_, 0);
    // With 10 bytes, position 8, limit 4 and 5 bytes asked, chunk gives 4 and left is 2, so 2
    // bytes are copied.
    const auto count = static_cast<std::int32_t>(std::min<std::int64_t>(chunk(byte_count), left));
    if (count > 0) {
        std::memcpy(buffer, bytes_.data() + position_, static_cast<std::size_t>(count));
        position_ += count;
    }
    if (bytes_read != nullptr) {
        *bytes_read = count;
    }
    // A read at or past the end still returns kResultOk; the end of the data shows only as a count
    // of 0.
    return abi::kResultOk;
}

abi::tresult MemoryStream::write(void* buffer, std::int32_t byte_count,
                                 std::int32_t* bytes_written) {
    if (bytes_written != nullptr) {
        *bytes_written = 0;
    }
    if (failing_ || buffer == nullptr || byte_count < 0) {
        return abi::kResultFalse;
    }
    const std::int32_t count = chunk(byte_count);
    // After a seek past the end, resize fills the gap with zero bytes before the copy.
    const auto end = static_cast<std::size_t>(position_) + static_cast<std::size_t>(count);
    if (bytes_.size() < end) {
        bytes_.resize(end);
    }
    std::memcpy(bytes_.data() + position_, buffer, static_cast<std::size_t>(count));
    position_ += count;
    if (bytes_written != nullptr) {
        *bytes_written = count;
    }
    return abi::kResultOk;
}

abi::tresult MemoryStream::seek(std::int64_t position, std::int32_t mode, std::int64_t* result) {
    std::int64_t base = 0;
    if (mode == abi::IBStream::kIBSeekCur) {
        base = position_;
    } else if (mode == abi::IBStream::kIBSeekEnd) {
        base = static_cast<std::int64_t>(bytes_.size());
    } else if (mode != abi::IBStream::kIBSeekSet) {
        // Any mode other than set, current or end is rejected, and the cursor does not move.
        return abi::kInvalidArgument;
    }
    const std::int64_t target = base + position;
    // A negative target fails and leaves the position unchanged; a target past the end is
    // accepted.
    if (target < 0) {
        return abi::kResultFalse;
    }
    position_ = target;
    if (result != nullptr) {
        *result = position_;
    }
    return abi::kResultOk;
}

abi::tresult MemoryStream::tell(std::int64_t* position) {
    if (position == nullptr) {
        return abi::kInvalidArgument;
    }
    *position = position_;
    return abi::kResultOk;
}

} // namespace platform::host::vst3::host_side
