#pragma once

// The hidden parameters through which a VST3 host delivers MIDI controller
// input: for each of the 16 channels the 128 control changes, channel
// pressure and pitch bend, numbered from 2^31 - 2080 up to 2^31 - 1, after
// the plug-in's own parameters. A host maps its MIDI input onto them through
// IMidiMapping and sends their value changes as parameter changes; each one
// becomes a timed controller event of the block.

#include "platform/host_adapter/host_event.hpp"
#include "platform/host_adapter/vst3/abi_controller.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace platform::host::vst3 {

inline constexpr std::uint32_t kMidiChannelCount = 16;
// Controllers 0..127 are control changes, then channel pressure and pitch bend.
inline constexpr std::uint32_t kControllersPerChannel = abi::IMidiMapping::kCountCtrlNumber;
inline constexpr std::uint32_t kMidiParameterCount = kMidiChannelCount * kControllersPerChannel;
inline constexpr abi::ParamID kFirstMidiParameter = 0x8000'0000u - kMidiParameterCount;

struct MidiController {
    std::uint8_t channel = 0;    // 0..15
    std::uint8_t controller = 0; // 0..129
};

// The parameter of a channel and controller number; nothing for numbers out of range.
std::optional<abi::ParamID> midi_parameter_id(std::int32_t channel, std::int32_t controller);
std::optional<MidiController> midi_controller_of(abi::ParamID id);
// Position 0..2079 of a MIDI parameter among them.
inline std::uint32_t midi_parameter_index(abi::ParamID id) {
    return id - kFirstMidiParameter;
}

// The controller event a value change of `controller` makes at `time` (value 0..1).
HostEvent controller_event(MidiController controller, std::uint32_t time, float value);

std::string midi_parameter_title(MidiController controller);

// The MIDI value a normalized value stands for: 0..127 for control changes and
// channel pressure, -8192..8191 for pitch bend; and back, clamped.
double midi_plain_value(MidiController controller, double normalized);
double midi_normalized_value(MidiController controller, double plain);
// Pitch bend rests in the middle, everything else at 0.
float midi_default_normalized(MidiController controller);

} // namespace platform::host::vst3
