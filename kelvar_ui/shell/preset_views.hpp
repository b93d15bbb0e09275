#pragma once

// The two views of the preset bank: the preset bar of the header (previous
// and next arrows around the current preset's name, with the modified mark,
// the category or the header's notice and the drop-down handle) and the
// browser panel its button opens (category chips, search field, character
// chips, the filtered list and key hints). Pure functions of the browser's
// state; every action comes back as a `PresetBrowserMessage`.

#include "kelvar_dsp/presets/preset_browser.hpp"
#include "kelvar_ui/shell/shell_state.hpp"
#include "platform/gui_toolkit/element.hpp"
#include "platform/gui_toolkit/elements/styles.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace kelvar_ui::shell {

using BrowserElement = platform::gui::Element<PresetBrowserMessage>;

// `current`: the preset shown as current; `notice`: the header notice while it shows.
BrowserElement preset_bar(const kelvar_dsp::presets::PresetBrowser& browser, std::uint8_t current,
                          bool modified, const ShellNotice* notice);
BrowserElement preset_browser(const kelvar_dsp::presets::PresetBrowser& browser,
                              std::uint8_t current);

// One chip of the category column; `selected` is the browser's category.
BrowserElement filter_chip(std::uint8_t selected, std::string label, std::size_t count,
                           std::uint8_t value);
BrowserElement key_hint(std::vector<std::string> keys, std::string label);
BrowserElement accent_dot(platform::gui::Colour colour);
platform::gui::TextFieldStyle preset_search_style(platform::gui::TextFieldStatus status,
                                                  bool hovered);

// "12 of 55": the visible presets of the listed ones.
std::string preset_count_text(const kelvar_dsp::presets::PresetBrowser& browser);

} // namespace kelvar_ui::shell
