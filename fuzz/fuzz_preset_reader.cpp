// Feeds untrusted bytes to the text preset reader: the document parser alone
// and the whole record reader that a paste runs. Whatever the bytes, the
// reader answers with a record or a message; an accepted record keeps the
// record's invariants and, written out again, reads back to the same text.
#include "kelvar_dsp/presets/preset_document.hpp"
#include "tavlin/presets/preset_text.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

void check(bool holds) {
    if (!holds) {
        __builtin_trap();
    }
}

void check_record(const kelvar_dsp::presets::PresetRecord& record) {
    for (std::uint8_t level : record.upper) {
        check(level <= 8);
    }
    for (std::uint8_t level : record.lower) {
        check(level <= 8);
    }
    for (std::uint8_t level : record.pedal) {
        check(level <= 8);
    }
    const auto& fx = record.effects;
    check(fx.chorus.voices >= 1 && fx.chorus.voices <= 4);
    check(fx.rotary.speed <= 2 && fx.distortion.shape <= 2 && fx.reverb.algorithm <= 2);
    check(static_cast<int>(fx.filter.mode) <= 3 && static_cast<int>(fx.delay.type) <= 3);
    check(fx.chorus.shape <= 1 && fx.flanger.shape <= 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const auto fields = kelvar_dsp::presets::parse_preset_text(text, "tavlin-preset v1");
    if (fields.ok()) {
        // The getters never fail other than with a message.
        for (std::string_view key : {"upper1", "click", "perc_on", "", "delay_type"}) {
            (void)fields.value().get_int(key);
            (void)fields.value().get_float(key);
            (void)fields.value().get_bool(key);
        }
    } else {
        check(!fields.error().empty());
    }

    const auto record = tavlin::presets::read_preset_text(text);
    if (!record.ok()) {
        check(!record.error().empty());
        return 0;
    }
    check_record(record.value());
    const std::string written = tavlin::presets::write_preset_text(record.value());
    const auto again = tavlin::presets::read_preset_text(written);
    check(again.ok());
    check(tavlin::presets::write_preset_text(again.value()) == written);
    return 0;
}
