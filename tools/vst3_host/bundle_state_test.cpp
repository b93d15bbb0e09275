// Saving and restoring an instance as hosts do: the component's state round
// trip, the controller's own (empty) state, the processor state handed to the
// controller, and streams that are cut short, garbage or failing.

#include "platform/host_adapter/testing/vst3/host_side/memory_stream.hpp"
#include "platform/host_adapter/vst3/abi_controller.hpp"
#include "tools/vst3_host/test_bundles.hpp"

namespace tools::vst3_host::testing {
namespace {

using BundleState = BundleTest;
using host_side::MemoryStream;

RefPtr<MemoryStream> saved_state(PluginInstance& instance) {
    auto stream = RefPtr<MemoryStream>::adopt(new MemoryStream);
    stream->set_chunk_limit(5);
    EXPECT_EQ(instance.component()->getState(stream.get()), abi::kResultOk);
    stream->seek(0, abi::IBStream::kIBSeekSet, nullptr);
    return stream;
}

// The first automatable parameter, as a host would pick one to change.
abi::ParameterInfo first_automatable(PluginInstance& instance) {
    for (std::int32_t i = 0; i < instance.controller()->getParameterCount(); ++i) {
        abi::ParameterInfo info{};
        instance.controller()->getParameterInfo(i, &info);
        if ((info.flags & abi::ParameterInfo::kCanAutomate) != 0) {
            return info;
        }
    }
    ADD_FAILURE() << "no automatable parameter";
    return {};
}

TEST_P(BundleState, RoundTripRestoresEveryValue) {
    abi::IEditController& controller = *instance->controller();
    const abi::ParameterInfo info = first_automatable(*instance);
    ASSERT_EQ(controller.setParamNormalized(info.id, 1.0), abi::kResultOk);
    const double chosen = controller.getParamNormalized(info.id);
    const auto saved = saved_state(*instance);
    ASSERT_FALSE(saved->bytes().empty());
    EXPECT_EQ(saved->bytes().front(), '{');

    controller.setParamNormalized(info.id, 0.0);
    ASSERT_TRUE(instance->handler().restarts.empty());
    ASSERT_EQ(instance->component()->setState(saved.get()), abi::kResultOk);
    EXPECT_EQ(controller.getParamNormalized(info.id), chosen);
    // The values changed behind the controller's back: the host reads them again.
    EXPECT_EQ(instance->handler().restarts,
              std::vector<std::int32_t>{abi::IComponentHandler::kParamValuesChanged});
    const auto again = saved_state(*instance);
    EXPECT_EQ(again->bytes(), saved->bytes());

    // A host saves and restores the controller too: it has nothing of its own.
    auto controller_stream = RefPtr<MemoryStream>::adopt(new MemoryStream);
    ASSERT_EQ(controller.getState(controller_stream.get()), abi::kResultOk);
    EXPECT_TRUE(controller_stream->bytes().empty());
    ASSERT_EQ(controller.setState(controller_stream.get()), abi::kResultOk);
    // And hands the controller the processor's state.
    controller.setParamNormalized(info.id, 0.0);
    saved->seek(0, abi::IBStream::kIBSeekSet, nullptr);
    ASSERT_EQ(controller.setComponentState(saved.get()), abi::kResultOk);
    EXPECT_EQ(controller.getParamNormalized(info.id), chosen);
    EXPECT_EQ(instance->handler().restarts.size(), 1u) << "the host told the controller itself";
}

TEST_P(BundleState, BadStreamsAreRefusedAndChangeNothing) {
    abi::IEditController& controller = *instance->controller();
    const abi::ParameterInfo info = first_automatable(*instance);
    const auto saved = saved_state(*instance);
    controller.setParamNormalized(info.id, 1.0);
    const double before = controller.getParamNormalized(info.id);

    std::vector<std::vector<std::uint8_t>> bad = {
        {},
        {saved->bytes().begin(), saved->bytes().begin() + saved->bytes().size() / 2},
        {'n', 'o', 't', ' ', 'j', 's', 'o', 'n'},
        {'{', '}'},
        {0xFF, 0xFE, 0x00, 0x01},
    };
    for (const auto& bytes : bad) {
        auto stream = RefPtr<MemoryStream>::adopt(new MemoryStream(bytes));
        EXPECT_NE(instance->component()->setState(stream.get()), abi::kResultOk);
        EXPECT_EQ(controller.getParamNormalized(info.id), before);
    }
    auto failing = RefPtr<MemoryStream>::adopt(new MemoryStream(saved->bytes()));
    failing->set_failing(true);
    EXPECT_NE(instance->component()->setState(failing.get()), abi::kResultOk);
    EXPECT_NE(instance->component()->getState(failing.get()), abi::kResultOk);
    EXPECT_NE(instance->component()->setState(nullptr), abi::kResultOk);
    EXPECT_EQ(controller.getParamNormalized(info.id), before);
    EXPECT_TRUE(instance->handler().restarts.empty()) << "nothing changed, nothing to read";
}

INSTANTIATE_TEST_SUITE_P(Bundles, BundleState, ::testing::ValuesIn(kBundles), bundle_name);

} // namespace
} // namespace tools::vst3_host::testing
