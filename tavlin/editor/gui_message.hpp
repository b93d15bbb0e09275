#pragma once

// The editor's message: what every view, control and event listener of the
// editor produces, and what `TavlinGui::update` applies one at a time.

#include "kelvar_ui/fx_rack/rack_message.hpp"
#include "kelvar_ui/modulation/mod_message.hpp"
#include "kelvar_ui/shell/shell_message.hpp"
#include "kelvar_ui/widgets/param_edit.hpp"

#include <cstdint>
#include <variant>

namespace tavlin::editor {

using kelvar_ui::fx_rack::RackMessage;
using kelvar_ui::modulation::ModMessage;
using kelvar_ui::shell::ShellMessage;
using kelvar_ui::widgets::ParamEdit;

struct GuiMessage {
    struct CopyPreset {
        friend bool operator==(const CopyPreset&, const CopyPreset&) = default;
    };
    struct PastePreset {
        friend bool operator==(const PastePreset&, const PastePreset&) = default;
    };
    // 0 the organ page, any other number the effects page.
    struct SelectPage {
        std::uint64_t page = 0;
        friend bool operator==(const SelectPage&, const SelectPage&) = default;
    };

    // In this order: Shell, Param, CopyPreset, PastePreset, SelectPage, Rack, Mod.
    using Variant = std::variant<ShellMessage, ParamEdit, CopyPreset, PastePreset, SelectPage,
                                 RackMessage, ModMessage>;
    Variant variant;

    friend bool operator==(const GuiMessage&, const GuiMessage&) = default;

    static GuiMessage shell(ShellMessage m) { return {std::move(m)}; }
    static GuiMessage param(ParamEdit edit) { return {edit}; }
    static GuiMessage copy_preset() { return {CopyPreset{}}; }
    static GuiMessage paste_preset() { return {PastePreset{}}; }
    static GuiMessage select_page(std::uint64_t page) { return {SelectPage{page}}; }
    static GuiMessage rack(RackMessage m) { return {std::move(m)}; }
    static GuiMessage mod(ModMessage m) { return {std::move(m)}; }
};

} // namespace tavlin::editor
