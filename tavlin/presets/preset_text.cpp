/*
 * Converts between the live organ parameters, a PresetRecord and the text preset document.
 * current_preset_record snapshots the parameters' base values, clamping drawbars and naming the
 * gain by a level that loads it. write_preset_text emits the header, then the organ keys and the
 * effect section in a fixed order. read_preset_text checks the first line itself to give its two
 * specific messages, then hands the text to the shared parser and pulls each key out of the parsed
 * fields, stopping at the first failure.
 */
#include "tavlin/presets/preset_text.hpp"

#include "kelvar_dsp/presets/effect_section.hpp"
#include "kelvar_dsp/presets/preset_document.hpp"
#include "tavlin/presets/preset_gain.hpp"

#include <algorithm>

namespace tavlin::presets {

namespace {

using kelvar_dsp::presets::Done;
using kelvar_dsp::presets::PresetFields;
using kelvar_dsp::presets::PresetRecord;

std::uint8_t drawbar_level(const platform::params::IntegerParameter& level) {
    // The value is clamped into 0..8 before narrowing, so an out-of-range integer never wraps in
    // the cast. For example, -2 gives 0 and 12 gives 8.
    return static_cast<std::uint8_t>(std::min(std::max(level.base_value(), 0), 8));
}

template <std::size_t N>
void write_drawbar_keys(std::string& document, std::string_view prefix,
                        const std::array<std::uint8_t, N>& levels) {
    // Keys count from 1: prefix "upper" with N = 9 writes upper1 through upper9.
    for (std::size_t n = 1; n <= N; ++n) {
        kelvar_dsp::presets::write_int_line(document, std::string(prefix) + std::to_string(n),
                                            levels[n - 1]);
    }
}

// Reads one key into a field; false (with the message kept) on failure.
template <class T>
bool read_into(const TextResult<T>& result, T& field, std::string& error) {
    // On failure the field is left as it was, and only the message is kept.
    if (!result) {
        error = result.error();
        return false;
    }
    field = result.value();
    return true;
}

} // namespace

PresetRecord current_preset_record(const params::OrganParams& params) {
    PresetRecord record;
    for (std::size_t i = 0; i < record.upper.size(); ++i) {
        record.upper[i] = drawbar_level(params.upper[i].level);
    }
    for (std::size_t i = 0; i < record.lower.size(); ++i) {
        record.lower[i] = drawbar_level(params.lower[i].level);
    }
    for (std::size_t i = 0; i < record.pedal.size(); ++i) {
        record.pedal[i] = drawbar_level(params.pedal[i].level);
    }
    record.perc_on = params.perc_on.base_value();
    record.perc_third = params.perc_third.base_value();
    record.perc_soft = params.perc_soft.base_value();
    record.perc_fast = params.perc_fast.base_value();
    record.click = params.click.base_value();
    record.vintage = params.vintage.base_value();
    record.key_comp = params.keycomp.base_value();
    // The parameter holds a linear gain. preset_gain_db picks a level that loads exactly this
    // gain, so a pasted copy restores the same parameter value.
    record.gain_db = preset_gain_db(params.gain.base_value());
    record.effects = params.fx.to_effect_settings();
    return record;
}

std::string write_preset_text(const PresetRecord& record) {
    using namespace kelvar_dsp::presets;
    // This order is the document order. The tests compare whole texts against it, so reordering
    // these calls changes every copied text.
    std::string document = header_line(kPresetHeader);
    write_drawbar_keys(document, "upper", record.upper);
    write_drawbar_keys(document, "lower", record.lower);
    write_drawbar_keys(document, "pedal", record.pedal);
    write_bool_line(document, "perc_on", record.perc_on);
    write_bool_line(document, "perc_third", record.perc_third);
    write_bool_line(document, "perc_soft", record.perc_soft);
    write_bool_line(document, "perc_fast", record.perc_fast);
    write_float_line(document, "click", record.click);
    write_bool_line(document, "vintage", record.vintage);
    write_bool_line(document, "key_comp", record.key_comp);
    write_float_line(document, "gain_db", record.gain_db);
    write_effect_settings(document, record.effects);
    return document;
}

TextStatus read_drawbar_keys(const PresetFields& fields, std::string_view prefix,
                             std::span<std::uint8_t> levels) {
    // Reading stops at the first bad key. If upper2 and upper7 are both bad, only upper2 is
    // reported.
    for (std::size_t n = 1; n <= levels.size(); ++n) {
        const std::string key = std::string(prefix) + std::to_string(n);
        const auto level = fields.get_int(key);
        if (!level) {
            return level.pass_failure<Done>();
        }
        // The range is checked before narrowing, so 300 is rejected instead of wrapping to 44.
        if (level.value() < 0 || level.value() > 8) {
            return TextStatus::failure(key + ": " + std::to_string(level.value()) +
                                       " is outside 0 to 8");
        }
        levels[n - 1] = static_cast<std::uint8_t>(level.value());
    }
    return TextStatus::success({});
}

TextResult<PresetRecord> read_preset_text(std::string_view text) {
    using Result = TextResult<PresetRecord>;
    std::string_view first;
    if (!kelvar_dsp::presets::first_line(text, first) || first.empty()) {
        return Result::failure("the clipboard is empty");
    }
    // The header must match exactly, so other letter case, a trailing comment or a byte-order mark
    // is reported as a foreign text.
    if (first != kPresetHeader) {
        return Result::failure("the clipboard doesn't hold a Tavlin sound");
    }
    const auto parsed = kelvar_dsp::presets::parse_preset_text(text, kPresetHeader);
    if (!parsed) {
        return parsed.pass_failure<PresetRecord>();
    }
    const PresetFields& fields = parsed.value();

    PresetRecord record;
    // The spans point into the record's own arrays, so the reader fills the record in place.
    for (const auto& [prefix, levels] :
         {std::pair<std::string_view, std::span<std::uint8_t>>{"upper", record.upper},
          {"lower", record.lower},
          {"pedal", record.pedal}}) {
        const TextStatus read = read_drawbar_keys(fields, prefix, levels);
        if (!read) {
            return read.pass_failure<PresetRecord>();
        }
    }
    std::string error;
    // && stops at the first failing read, so error holds that key's message. gain_db comes last,
    // so any other bad or missing key is reported before a gain problem.
    const bool every_key_read =
        read_into(fields.get_bool("perc_on"), record.perc_on, error) &&
        read_into(fields.get_bool("perc_third"), record.perc_third, error) &&
        read_into(fields.get_bool("perc_soft"), record.perc_soft, error) &&
        read_into(fields.get_bool("perc_fast"), record.perc_fast, error) &&
        read_into(fields.get_float("click"), record.click, error) &&
        read_into(fields.get_bool("vintage"), record.vintage, error) &&
        read_into(fields.get_bool("key_comp"), record.key_comp, error) &&
        read_into(kelvar_dsp::presets::read_effect_settings(fields), record.effects, error) &&
        read_into(fields.get_float("gain_db"), record.gain_db, error);
    if (!every_key_read) {
        return Result::failure(std::move(error));
    }
    return Result::success(record);
}

} // namespace tavlin::presets
