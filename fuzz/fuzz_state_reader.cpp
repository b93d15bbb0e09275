// Feeds untrusted bytes to the saved-state reader, as a bare record or through the CLAP
// and VST3 stream framings with partial reads. A refused record must leave every value as
// it was; an accepted one must leave every value inside its range.
#include "platform/host_adapter/state/state_record.hpp"
#include "platform/host_adapter/state/state_stream.hpp"
#include "platform/host_adapter/testing/parameter_set.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

using platform::host::testing::TestingParameterSet;

struct ChunkedSource final : platform::host::ByteSource {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t chunk;
    std::size_t position = 0;

    ChunkedSource(const std::uint8_t* bytes, std::size_t length, std::size_t chunk_bytes)
        : data(bytes), size(length), chunk(chunk_bytes) {}

    std::int64_t read(std::byte* out, std::int64_t wanted) override {
        const std::size_t n = std::min({static_cast<std::size_t>(wanted), chunk, size - position});
        std::memcpy(out, data + position, n);
        position += n;
        return static_cast<std::int64_t>(n);
    }
};

void check(bool ok, const TestingParameterSet& set, const std::vector<float>& before) {
    if (!ok) {
        if (set.values() != before || set.load_count != 0) {
            __builtin_trap(); // a refused record changed something
        }
        return;
    }
    const std::vector<float> after = set.values();
    if (!(after[0] >= 0.001f && after[0] <= 4.0f) || after[1] < 0 || after[1] > 8 || after[3] < 0 ||
        after[3] > 2 || set.load_count != 1) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const std::uint8_t mode = data[0] % 3;
    const std::size_t chunk = 1 + data[1] % 64;
    data += 2;
    size -= 2;

    TestingParameterSet set;
    set.gain.set_value(2.0f);
    const std::vector<float> before = set.values();
    bool ok = false;
    if (mode == 0) {
        ok = platform::host::restore_state_record(
            set, std::string_view(reinterpret_cast<const char*>(data), size));
    } else {
        ChunkedSource source(data, size, chunk);
        ok = mode == 1 ? platform::host::load_clap_state(set, source)
                       : platform::host::load_vst3_state(set, source);
    }
    check(ok, set, before);
    return 0;
}
