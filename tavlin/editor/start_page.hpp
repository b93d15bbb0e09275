#pragma once

// The page the editor opens on, from the environment variable KELVAR_PAGE:
// an unsigned decimal (one leading "+" allowed); 0, an absent variable or any
// text that is not such a number within 64 bits opens the organ page.

#include <cstdint>
#include <optional>
#include <string_view>

namespace tavlin::editor {

std::uint64_t parse_start_page(std::optional<std::string_view> text);
std::uint64_t start_page_from_env();

} // namespace tavlin::editor
