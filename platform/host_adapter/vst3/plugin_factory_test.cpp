/*
 * Checks the class factory from the host's side: what it reports about its one class in each info
 * format, and that createInstance makes only its own class. When the interface query or the
 * creator fails, no instance may be left over. Each test points a global record at its fixture so
 * that the plain creator function can fill it.
 */
#include "platform/host_adapter/testing/vst3/plugin.hpp"
#include "platform/host_adapter/vst3/abi_component.hpp"
#include "platform/host_adapter/vst3/abi_gui.hpp"
#include "platform/host_adapter/vst3/plugin_factory.hpp"
#include "platform/host_adapter/vst3/ref_ptr.hpp"
#include "platform/host_adapter/vst3/text.hpp"

#include <cstring>
#include <gtest/gtest.h>
#include <stdexcept>

namespace platform::host::vst3 {
namespace {

// The factory takes a plain function, so the record it fills is the test's one global.
testing::PluginRecord* current_record = nullptr;

// Relies on SetUp having set current_record; it is null outside a test.
std::unique_ptr<PluginInterface> create_testing_plugin() {
    return std::make_unique<testing::TestingPlugin>(*current_record);
}

// A creator that always throws; the factory must turn the throw into kInternalError.
std::unique_ptr<PluginInterface> create_failing_plugin() {
    throw std::runtime_error("no engine today");
}

ClassIdentity identity() {
    ClassIdentity id;
    // Copies exactly the literal's 16 characters into the 16-byte id, without its terminator.
    std::memcpy(id.class_id.data(), "quillmark_tavlin", 16);
    id.name = "Tavlin";
    id.vendor = "Quillmark";
    id.version = "0.1.0";
    id.url = "https://example.org";
    id.email = "info@example.org";
    id.subcategories = {"Instrument", "Synth"};
    return id;
}

class Vst3PluginFactoryTest : public ::testing::Test {
protected:
    void SetUp() override { current_record = &record; }
    void TearDown() override { current_record = nullptr; }
    testing::PluginRecord record;
};

TEST_F(Vst3PluginFactoryTest, DescribesOneAudioModuleClass) {
    auto factory = RefPtr<abi::IPluginFactory3>::adopt(
        make_plugin_factory(identity(), &create_testing_plugin));
    ASSERT_TRUE(factory);
    abi::PFactoryInfo info{};
    ASSERT_EQ(factory->getFactoryInfo(&info), abi::kResultOk);
    EXPECT_STREQ(info.vendor, "Quillmark");
    EXPECT_STREQ(info.email, "info@example.org");
    EXPECT_EQ(info.flags, abi::PFactoryInfo::kUnicode);
    ASSERT_EQ(factory->countClasses(), 1);

    abi::PClassInfo2 info2{};
    ASSERT_EQ(factory->getClassInfo2(0, &info2), abi::kResultOk);
    EXPECT_EQ(std::memcmp(info2.cid, "quillmark_tavlin", 16), 0);
    EXPECT_EQ(info2.cardinality, abi::kManyInstances);
    EXPECT_STREQ(info2.category, "Audio Module Class");
    EXPECT_STREQ(info2.name, "Tavlin");
    EXPECT_STREQ(info2.subCategories, "Instrument|Synth");
    EXPECT_STREQ(info2.version, "0.1.0");
    EXPECT_STREQ(info2.sdkVersion, kSdkVersion);

    abi::PClassInfoW wide{};
    ASSERT_EQ(factory->getClassInfoUnicode(0, &wide), abi::kResultOk);
    EXPECT_EQ(utf16_to_utf8(wide.vendor, 64), "Quillmark");
    abi::PClassInfo plain{};
    // Index 1 is past the one class, -1 is below it, and a null info is rejected too.
    EXPECT_EQ(factory->getClassInfo(1, &plain), abi::kInvalidArgument);
    EXPECT_EQ(factory->getClassInfo2(-1, &info2), abi::kInvalidArgument);
    EXPECT_EQ(factory->getClassInfo(0, nullptr), abi::kInvalidArgument);

    // Every call builds a factory of its own.
    auto other = RefPtr<abi::IPluginFactory3>::adopt(
        make_plugin_factory(identity(), &create_testing_plugin));
    EXPECT_NE(other.get(), factory.get());
}

TEST_F(Vst3PluginFactoryTest, CreatesOnlyItsOwnClassAndLeavesNothingBehind) {
    auto factory = RefPtr<abi::IPluginFactory3>::adopt(
        make_plugin_factory(identity(), &create_testing_plugin));
    void* object = nullptr;
    ASSERT_EQ(factory->createInstance("quillmark_tavlin", abi::IComponent::iid.tuid(), &object),
              abi::kResultOk);
    ASSERT_NE(object, nullptr);
    // release returns 0, so the factory kept no reference of its own, and the record shows the
    // instance destroyed.
    EXPECT_EQ(static_cast<abi::IComponent*>(object)->release(), 0u);
    EXPECT_EQ(record.destroyed, 1);

    // One byte off in the class id gives kResultFalse with object still null.
    EXPECT_EQ(factory->createInstance("quillmark_tavlix", abi::IComponent::iid.tuid(), &object),
              abi::kResultFalse);
    EXPECT_EQ(object, nullptr);
    // An interface the instance lacks: it is made and released again at once.
    EXPECT_EQ(factory->createInstance("quillmark_tavlin", abi::IPlugView::iid.tuid(), &object),
              abi::kNoInterface);
    EXPECT_EQ(object, nullptr);
    // The second instance, made for the IPlugView query, is already gone.
    EXPECT_EQ(record.destroyed, 2);
    EXPECT_EQ(factory->createInstance(nullptr, abi::IComponent::iid.tuid(), &object),
              abi::kInvalidArgument);
    EXPECT_EQ(factory->createInstance("quillmark_tavlin", abi::IComponent::iid.tuid(), nullptr),
              abi::kInvalidArgument);

    auto failing = RefPtr<abi::IPluginFactory3>::adopt(
        make_plugin_factory(identity(), &create_failing_plugin));
    // The creator's runtime_error is caught and logged; the host sees kInternalError and a null
    // object.
    EXPECT_EQ(failing->createInstance("quillmark_tavlin", abi::IComponent::iid.tuid(), &object),
              abi::kInternalError);
    EXPECT_EQ(object, nullptr);
}

} // namespace
} // namespace platform::host::vst3
