/*
 * Answers lookups into the constant factory bank table by index or by id. Index lookups fall back
 * to the first entry when the index is out of range. The ids() and names() arrays are built on
 * first use and then reused.
 */
#include "tavlin/presets/factory_bank.hpp"

#include "tavlin/presets/factory_bank_table.hpp"

namespace tavlin::presets {

namespace {

using kelvar_dsp::presets::PresetRecord;

const FactoryBankEntry& entry(std::size_t index) {
    const auto& bank = factory_bank_entries();
    // An index past the end returns bank[0], so callers never read past the array. For example,
    // index 55 returns the "init" entry.
    return index < bank.size() ? bank[index] : bank[0];
}

template <typename Field>
std::array<std::string_view, FactoryPreset::count> column(Field field) {
    std::array<std::string_view, FactoryPreset::count> texts{};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // field is a pointer to a FactoryBankEntry member, so a single loop serves both the id and
        // the name column.
        texts[i] = factory_bank_entries()[i].*field;
    }
    return texts;
}

} // namespace

PresetRecord FactoryPreset::record(std::size_t index) {
    return entry(index).record;
}

std::string_view FactoryPreset::id(std::size_t index) {
    return entry(index).id;
}

std::string_view FactoryPreset::name(std::size_t index) {
    return entry(index).name;
}

PresetCategory FactoryPreset::category(std::size_t index) {
    return entry(index).category;
}

std::optional<std::uint8_t> FactoryPreset::index_of(std::string_view id) {
    const auto& bank = factory_bank_entries();
    for (std::size_t i = 0; i < bank.size(); ++i) {
        if (bank[i].id == id) {
            // The cast cannot overflow, because count is 55. The first matching row wins.
            return static_cast<std::uint8_t>(i);
        }
    }
    return std::nullopt;
}

const std::array<std::string_view, FactoryPreset::count>& FactoryPreset::ids() {
    // A function-local static is initialised once on the first call, and that initialisation is
    // thread-safe in C++. The returned reference stays valid for the rest of the program.
    static const auto ids = column(&FactoryBankEntry::id);
    return ids;
}

const std::array<std::string_view, FactoryPreset::count>& FactoryPreset::names() {
    static const auto names = column(&FactoryBankEntry::name);
    return names;
}

} // namespace tavlin::presets
