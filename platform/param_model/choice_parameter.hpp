#pragma once

#include "platform/param_model/integer_parameter.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::params {

// One value of an enumerated parameter: a stable id (what saved states store) and the
// name hosts and the editor show.
struct ChoiceVariant {
    std::string id;
    std::string name;
};

// An enumerated parameter, laid out as an integer parameter over the variant indices
// 0..count - 1 and shown by variant name.
class ChoiceParameter final : public IntegerParameter {
public:
    ChoiceParameter(std::string name, std::int32_t default_index,
                    std::vector<ChoiceVariant> variants, ParamFlags flags = {});

    ParamKind kind() const override { return ParamKind::Enumerated; }

    std::size_t variant_count() const { return variants_.size(); }
    const std::vector<ChoiceVariant>& variants() const { return variants_; }
    // The variant of an index, clamped into the list.
    const ChoiceVariant& variant(std::int32_t index) const;
    const ChoiceVariant& current_variant() const { return variant(value()); }

    // The index of the variant with this id, or nothing.
    std::optional<std::int32_t> index_of_id(std::string_view id) const;
    // The index a typed text names: a variant's display name (exact first, then ignoring
    // case) or its id.
    std::optional<std::int32_t> index_of_text(std::string_view text) const;

private:
    std::vector<ChoiceVariant> variants_;
};

} // namespace platform::params
