#pragma once

// The host side of a block's parameter changes: one queue of points per
// parameter, in the order they were first given.

#include "platform/host_adapter/vst3/abi_processor.hpp"
#include "platform/host_adapter/vst3/ref_counted.hpp"
#include "platform/host_adapter/vst3/ref_ptr.hpp"

#include <cstdint>
#include <utility>
#include <vector>

namespace platform::host::vst3::host_side {

class ValueQueue final : public RefCountedObject<abi::IParamValueQueue> {
public:
    explicit ValueQueue(abi::ParamID id) : id_(id) {}

    abi::tresult queryInterface(const abi::TUID iid, void** object) override;
    abi::ParamID getParameterId() override { return id_; }
    std::int32_t getPointCount() override { return static_cast<std::int32_t>(points_.size()); }
    abi::tresult getPoint(std::int32_t index, std::int32_t* sample_offset,
                          abi::ParamValue* value) override;
    abi::tresult addPoint(std::int32_t sample_offset, abi::ParamValue value,
                          std::int32_t* index) override;

private:
    abi::ParamID id_;
    std::vector<std::pair<std::int32_t, abi::ParamValue>> points_;
};

class ParameterChanges final : public RefCountedObject<abi::IParameterChanges> {
public:
    abi::tresult queryInterface(const abi::TUID iid, void** object) override;
    std::int32_t getParameterCount() override { return static_cast<std::int32_t>(queues_.size()); }
    abi::IParamValueQueue* getParameterData(std::int32_t index) override;
    abi::IParamValueQueue* addParameterData(const abi::ParamID* id, std::int32_t* index) override;

    // Adds a point to the parameter's queue, making the queue when needed.
    void add(abi::ParamID id, std::int32_t sample_offset, abi::ParamValue value);
    void clear() { queues_.clear(); }

private:
    std::vector<RefPtr<ValueQueue>> queues_;
};

} // namespace platform::host::vst3::host_side
