/*
 * Frames a state record for CLAP or VST3 host streams and reads it back. Writes loop over short
 * transfers in write_all; reads go through read_some, which retries until full, and read_into,
 * which grows a string in 64 KiB chunks up to a limit. The public save and load functions join
 * these to save_state_record and restore_state_record, and each failure among them writes one log
 * line.
 */
#include "platform/host_adapter/state/state_stream.hpp"

#include "platform/host_adapter/logger.hpp"
#include "platform/host_adapter/state/state_record.hpp"

#include <algorithm>
#include <array>

namespace platform::host {

namespace {

constexpr std::size_t read_chunk_bytes = 64 * 1024;

// Ends only when every byte is taken or the sink fails; a partial write advances the pointer and
// asks again for the rest.
bool write_all(ByteSink& sink, const std::byte* data, std::size_t size) {
    while (size > 0) {
        const auto asked = static_cast<std::int64_t>(size);
        const std::int64_t written = sink.write(data, asked);
        // A stream that takes nothing, or claims more than it was given, has failed.
        if (written <= 0 || written > asked) {
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

enum class ReadEnd : std::uint8_t { Filled, EndOfStream, Failed };

// Reads until `size` bytes are in or the stream ends; `count` says how many came.
ReadEnd read_some(ByteSource& source, std::byte* data, std::size_t size, std::size_t& count) {
    count = 0;
    while (count < size) {
        const auto asked = static_cast<std::int64_t>(size - count);
        const std::int64_t got = source.read(data + count, asked);
        // Zero means end of stream; the bytes gathered so far stay counted in `count` for the
        // caller.
        if (got == 0) {
            return ReadEnd::EndOfStream;
        }
        if (got < 0 || got > asked) {
            return ReadEnd::Failed;
        }
        count += static_cast<std::size_t>(got);
    }
    return ReadEnd::Filled;
}

// Appends up to `limit` bytes, chunk by chunk, so that memory follows what the stream
// really holds rather than what it announces.
ReadEnd read_into(ByteSource& source, std::string& text, std::size_t limit) {
    // The chunk is on the stack, so a large announced length never becomes one large allocation.
    std::array<std::byte, read_chunk_bytes> chunk{};
    while (text.size() < limit) {
        // For a limit of 100000 the first pass asks 65536 bytes and the second 34464, so exactly
        // `limit` bytes are requested in total.
        const std::size_t want = std::min(chunk.size(), limit - text.size());
        std::size_t count = 0;
        const ReadEnd end = read_some(source, chunk.data(), want, count);
        // Bytes from a short last read are kept even when the stream ended, so the caller can tell
        // how far it got.
        text.append(reinterpret_cast<const char*>(chunk.data()), count);
        if (end != ReadEnd::Filled) {
            return end;
        }
    }
    return ReadEnd::Filled;
}

bool save_with(const params::ParameterSet& set, std::string_view version, ByteSink& sink,
               bool (*write)(ByteSink&, std::string_view)) {
    // `write` picks the framing; the whole record is built before any byte reaches the sink.
    if (!write(sink, save_state_record(set, version))) {
        log(LogLevel::Error, "platform::host", "Could not save the state: the stream failed");
        return false;
    }
    return true;
}

bool load_from(params::ParameterSet& set, const StateReadResult& read) {
    // A framing error is logged here, while restore_state_record logs its own failures, so a
    // failed load writes one line either way.
    if (!read.ok()) {
        log(LogLevel::Error, "platform::host", "Could not restore the saved state: " + read.error);
        return false;
    }
    return restore_state_record(set, read.json);
}

} // namespace

bool write_clap_state(ByteSink& sink, std::string_view json) {
    std::array<std::byte, 8> length{};
    std::uint64_t size = json.size();
    // Lowest byte first: a length of 7 is written as 07 followed by seven zero bytes.
    for (std::byte& b : length) {
        b = static_cast<std::byte>(size & 0xffu);
        size >>= 8;
    }
    return write_all(sink, length.data(), length.size()) &&
           write_all(sink, reinterpret_cast<const std::byte*>(json.data()), json.size());
}

bool write_vst3_state(ByteSink& sink, std::string_view json) {
    return write_all(sink, reinterpret_cast<const std::byte*>(json.data()), json.size());
}

StateReadResult read_clap_state(ByteSource& source) {
    std::array<std::byte, 8> length_bytes{};
    std::size_t count = 0;
    const ReadEnd end = read_some(source, length_bytes.data(), length_bytes.size(), count);
    if (end == ReadEnd::Failed) {
        return {{}, "the stream failed"};
    }
    if (end == ReadEnd::EndOfStream) {
        return {{}, "the stream ended inside the length"};
    }
    std::uint64_t length = 0;
    // Walks from the last byte down, so the first byte ends up least significant, mirroring
    // write_clap_state.
    for (std::size_t i = length_bytes.size(); i-- > 0;) {
        length = (length << 8) | static_cast<std::uint64_t>(length_bytes[i]);
    }
    // Checked before any body byte is read, so even a length of 2^64 - 1 costs no memory.
    if (length > max_state_bytes) {
        return {{}, "the record is longer than " + std::to_string(max_state_bytes) + " bytes"};
    }
    StateReadResult result;
    const ReadEnd body_end = read_into(source, result.json, static_cast<std::size_t>(length));
    if (body_end == ReadEnd::Failed) {
        return {{}, "the stream failed"};
    }
    // read_into stops short only at end of stream, so fewer bytes than announced means the record
    // was cut; bytes after the record stay unread.
    if (result.json.size() < length) {
        return {{}, "the stream ended before the record did"};
    }
    return result;
}

StateReadResult read_vst3_state(ByteSource& source) {
    StateReadResult result;
    // One byte past the limit tells a record of exactly the limit from a longer one.
    const ReadEnd end = read_into(source, result.json, max_state_bytes + 1);
    if (end == ReadEnd::Failed) {
        return {{}, "the stream failed"};
    }
    // Reading stopped at max_state_bytes + 1, so a size above the limit shows the stream held more
    // than a record may.
    if (result.json.size() > max_state_bytes) {
        return {{}, "the record is longer than " + std::to_string(max_state_bytes) + " bytes"};
    }
    return result;
}

bool save_clap_state(const params::ParameterSet& set, std::string_view version, ByteSink& sink) {
    return save_with(set, version, sink, write_clap_state);
}

bool load_clap_state(params::ParameterSet& set, ByteSource& source) {
    return load_from(set, read_clap_state(source));
}

bool save_vst3_state(const params::ParameterSet& set, std::string_view version, ByteSink& sink) {
    return save_with(set, version, sink, write_vst3_state);
}

bool load_vst3_state(params::ParameterSet& set, ByteSource& source) {
    return load_from(set, read_vst3_state(source));
}

} // namespace platform::host
