#pragma once

#include <string>
#include <utility>
#include <variant>

namespace kelvar_dsp::presets {

// What a reader of outside text gives back: the value, or the one message that
// tells the user why there is none. Errors are values here; nothing throws.
template <class T>
class TextResult {
public:
    static TextResult success(T value) {
        return TextResult(std::in_place_index<0>, std::move(value));
    }
    static TextResult failure(std::string message) {
        return TextResult(std::in_place_index<1>, std::move(message));
    }

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only when ok().
    const T& value() const { return std::get<0>(state_); }
    T& value() { return std::get<0>(state_); }
    // Only when not ok().
    const std::string& error() const { return std::get<1>(state_); }

    // The same failure for a result of another type (only when not ok()).
    template <class U>
    TextResult<U> pass_failure() const {
        return TextResult<U>::failure(error());
    }

private:
    template <std::size_t I, class V>
    TextResult(std::in_place_index_t<I> index, V&& value) : state_(index, std::forward<V>(value)) {}

    std::variant<T, std::string> state_;
};

// A step that gives nothing back but may fail.
struct Done {};
using TextStatus = TextResult<Done>;

} // namespace kelvar_dsp::presets
