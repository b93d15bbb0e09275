/*
 * Declares the interfaces an edit controller implements and those a host hands it, with the
 * fixed-size records they fill. The controller describes each parameter through ParameterInfo and
 * converts values between normalized, plain and text forms. It reports edits and restart flags
 * back through the host's IComponentHandler, and IUnitInfo groups parameters into units and
 * program lists. Each interface is a pure virtual table in declaration order, so that order is the
 * binary contract.
 */
#pragma once

// The edit controller side: IEditController with its parameter records, the
// host's IComponentHandler, IMidiMapping, IUnitInfo, IConnectionPoint and the
// host's IHostApplication.

#include "platform/host_adapter/vst3/abi_base.hpp"
#include "platform/host_adapter/vst3/abi_component.hpp"
#include "platform/host_adapter/vst3/abi_processor.hpp"

namespace platform::host::vst3::abi {

using UnitID = std::int32_t;
using ProgramListID = std::int32_t;
using CtrlNumber = std::int16_t;

inline constexpr UnitID kRootUnitId = 0;
// The -1 markers for a UnitInfo field that has no parent unit or no program list to name.
inline constexpr UnitID kNoParentUnitId = -1;
inline constexpr ProgramListID kNoProgramListId = -1;

struct ParameterInfo {
    // Single bits ORed into flags: an automatable list parameter carries 1 | 8 = 9.
    enum ParameterFlags : std::int32_t {
        kNoFlags = 0,
        kCanAutomate = 1 << 0,
        kIsReadOnly = 1 << 1,
        kIsWrapAround = 1 << 2,
        kIsList = 1 << 3,
        kIsHidden = 1 << 4,
        kIsProgramChange = 1 << 15,
        kIsBypass = 1 << 16,
    };

    // Three 128-char16 strings take 256 bytes each, so stepCount lands at 772 and the record is
    // 792 bytes.
    ParamID id;
    String128 title;
    String128 shortTitle;
    String128 units;
    std::int32_t stepCount;
    ParamValue defaultNormalizedValue;
    UnitID unitId;
    std::int32_t flags;
};

// 268 bytes: two ids, a 256-byte name, then programListId at 264.
struct UnitInfo {
    UnitID id;
    UnitID parentUnitId;
    String128 name;
    ProgramListID programListId;
};

struct ProgramListInfo {
    ProgramListID id;
    String128 name;
    std::int32_t programCount;
};

// Only declared here because createView returns a pointer to it; its full interface is in
// abi_gui.hpp.
class IPlugView;

class IComponentHandler : public FUnknown {
public:
    static constexpr InterfaceId iid =
        make_interface_id(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);

    // Bits ORed into one restartComponent call: kParamValuesChanged | kLatencyChanged is 4 | 8 =
    // 12, which carries both in a single call.
    enum RestartFlags : std::int32_t {
        kReloadComponent = 1 << 0,
        kIoChanged = 1 << 1,
        kParamValuesChanged = 1 << 2,
        kLatencyChanged = 1 << 3,
        kParamTitlesChanged = 1 << 4,
        kMidiCCAssignmentChanged = 1 << 5,
    };

    virtual tresult beginEdit(ParamID id) = 0;
    // Takes a normalized value, not a plain one.
    virtual tresult performEdit(ParamID id, ParamValue normalized) = 0;
    virtual tresult endEdit(ParamID id) = 0;
    virtual tresult restartComponent(std::int32_t flags) = 0;

protected:
    ~IComponentHandler() = default;
};

class IEditController : public IPluginBase {
public:
    static constexpr InterfaceId iid =
        make_interface_id(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);

    virtual tresult setComponentState(IBStream* state) = 0;
    virtual tresult setState(IBStream* state) = 0;
    virtual tresult getState(IBStream* state) = 0;
    virtual std::int32_t getParameterCount() = 0;
    virtual tresult getParameterInfo(std::int32_t index, ParameterInfo* info) = 0;
    // Texts are char16 buffers. getParamStringByValue writes into text, while
    // getParamValueByString reads text and writes its result through normalized.
    virtual tresult getParamStringByValue(ParamID id, ParamValue normalized, TChar* text) = 0;
    virtual tresult getParamValueByString(ParamID id, TChar* text, ParamValue* normalized) = 0;
    virtual ParamValue normalizedParamToPlain(ParamID id, ParamValue normalized) = 0;
    virtual ParamValue plainParamToNormalized(ParamID id, ParamValue plain) = 0;
    virtual ParamValue getParamNormalized(ParamID id) = 0;
    virtual tresult setParamNormalized(ParamID id, ParamValue normalized) = 0;
    virtual tresult setComponentHandler(IComponentHandler* handler) = 0;
    virtual IPlugView* createView(FIDString name) = 0;

protected:
    ~IEditController() = default;
};

class IMidiMapping : public FUnknown {
public:
    static constexpr InterfaceId iid =
        make_interface_id(0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5);

    // Controller numbers beyond the 128 MIDI control changes.
    enum ControllerNumbers : CtrlNumber {
        kAfterTouch = 128,
        kPitchBend = 129,
        kCountCtrlNumber = 130,
    };

    // The answer comes back through the id pointer. controller is one of the 128 control changes
    // or one of the numbers above them.
    virtual tresult getMidiControllerAssignment(std::int32_t bus_index, std::int16_t channel,
                                                CtrlNumber controller, ParamID* id) = 0;

protected:
    ~IMidiMapping() = default;
};

class IUnitInfo : public FUnknown {
public:
    static constexpr InterfaceId iid =
        make_interface_id(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);

    // Separate counts and index lookups for units and for program lists, each filling a record the
    // caller provides.
    virtual std::int32_t getUnitCount() = 0;
    virtual tresult getUnitInfo(std::int32_t index, UnitInfo* info) = 0;
    virtual std::int32_t getProgramListCount() = 0;
    virtual tresult getProgramListInfo(std::int32_t index, ProgramListInfo* info) = 0;
    virtual tresult getProgramName(ProgramListID list, std::int32_t program, TChar* name) = 0;
    virtual tresult getProgramInfo(ProgramListID list, std::int32_t program, const char8* attribute,
                                   TChar* value) = 0;
    virtual tresult hasProgramPitchNames(ProgramListID list, std::int32_t program) = 0;
    virtual tresult getProgramPitchName(ProgramListID list, std::int32_t program,
                                        std::int16_t pitch, TChar* name) = 0;
    virtual UnitID getSelectedUnit() = 0;
    virtual tresult selectUnit(UnitID unit) = 0;
    virtual tresult getUnitByBus(MediaType type, BusDirection direction, std::int32_t bus_index,
                                 std::int32_t channel, UnitID* unit) = 0;
    virtual tresult setUnitProgramData(std::int32_t list_or_unit, std::int32_t program,
                                       IBStream* data) = 0;

protected:
    ~IUnitInfo() = default;
};

// Messages between a component and its controller; this adapter never reads one.
class IMessage;

class IConnectionPoint : public FUnknown {
public:
    static constexpr InterfaceId iid =
        make_interface_id(0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1);

    virtual tresult connect(IConnectionPoint* other) = 0;
    virtual tresult disconnect(IConnectionPoint* other) = 0;
    virtual tresult notify(IMessage* message) = 0;

protected:
    ~IConnectionPoint() = default;
};

class IHostApplication : public FUnknown {
public:
    static constexpr InterfaceId iid =
        make_interface_id(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);

    // getName writes into a char16 buffer. createInstance takes non-const ids, unlike the
    // factory's FIDString ones.
    virtual tresult getName(TChar* name) = 0;
    virtual tresult createInstance(char8* class_id, char8* interface_id, void** object) = 0;

protected:
    // As on every interface here, the protected destructor keeps an object from being deleted
    // through this pointer.
    ~IHostApplication() = default;
};

} // namespace platform::host::vst3::abi
