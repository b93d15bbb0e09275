#pragma once

// Runs an application: builds its view, keeps the widget states across
// rebuilds, delivers events (popups first, then the view, then the
// application's listeners), hands every message to `update` and rebuilds the
// view after each event that produced one. The window host feeds it events
// and asks it to paint; nothing here needs a window.

#include "platform/gui_toolkit/element.hpp"
#include "platform/gui_toolkit/settings.hpp"
#include "platform/gui_toolkit/subscription.hpp"
#include "platform/gui_toolkit/task.hpp"
#include "platform/gui_toolkit/text/text_engine.hpp"

#include <concepts>
#include <memory>
#include <optional>
#include <vector>

namespace platform::gui {

template <class A>
concept Application = requires(A& app, const A& view_only, typename A::Message message) {
    { app.update(std::move(message)) } -> std::same_as<UiTask<typename A::Message>>;
    { view_only.view() } -> std::same_as<Element<typename A::Message>>;
    { view_only.subscription() } -> std::same_as<Subscription<typename A::Message>>;
};

// What the window lends the runtime; missing services behave as absent
// (no pointer control, no clipboard).
struct RuntimeServices {
    PointerControl* pointer = nullptr;
    Clipboard* clipboard = nullptr;
};

template <Application App>
class Runtime {
public:
    using Message = typename App::Message;

    Runtime(std::unique_ptr<App> app, const Settings& settings, Size window,
            RuntimeServices services = {}, UiTask<Message> initial = UiTask<Message>::none())
        : settings_(settings), text_(settings.fonts, settings.default_font), app_(std::move(app)),
          window_(window) {
        services_.pointer = services.pointer ? services.pointer : &no_pointer_;
        services_.clipboard = services.clipboard ? services.clipboard : &no_clipboard_;
        later_ = std::make_shared<std::vector<Message>>();
        rebuild();
        std::vector<Message> none;
        run_task(std::move(initial), none);
        process(std::move(none), false);
    }

    // Dropping the widget states may end what they opened (a host gesture);
    // the application still receives those messages before it goes.
    ~Runtime() {
        tree_ = WidgetState{};
        root_.reset();
        std::vector<Message> last;
        last.swap(*later_);
        for (Message& m : last) {
            app_->update(std::move(m));
        }
    }

    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    void dispatch(const UiEvent& event, TimePoint now) {
        services_.now = now;
        track_pointer(event);
        std::vector<Message> messages;
        EventOutcome outcome;
        EventSink<Message> sink(messages, outcome, services_, channel_factory());
        Layout root_layout(layout_, {});
        PointerState base_pointer = pointer_;
        if (Popup<Message> popup = root().popup(tree_, root_layout)) {
            LayoutContext context = layout_context();
            LayoutNode node = popup->arrange(context, window_);
            Layout popup_layout(node, {});
            if (popup->is_over(popup_layout, pointer_)) {
                base_pointer = PointerState::unavailable();
            }
            popup->handle_event(event, popup_layout, pointer_, sink);
        }
        if (!outcome.captured) {
            root().handle_event(tree_, event, root_layout, base_pointer, sink);
        }
        if (event.kind != EventKind::LayoutChanged) {
            EventStatus status = outcome.captured ? EventStatus::Captured : EventStatus::Ignored;
            for (Message& m : subscription_.collect(event, status)) {
                messages.push_back(std::move(m));
            }
        }
        redraw_ = redraw_ || outcome.redraw;
        if (outcome.redraw_at && (!redraw_at_ || *outcome.redraw_at < *redraw_at_)) {
            redraw_at_ = outcome.redraw_at;
        }
        bool relayout = outcome.layout_invalid || event.kind == EventKind::WindowResized;
        process(std::move(messages), relayout);
    }

    void paint(Painter& painter) {
        PaintContext context;
        context.text_colour = settings_.default_text_colour;
        context.viewport = {0.0f, 0.0f, window_.width, window_.height};
        context.default_font = settings_.default_font;
        context.default_text_size = settings_.default_text_size;
        Layout root_layout(layout_, {});
        Popup<Message> popup = root().popup(tree_, root_layout);
        std::optional<LayoutNode> popup_node;
        PointerState base_pointer = pointer_;
        if (popup) {
            LayoutContext lc = layout_context();
            popup_node = popup->arrange(lc, window_);
            if (popup->is_over(Layout(*popup_node, {}), pointer_)) {
                base_pointer = PointerState::unavailable();
            }
        }
        root().paint(tree_, painter, context, root_layout, base_pointer);
        if (popup) {
            popup->paint(painter, context, Layout(*popup_node, {}), pointer_);
        }
        redraw_ = false;
        redraw_at_.reset();
    }

    CursorShape cursor_shape() {
        Layout root_layout(layout_, {});
        if (Popup<Message> popup = root().popup(tree_, root_layout)) {
            LayoutContext lc = layout_context();
            LayoutNode node = popup->arrange(lc, window_);
            if (popup->is_over(Layout(node, {}), pointer_)) {
                return popup->cursor_shape(Layout(node, {}), pointer_);
            }
        }
        return root().cursor_shape(tree_, root_layout, pointer_);
    }

    void resize(Size window, TimePoint now) { dispatch(UiEvent::window_resized(window), now); }

    // Runs a task as if an update had returned it (the host's own requests).
    void perform(UiTask<Message> task) {
        std::vector<Message> messages;
        run_task(std::move(task), messages);
        process(std::move(messages), false);
    }

    bool redraw_requested() const { return redraw_; }
    std::optional<TimePoint> redraw_deadline() const { return redraw_at_; }
    Size window_size() const { return window_; }
    PointerState pointer() const { return pointer_; }
    TextEngine& text() { return text_; }
    App& app() { return *app_; }
    const LayoutNode& layout() const { return layout_; }
    const WidgetState& states() const { return tree_; }

private:
    // After a rebuild the widgets see the pointer again (hover follows a
    // layout that moved); messages from that may rebuild again, a few times
    // at most, so that two views answering each other cannot loop.
    static constexpr int max_layout_rechecks = 4;

    struct FocusVisitor final : WidgetVisitor {
        std::string target;
        void focusable(std::string_view id, FocusState& focus) override {
            focus.focused = !target.empty() && id == target;
        }
    };

    LayoutContext layout_context() {
        return {text_, settings_.default_font, settings_.default_text_size};
    }

    typename EventSink<Message>::ChannelFactory channel_factory() {
        std::weak_ptr<std::vector<Message>> queue = later_;
        return [queue] {
            return Channel<Message>([queue](Message m) {
                if (auto q = queue.lock()) {
                    q->push_back(std::move(m));
                }
            });
        };
    }

    void track_pointer(const UiEvent& event) {
        switch (event.kind) {
        case EventKind::PointerMoved:
        case EventKind::FingerPressed:
        case EventKind::FingerMoved:
            pointer_ = PointerState::at(event.position);
            break;
        case EventKind::PointerLeft:
            pointer_ = PointerState::unavailable();
            break;
        case EventKind::WindowResized:
            window_ = event.size;
            break;
        default:
            break;
        }
    }

    // Focus requests wait for the next rebuild: the field may only appear
    // in the view the same update produces.
    void run_task(UiTask<Message> task, std::vector<Message>& out) {
        for (auto& action : task.actions()) {
            if (auto* focus = std::get_if<0>(&action)) {
                pending_focus_.push_back(std::move(focus->id));
            } else {
                out.push_back(std::move(std::get<1>(action)));
            }
        }
    }

    void apply_focus() {
        for (std::string& id : pending_focus_) {
            FocusVisitor visitor;
            visitor.target = std::move(id);
            root().visit(tree_, Layout(layout_, {}), visitor);
        }
        pending_focus_.clear();
    }

    void process(std::vector<Message> messages, bool relayout) {
        int rechecks = 0;
        for (;;) {
            // Messages from dropped states arrive after the event's own.
            for (Message& m : *later_) {
                messages.push_back(std::move(m));
            }
            later_->clear();
            if (messages.empty() && !relayout && pending_focus_.empty()) {
                return;
            }
            std::vector<Message> produced;
            for (Message& m : messages) {
                run_task(app_->update(std::move(m)), produced);
            }
            bool updated = !messages.empty();
            messages = std::move(produced);
            rebuild();
            redraw_ = true;
            // What states dropped by the rebuild sent comes before what the
            // widgets say about the pointer in the new view.
            for (Message& m : *later_) {
                messages.push_back(std::move(m));
            }
            later_->clear();
            relayout = false;
            if (!pending_focus_.empty()) {
                apply_focus();
                relayout = true; // the focused field scrolls its cursor into view
            }
            if (updated && pointer_.available() && rechecks < max_layout_rechecks) {
                ++rechecks;
                recheck_pointer(messages);
            }
        }
    }

    void recheck_pointer(std::vector<Message>& out) {
        EventOutcome outcome;
        EventSink<Message> sink(out, outcome, services_, channel_factory());
        root().handle_event(tree_, UiEvent::of(EventKind::LayoutChanged), Layout(layout_, {}),
                            pointer_, sink);
        redraw_ = redraw_ || outcome.redraw;
    }

    UiWidget<Message>& root() { return root_->widget(); }

    void rebuild() {
        root_.emplace(app_->view());
        reconcile_state(tree_, root_->widget());
        LayoutContext context = layout_context();
        layout_ = root().arrange(tree_, LayoutLimits::loose(window_), context);
        subscription_ = app_->subscription();
    }

    Settings settings_;
    TextEngine text_;
    NoPointerControl no_pointer_;
    NoClipboard no_clipboard_;
    EventServices services_;
    std::unique_ptr<App> app_;
    Size window_;
    std::optional<Element<Message>> root_;
    WidgetState tree_;
    LayoutNode layout_;
    Subscription<Message> subscription_;
    PointerState pointer_;
    std::shared_ptr<std::vector<Message>> later_;
    bool redraw_ = true;
    std::vector<std::string> pending_focus_;
    std::optional<TimePoint> redraw_at_;
};

} // namespace platform::gui
