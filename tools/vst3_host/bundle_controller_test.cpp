// The controller side as a conformance check walks it: buses, parameters,
// units and the MIDI mapping, each held to the interface's rules.

#include "platform/host_adapter/vst3/abi_controller.hpp"
#include "platform/host_adapter/vst3/text.hpp"
#include "tools/vst3_host/test_bundles.hpp"

#include <cmath>
#include <cstring>
#include <map>
#include <set>

namespace tools::vst3_host::testing {
namespace {

using BundleController = BundleTest;
namespace vst3 = platform::host::vst3;

// Reads a fixed-size UTF-16 name field, abi::kStringSize units long, as UTF-8 so the tests can
// check it is non-empty or compare texts.
std::string utf8(const abi::TChar* text) {
    return vst3::utf16_to_utf8(text, abi::kStringSize);
}

// Counts one speaker per set bit. Each pass clears the lowest set bit, so a two-bit stereo
// arrangement gives 2 and 0x3F gives 6.
std::int32_t channels_of(abi::SpeakerArrangement arrangement) {
    std::int32_t count = 0;
    for (; arrangement != 0; arrangement &= arrangement - 1) {
        ++count;
    }
    return count;
}

// The instrument has exactly one audio output and one event input. The loop checks both of those
// buses the same way.
TEST_P(BundleController, BusesAreNamedConsistentAndMatchTheirArrangement) {
    abi::IComponent& component = *instance->component();
    EXPECT_EQ(component.getBusCount(abi::kAudio, abi::kInput), 0);
    ASSERT_EQ(component.getBusCount(abi::kAudio, abi::kOutput), 1);
    ASSERT_EQ(component.getBusCount(abi::kEvent, abi::kInput), 1);
    EXPECT_EQ(component.getBusCount(abi::kEvent, abi::kOutput), 0);

    for (const auto& [type, direction] :
         {std::pair{abi::kAudio, abi::kOutput}, std::pair{abi::kEvent, abi::kInput}}) {
        abi::BusInfo first{};
        abi::BusInfo second{};
        // The same bus is described twice and must match byte for byte, so its info cannot depend
        // on how often it is asked.
        ASSERT_EQ(component.getBusInfo(type, direction, 0, &first), abi::kResultOk);
        ASSERT_EQ(component.getBusInfo(type, direction, 0, &second), abi::kResultOk);
        EXPECT_EQ(std::memcmp(&first, &second, sizeof(first)), 0);
        EXPECT_FALSE(utf8(first.name).empty());
        EXPECT_EQ(first.busType, abi::kMain);
        EXPECT_NE(first.flags & abi::BusInfo::kDefaultActive, 0u);
        // Deactivating and then reactivating must both succeed, which leaves the bus active.
        EXPECT_EQ(component.activateBus(type, direction, 0, 0), abi::kResultOk);
        EXPECT_EQ(component.activateBus(type, direction, 0, 1), abi::kResultOk);
        // Indices past the single bus, negative ones and very large ones must leave the struct as
        // zeroed as it started. Only the struct is checked, not the return code.
        for (const std::int32_t bad : {1, 7, -1, 1 << 30}) {
            abi::BusInfo untouched{};
            component.getBusInfo(type, direction, bad, &untouched);
            const abi::BusInfo zero{};
            EXPECT_EQ(std::memcmp(&untouched, &zero, sizeof(zero)), 0) << bad;
        }
    }

    // The output's channel count must agree with the bits set in the processor's arrangement, and
    // it must be stereo.
    abi::BusInfo output{};
    component.getBusInfo(abi::kAudio, abi::kOutput, 0, &output);
    abi::SpeakerArrangement arrangement = 0;
    ASSERT_EQ(instance->processor()->getBusArrangement(abi::kOutput, 0, &arrangement),
              abi::kResultOk);
    EXPECT_EQ(channels_of(arrangement), output.channelCount);
    EXPECT_EQ(output.channelCount, 2);
}

// Builds the set of unit ids first, so that each parameter's unit can be checked against it. Then
// it walks every parameter by index.
TEST_P(BundleController, ParametersFollowTheInterfaceRules) {
    abi::IEditController& controller = *instance->controller();
    auto units = RefPtr<abi::IUnitInfo>::query(&controller);
    ASSERT_TRUE(units);
    std::set<abi::UnitID> unit_ids;
    bool root = false;
    std::map<abi::UnitID, abi::UnitID> parents;
    for (std::int32_t i = 0; i < units->getUnitCount(); ++i) {
        abi::UnitInfo unit{};
        ASSERT_EQ(units->getUnitInfo(i, &unit), abi::kResultOk);
        EXPECT_GE(unit.id, 0);
        EXPECT_TRUE(unit_ids.insert(unit.id).second) << "unit id " << unit.id << " twice";
        EXPECT_FALSE(utf8(unit.name).empty());
        EXPECT_NE(unit.parentUnitId, unit.id);
        EXPECT_EQ(unit.programListId, abi::kNoProgramListId);
        // Exactly one unit may have no parent, and that unit must carry the root id.
        if (unit.parentUnitId == abi::kNoParentUnitId) {
            EXPECT_FALSE(root) << "two roots";
            EXPECT_EQ(unit.id, abi::kRootUnitId);
            root = true;
        }
        parents[unit.id] = unit.parentUnitId;
    }
    // Runs after the listing is complete, so a parent may be listed after its child. Every named
    // parent must itself be a listed unit.
    for (const auto& [unit, parent] : parents) {
        EXPECT_TRUE(parent == abi::kNoParentUnitId || unit_ids.contains(parent)) << unit;
    }
    EXPECT_EQ(units->getProgramListCount(), 0);

    const std::int32_t count = controller.getParameterCount();
    // The last 2080 parameters form the MIDI-controller block. The mapping test expects 16
    // channels of distinct ids, 2080 in all.
    ASSERT_GE(count, 2080);
    std::set<abi::ParamID> ids;
    for (std::int32_t i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        abi::ParameterInfo info{};
        ASSERT_EQ(controller.getParameterInfo(i, &info), abi::kResultOk);
        // Read as signed, every id must be non-negative, so all ids stay below 0x8000'0000.
        EXPECT_GE(static_cast<std::int32_t>(info.id), 0);
        EXPECT_TRUE(ids.insert(info.id).second) << "id " << info.id << " twice";
        EXPECT_FALSE(utf8(info.title).empty());
        EXPECT_GE(info.stepCount, 0);
        EXPECT_GE(info.defaultNormalizedValue, 0.0);
        EXPECT_LE(info.defaultNormalizedValue, 1.0);
        EXPECT_TRUE(info.unitId == abi::kRootUnitId || unit_ids.contains(info.unitId));
        const bool automatable = (info.flags & abi::ParameterInfo::kCanAutomate) != 0;
        // A read-only parameter may not also be automatable.
        EXPECT_FALSE(automatable && (info.flags & abi::ParameterInfo::kIsReadOnly) != 0);
        EXPECT_EQ(info.flags & abi::ParameterInfo::kIsBypass, 0);
        // The trailing 2080 take consecutive ids ending at 0x7FFF'FFFF. With 2221 parameters,
        // index 141 gets 0x8000'0000 − 2080 and index 2220 gets 0x7FFF'FFFF. They must be hidden
        // and skip the round trip below.
        if (i >= count - 2080) {
            EXPECT_EQ(info.id,
                      0x8000'0000u - 2080u + static_cast<abi::ParamID>(i - (count - 2080)));
            EXPECT_NE(info.flags & abi::ParameterInfo::kIsHidden, 0);
            continue;
        }
        // Normalized values survive the trip through plain values; stepped ones land
        // on a step next to where they were, the ends on the ends.
        for (const double normalized : {0.0, 0.3, 0.5, 1.0}) {
            const double plain = controller.normalizedParamToPlain(info.id, normalized);
            const double back = controller.plainParamToNormalized(info.id, plain);
            if (info.stepCount == 0 || normalized == 0.0 || normalized == 1.0) {
                EXPECT_NEAR(back, normalized, 1e-4) << "at " << normalized;
            } else {
                // A stepped value must come back on a whole step, at most one step from where it
                // started. With stepCount 4, 0.3 may return as 0.25 (1.0 steps), which is 0.05
                // away and within the 0.25 allowed.
                const double steps = back * info.stepCount;
                EXPECT_NEAR(steps, std::round(steps), 1e-4) << "at " << normalized;
                EXPECT_LE(std::fabs(back - normalized), 1.0 / info.stepCount + 1e-6);
            }
        }
        // The default value must also format to text.
        abi::String128 text{};
        EXPECT_EQ(controller.getParamStringByValue(info.id, info.defaultNormalizedValue, text),
                  abi::kResultOk);
    }
    // The organ bundle has exactly 141 ordinary parameters ahead of the controller block.
    if (is_organ(GetParam())) {
        EXPECT_EQ(count, 141 + 2080);
    }
}

// Queries the mapping from the component, because component and controller are one object here.
// Each loop goes one past its valid range.
TEST_P(BundleController, MidiControllersMapOntoListedParameters) {
    auto mapping = RefPtr<abi::IMidiMapping>::query(instance->component());
    ASSERT_TRUE(mapping);
    std::set<abi::ParamID> ids;
    for (std::int32_t i = 0; i < instance->controller()->getParameterCount(); ++i) {
        abi::ParameterInfo info{};
        instance->controller()->getParameterInfo(i, &info);
        ids.insert(info.id);
    }
    std::set<abi::ParamID> mapped;
    for (std::int16_t channel = 0; channel < 17; ++channel) {
        for (abi::CtrlNumber controller = 0; controller <= abi::IMidiMapping::kCountCtrlNumber;
             ++controller) {
            // Bus 1, channel 16 and controller kCountCtrlNumber must all be refused. Every other
            // combination must map.
            for (std::int32_t bus = 0; bus < 2; ++bus) {
                abi::ParamID id = 0;
                const bool found = mapping->getMidiControllerAssignment(bus, channel, controller,
                                                                        &id) == abi::kResultOk;
                const bool expected =
                    bus == 0 && channel < 16 && controller < abi::IMidiMapping::kCountCtrlNumber;
                ASSERT_EQ(found, expected) << bus << "/" << channel << "/" << controller;
                if (found) {
                    EXPECT_TRUE(ids.contains(id));
                    // The second insert fails on a repeat, so each controller must own its
                    // parameter.
                    EXPECT_TRUE(mapped.insert(id).second);
                }
            }
        }
    }
    // 16 channels × kCountCtrlNumber controllers, all distinct, must give exactly 2080 parameters.
    EXPECT_EQ(mapped.size(), 2080u);
}

// The round trip is text to value to text, and it must give back the same text. The value may
// move, for example onto a step, as long as it formats the same.
TEST_P(BundleController, TextsReadBackToTheSameText) {
    abi::IEditController& controller = *instance->controller();
    const std::int32_t count = controller.getParameterCount();
    for (std::int32_t i = 0; i < count; ++i) {
        abi::ParameterInfo info{};
        ASSERT_EQ(controller.getParameterInfo(i, &info), abi::kResultOk);
        SCOPED_TRACE(utf8(info.title));
        for (const double normalized : {0.0, 0.13, 0.5, 0.77, 1.0, info.defaultNormalizedValue}) {
            abi::String128 text{};
            ASSERT_EQ(controller.getParamStringByValue(info.id, normalized, text), abi::kResultOk)
                << normalized;
            // Starts outside 0..1, so an unwritten result fails the range checks below.
            abi::ParamValue parsed = -1.0;
            ASSERT_EQ(controller.getParamValueByString(info.id, text, &parsed), abi::kResultOk)
                << "\"" << utf8(text) << "\"";
            EXPECT_GE(parsed, 0.0);
            EXPECT_LE(parsed, 1.0);
            abi::String128 again{};
            ASSERT_EQ(controller.getParamStringByValue(info.id, parsed, again), abi::kResultOk);
            EXPECT_EQ(utf8(again), utf8(text)) << "from " << normalized << " through " << parsed;
        }
    }
    abi::String128 text{};
    // Ids outside the listed set must be refused in both directions. So must a null text buffer.
    const abi::ParamID unknown = 0x7FFF'0000u;
    EXPECT_NE(controller.getParamStringByValue(unknown, 0.5, text), abi::kResultOk);
    EXPECT_NE(controller.getParamStringByValue(0x7FFF'FFFFu, 0.5, nullptr), abi::kResultOk);
    abi::ParamValue parsed = 0.0;
    EXPECT_NE(controller.getParamValueByString(unknown, text, &parsed), abi::kResultOk);
}

// Each listed unit must be selectable and then reported as the selected one.
TEST_P(BundleController, EveryUnitCanBeSelected) {
    auto units = RefPtr<abi::IUnitInfo>::query(instance->controller());
    ASSERT_TRUE(units);
    for (std::int32_t i = 0; i < units->getUnitCount(); ++i) {
        abi::UnitInfo unit{};
        ASSERT_EQ(units->getUnitInfo(i, &unit), abi::kResultOk);
        ASSERT_EQ(units->selectUnit(unit.id), abi::kResultOk) << unit.id;
        EXPECT_EQ(units->getSelectedUnit(), unit.id);
    }
    // count + 5 and −7 are expected to match no unit's id.
    EXPECT_NE(units->selectUnit(units->getUnitCount() + 5), abi::kResultOk);
    EXPECT_NE(units->selectUnit(-7), abi::kResultOk);
    abi::UnitID unit = -5;
    // Any channel of the event input belongs to the root unit. There is no audio input bus, so
    // asking about one fails.
    ASSERT_EQ(units->getUnitByBus(abi::kEvent, abi::kInput, 0, 3, &unit), abi::kResultOk);
    EXPECT_EQ(unit, abi::kRootUnitId);
    EXPECT_NE(units->getUnitByBus(abi::kAudio, abi::kInput, 0, 0, &unit), abi::kResultOk);
    abi::UnitInfo untouched{};
    // Indices equal to the count, or negative, are out of range.
    EXPECT_NE(units->getUnitInfo(units->getUnitCount(), &untouched), abi::kResultOk);
    EXPECT_NE(units->getUnitInfo(-1, &untouched), abi::kResultOk);
}

// Runs every test once per bundle in kBundles, with the test name taken from bundle_name.
INSTANTIATE_TEST_SUITE_P(Bundles, BundleController, ::testing::ValuesIn(kBundles), bundle_name);

} // namespace
} // namespace tools::vst3_host::testing
