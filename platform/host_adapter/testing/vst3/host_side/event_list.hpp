/*
 * Declares the event list the test host hands a plug-in for a block. clear() empties it, so one
 * object can be filled again for each following block.
 */
#pragma once

// The host side of a block's input events.

#include "platform/host_adapter/vst3/abi_events.hpp"
#include "platform/host_adapter/vst3/ref_counted.hpp"

#include <cstdint>
#include <vector>

namespace platform::host::vst3::host_side {

class EventList final : public RefCountedObject<abi::IEventList> {
public:
    abi::tresult queryInterface(const abi::TUID iid, void** object) override;
    // The count is the vector size narrowed to int32.
    std::int32_t getEventCount() override { return static_cast<std::int32_t>(events_.size()); }
    abi::tresult getEvent(std::int32_t index, abi::Event* event) override;
    abi::tresult addEvent(abi::Event* event) override;

    void note_on(std::int32_t sample_offset, std::int16_t channel, std::int16_t pitch,
                 float velocity);
    void note_off(std::int32_t sample_offset, std::int16_t channel, std::int16_t pitch);
    void clear() { events_.clear(); }

private:
    std::vector<abi::Event> events_;
};

} // namespace platform::host::vst3::host_side
