#pragma once

// What hosts see of the instrument under both plug-in standards. Stored host
// projects refer to the CLAP id and the VST3 class id, so neither ever changes.

#include <array>
#include <cstdint>
#include <string_view>

namespace tavlin {

inline constexpr std::string_view kName = "Tavlin";
inline constexpr std::string_view kVendor = "Quillmark";
inline constexpr std::string_view kVersion = "0.1.0";
inline constexpr std::string_view kUrl = "https://quillmark.audio/tavlin";
inline constexpr std::string_view kEmail = "support@quillmark.audio";

inline constexpr std::string_view kClapId = "audio.quillmark.tavlin";
inline constexpr std::string_view kClapDescription =
    "Drawbar tonewheel organ with a rotary speaker and an eight-slot effect rack";
inline constexpr std::array<std::string_view, 3> kClapFeatures = {"instrument", "synthesizer",
                                                                  "stereo"};
inline constexpr std::string_view kClapManualUrl = kUrl;

// The 16 ASCII bytes "quillmark_tavlin".
inline constexpr std::array<std::uint8_t, 16> kVst3ClassId = {
    'q', 'u', 'i', 'l', 'l', 'm', 'a', 'r', 'k', '_', 't', 'a', 'v', 'l', 'i', 'n'};
// Joined with "|" into "Instrument|Synth".
inline constexpr std::array<std::string_view, 2> kVst3Subcategories = {"Instrument", "Synth"};

} // namespace tavlin
