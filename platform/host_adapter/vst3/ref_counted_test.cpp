/*
 * Tests a RefCountedObject with two interfaces that answers queries through answer_query. Each
 * successful query adds one reference, every interface pointer shares one count, and the release
 * that brings the count to zero destroys the object. Probe records its destruction in an int the
 * test owns, so the test can see exactly when deletion happens. The second test checks that an
 * unknown id, a null id and a null out-pointer add no reference, so the single reference from
 * construction is the one that frees the object.
 */
#include "platform/host_adapter/vst3/abi_controller.hpp"
#include "platform/host_adapter/vst3/ref_counted.hpp"

#include <gtest/gtest.h>

namespace platform::host::vst3 {
namespace {

// An object with two interfaces that share FUnknown, counting its destructions.
class Probe final : public RefCountedObject<abi::IMidiMapping, abi::IConnectionPoint> {
public:
    explicit Probe(int& destroyed) : destroyed_(destroyed) {}
    ~Probe() override { ++destroyed_; }

    abi::tresult queryInterface(const abi::TUID iid, void** object) override {
        // The first Offer lists FUnknown together with IMidiMapping, and the first test expects a
        // query for FUnknown to return the same pointer as the IMidiMapping cast.
        return answer_query(this, iid, object, Offer<abi::FUnknown, abi::IMidiMapping>{},
                            Offer<abi::IMidiMapping>{}, Offer<abi::IConnectionPoint>{});
    }
    abi::tresult getMidiControllerAssignment(std::int32_t, std::int16_t, abi::CtrlNumber,
                                             abi::ParamID*) override {
        return abi::kResultFalse;
    }
    abi::tresult connect(abi::IConnectionPoint*) override { return abi::kResultOk; }
    abi::tresult disconnect(abi::IConnectionPoint*) override { return abi::kResultOk; }
    abi::tresult notify(abi::IMessage*) override { return abi::kResultOk; }

private:
    int& destroyed_;
};

const char* id_of(const abi::InterfaceId& id) {
    // The id's bytes are passed as the character array that queryInterface takes.
    return reinterpret_cast<const char*>(id.bytes.data());
}

TEST(Vst3RefCounted, QueriesAddOneReferenceEachAndTheLastReleaseDeletes) {
    int destroyed = 0;
    auto* probe = new Probe(destroyed);
    // The FUnknown pointer is taken through IMidiMapping, which is the pointer the FUnknown query
    // is expected to hand back.
    abi::FUnknown* unknown = static_cast<abi::IMidiMapping*>(probe);

    void* mapping = nullptr;
    void* point = nullptr;
    void* base = nullptr;
    // new leaves the count at one and each of the three queries adds one, so the count is 4 before
    // the releases below.
    ASSERT_EQ(unknown->queryInterface(id_of(abi::IMidiMapping::iid), &mapping), abi::kResultOk);
    ASSERT_EQ(unknown->queryInterface(id_of(abi::IConnectionPoint::iid), &point), abi::kResultOk);
    ASSERT_EQ(unknown->queryInterface(id_of(abi::FUnknown::iid), &base), abi::kResultOk);
    EXPECT_EQ(mapping, static_cast<abi::IMidiMapping*>(probe));
    EXPECT_EQ(point, static_cast<abi::IConnectionPoint*>(probe));
    EXPECT_EQ(base, unknown);

    // Releasing through each interface pointer reaches the same count.
    EXPECT_EQ(static_cast<abi::IConnectionPoint*>(point)->release(), 3u);
    EXPECT_EQ(static_cast<abi::IMidiMapping*>(mapping)->release(), 2u);
    EXPECT_EQ(static_cast<abi::FUnknown*>(base)->release(), 1u);
    EXPECT_EQ(destroyed, 0);
    // The last reference is the one from construction, held through a pointer no query returned;
    // releasing it reaches zero and deletes.
    EXPECT_EQ(unknown->release(), 0u);
    EXPECT_EQ(destroyed, 1);
}

TEST(Vst3RefCounted, UnknownOrMissingIdsAddNoReference) {
    int destroyed = 0;
    auto* probe = new Probe(destroyed);
    abi::FUnknown* unknown = static_cast<abi::IMidiMapping*>(probe);

    // The out-pointer starts non-null so the test can see that a failed query clears it.
    void* object = &destroyed;
    EXPECT_EQ(unknown->queryInterface(id_of(abi::IUnitInfo::iid), &object), abi::kNoInterface);
    EXPECT_EQ(object, nullptr);
    object = &destroyed;
    EXPECT_EQ(unknown->queryInterface(nullptr, &object), abi::kNoInterface);
    EXPECT_EQ(object, nullptr);
    // A null out-pointer is reported as an invalid argument, not as a missing interface.
    EXPECT_EQ(unknown->queryInterface(id_of(abi::IMidiMapping::iid), nullptr),
              abi::kInvalidArgument);

    // No query succeeded, so the construction reference is the only one, and releasing it deletes
    // the object.
    EXPECT_EQ(unknown->release(), 0u);
    EXPECT_EQ(destroyed, 1);
}

} // namespace
} // namespace platform::host::vst3
