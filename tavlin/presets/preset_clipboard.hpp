#pragma once

// Copy and paste of the current sound through the system clipboard, as a text
// preset. Main thread, inside the editor's update.

#include "kelvar_dsp/presets/preset_record.hpp"
#include "kelvar_dsp/presets/text_result.hpp"
#include "platform/gui_toolkit/clipboard.hpp"
#include "tavlin/params/organ_params.hpp"

#include <string>

namespace tavlin::presets {

using kelvar_dsp::presets::TextResult;
using kelvar_dsp::presets::TextStatus;

// Puts the text on the clipboard; a failure reads "clipboard open failed: {}"
// or "clipboard write failed: {}" with the system's description.
TextStatus write_clipboard_text(platform::gui::Clipboard& clipboard, std::string text);

// The clipboard's plain text (possibly empty); a failure reads "clipboard open
// failed: {}" or "clipboard read failed: {}" with the system's description.
TextResult<std::string> read_clipboard_text(platform::gui::Clipboard& clipboard);

// Writes the sound the parameters hold now as a text preset onto the
// clipboard. Changes no parameter.
TextStatus copy_preset_to_clipboard(const params::OrganParams& params,
                                    platform::gui::Clipboard& clipboard);

// Reads a text preset from the clipboard into a record, or gives the
// clipboard's or the reader's message. Changes no parameter: the editor
// applies the record only on success.
TextResult<kelvar_dsp::presets::PresetRecord>
paste_preset_from_clipboard(platform::gui::Clipboard& clipboard);

} // namespace tavlin::presets
