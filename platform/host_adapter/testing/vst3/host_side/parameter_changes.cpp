/*
 * Implements the host side of a block's parameter changes. ParameterChanges owns one ValueQueue
 * per parameter id, kept in the order the ids were first added. Each queue holds (sample offset,
 * value) points in the order they were appended. addParameterData returns the existing queue for a
 * known id instead of adding a duplicate, and add() finds or creates the queue for an id and
 * appends one point to it.
 */
#include "platform/host_adapter/testing/vst3/host_side/parameter_changes.hpp"

namespace platform::host::vst3::host_side {

abi::tresult ValueQueue::queryInterface(const abi::TUID iid, void** object) {
    return answer_query(this, iid, object, Offer<abi::FUnknown>{}, Offer<abi::IParamValueQueue>{});
}

abi::tresult ValueQueue::getPoint(std::int32_t index, std::int32_t* sample_offset,
                                  abi::ParamValue* value) {
    // The index and both output pointers must be valid; otherwise nothing is written.
    if (index < 0 || index >= getPointCount() || sample_offset == nullptr || value == nullptr) {
        return abi::kInvalidArgument;
    }
    *sample_offset = points_[static_cast<std::size_t>(index)].first;
    *value = points_[static_cast<std::size_t>(index)].second;
    return abi::kResultOk;
}

abi::tresult ValueQueue::addPoint(std::int32_t sample_offset, abi::ParamValue value,
                                  std::int32_t* index) {
    // Points are appended without sorting or merging, so the plug-in reads them in the order the
    // test added them.
    points_.emplace_back(sample_offset, value);
    if (index != nullptr) {
        *index = getPointCount() - 1;
    }
    return abi::kResultOk;
}

abi::tresult ParameterChanges::queryInterface(const abi::TUID iid, void** object) {
    return answer_query(this, iid, object, Offer<abi::FUnknown>{}, Offer<abi::IParameterChanges>{});
}

abi::IParamValueQueue* ParameterChanges::getParameterData(std::int32_t index) {
    if (index < 0 || index >= getParameterCount()) {
        return nullptr;
    }
    return queues_[static_cast<std::size_t>(index)].get();
}

abi::IParamValueQueue* ParameterChanges::addParameterData(const abi::ParamID* id,
                                                          std::int32_t* index) {
    if (id == nullptr) {
        return nullptr;
    }
    // A linear search by id: with ids 5 and 9 present, asking for 9 returns the existing queue at
    // index 1 and creates nothing.
    for (std::size_t i = 0; i < queues_.size(); ++i) {
        if (queues_[i]->getParameterId() == *id) {
            if (index != nullptr) {
                *index = static_cast<std::int32_t>(i);
            }
            return queues_[i].get();
        }
    }
    queues_.push_back(RefPtr<ValueQueue>::adopt(new ValueQueue(*id)));
    // A new queue is appended last, so its index is the count minus one.
    if (index != nullptr) {
        *index = getParameterCount() - 1;
    }
    return queues_.back().get();
}

void ParameterChanges::add(abi::ParamID id, std::int32_t sample_offset, abi::ParamValue value) {
    std::int32_t index = 0;
    // Passing the address of a local id means addParameterData always finds or creates a queue
    // here and never returns null.
    addParameterData(&id, &index)->addPoint(sample_offset, value, nullptr);
}

} // namespace platform::host::vst3::host_side
