/*
 * Builds an enumerated parameter on IntegerParameter over the indices 0 to last, with display and
 * parsing routed through lambdas to its variants. at_least_one and last_index keep the index range
 * and the variant list in step when no variants are given: the range is 0..0 and the list holds a
 * single "none" variant.
 */
#include "platform/param_model/choice_parameter.hpp"

#include "platform/param_model/text_number.hpp"

#include <algorithm>

namespace platform::params {

namespace {

// A choice always has at least one variant, so every index maps to a name.
std::vector<ChoiceVariant> at_least_one(std::vector<ChoiceVariant> variants) {
    if (variants.empty()) {
        variants.push_back({"none", "None"});
    }
    return variants;
}

std::int32_t last_index(const std::vector<ChoiceVariant>& variants) {
    // Taking the max with 1 makes an empty list give 0 rather than wrap. With 3 variants the
    // result is 2.
    return static_cast<std::int32_t>(std::max<std::size_t>(variants.size(), 1) - 1);
}

} // namespace

// The base is built before variants_, so last_index reads the caller's list before it is moved
// into at_least_one.
ChoiceParameter::ChoiceParameter(std::string name, std::int32_t default_index,
                                 std::vector<ChoiceVariant> variants, ParamFlags flags)
    : IntegerParameter(
          std::move(name), std::clamp(default_index, 0, last_index(variants)),
          IntValueRange::linear(0, last_index(variants)),
          IntParamOptions{
              .unit = "",
              // The object is neither copied nor moved, so `this` stays valid; the
              // lambdas run only after construction has finished.
              .value_to_string = [this](std::int32_t index) { return variant(index).name; },
              .string_to_value = [this](std::string_view text) { return index_of_text(text); },
              .flags = flags,
          }),
      variants_(at_least_one(std::move(variants))) {}

const ChoiceVariant& ChoiceParameter::variant(std::int32_t index) const {
    // Out-of-range indices map to the first or last variant.
    const auto clamped = std::clamp<std::int32_t>(index, 0, last_index(variants_));
    return variants_[static_cast<std::size_t>(clamped)];
}

std::optional<std::int32_t> ChoiceParameter::index_of_text(std::string_view text) const {
    // Surrounding whitespace in typed text is ignored before matching.
    const std::string_view word = trim(text);
    // Exact display names are tried first, so an exact match wins over a case-insensitive match on
    // another variant.
    for (std::size_t i = 0; i < variants_.size(); ++i) {
        if (variants_[i].name == word) {
            return static_cast<std::int32_t>(i);
        }
    }
    for (std::size_t i = 0; i < variants_.size(); ++i) {
        // The second pass accepts a name that differs only in case, or an exact id.
        if (equals_ignoring_case(variants_[i].name, word) || variants_[i].id == word) {
            return static_cast<std::int32_t>(i);
        }
    }
    return std::nullopt;
}

std::optional<std::int32_t> ChoiceParameter::index_of_id(std::string_view id) const {
    // Ids compare exactly, with no trimming and no case folding.
    for (std::size_t i = 0; i < variants_.size(); ++i) {
        if (variants_[i].id == id) {
            return static_cast<std::int32_t>(i);
        }
    }
    return std::nullopt;
}

} // namespace platform::params
