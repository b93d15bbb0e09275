/*
 * Maps between channel/controller pairs and parameter ids in the block that starts at
 * kFirstMidiParameter, laid out channel by channel in runs of kControllersPerChannel. It also
 * turns a controller into a host event and a title, and converts between normalized and plain MIDI
 * values.
 */
#include "platform/host_adapter/vst3/midi_controllers.hpp"

#include <algorithm>

namespace platform::host::vst3 {

// Example: channel 2, controller 7 gives kFirstMidiParameter + 2 * 130 + 7, that is
// kFirstMidiParameter + 267.
std::optional<abi::ParamID> midi_parameter_id(std::int32_t channel, std::int32_t controller) {
    if (channel < 0 || channel >= static_cast<std::int32_t>(kMidiChannelCount) || controller < 0 ||
        controller >= static_cast<std::int32_t>(kControllersPerChannel)) {
        return std::nullopt;
    }
    return kFirstMidiParameter + static_cast<abi::ParamID>(channel) * kControllersPerChannel +
           static_cast<abi::ParamID>(controller);
}

// The inverse: index 267 gives channel 267 / 130 = 2 and controller 267 % 130 = 7.
std::optional<MidiController> midi_controller_of(abi::ParamID id) {
    if (id < kFirstMidiParameter || id >= kFirstMidiParameter + kMidiParameterCount) {
        return std::nullopt;
    }
    const std::uint32_t index = midi_parameter_index(id);
    return MidiController{static_cast<std::uint8_t>(index / kControllersPerChannel),
                          static_cast<std::uint8_t>(index % kControllersPerChannel)};
}

// Channel pressure and pitch bend set no controller number; event.controller keeps its default.
HostEvent controller_event(MidiController controller, std::uint32_t time, float value) {
    HostEvent event;
    event.time = time;
    event.channel = static_cast<std::int8_t>(controller.channel);
    event.value = value;
    if (controller.controller == abi::IMidiMapping::kAfterTouch) {
        event.kind = HostEventKind::ChannelPressure;
    } else if (controller.controller == abi::IMidiMapping::kPitchBend) {
        event.kind = HostEventKind::PitchBend;
    } else {
        event.kind = HostEventKind::ControlChange;
        event.controller = controller.controller;
    }
    return event;
}

// Channels are shown counted from 1, so channel 0 reads "MIDI Ch. 1".
std::string midi_parameter_title(MidiController controller) {
    std::string title = "MIDI Ch. " + std::to_string(controller.channel + 1) + " ";
    if (controller.controller == abi::IMidiMapping::kAfterTouch) {
        return title + "Channel Pressure";
    }
    if (controller.controller == abi::IMidiMapping::kPitchBend) {
        return title + "Pitch Bend";
    }
    return title + "CC " + std::to_string(controller.controller);
}

namespace {

struct MidiRange {
    double lowest;
    double span;
};

// Pitch bend starts at -8192 and spans 16383; every other controller spans 0..127.
MidiRange range_of(MidiController controller) {
    return controller.controller == abi::IMidiMapping::kPitchBend ? MidiRange{-8192.0, 16383.0}
                                                                  : MidiRange{0.0, 127.0};
}

} // namespace

// Example: 0.5 gives 63.5 for a control change and -8192 + 8191.5 = -0.5 for pitch bend.
double midi_plain_value(MidiController controller, double normalized) {
    const MidiRange range = range_of(controller);
    return range.lowest + std::clamp(normalized, 0.0, 1.0) * range.span;
}

// Out-of-range plain values clamp: 200 for a control change gives 1.0.
double midi_normalized_value(MidiController controller, double plain) {
    const MidiRange range = range_of(controller);
    return std::clamp((plain - range.lowest) / range.span, 0.0, 1.0);
}

float midi_default_normalized(MidiController controller) {
    return controller.controller == abi::IMidiMapping::kPitchBend ? 0.5f : 0.0f;
}

} // namespace platform::host::vst3
