#pragma once

#include "platform/param_model/continuous_parameter.hpp"
#include "platform/param_model/integer_parameter.hpp"

#include <cstdint>
#include <string>

namespace tavlin::params {

// The output gain: from 0.001 (-60 dB) up to `max_db`, skewed so that the dB midpoint
// between the two ends sits at normalized 0.5; smoothed in equal ratios over 50 ms; shown
// and typed in dB.
platform::params::ContinuousParameter gain_param(float default_db, float max_db);

// A MIDI channel 0..16 (0 = off) for routing; not offered for automation.
platform::params::IntegerParameter channel_param(std::string name, std::int32_t default_channel);

} // namespace tavlin::params
