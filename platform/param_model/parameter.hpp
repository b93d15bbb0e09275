#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::params {

// The numbering is part of the saved parameter-change lists and the editor's messages.
enum class ParamKind : std::uint8_t { Float = 0, Integer = 1, Boolean = 2, Enumerated = 3 };

struct ParamFlags {
    // Not shown to the host (and reported read-only there).
    bool hidden = false;
    // Not offered for host automation.
    bool non_automatable = false;
};

// Normalized values travel as doubles, held in lock-free atomics.
static_assert(std::atomic<double>::is_always_lock_free);

// What every parameter offers the host adapter and the editor, whatever its kind.
//
// Values are atomics, read and written without locks: the host adapter writes them on the
// main thread (host edits, editor gestures, state restore) and on the audio thread (host
// automation delivered with a block); the audio thread and the editor read them. A write
// is one atomic store, so it never allocates or blocks on either thread.
//
// Normalized values are doubles, as hosts hold them: a normalized value read from a
// parameter and set again leaves it exactly as it was.
class Parameter {
public:
    Parameter(std::string name, std::string unit, ParamFlags flags)
        : name_(std::move(name)), unit_(std::move(unit)), flags_(flags) {}
    virtual ~Parameter() = default;
    Parameter(const Parameter&) = delete;
    Parameter& operator=(const Parameter&) = delete;

    virtual ParamKind kind() const = 0;
    const std::string& name() const { return name_; }
    const std::string& unit() const { return unit_; }
    ParamFlags flags() const { return flags_; }

    // Discrete steps above the lowest value: 0 for continuous parameters.
    virtual std::uint32_t step_count() const = 0;

    // The value the sound uses: the base value plus any host modulation, clamped to 0..1.
    virtual double normalized_value() const = 0;
    // The value the host and the editor set, without host modulation: what hosts read back
    // and store, and what controls paint.
    virtual double base_normalized_value() const = 0;
    virtual double default_normalized_value() const = 0;
    // Clamped to 0..1; NaN sets the default. Safe on the audio thread.
    virtual void set_normalized_value(double normalized) = 0;

    // Conversions of the parameter's own range, with plain values as floats (integer,
    // switch and choice values as whole numbers). Neither reads nor writes the value.
    // preview_plain gives the value set_normalized_value would set.
    virtual float preview_plain(double normalized) const = 0;
    virtual double preview_normalized(float plain) const = 0;

    // The display text of the value at `normalized`, with the unit appended when asked.
    virtual std::string normalized_to_text(double normalized, bool with_unit) const = 0;
    // The normalized value a typed text stands for, or nothing for text that does not parse.
    virtual std::optional<double> text_to_normalized(std::string_view text) const = 0;

    // Main thread, never during a process call: restart any smoother at the current value,
    // computing its ramps for this rate from now on.
    virtual void reset_smoother(float /*sample_rate*/) {}
    // Main thread, at any time: the smoother jumps to the current value at its next step.
    virtual void request_smoother_snap() {}

    // Host modulation (CLAP): a normalized offset laid over the base value until the host
    // changes it; 0 means none. Clamped to -1..1, NaN counts as 0. Safe on the audio thread.
    void set_modulation_offset(float offset) {
        offset = offset == offset ? offset : 0.0f; // NaN is no offset
        offset = offset < -1.0f ? -1.0f : (offset > 1.0f ? 1.0f : offset);
        modulation_offset_.store(offset, std::memory_order_relaxed);
        count_change();
    }
    float modulation_offset() const { return modulation_offset_.load(std::memory_order_relaxed); }

    // The display text of the current value, unit included.
    std::string display() const { return normalized_to_text(normalized_value(), true); }

    // Main thread, while the owning group is built and before anything else sees the
    // parameter: from now on every value write, smoother snap request and smoother reset
    // adds 1 to `counter` after it took effect (release order). A reader that loads the
    // same count (acquire) before two reads of the group knows that nothing of the group
    // was written in between, so a settled smoother would step to the same value.
    // Several parameters may share one counter.
    void attach_change_counter(std::atomic<std::uint32_t>* counter) { change_counter_ = counter; }

protected:
    // `normalized` moved by the modulation offset, clamped to 0..1.
    double modulated(double normalized) const {
        const double sum = normalized + static_cast<double>(modulation_offset());
        return sum < 0.0 ? 0.0 : (sum > 1.0 ? 1.0 : sum);
    }

    // Every kind calls this after a write, a snap request or a smoother reset.
    void count_change() {
        if (change_counter_ != nullptr) {
            change_counter_->fetch_add(1, std::memory_order_release);
        }
    }

private:
    std::string name_;
    std::string unit_;
    ParamFlags flags_;
    std::atomic<std::uint32_t>* change_counter_ = nullptr;
    std::atomic<float> modulation_offset_{0.0f};
};

} // namespace platform::params
