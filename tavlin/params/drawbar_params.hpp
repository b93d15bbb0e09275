#pragma once

#include "platform/param_model/integer_parameter.hpp"
#include "platform/param_model/parameter_set.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavlin::params {

// One drawbar: a level 0..8. The manual decides its name prefix ("Upper ") and the inner
// id its host id is made from (`pos`, `pedal`, `lower`).
struct DrawbarParams {
    std::string_view inner_id;
    platform::params::IntegerParameter level;

    DrawbarParams(std::string_view inner_id, std::string name, std::uint8_t default_level);
    DrawbarParams(const DrawbarParams&) = delete;
    DrawbarParams& operator=(const DrawbarParams&) = delete;

    std::vector<platform::params::ParamEntry> param_map() const;
    void deserialize_fields(const platform::params::FieldMap& fields) const;
};

} // namespace tavlin::params
