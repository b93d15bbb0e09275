#pragma once

// Note events as both host APIs hand them to the plug-in: the channel is a MIDI
// channel 0..15 or none at all, the velocity a number 0..1. A host's channel
// outside 0..15 (CLAP's -1 included) means the note has no channel; a velocity
// that is not a number counts as 0, which the plug-in takes for a release.

#include "platform/host_adapter/host_event.hpp"

#include <cstdint>

namespace platform::host {

std::int8_t midi_channel_or_none(int channel);

// The key is kept as the host gave it: -1 addresses every note, and keys
// outside 0..127 are the receiver's to ignore.
HostEvent note_host_event(HostEventKind kind, std::uint32_t time, int channel, int key,
                          double velocity);

} // namespace platform::host
