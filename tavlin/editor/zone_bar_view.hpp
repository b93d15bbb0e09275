#pragma once

// The keyboard zones over notes 24..96 as the split points make them: the
// pedals below `split`, a lower manual from there up to below `lsplit` when
// that leaves it any keys, the upper manual above; and the two split handles.

#include "kelvar_ui/widgets/zone_bar.hpp"
#include "tavlin/params/organ_params.hpp"

namespace tavlin::editor {

// Where the manuals begin and end for a split and a lower split.
struct ManualZones {
    bool pedal = false; // the pedals have keys (split - 1 reaches 24)
    int pedal_top = 0;
    int lower_start = 36;
    int lower_top = 0;
    bool lower = false; // the lower manual has keys
    int upper_start = 24;

    static ManualZones of(int split, int lower_split);
};

kelvar_ui::widgets::ZoneBar editor_zone_bar(params::OrganParams& params);

} // namespace tavlin::editor
