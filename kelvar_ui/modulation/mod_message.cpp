#include "kelvar_ui/modulation/mod_message.hpp"

namespace kelvar_ui::modulation {

std::uint32_t ModMessage::tag() const {
    if (const ParamEdit* edit = std::get_if<ParamEdit>(&variant)) {
        return static_cast<std::uint32_t>(edit->tag);
    }
    // The alternatives after the gesture follow tag 3 in order.
    return static_cast<std::uint32_t>(variant.index()) + 3u;
}

} // namespace kelvar_ui::modulation
