// What a host sees of a bundle before it makes an instance: the module's
// entry points, the factory and its one class.

#include "platform/host_adapter/vst3/abi_gui.hpp"
#include "tools/vst3_host/test_bundles.hpp"

#include <cstring>
#include <string>

namespace tools::vst3_host::testing {
namespace {

using BundleIdentity = BundleTest;

// Asking for the factory twice must return two different objects. Each must list a single
// instrument class and refuse a second index.
TEST_P(BundleIdentity, FactoryListsOneInstrumentClass) {
    const RefPtr<abi::IPluginFactory> factory = module->factory();
    const RefPtr<abi::IPluginFactory> again = module->factory();
    ASSERT_TRUE(factory && again);
    EXPECT_NE(factory.get(), again.get()) << "each GetPluginFactory builds a new factory";

    abi::PFactoryInfo info{};
    ASSERT_EQ(factory->getFactoryInfo(&info), abi::kResultOk);
    EXPECT_STREQ(info.vendor, "Quillmark");
    ASSERT_EQ(factory->countClasses(), 1);

    auto factory3 = RefPtr<abi::IPluginFactory3>::query(factory.get());
    ASSERT_TRUE(factory3);
    abi::PClassInfo2 klass{};
    ASSERT_EQ(factory3->getClassInfo2(0, &klass), abi::kResultOk);
    EXPECT_STREQ(klass.category, "Audio Module Class");
    EXPECT_STREQ(klass.subCategories, "Instrument|Synth");
    // rfind at position 0 checks a prefix: the SDK version must start with "VST 3.7".
    EXPECT_EQ(std::string(klass.sdkVersion).rfind("VST 3.7", 0), 0u);
    abi::PClassInfo2 none{};
    EXPECT_NE(factory3->getClassInfo2(1, &none), abi::kResultOk);

    // The exact class identity is checked only for the main bundle. Other bundles face only the
    // shared checks above.
    if (std::string(GetParam()) == TAVLIN_VST3_BUNDLE) {
        EXPECT_EQ(std::memcmp(klass.cid, "quillmark_tavlin", 16), 0);
        EXPECT_STREQ(klass.name, "Tavlin");
        EXPECT_STREQ(klass.vendor, "Quillmark");
        EXPECT_STREQ(klass.version, "0.1.0");
    }

    void* object = nullptr;
    char other_class[16];
    // Flipping the lowest bit of the id's last byte gives an id no class has. Creation must fail
    // and leave the out-pointer null.
    std::memcpy(other_class, klass.cid, 16);
    other_class[15] ^= 1;
    EXPECT_NE(factory->createInstance(other_class, abi::IComponent::iid.tuid(), &object),
              abi::kResultOk);
    EXPECT_EQ(object, nullptr);
    // The right class asked for a view interface must answer kNoInterface specifically, again
    // writing no object.
    EXPECT_EQ(factory->createInstance(klass.cid, abi::IPlugView::iid.tuid(), &object),
              abi::kNoInterface);
    EXPECT_EQ(object, nullptr);
}

// No separate controller class is offered. Querying the controller for IComponent must return the
// component's own pointer.
TEST_P(BundleIdentity, ComponentIsItsOwnController) {
    char controller_class[16] = {};
    EXPECT_NE(instance->component()->getControllerClassId(controller_class), abi::kResultOk);
    // The controller a host takes from the component is the same object.
    auto from_controller = RefPtr<abi::IComponent>::query(instance->controller());
    EXPECT_EQ(from_controller.get(), instance->component());
    auto connection = RefPtr<abi::IConnectionPoint>::query(instance->component());
    ASSERT_TRUE(connection);
    // Connecting the object to itself and disconnecting must work. A null peer or a null message
    // is refused.
    EXPECT_EQ(connection->connect(connection.get()), abi::kResultOk);
    EXPECT_EQ(connection->disconnect(connection.get()), abi::kResultOk);
    EXPECT_NE(connection->connect(nullptr), abi::kResultOk);
    EXPECT_NE(connection->notify(nullptr), abi::kResultOk);
    // The organ has an editor; the stand-in has none.
    auto view =
        RefPtr<abi::IPlugView>::adopt(instance->controller()->createView(abi::kViewTypeEditor));
    EXPECT_EQ(static_cast<bool>(view), is_organ(GetParam()));
}

// Instantiated once per bundle in kBundles.
INSTANTIATE_TEST_SUITE_P(Bundles, BundleIdentity, ::testing::ValuesIn(kBundles), bundle_name);

} // namespace
} // namespace tools::vst3_host::testing
