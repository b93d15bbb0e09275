#pragma once

// A sound's output gain as a preset names it (in dB) and as the gain
// parameter holds it (linear). Loading turns the level into a gain with
// 10^(dB/20) in single precision; copying names a gain by the shortest level
// that loads exactly that gain. So a loaded preset copies as its record
// ("-7.2", not "-7.2000003"), and a copied sound pastes as itself.

namespace tavlin::presets {

// Levels at or below this, and NaN, load as silence.
inline constexpr float kSilentGainDb = -100.0f;

// The linear gain a level loads: 0 (silence) at kSilentGainDb and below, and for NaN.
float preset_gain(float gain_db);

// The level a copy names for a gain: kSilentGainDb for gains at or below 0.00001 and for
// NaN; otherwise the level with the fewest significant digits that preset_gain turns back
// into exactly this gain. A gain that no level loads (there are such gains where levels
// lie further apart than gains) is named by the level of the gain a level nearest to it
// loads, so that the named level always loads the gain it names.
float preset_gain_db(float gain);

} // namespace tavlin::presets
