/*
 * Converts a host's note data into a HostEvent: a channel outside 0..15 becomes -1, the key is
 * saturated to 16 bits, and the velocity is forced into 0..1.
 */
#include "platform/host_adapter/note_events.hpp"

#include <algorithm>
#include <cmath>

namespace platform::host {

std::int8_t midi_channel_or_none(int channel) {
    return channel >= 0 && channel < 16 ? static_cast<std::int8_t>(channel) : std::int8_t{-1};
}

HostEvent note_host_event(HostEventKind kind, std::uint32_t time, int channel, int key,
                          double velocity) {
    HostEvent event;
    event.time = time;
    event.kind = kind;
    event.channel = midi_channel_or_none(channel);
    event.note = static_cast<std::int16_t>(std::clamp(key, -32768, 32767));
    // std::clamp returns NaN unchanged, so NaN is caught first and becomes 0.
    event.value = std::isnan(velocity) ? 0.0f : static_cast<float>(std::clamp(velocity, 0.0, 1.0));
    return event;
}

} // namespace platform::host
