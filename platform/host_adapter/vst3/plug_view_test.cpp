/*
 * Drives a Vst3PlugView through an instance built from TestingPlugin the way a Linux host would:
 * asking for X11 embedding, sizing and scaling, attaching and removing, moving between frames and
 * letting go in many orders. Two fake frames play the host side. RecordingFrame only logs resize
 * requests and offers no run loop, so the editor falls back to the host context's loop. LoopFrame
 * is itself the run loop and counts any call made after it is marked destroyed. Timer counts are
 * compared against the baseline taken right after initialize.
 */
#include "platform/host_adapter/host_number.hpp"
#include "platform/host_adapter/testing/editor.hpp"
#include "platform/host_adapter/testing/vst3/host_side/host_application.hpp"
#include "platform/host_adapter/testing/vst3/host_side/memory_stream.hpp"
#include "platform/host_adapter/testing/vst3/plugin.hpp"
#include "platform/host_adapter/vst3/component.hpp"
#include "platform/host_adapter/vst3/ref_ptr.hpp"

#include <gtest/gtest.h>

namespace platform::host::vst3 {
namespace {

using host::testing::TestingEditor;
using host_side::ComponentHandler;
using host_side::HostApplication;
using testing::PluginRecord;
using testing::TestingPlugin;

// The host's frame around a view: it records the sizes the view asks for.
class RecordingFrame final : public RefCountedObject<abi::IPlugFrame> {
public:
    // Only one base, so FUnknown needs no path; IRunLoop is not offered, which is what sends the
    // editor to the context's loop.
    abi::tresult queryInterface(const abi::TUID iid, void** object) override {
        return answer_query(this, iid, object, Offer<abi::FUnknown>{}, Offer<abi::IPlugFrame>{});
    }
    abi::tresult resizeView(abi::IPlugView* view, abi::ViewRect* rect) override {
        if (view == nullptr || rect == nullptr) {
            return abi::kInvalidArgument;
        }
        // Each request is kept in order, so a test can check how many resizes the view asked for
        // and with what rect.
        resizes.push_back(*rect);
        return abi::kResultOk;
    }
    std::vector<abi::ViewRect> resizes;
};

// A frame that is the host's run loop too, as Linux hosts make it. Like some
// hosts it keeps no reference to what is registered, and it may be destroyed
// right after the view leaves it, whatever its count: from `destroy` on, any
// call into it is a call into freed memory and is counted.
class LoopFrame final : public RefCountedObject<abi::IPlugFrame, abi::IRunLoop> {
public:
    // Every entry point calls touch first, so any use after destroy is counted, even a query or a
    // reference change.
    abi::tresult queryInterface(const abi::TUID iid, void** object) override {
        touch();
        // FUnknown is reachable through both IPlugFrame and IRunLoop, so the offer names
        // IPlugFrame as the path to make the cast unambiguous.
        return answer_query(this, iid, object, Offer<abi::FUnknown, abi::IPlugFrame>{},
                            Offer<abi::IPlugFrame>{}, Offer<abi::IRunLoop>{});
    }
    std::uint32_t addRef() override {
        touch();
        return RefCountedObject::addRef();
    }
    std::uint32_t release() override {
        touch();
        return RefCountedObject::release();
    }
    abi::tresult resizeView(abi::IPlugView*, abi::ViewRect*) override {
        touch();
        return abi::kResultOk;
    }
    // Keeps the handler without taking a reference on it; the recorded pairs are what the tests
    // count.
    abi::tresult registerEventHandler(abi::IEventHandler* handler, int fd) override {
        touch();
        fds.emplace_back(handler, fd);
        return abi::kResultOk;
    }
    abi::tresult unregisterEventHandler(abi::IEventHandler* handler) override {
        touch();
        // erase_if returns how many entries it removed: zero means the handler was never
        // registered, answered with kInvalidArgument.
        return std::erase_if(fds, [&](const auto& f) { return f.first == handler; }) > 0
                   ? abi::kResultOk
                   : abi::kInvalidArgument;
    }
    abi::tresult registerTimer(abi::ITimerHandler* handler, std::uint64_t) override {
        touch();
        timers.push_back(handler);
        return abi::kResultOk;
    }
    abi::tresult unregisterTimer(abi::ITimerHandler* handler) override {
        touch();
        return std::erase(timers, handler) > 0 ? abi::kResultOk : abi::kInvalidArgument;
    }

    // The references held on it, the host's own included.
    std::uint32_t references() {
        // addRef then release leaves the count as it was and returns it; since the test holds one
        // reference of its own, a result of 1 means the view holds none.
        addRef();
        return release();
    }
    void destroy() { destroyed = true; }

    std::vector<std::pair<abi::IEventHandler*, int>> fds;
    std::vector<abi::ITimerHandler*> timers;
    bool destroyed = false;
    // Must stay 0; it is checked once all of an order's steps have run.
    int calls_after_destroy = 0;

private:
    void touch() {
        if (destroyed) {
            ++calls_after_destroy;
        }
    }
};

// Each test starts from a freshly initialized instance whose plugin shares `editor` and `record`
// with the test and whose controller reports edits to `handler`.
class Vst3ViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        record.editor = editor;
        auto plugin = std::make_unique<TestingPlugin>(record);
        // Taken before the plugin is moved into the component; moving the unique_ptr does not move
        // the plugin object itself.
        parameters = &plugin->parameters();
        // create_component returns one reference, which adopt takes over; query then adds the
        // controller's own.
        component = RefPtr<abi::IComponent>::adopt(create_component(std::move(plugin), "0.1.0"));
        controller = RefPtr<abi::IEditController>::query(component.get());
        ASSERT_EQ(component->initialize(host->context()), abi::kResultOk);
        controller->setComponentHandler(handler.get());
        // Whatever timers initialize put on the context's loop; attaching to a frame without a
        // loop adds one on top of these.
        baseline_timers = host->timer_count();
    }
    RefPtr<abi::IPlugView> make_view() {
        // createView hands back an owned reference or null, so a frame is set only when a view
        // came back.
        auto view = RefPtr<abi::IPlugView>::adopt(controller->createView(abi::kViewTypeEditor));
        if (view) {
            view->setFrame(frame.get());
        }
        return view;
    }

    std::shared_ptr<TestingEditor> editor = std::make_shared<TestingEditor>();
    PluginRecord record;
    RefPtr<HostApplication> host = RefPtr<HostApplication>::adopt(new HostApplication(true));
    RefPtr<ComponentHandler> handler = RefPtr<ComponentHandler>::adopt(new ComponentHandler);
    RefPtr<RecordingFrame> frame = RefPtr<RecordingFrame>::adopt(new RecordingFrame);
    RefPtr<abi::IComponent> component;
    RefPtr<abi::IEditController> controller;
    std::size_t baseline_timers = 0;
    host::testing::TestingParameterSet* parameters = nullptr;
    // Any non-null value serves as the host's window; the tests check that the editor receives it
    // unchanged.
    void* const parent = reinterpret_cast<void*>(std::uintptr_t{0x3a00011});
};

TEST_F(Vst3ViewTest, TheViewEmbedsInX11AndRunsOnTheHostsRunLoop) {
    // Only kViewTypeEditor makes a view; null or any other type gives null.
    EXPECT_EQ(controller->createView(nullptr), nullptr);
    EXPECT_EQ(controller->createView("other"), nullptr);
    RefPtr<abi::IPlugView> view = make_view();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->isPlatformTypeSupported(abi::kPlatformTypeX11EmbedWindowID), abi::kResultTrue);
    EXPECT_EQ(view->isPlatformTypeSupported("HWND"), abi::kResultFalse);
    EXPECT_EQ(view->isPlatformTypeSupported(nullptr), abi::kResultFalse);
    // A wrong platform type or a null parent is rejected before anything opens, and removed
    // without an attach answers kResultFalse.
    EXPECT_EQ(view->attached(parent, "HWND"), abi::kInvalidArgument);
    EXPECT_EQ(view->attached(nullptr, abi::kPlatformTypeX11EmbedWindowID), abi::kInvalidArgument);
    EXPECT_EQ(view->removed(), abi::kResultFalse) << "not attached";

    abi::ViewRect size{};
    ASSERT_EQ(view->getSize(&size), abi::kResultOk);
    // Asked before attaching: 900 by 580 at the default scale.
    EXPECT_EQ(size.right, 900);
    EXPECT_EQ(size.bottom, 580);
    EXPECT_EQ(view->getSize(nullptr), abi::kInvalidArgument);
    EXPECT_EQ(view->canResize(), abi::kResultTrue);
    // Asking for 2000 by 1500 at left 10, top 20 comes back as 1350 by 870 with the origin kept,
    // so right is 10 + 1350 and bottom 20 + 870.
    abi::ViewRect wanted{10, 20, 2010, 1520};
    ASSERT_EQ(view->checkSizeConstraint(&wanted), abi::kResultTrue);
    EXPECT_EQ(wanted.right, 10 + 1350);
    EXPECT_EQ(wanted.bottom, 20 + 870);

    ASSERT_EQ(view->attached(parent, abi::kPlatformTypeX11EmbedWindowID), abi::kResultOk);
    EXPECT_EQ(editor->parent, 0x3a00011u);
    // RecordingFrame offers no IRunLoop, so the editor's one timer and one fd go on the host
    // context's loop.
    EXPECT_EQ(host->timer_count(), baseline_timers + 1);
    EXPECT_EQ(host->fd_count(), 1u);
    // Firing the fd and the timers through the host reaches the editor, so the registration really
    // wires the host's callbacks to it.
    host->fire_fd(TestingEditor::kFd);
    EXPECT_EQ(editor->ready_fds, std::vector<int>{TestingEditor::kFd});
    host->fire_timers();
    EXPECT_EQ(editor->timers, 1);
    EXPECT_EQ(view->attached(parent, abi::kPlatformTypeX11EmbedWindowID), abi::kResultFalse)
        << "already attached";

    // A new scale: the frame is asked for the room.
    auto scaling = RefPtr<abi::IPlugViewContentScaleSupport>::query(view.get());
    ASSERT_TRUE(scaling);
    EXPECT_EQ(scaling->setContentScaleFactor(0.0f), abi::kInvalidArgument);
    // Scale 1.5 on 900 by 580 gives 1350 by 870, which the view asks the frame for through
    // resizeView.
    ASSERT_EQ(scaling->setContentScaleFactor(1.5f), abi::kResultOk);
    ASSERT_EQ(frame->resizes.size(), 1u);
    EXPECT_EQ(frame->resizes[0].right, 1350);
    EXPECT_EQ(frame->resizes[0].bottom, 870);

    // removed closes the window and takes the timer and fd back off the context's loop, down to
    // the baseline.
    ASSERT_EQ(view->removed(), abi::kResultOk);
    EXPECT_FALSE(editor->open_now);
    EXPECT_EQ(host->timer_count(), baseline_timers);
    EXPECT_EQ(host->fd_count(), 0u);
    // Removed and attached again, any number of times.
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(view->attached(parent, abi::kPlatformTypeX11EmbedWindowID), abi::kResultOk);
        ASSERT_EQ(view->removed(), abi::kResultOk);
    }
}

// Two views on one instance: the second cannot attach while the first holds the window, and
// dropping the first without removed closes it so the second can.
TEST_F(Vst3ViewTest, OneViewHoldsTheWindowAndALetGoViewClosesIt) {
    RefPtr<abi::IPlugView> first = make_view();
    RefPtr<abi::IPlugView> second = make_view();
    ASSERT_EQ(first->attached(parent, abi::kPlatformTypeX11EmbedWindowID), abi::kResultOk);
    EXPECT_EQ(second->attached(parent, abi::kPlatformTypeX11EmbedWindowID), abi::kResultFalse);
    first = {}; // the host lets go without removing it
    EXPECT_FALSE(editor->open_now);
    EXPECT_EQ(second->attached(parent, abi::kPlatformTypeX11EmbedWindowID), abi::kResultOk);
    // The view keeps the instance alive: terminating it closes the window and
    // gives the run loop back.
    ASSERT_EQ(component->terminate(), abi::kResultOk);
    EXPECT_FALSE(editor->open_now);
    EXPECT_EQ(host->fd_count(), 0u);
    // With the test's references gone, the view is the instance's only holder, so the record
    // counts no destruction until the view goes too.
    component = {};
    controller = {};
    EXPECT_EQ(record.destroyed, 0) << "the view keeps the instance";
    second = {};
    EXPECT_EQ(record.destroyed, 1);
    EXPECT_EQ(editor->run_loop, nullptr) << "the instance went and took its run loop back";
}

// The view gets no frame, and on a HostApplication built with false the test expects attached to
// find no run loop and answer kResultFalse.
TEST_F(Vst3ViewTest, AViewNeedsARunLoop) {
    auto plain_host = RefPtr<HostApplication>::adopt(new HostApplication(false));
    PluginRecord other_record;
    other_record.editor = std::make_shared<TestingEditor>();
    auto other = RefPtr<abi::IComponent>::adopt(
        create_component(std::make_unique<TestingPlugin>(other_record), "0.1.0"));
    ASSERT_EQ(other->initialize(plain_host->context()), abi::kResultOk);
    auto other_controller = RefPtr<abi::IEditController>::query(other.get());
    auto view = RefPtr<abi::IPlugView>::adopt(other_controller->createView(abi::kViewTypeEditor));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->attached(parent, abi::kPlatformTypeX11EmbedWindowID), abi::kResultFalse);
}

// What a host does to an attached view, its frame and the instance.
enum class HostStep { Remove, UnsetFrame, DestroyFrame, ReleaseView, Terminate };

// One host order: its name labels failures through SCOPED_TRACE, and its steps run in the order
// listed.
struct HostOrder {
    const char* name;
    std::vector<HostStep> steps;
};

// Runs six orders in which a host removes, unsets, releases and terminates around a LoopFrame, and
// checks each time that the frame holds no reference, timer or fd when the host destroys it and
// gets no call afterward.
TEST_F(Vst3ViewTest, NothingReachesAFrameAfterTheHostLetItGoInAnyOrder) {
    using enum HostStep;
    const std::vector<HostOrder> orders = {
        {"removed, frame unset, destroyed, view released, terminated",
         {Remove, UnsetFrame, DestroyFrame, ReleaseView, Terminate}},
        {"frame unset before removed, terminated before the view's release",
         {UnsetFrame, Remove, DestroyFrame, Terminate, ReleaseView}},
        {"removed and destroyed without unsetting the frame",
         {Remove, DestroyFrame, Terminate, ReleaseView}},
        {"an attached view let go, then its frame destroyed",
         {ReleaseView, DestroyFrame, Terminate}},
        {"terminated while attached", {Terminate, Remove, UnsetFrame, DestroyFrame, ReleaseView}},
        {"frame unset and destroyed, removed after terminate",
         {UnsetFrame, DestroyFrame, Terminate, Remove, ReleaseView}},
    };
    for (const HostOrder& order : orders) {
        SCOPED_TRACE(order.name);
        // A fresh frame and view each round, on the same instance, which is initialized again at
        // the end of the round.
        auto loop_frame = RefPtr<LoopFrame>::adopt(new LoopFrame);
        auto view = RefPtr<abi::IPlugView>::adopt(controller->createView(abi::kViewTypeEditor));
        ASSERT_TRUE(view);
        ASSERT_EQ(view->setFrame(loop_frame.get()), abi::kResultOk);
        ASSERT_EQ(view->attached(parent, abi::kPlatformTypeX11EmbedWindowID), abi::kResultOk);
        EXPECT_EQ(loop_frame->timers.size(), 1u) << "the frame's loop is used";
        EXPECT_EQ(loop_frame->fds.size(), 1u);
        // The frame's loop replaces the context's, so the context keeps only the baseline.
        EXPECT_EQ(host->timer_count(), baseline_timers);

        for (HostStep step : order.steps) {
            switch (step) {
            case Remove:
                view->removed();
                break;
            case UnsetFrame:
                EXPECT_EQ(view->setFrame(nullptr), abi::kResultOk);
                break;
            case DestroyFrame:
                // Every order reaches DestroyFrame only after removed, setFrame(nullptr) or the
                // view's release, so by then the view must have given the loop back and dropped
                // any reference.
                EXPECT_EQ(loop_frame->references(), 1u) << "only the host's own reference";
                EXPECT_TRUE(loop_frame->timers.empty());
                EXPECT_TRUE(loop_frame->fds.empty());
                // From here any call into the frame, such as a later removed or terminate reaching
                // it, is counted.
                loop_frame->destroy();
                break;
            case ReleaseView:
                view = {};
                break;
            case Terminate:
                EXPECT_EQ(component->terminate(), abi::kResultOk);
                break;
            }
        }
        EXPECT_EQ(loop_frame->calls_after_destroy, 0);
        EXPECT_FALSE(editor->open_now);
        // Every order terminates, which also takes the instance's baseline timers off the
        // context's loop, hence 0 rather than baseline_timers.
        EXPECT_EQ(host->timer_count(), 0u) << "terminate gives the context's loop back";
        EXPECT_EQ(host->fd_count(), 0u);
        loop_frame->destroyed = false;
        // Each order terminated the instance, so it must be initialized again before the next
        // round creates a view.
        ASSERT_EQ(component->initialize(host->context()), abi::kResultOk);
    }
}

// A new frame set while attached moves the editor's timer and fd at once: the first frame is left
// with nothing and no reference, the second gets both.
TEST_F(Vst3ViewTest, AnAttachedViewMovesTheEditorToItsNewFramesRunLoopAtOnce) {
    auto first = RefPtr<LoopFrame>::adopt(new LoopFrame);
    auto second = RefPtr<LoopFrame>::adopt(new LoopFrame);
    auto view = RefPtr<abi::IPlugView>::adopt(controller->createView(abi::kViewTypeEditor));
    ASSERT_EQ(view->setFrame(first.get()), abi::kResultOk);
    ASSERT_EQ(view->attached(parent, abi::kPlatformTypeX11EmbedWindowID), abi::kResultOk);
    ASSERT_EQ(view->setFrame(second.get()), abi::kResultOk);
    EXPECT_TRUE(first->timers.empty());
    EXPECT_TRUE(first->fds.empty());
    EXPECT_EQ(first->references(), 1u);
    ASSERT_EQ(second->timers.size(), 1u);
    EXPECT_EQ(second->fds.size(), 1u);
    const int before = editor->timers;
    // Calling the registered handler directly shows that the timer on the second frame leads to
    // this editor.
    second->timers[0]->onTimer();
    EXPECT_EQ(editor->timers, before + 1);

    // No frame: the context's loop takes over while the window is still up.
    ASSERT_EQ(view->setFrame(nullptr), abi::kResultOk);
    EXPECT_TRUE(second->timers.empty());
    EXPECT_EQ(second->references(), 1u);
    // With no frame the context's loop takes over: one timer above the baseline and the one fd.
    EXPECT_EQ(host->timer_count(), baseline_timers + 1);
    EXPECT_EQ(host->fd_count(), 1u);
    host->fire_fd(TestingEditor::kFd);
    EXPECT_EQ(editor->ready_fds, std::vector<int>{TestingEditor::kFd});
    ASSERT_EQ(view->removed(), abi::kResultOk);
    EXPECT_EQ(host->timer_count(), baseline_timers);
    EXPECT_EQ(host->fd_count(), 0u);
}

// Gestures made through the editor context change the parameter at once and report each normalized
// value to the host's component handler.
TEST_F(Vst3ViewTest, GesturesSetTheValueAtOnceAndTellTheHost) {
    RefPtr<abi::IPlugView> view = make_view();
    ASSERT_EQ(view->attached(parent, abi::kPlatformTypeX11EmbedWindowID), abi::kResultOk);
    ASSERT_NE(editor->context, nullptr);
    EditorContext& context = *editor->context;
    EXPECT_EQ(context.host_api(), HostApiKind::Vst3);
    const params::ParamHandle level(parameters->level);
    context.begin_set_parameter(level);
    context.set_parameter_normalized(level, 0.25f);
    EXPECT_EQ(parameters->level.value(), 2) << "set at once";
    // 2.0 lies above the normalized range: the value ends at 8 and the host hears 1.0, so the
    // clamp happens before the edit is reported.
    context.set_parameter_normalized(level, 2.0f);
    context.end_set_parameter(level);
    EXPECT_EQ(parameters->level.value(), 8) << "clamped to the range";
    using Edit = std::pair<abi::ParamID, abi::ParamValue>;
    EXPECT_EQ(handler->edits,
              (std::vector<Edit>{{host_number("level"), 0.25}, {host_number("level"), 1.0}}));
    // Counts component-handler calls made off the main thread; every edit here must arrive on it.
    EXPECT_EQ(handler->calls_off_main_thread.load(), 0);

    // A parameter that is not the instance's own is nobody's business.
    params::IntegerParameter stranger{"Stranger", 0, params::IntValueRange::linear(0, 4)};
    context.set_parameter_normalized(params::ParamHandle(stranger), 1.0f);
    EXPECT_EQ(stranger.value(), 0);
    // Still the two edits from above: the stranger produced none.
    EXPECT_EQ(handler->edits.size(), 2u);

    // The host's own changes tell the editor to redraw.
    const int before = editor->notices;
    // A change from the host, not a gesture, raises the editor's notice count by one.
    controller->setParamNormalized(host_number("gain"), 0.5);
    EXPECT_EQ(editor->notices, before + 1);
}

} // namespace
} // namespace platform::host::vst3
