#pragma once

// A sheet of widgets for pictures: each cell is one widget, arranged at its
// place and brought into a state (hovered, pressed, dragged) by playing it
// real events before it is painted, with a caption under it. Cells keep their
// own state, pointer and event sink, so one sheet shows a widget at rest next
// to the same widget mid-drag. Messages go nowhere unless the cell applies
// them (a drag that should show its new value applies its edits).

#include "kelvar_ui/testing/widget_driver.hpp"
#include "kelvar_ui/widgets/param_edit.hpp"
#include "platform/gui_toolkit/software/pixel_image.hpp"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace kelvar_ui::widgets {
// "Set(name, 0.25)": how test failures show an edit.
void PrintTo(const ParamEdit& edit, std::ostream* out);
} // namespace kelvar_ui::widgets

namespace kelvar_ui::testing {

// Sets the parameters as the editor's update would (Set and SetOnce).
void apply_edit(const widgets::ParamEdit& edit);

class WidgetSheet {
public:
    // A sheet of the given logical size.
    explicit WidgetSheet(platform::gui::Size size) : size_(size) {}

    // Places the widget at `origin` within `room`, plays it the events and
    // keeps it for painting. `apply` receives what the widget publishes.
    template <class M>
    void add(platform::gui::Element<M> element, platform::gui::Point origin,
             platform::gui::Size room, const std::vector<platform::gui::UiEvent>& events,
             std::string caption, std::function<void(const M&)> apply = {}) {
        auto cell =
            std::make_unique<TypedCell<M>>(std::move(element), origin, room, std::move(apply));
        for (const platform::gui::UiEvent& event : events) {
            cell->driver.play(event);
        }
        cell->caption = std::move(caption);
        cells_.push_back(std::move(cell));
    }

    // Keeps an object the cells refer to (a second set of parameters) as long
    // as the sheet.
    template <class T>
    T& keep(std::shared_ptr<T> object) {
        kept_.push_back(object);
        return *object;
    }

    // Draws every cell at the scale (device pixels per logical pixel).
    platform::gui::PixelImage render(float scale) const;
    platform::gui::TextEngine& text() const { return shared_text_engine(); }

private:
    struct Cell {
        virtual ~Cell() = default;
        virtual void paint(platform::gui::Painter& painter,
                           const platform::gui::PaintContext& context) const = 0;
        virtual platform::gui::Rect bounds() const = 0;
        std::string caption;
    };
    template <class M>
    struct TypedCell final : Cell {
        WidgetDriver<M> driver;
        TypedCell(platform::gui::Element<M> element, platform::gui::Point origin,
                  platform::gui::Size room, std::function<void(const M&)> apply)
            : driver(std::move(element), origin, room, std::move(apply)) {}
        void paint(platform::gui::Painter& painter,
                   const platform::gui::PaintContext& context) const override {
            driver.paint(painter, context);
        }
        platform::gui::Rect bounds() const override { return driver.bounds(); }
    };

    platform::gui::Size size_;
    std::vector<std::shared_ptr<void>> kept_; // outlives the cells
    std::vector<std::unique_ptr<Cell>> cells_;
};

} // namespace kelvar_ui::testing
