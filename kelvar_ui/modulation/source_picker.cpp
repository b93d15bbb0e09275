/*
 * Builds a chip's tooltip: the source's label followed by pick-or-drag instructions.
 */
#include "kelvar_ui/modulation/source_picker.hpp"

namespace kelvar_ui::modulation {

std::string source_pick_hint(std::uint8_t source) {
    return std::string(source_label(source)) + ": click to pick, or drag onto a knob";
}

} // namespace kelvar_ui::modulation
