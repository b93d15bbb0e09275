// The controller half of the instance: the parameters as the host sees them,
// the MIDI controller mapping and the unit tree.

#include "platform/host_adapter/vst3/component.hpp"
#include "platform/host_adapter/vst3/plug_view.hpp"
#include "platform/host_adapter/vst3/text.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <exception>
#include <string>

namespace platform::host::vst3 {
namespace {

// Holds a normalized value to 0..1, so 1.7 becomes 1.0 and -0.2 becomes 0.0. std::clamp hands a
// NaN back unchanged, so every caller refuses NaN before it gets here.
double to_unit(abi::ParamValue normalized) {
    return std::clamp(normalized, 0.0, 1.0);
}

// The float form is what the MIDI controller values in midi_values_ are stored as.
float to_unit_float(abi::ParamValue normalized) {
    return static_cast<float>(to_unit(normalized));
}

// A plain value in the float range (out-of-range double to float is undefined).
float to_plain_float(abi::ParamValue plain) {
    // For example, 1e300 becomes FLT_MAX, which the integer level parameter of 0..8 then maps to
    // 1.0.
    return static_cast<float>(
        std::clamp(plain, static_cast<double>(-FLT_MAX), static_cast<double>(FLT_MAX)));
}

} // namespace

abi::tresult Vst3Component::setComponentState(abi::IBStream* state) {
    // The host hands its controller the processor's state; controller and
    // processor are this one object, so the record is restored like setState does
    // (restoring it twice sets the same values). The host told the controller
    // itself, so no restart announces the values.
    return restore_state(state);
}

abi::tresult Vst3Component::set_controller_state(abi::IBStream* state) {
    // Every value lives in the component's state; the controller keeps nothing of
    // its own and reads nothing, so a host's controller stream stays as it is.
    return state != nullptr ? abi::kResultOk : abi::kInvalidArgument;
}

// Writes nothing, so the controller's own stream stays empty; only a null stream is refused.
abi::tresult Vst3Component::get_controller_state(abi::IBStream* state) {
    return state != nullptr ? abi::kResultOk : abi::kInvalidArgument;
}

// Counts the plug-in's parameters and the hidden MIDI controller entries together, in the order
// getParameterInfo indexes them.
std::int32_t Vst3Component::getParameterCount() {
    return table_.count();
}

abi::tresult Vst3Component::getParameterInfo(std::int32_t index, abi::ParameterInfo* info) {
    // fill_info refuses any index outside the table, negative ones included.
    if (info == nullptr || !table_.fill_info(index, *info)) {
        return abi::kInvalidArgument;
    }
    return abi::kResultOk;
}

abi::tresult Vst3Component::getParamStringByValue(abi::ParamID id, abi::ParamValue normalized,
                                                  abi::TChar* text) {
    // Comes first because this main-thread call may talk to the host, so a latency change or
    // restored values noted earlier are told here before the text is built.
    announce_changes();
    if (text == nullptr || std::isnan(normalized)) {
        return abi::kInvalidArgument;
    }
    // Texts are built in memory the host does not own: a failure to get it is
    // reported, never thrown into the host.
    try {
        std::string display;
        // Plug-in parameters are looked up before MIDI controller ids. An id that is neither is an
        // invalid argument rather than a plain failure.
        if (const auto entry = table_.entry_of(id)) {
            const params::Parameter* parameter = table_.entries()[*entry].handle.parameter;
            // A table entry with no parameter behind it has no text to give.
            if (parameter == nullptr) {
                return abi::kResultFalse;
            }
            display = parameter->normalized_to_text(to_unit(normalized), false);
        } else if (const auto controller = midi_controller_of(id)) {
            // A controller shows its MIDI value rounded to a whole number, so pitch bend at
            // normalized 0.0 reads -8192.
            display = std::to_string(std::lround(midi_plain_value(*controller, normalized)));
        } else {
            return abi::kInvalidArgument;
        }
        // The text is cut to fit the host's buffer of kStringSize characters.
        copy_to_utf16(display, text, abi::kStringSize);
        return abi::kResultOk;
    } catch (const std::exception&) {
        return abi::kInternalError;
    }
}

abi::tresult Vst3Component::getParamValueByString(abi::ParamID id, abi::TChar* text,
                                                  abi::ParamValue* normalized) {
    if (text == nullptr || normalized == nullptr) {
        return abi::kInvalidArgument;
    }
    try {
        // Reads no more than kStringSize characters, the size of the host's buffer.
        const std::string typed = utf16_to_utf8(text, abi::kStringSize);
        if (const auto entry = table_.entry_of(id)) {
            const params::Parameter* parameter = table_.entries()[*entry].handle.parameter;
            // A missing parameter and text the parameter cannot parse both end as kResultFalse,
            // and *normalized is left as the host gave it.
            const std::optional<double> value =
                parameter != nullptr ? parameter->text_to_normalized(typed) : std::nullopt;
            if (!value) {
                return abi::kResultFalse;
            }
            *normalized = *value;
            return abi::kResultOk;
        }
        if (const auto controller = midi_controller_of(id)) {
            char* end = nullptr;
            // strtod reads a leading number. If end is still at the start, nothing was read.
            // Infinite or NaN input is refused as well, so *normalized is written only for a
            // finite plain value.
            const double plain = std::strtod(typed.c_str(), &end);
            if (end == typed.c_str() || !std::isfinite(plain)) {
                return abi::kResultFalse;
            }
            *normalized = midi_normalized_value(*controller, plain);
            return abi::kResultOk;
        }
        return abi::kInvalidArgument;
    } catch (const std::exception&) {
        return abi::kInternalError;
    }
}

abi::ParamValue Vst3Component::normalizedParamToPlain(abi::ParamID id, abi::ParamValue normalized) {
    // A NaN comes back as it went in rather than being held into range.
    if (std::isnan(normalized)) {
        return normalized;
    }
    if (const auto entry = table_.entry_of(id)) {
        // The value is held to 0..1 first; an integer 0..8 parameter then maps 0.5 to 4.
        return table_.entries()[*entry].handle.normalized_to_plain(to_unit(normalized));
    }
    if (const auto controller = midi_controller_of(id)) {
        return midi_plain_value(*controller, normalized);
    }
    // An unknown id is passed back unchanged, since this method has no way to report an error.
    return normalized;
}

abi::ParamValue Vst3Component::plainParamToNormalized(abi::ParamID id, abi::ParamValue plain) {
    if (std::isnan(plain)) {
        return plain;
    }
    if (const auto entry = table_.entry_of(id)) {
        // The plain value is held to the float range before the handle converts it; an integer
        // 0..8 parameter maps 2.0 to 0.25.
        return table_.entries()[*entry].handle.plain_to_normalized(to_plain_float(plain));
    }
    if (const auto controller = midi_controller_of(id)) {
        return midi_normalized_value(*controller, plain);
    }
    return plain;
}

abi::ParamValue Vst3Component::getParamNormalized(abi::ParamID id) {
    // This is another main-thread call that may talk to the host, so pending announcements go out
    // before the value is read.
    announce_changes();
    if (const auto entry = table_.entry_of(id)) {
        return table_.entries()[*entry].handle.normalized_value();
    }
    if (midi_controller_of(id)) {
        // The value is the last one stored by setParamNormalized or by a process call that carried
        // a change for this controller. Relaxed ordering is enough for a value that is only shown.
        return midi_values_[midi_parameter_index(id)].load(std::memory_order_relaxed);
    }
    // Unknown ids read as 0.0, since the return value has no error channel.
    return 0.0;
}

abi::tresult Vst3Component::setParamNormalized(abi::ParamID id, abi::ParamValue normalized) {
    announce_changes();
    if (std::isnan(normalized)) {
        return abi::kInvalidArgument;
    }
    if (const auto entry = table_.entry_of(id)) {
        // A read-only parameter keeps its value: the host was told it cannot set it.
        if (!table_.settable_entry_of(id)) {
            return abi::kResultFalse;
        }
        params::Parameter* parameter = table_.entries()[*entry].handle.parameter;
        // The value is set at once and the editor is told, so its display follows. Nothing is sent
        // back to the handler, because the host made this change.
        parameter->set_normalized_value(to_unit(normalized));
        if (editor_) {
            editor_->notify_parameters_changed();
        }
        return abi::kResultOk;
    }
    if (midi_controller_of(id)) {
        // Only the value shown; controller events come through the process call.
        midi_values_[midi_parameter_index(id)].store(to_unit_float(normalized),
                                                     std::memory_order_relaxed);
        return abi::kResultOk;
    }
    return abi::kInvalidArgument;
}

abi::tresult Vst3Component::setComponentHandler(abi::IComponentHandler* handler) {
    // The new handler is held before the old one is released. Setting the handler already held
    // leaves both counts alone, and null drops the handler.
    if (handler != handler_) {
        if (handler != nullptr) {
            handler->addRef();
        }
        if (handler_ != nullptr) {
            handler_->release();
        }
        handler_ = handler;
    }
    // Runs even when the handler is unchanged, so a latency change noted while no handler was set
    // goes out once one is there.
    announce_changes();
    return abi::kResultOk;
}

abi::IPlugView* Vst3Component::createView(abi::FIDString name) {
    // Only the editor view type is offered, and only when the plug-in has an editor.
    if (name == nullptr || std::strcmp(name, abi::kViewTypeEditor) != 0 || !editor_) {
        return nullptr;
    }
    // The caller owns the one reference of the new view. Casting through ComponentSlots picks one
    // FUnknown base out of the several this class inherits, which a direct cast could not choose.
    return new Vst3PlugView(static_cast<abi::FUnknown*>(static_cast<ComponentSlots*>(this)),
                            editor_, editor_context_, editor_run_loop_);
}

// ---- MIDI mapping ----

abi::tresult Vst3Component::getMidiControllerAssignment(std::int32_t bus_index,
                                                        std::int16_t channel,
                                                        abi::CtrlNumber controller,
                                                        abi::ParamID* id) {
    if (id == nullptr) {
        return abi::kInvalidArgument;
    }
    // The mapping depends only on channel and controller. Every event bus index other than 0 is
    // refused, as is any channel or controller that midi_parameter_id has no id for.
    const std::optional<abi::ParamID> mapped = midi_parameter_id(channel, controller);
    if (bus_index != 0 || !mapped) {
        return abi::kResultFalse;
    }
    *id = *mapped;
    return abi::kResultOk;
}

// ---- units ----

std::int32_t Vst3Component::getUnitCount() {
    // The unit list starts with the root unit, so a plug-in with two nested groups counts three.
    return static_cast<std::int32_t>(table_.units().units.size());
}

abi::tresult Vst3Component::getUnitInfo(std::int32_t index, abi::UnitInfo* info) {
    const std::vector<Unit>& units = table_.units().units;
    // A negative or too-large index and a null info are refused before anything is written.
    if (info == nullptr || index < 0 || static_cast<std::size_t>(index) >= units.size()) {
        return abi::kInvalidArgument;
    }
    const Unit& unit = units[static_cast<std::size_t>(index)];
    info->id = unit.id;
    info->parentUnitId = unit.parent;
    copy_to_utf16(unit.name, info->name, abi::kStringSize);
    // No unit has a program list, which matches the zero lists that getProgramListCount reports.
    info->programListId = abi::kNoProgramListId;
    return abi::kResultOk;
}

std::int32_t Vst3Component::getProgramListCount() {
    return 0;
}

abi::tresult Vst3Component::getProgramListInfo(std::int32_t, abi::ProgramListInfo*) {
    return abi::kInvalidArgument;
}

abi::tresult Vst3Component::getProgramName(abi::ProgramListID, std::int32_t, abi::TChar*) {
    return abi::kInvalidArgument;
}

abi::tresult Vst3Component::getProgramInfo(abi::ProgramListID, std::int32_t, const abi::char8*,
                                           abi::TChar*) {
    return abi::kInvalidArgument;
}

abi::tresult Vst3Component::hasProgramPitchNames(abi::ProgramListID, std::int32_t) {
    // No program has pitch names, so the answer is kResultFalse rather than an error.
    return abi::kResultFalse;
}

abi::tresult Vst3Component::getProgramPitchName(abi::ProgramListID, std::int32_t, std::int16_t,
                                                abi::TChar*) {
    return abi::kInvalidArgument;
}

abi::UnitID Vst3Component::getSelectedUnit() {
    return selected_unit_;
}

abi::tresult Vst3Component::selectUnit(abi::UnitID unit) {
    // Unit ids are checked as positions in the unit list, so only ids from 0 to the unit count
    // minus one can be selected.
    if (unit < 0 || static_cast<std::size_t>(unit) >= table_.units().units.size()) {
        return abi::kInvalidArgument;
    }
    selected_unit_ = unit;
    return abi::kResultOk;
}

abi::tresult Vst3Component::getUnitByBus(abi::MediaType type, abi::BusDirection direction,
                                         std::int32_t bus_index, std::int32_t /*channel*/,
                                         abi::UnitID* unit) {
    // Any existing bus, audio or event, maps to the root unit; the channel is not looked at.
    if (unit == nullptr || getBusCount(type, direction) <= bus_index || bus_index < 0) {
        return abi::kInvalidArgument;
    }
    *unit = abi::kRootUnitId;
    return abi::kResultOk;
}

abi::tresult Vst3Component::setUnitProgramData(std::int32_t, std::int32_t, abi::IBStream*) {
    return abi::kNotImplemented;
}

} // namespace platform::host::vst3
