/*
 * Builds gallery sheets of the editor's controls for visual testing. Each family function first
 * puts chosen values into an OrganParams, then adds widgets to a WidgetSheet at fixed positions
 * and sizes. Each widget gets a scripted list of pointer events and a caption, so every cell can
 * show one state: rest, hover, press, drag, disabled or a special style. control_sheet picks the
 * sheet size and the fill function for a ControlFamily, and family_name returns the matching
 * lowercase name. The zone bar sheet also builds a second, separate parameter set that goes
 * through the sheet's keep call.
 */
#include "tavlin/testing/controls_gallery.hpp"

#include "kelvar_ui/theme/box_painters.hpp"
#include "kelvar_ui/theme/palette.hpp"
#include "kelvar_ui/theme/stroke_painters.hpp"
#include "kelvar_ui/widgets/keyboard.hpp"
#include "kelvar_ui/widgets/knob.hpp"
#include "kelvar_ui/widgets/segmented.hpp"
#include "kelvar_ui/widgets/zone_bar.hpp"
#include "tavlin/editor/zone_bar_view.hpp"
#include "tavlin/widgets/drawbar_slider.hpp"
#include "tavlin/widgets/three_slot_column.hpp"
#include "tavlin/widgets/toggle_switch.hpp"
#include "tavlin/widgets/value_slider.hpp"

#include <string>

namespace tavlin::widgets {

using namespace platform::gui;
using namespace kelvar_ui::theme;
using namespace kelvar_ui::widgets;
using kelvar_ui::testing::apply_edit;
using kelvar_ui::testing::WidgetSheet;
using params::OrganParams;
using Events = std::vector<UiEvent>;

namespace {

// Tab and caption colours: the toggles use kIvory, and the drawbars pick one of the three per
// footage.
constexpr Colour kIvory{0.93f, 0.92f, 0.89f, 1.0f};
constexpr Colour kBrown{0.48f, 0.29f, 0.17f, 1.0f};
constexpr Colour kBlackTab{0.14f, 0.14f, 0.15f, 1.0f};

// A single pointer move with no button, enough to put a cell in its hover state.
Events hover(Point p) {
    return {UiEvent::pointer_moved(p)};
}

// Moves the pointer and presses the left button with no release after it, so the cell is caught
// while still held.
Events press(Point p) {
    return {UiEvent::pointer_moved(p), UiEvent::button_pressed(MouseButton::Left)};
}

// Move, press, then move to the target with no release, so the cell is caught in the middle of a
// drag rather than after it.
Events drag(Point from, Point to) {
    return {UiEvent::pointer_moved(from), UiEvent::button_pressed(MouseButton::Left),
            UiEvent::pointer_moved(to)};
}

// Wraps any parameter type in a ParamHandle, which keeps the many widget constructions below
// short.
template <class P>
ParamHandle handle(P& p) {
    return ParamHandle(p);
}

// Knobs: the dial's states in the first row, the modulation overlay in the second.
void knob_sheet(WidgetSheet& sheet, OrganParams& p) {
    // Each knob cell is 48×54 and columns sit 80 apart from x=20. centre points 24 right and 18
    // down from a cell origin. For example, column 1 at y=20 has its origin at (100,20) and its
    // centre at (124,38).
    const Size room{48, 54};
    auto at = [](int i, float y) { return Point{20.0f + 80.0f * float(i), y}; };
    auto centre = [](Point origin) { return Point{origin.x + 24.0f, origin.y + 18.0f}; };
    auto& fx = p.fx;
    // These values are set before the widgets are added, so the bipolar, choice, value and
    // modulation cells start away from their defaults. Balance is -0.4 and Sync is choice 6.
    fx.rotary.bal.set_value(-0.4f);
    fx.chorus.sync.set_value(6);
    fx.reverb.mix.set_value(0.3f);
    fx.filter.cutoff.set_normalized_value(0.55f);
    fx.distortion.drive.set_normalized_value(0.4f);
    fx.distortion.tone.set_normalized_value(0.6f);

    float y = 20.0f;
    sheet.add<ParamEdit>(Knob(handle(p.click)).label("Click"), at(0, y), room, {}, "rest");
    sheet.add<ParamEdit>(Knob(handle(p.tuning)).label("Tuning"), at(1, y), room,
                         hover(centre(at(1, y))), "hover");
    // The drag runs from the dial centre to 45 units straight above it. For column 2 that is
    // (204,38) to (204,-7). apply_edit is passed for this cell.
    sheet.add<ParamEdit>(Knob(handle(p.gain)).label("Gain"), at(2, y), room,
                         drag(centre(at(2, y)), centre(at(2, y)) + Point{0, -45}), "drag",
                         apply_edit);
    sheet.add<ParamEdit>(Knob(handle(fx.rotary.dist)).label("Distance").disabled(), at(3, y), room,
                         {}, "disabled");
    sheet.add<ParamEdit>(Knob(handle(fx.rotary.bal)).label("Balance").bipolar(), at(4, y), room, {},
                         "bipolar");
    sheet.add<ParamEdit>(Knob(handle(fx.chorus.sync)).label("Sync"), at(5, y), room,
                         hover(centre(at(5, y))), "choice");
    sheet.add<ParamEdit>(Knob(handle(fx.reverb.mix)).show_value(), at(6, y), room, {}, "value");
    // The rack knob is 24 wide, and the 12-unit offset centres it in the 48-wide column
    // (12+24+12).
    sheet.add<ParamEdit>(Knob(handle(fx.delay.mix)).size(24), at(7, y) + Point{12, 0}, {24, 24}, {},
                         "rack");

    y = 115.0f;
    // One modulation amount handle is shared by the ring, ring hover, assign and ring drag cells,
    // so they all show the same slot 0 amount.
    const ParamHandle amount = handle(p.mod.slots[0].amt);
    const ModRing cyan_ring{{ACCENT_CYAN}, 0.35f, 0.75f};
    sheet.add<ParamEdit>(Knob(handle(fx.filter.cutoff))
                             .label("Cutoff")
                             .mod_ring(cyan_ring)
                             .mod_marker(0.62f)
                             .ring_amount(amount),
                         at(0, y), room, {}, "mod ring");
    // Built the same way as the previous cell. The only difference is a hover 12 units above the
    // dial centre, so the pair compares the ring at rest and under the pointer.
    sheet.add<ParamEdit>(Knob(handle(fx.filter.cutoff))
                             .label("Cutoff")
                             .mod_ring(cyan_ring)
                             .mod_marker(0.62f)
                             .ring_amount(amount),
                         at(1, y), room, hover(centre(at(1, y)) + Point{0, -12}), "ring hover");
    // Two colours in the ring, which the caption calls two routes. The knob is also highlighted.
    sheet.add<ParamEdit>(Knob(handle(fx.distortion.drive))
                             .label("Drive")
                             .mod_ring(ModRing{{ACCENT, ACCENT_CYAN}, 0.6f, 0.2f})
                             .mod_marker(0.3f)
                             .highlighted(),
                         at(2, y), room, {}, "2 routes");
    sheet.add<ParamEdit>(Knob(handle(fx.distortion.tone)).label("Tone").dashed_outline(ACCENT_CYAN),
                         at(3, y), room, {}, "dashed");
    sheet.add<ParamEdit>(
        Knob(handle(fx.distortion.mix)).label("Mix").mod_ring(ModRing{{ACCENT_BLUE}, 0.4f, 0.4f}),
        at(4, y), room, {}, "narrow");
    // Assigns slot 0's destination with 0.2 and the shared amount. The middle member is left
    // empty.
    ModAssign assign{{{handle(p.mod.slots[0].dst), 0.2f}}, {}, amount};
    sheet.add<ParamEdit>(Knob(handle(fx.chorus.rate))
                             .label("Rate")
                             .mod_ring(ModRing{{ACCENT}, 0.3f, 0.5f})
                             .mod_assign(assign)
                             .dashed_outline(ACCENT),
                         at(5, y), room, hover(centre(at(5, y))), "assign");
    // The drag starts 12 above the centre and ends 30 above it. No apply_edit is passed here,
    // unlike the Gain drag.
    sheet.add<ParamEdit>(Knob(handle(fx.chorus.depth))
                             .label("Depth")
                             .mod_ring(ModRing{{ACCENT_CYAN}, 0.5f, 0.9f})
                             .ring_amount(amount),
                         at(6, y), room,
                         drag(centre(at(6, y)) + Point{0, -12}, centre(at(6, y)) + Point{0, -30}),
                         "ring drag");
}

void segmented_sheet(WidgetSheet& sheet, OrganParams& p) {
    auto& fx = p.fx;
    // The rotor speed parameter holds 1, but the first selector passes shown_index(2), and its
    // caption calls it rotor fast. The plain choice selector added later on the same parameter has
    // no shown_index.
    fx.rotary.speed.set_value(1);
    fx.chorus.voices.set_value(3);
    fx.filter.mode.set_value(1);
    // One cell list is shared by both selectors bound to the rotor speed parameter.
    const std::vector<SegmentCell> speeds{SegmentCell::text("Stop"), SegmentCell::text("Slow"),
                                          SegmentCell::text("Fast")};
    sheet.add<ParamEdit>(SegmentedSelector(handle(fx.rotary.speed), speeds)
                             .captions({"coast", "chorale", "tremolo"})
                             .cell_height(40)
                             .raised()
                             .text_size(12)
                             .shown_index(2),
                         {20, 20}, {260, 60}, hover({60, 40}), "raised, rotor fast, hover stop");
    sheet.add<ParamEdit>(SegmentedSelector(handle(fx.rotary.brake),
                                           {SegmentCell::text("Run"), SegmentCell::text("Brake")})
                             .width(SizeRule::fixed(104)),
                         {310, 20}, {300, 60}, hover({390, 34}), "switch, hover");
    sheet.add<ParamEdit>(
        SegmentedSelector(handle(fx.rotary.speed), speeds).width(SizeRule::fixed(150)), {20, 95},
        {300, 60}, {}, "choice");
    sheet.add<ParamEdit>(SegmentedSelector(handle(fx.chorus.voices),
                                           {SegmentCell::text("1"), SegmentCell::text("2"),
                                            SegmentCell::text("3"), SegmentCell::text("4")})
                             .width(SizeRule::fixed(96)),
                         {190, 95}, {300, 60}, hover({205, 109}), "integer");
    sheet.add<ParamEdit>(
        SegmentedSelector(handle(fx.chorus.shape),
                          {SegmentCell::shape(sine_shape), SegmentCell::shape(triangle_shape)})
            .width(SizeRule::fixed(84)),
        {310, 95}, {300, 60}, {}, "curves");
    // If the four segments share the 180 width equally, each is 45 wide. The hover at x=180 then
    // falls in the fourth, 155–200, which is the Notch segment the caption names.
    sheet.add<ParamEdit>(SegmentedSelector(handle(fx.filter.mode),
                                           {SegmentCell::text("LP"), SegmentCell::text("HP"),
                                            SegmentCell::text("BP"), SegmentCell::text("Notch")})
                             .width(SizeRule::fixed(180)),
                         {20, 150}, {300, 60}, hover({180, 164}), "hover notch");
    sheet.add<ParamEdit>(SegmentedSelector(handle(fx.distortion.shape),
                                           {SegmentCell::text("Soft"), SegmentCell::text("Hard"),
                                            SegmentCell::text("Fold")})
                             .width(SizeRule::fixed(150)),
                         {220, 150}, {300, 60}, {}, "rest");
}

// Maps notes 60 to 77 to 18 computer-key letters in order: note 60 gets 'A' and note 61 gets 'W'.
// The loop bound 18 matches the letter count, leaving out the string's terminator.
std::vector<KeyCaption> computer_key_captions() {
    const char32_t letters[] = U"AWSEDFTGYHUJKOLP;'";
    std::vector<KeyCaption> captions;
    for (std::uint8_t i = 0; i < 18; ++i) {
        captions.push_back({std::uint8_t(60 + i), letters[i]});
    }
    return captions;
}

// Finds a key through the same key_layout for the given rect and range, so the point follows the
// keyboard's real geometry. The point is centred across the key and 80% of the way down it.
Point key_centre(const Rect& rect, KeyRange range, std::uint8_t note) {
    const Rect key = key_layout(rect, range).key_rect(note);
    return {key.x + key.width / 2.0f, key.y + key.height * 0.8f};
}

void keyboard_sheet(WidgetSheet& sheet, OrganParams&) {
    // HeldNotes is indexed by note number. A non-zero entry marks the note as held: here 36, 43,
    // 48 and 55.
    HeldNotes chord{};
    for (std::uint8_t n : {36, 43, 48, 55}) {
        chord[n] = 1;
    }
    const KeyRange editor_range{24, 96};
    const Rect wide{10, 20, 880, 48};
    // The press targets note 64, which the caption names E4.
    sheet.add<KeyboardNote>(OnScreenKeyboard()
                                .range(editor_range)
                                .width(SizeRule::fixed(wide.width))
                                .height(SizeRule::fixed(wide.height))
                                .held(chord)
                                .captions(computer_key_captions()),
                            wide.position(), wide.size(), press(key_centre(wide, editor_range, 64)),
                            "held chord, mouse on E4, computer keys");
    // No range is set here. The hover x comes from a layout computed for 48..72 on the same rect,
    // and y=120 is 20 below the keyboard's top edge of 100. The caption expects the width to yield
    // that range.
    const Rect automatic{10, 100, 300, 64};
    sheet.add<KeyboardNote>(OnScreenKeyboard()
                                .width(SizeRule::fixed(automatic.width))
                                .height(SizeRule::fixed(automatic.height)),
                            automatic.position(), automatic.size(),
                            hover(Point{key_centre(automatic, {48, 72}, 61).x, 120}),
                            "range from the width, hover C#4");
    HeldNotes triad{};
    for (std::uint8_t n : {60, 64, 67}) {
        triad[n] = 1;
    }
    const Rect low{330, 100, 300, 40};
    sheet.add<KeyboardNote>(OnScreenKeyboard()
                                .range(KeyRange{48, 72})
                                .width(SizeRule::fixed(low.width))
                                .height(SizeRule::fixed(low.height))
                                .held(triad),
                            low.position(), low.size(), {}, "40 high: no captions");
    // The range starts on note 25, which the caption calls C#1. The press lands on that first key.
    const Rect black_start{650, 100, 240, 48};
    sheet.add<KeyboardNote>(OnScreenKeyboard()
                                .range(KeyRange{25, 40})
                                .width(SizeRule::fixed(black_start.width))
                                .height(SizeRule::fixed(black_start.height))
                                .accent(ACCENT_CYAN),
                            black_start.position(), black_start.size(),
                            press(key_centre(black_start, {25, 40}, 25)), "from C#1, cyan");
}

// Sets the split points and channels so the bar shows a lower zone. The hover target below depends
// on these values.
void zone_bar_sheet(WidgetSheet& sheet, OrganParams& p) {
    p.split.set_value(44);
    p.lsplit.set_value(61);
    p.lower_ch.set_value(2);
    p.pedal_ch.set_value(0);
    const Rect top{10, 20, 880, 24};
    // A separate probe bar exists only to compute geometry with measured texts. The bar actually
    // added to the sheet is a fresh editor_zone_bar built from the same parameters.
    ZoneBar probe = tavlin::editor::editor_zone_bar(p);
    const ZoneBarGeometry g = ZoneBarGeometry::of(probe, top, probe.measure_texts(sheet.text()));
    // Hovers the centre of the second zone's channel box. If there are fewer than two zones or
    // that zone has no box, the event falls back to the default Point.
    const Point box = g.zones.size() > 1 && g.zones[1].box ? g.zones[1].box->centre() : Point{};
    sheet.add<ParamEdit>(tavlin::editor::editor_zone_bar(p), top.position(), top.size(), hover(box),
                         "");
    // The keyboard starts at y=44, right below the bar (20+24), and has the same 880 width.
    sheet.add<KeyboardNote>(OnScreenKeyboard()
                                .range(KeyRange{24, 96})
                                .width(SizeRule::fixed(880))
                                .height(SizeRule::fixed(48)),
                            {10, 44}, {880, 48}, {}, "a lower zone, hover on its channel box");
}

// The second bar reads its own split values (a second parameter set).
void zone_bar_without_lower(WidgetSheet& sheet, OrganParams& p) {
    // With the lower channel at 16, the caption calls this state lower off with a parked handle.
    p.split.set_value(48);
    p.lsplit.set_value(36);
    p.lower_ch.set_value(16);
    const Rect second{10, 120, 880, 24};
    ZoneBar probe = tavlin::editor::editor_zone_bar(p);
    // The geometry is computed with no text measurements, and only the first handle's x is read
    // from it. The press lands 10 units below the bar top.
    const ZoneBarGeometry g = ZoneBarGeometry::of(probe, second, {});
    sheet.add<ParamEdit>(tavlin::editor::editor_zone_bar(p), second.position(), second.size(),
                         press({g.handles[0].x, second.y + 10}),
                         "lower off (parked handle), dragging the split");
}

void toggle_sheet(WidgetSheet& sheet, OrganParams& p) {
    // perc_fast and vintage are not set here, so those cells show whatever values the parameter
    // set already holds.
    p.perc_on.set_value(true);
    p.perc_third.set_value(true);
    p.perc_soft.set_value(false);
    p.keycomp.set_value(false);
    const Size room{52, 100};
    // Switch cells are 52×100 and sit 66 apart. The hover offset of 26 puts the pointer at the
    // middle of the cell width.
    auto at = [](int i) { return Point{20.0f + 66.0f * float(i), 20.0f}; };
    sheet.add<ParamEdit>(ToggleSwitch(handle(p.perc_on), "Perc", kIvory), at(0), room, {}, "on");
    sheet.add<ParamEdit>(ToggleSwitch(handle(p.perc_soft), "Soft", kIvory), at(1), room,
                         hover(at(1) + Point{26, 30}), "hover");
    sheet.add<ParamEdit>(ToggleSwitch(handle(p.perc_fast), "Fast", kIvory).disabled(), at(2), room,
                         {}, "disabled");
    sheet.add<ParamEdit>(ToggleSwitch(handle(p.perc_third), "3rd", kIvory).disabled(), at(3), room,
                         {}, "on, disabled");
    sheet.add<ParamEdit>(ToggleSwitch(handle(p.keycomp), "Key Comp", kIvory), at(4), room, {},
                         "off");
    sheet.add<ParamEdit>(ToggleSwitch(handle(p.vintage), "Vintage\nmode", ACCENT_BLUE), at(5), room,
                         {}, "two lines");

    auto& fx = p.fx;
    // This on/off pattern lets the pill row show both states next to hover, held, compact and
    // disabled variants.
    fx.rotary.on.set_value(true);
    fx.chorus.on.set_value(false);
    fx.filter.on.set_value(true);
    fx.distortion.on.set_value(false);
    fx.flanger.on.set_value(false);
    fx.delay.on.set_value(false);
    fx.reverb.on.set_value(true);
    fx.eq.on.set_value(true);
    const float y = 135.0f;
    const Size pill_room{120, 30};
    sheet.add<ParamEdit>(TogglePill(handle(fx.rotary.on), "Cabinet", ACCENT).compact(), {20, y},
                         pill_room, {}, "compact on");
    sheet.add<ParamEdit>(TogglePill(handle(fx.chorus.on), "Cabinet", ACCENT).compact(), {100, y},
                         pill_room, hover({120, y + 8}), "hover off");
    // std::nullopt passes no text to the pill.
    sheet.add<ParamEdit>(TogglePill(handle(fx.filter.on), std::nullopt, ACCENT_CYAN), {190, y},
                         pill_room, {}, "on");
    sheet.add<ParamEdit>(TogglePill(handle(fx.distortion.on), std::nullopt, ACCENT_CYAN), {250, y},
                         pill_room, {}, "off");
    sheet.add<ParamEdit>(TogglePill(handle(fx.flanger.on), std::nullopt, ACCENT_CYAN), {310, y},
                         pill_room, hover({320, y + 10}), "hover");
    sheet.add<ParamEdit>(TogglePill(handle(fx.delay.on), std::nullopt, ACCENT_CYAN), {370, y},
                         pill_room, press({380, y + 10}), "held");
    sheet.add<ParamEdit>(TogglePill(handle(fx.reverb.on), std::nullopt, ACCENT).compact(), {430, y},
                         pill_room, {}, "compact");
    sheet.add<ParamEdit>(TogglePill(handle(fx.eq.on), std::nullopt, ACCENT).disabled(), {490, y},
                         pill_room, {}, "disabled");
}

void drawbar_sheet(WidgetSheet& sheet, OrganParams& p) {
    // Entry i of the footage, tab colour and level arrays belongs to upper drawbar i. For example,
    // index 4 is "2⅔'" with a black tab and level 0.
    const std::array<const char*, 9> footages{"16'", "5⅓'", "8'",  "4'", "2⅔'",
                                              "2'",  "1⅗'", "1⅓'", "1'"};
    const std::array<Colour, 9> tabs{kBrown, kBrown,    kIvory,    kIvory, kBlackTab,
                                     kIvory, kBlackTab, kBlackTab, kIvory};
    const std::array<std::int32_t, 9> levels{8, 6, 8, 4, 0, 2, 0, 0, 3};
    const Size room{26, 180};
    // Each drawbar's level is set just before it is added. Bars sit 34 apart from x=20.
    for (std::size_t i = 0; i < 9; ++i) {
        p.upper[i].level.set_value(levels[i]);
        const Point at{20.0f + 34.0f * float(i), 20.0f};
        Events events;
        std::string caption;
        if (i == 2) {
            events = hover(at + Point{13, 100});
            caption = "hover";
        } else if (i == 4) {
            // A press on the handle at 0, then down by three steps.
            const float top = at.y + 6.0f, travel = room.height - 28.0f;
            // travel is 180−28=152, so three of eight steps is 57. With at.y=20, top is 26, and
            // the drag runs from y=27 to y=84.
            events = drag({at.x + 13, top + 1}, {at.x + 13, top + 3.0f * travel / 8.0f + 1});
            caption = "drag";
        } else if (i == 8) {
            caption = "muted";
        }
        // All nine upper bars pass apply_edit. Only index 8 is muted, while it still holds level
        // 3.
        sheet.add<ParamEdit>(DrawbarSlider(handle(p.upper[i].level))
                                 .height(SizeRule::fill())
                                 .label(footages[i])
                                 .handle_colour(tabs[i])
                                 .inverted()
                                 .muted(i == 8),
                             at, room, events, caption, apply_edit);
    }
    p.pedal[0].level.set_value(5);
    p.pedal[1].level.set_value(2);
    sheet.add<ParamEdit>(DrawbarSlider(handle(p.pedal[0].level))
                             .height(SizeRule::fill())
                             .label("16'")
                             .handle_colour(kBrown)
                             .inverted(),
                         {350, 20}, room, {}, "pedal");
    sheet.add<ParamEdit>(DrawbarSlider(handle(p.pedal[1].level))
                             .height(SizeRule::fill())
                             .label("8'")
                             .handle_colour(kBrown)
                             .inverted()
                             .disabled(),
                         {400, 20}, room, {}, "disabled");
    // The lower bars are built without inverted, and the second one adds a cyan colour. The
    // captions mark them as the plain style.
    p.lower[0].level.set_value(6);
    sheet.add<ParamEdit>(
        DrawbarSlider(handle(p.lower[0].level)).height(SizeRule::fill()).label("Level"), {460, 20},
        room, {}, "plain");
    p.lower[1].level.set_value(3);
    sheet.add<ParamEdit>(DrawbarSlider(handle(p.lower[1].level))
                             .height(SizeRule::fill())
                             .label("Level")
                             .colour(ACCENT_CYAN),
                         {520, 20}, room, hover({533, 120}), "plain hover");
}

void value_slider_sheet(WidgetSheet& sheet, OrganParams& p) {
    auto& fx = p.fx;
    // Slot 0 is set to 0 and slot 1 to -1 to show the two bipolar positions. The mix values place
    // the other sliders at different fills.
    p.mod.slots[0].amt.set_value(0.0f);
    p.mod.slots[1].amt.set_value(-1.0f);
    fx.reverb.mix.set_value(0.7f);
    fx.delay.mix.set_value(0.2f);
    fx.chorus.mix.set_value(0.5f);
    fx.flanger.mix.set_value(0.35f);
    const Size room{180, 12};
    // Every slider made through this helper gets the 180×12 cell and apply_edit. The labelled
    // slider below is added directly, in a taller 180×60 cell and without apply_edit.
    auto cell = [&](platform::params::ContinuousParameter& param, Point at, bool bipolar,
                    Colour colour, Events events, const char* caption, bool disabled = false) {
        sheet.add<ParamEdit>(
            ValueSlider(handle(param)).bipolar(bipolar).colour(colour).disabled(disabled), at, room,
            std::move(events), caption, apply_edit);
    };
    cell(p.mod.slots[0].amt, {20, 20}, true, ACCENT, {}, "bipolar at 0");
    cell(p.mod.slots[1].amt, {220, 20}, true, ACCENT_CYAN, {}, "bipolar at -1");
    cell(fx.reverb.mix, {20, 60}, false, ACCENT, hover({100, 66}), "hover");
    // On the slider starting at x=220, a fill of 0.2 over the full 180 width ends at x=256. That
    // is where the drag starts, matching the delay mix set above, and it runs 44 units to the
    // right.
    cell(fx.delay.mix, {220, 60}, false, ACCENT, drag({256, 66}, {300, 66}), "drag");
    cell(fx.chorus.mix, {20, 100}, false, ACCENT, {}, "disabled", true);
    sheet.add<ParamEdit>(ValueSlider(handle(fx.flanger.mix)).label("Mix").colour(ACCENT_BLUE),
                         {220, 100}, {180, 60}, {}, "labelled");
}

// A stand-in for the pad: a display panel with a cross through it.
class PadStandIn final : public WidgetBase {
public:
    // The pad asks to fill both directions, and arrange resolves that fill against the limits it
    // is given. Its size therefore comes entirely from the column that holds it.
    SizeRules measure() const override { return {SizeRule::fill(), SizeRule::fill()}; }
    LayoutNode arrange(WidgetState&, const LayoutLimits& limits, LayoutContext&) override {
        return LayoutNode::leaf(limits.resolve(SizeRule::fill(), SizeRule::fill(), {}));
    }
    // Draws a display panel and a thin cross through its centre, inset 8 units from each edge.
    void paint(const WidgetState&, Painter& painter, const PaintContext&, Layout layout,
               PointerState) const override {
        const Rect b = layout.bounds();
        paint_display_panel(painter, b);
        stroke_line(painter, SURFACE, {b.centre().x, b.y + 8}, {b.centre().x, b.bottom() - 8}, 1);
        stroke_line(painter, SURFACE, {b.x + 8, b.centre().y}, {b.right() - 8, b.centre().y}, 1);
    }
};

void three_slot_sheet(WidgetSheet& sheet, OrganParams& p) {
    // Each call builds new widgets, all bound to the same reverb size and damp parameters. The Y
    // slider, pad and X slider fill the three slots, followed by the 6 and 240 arguments.
    auto column = [&](Size room, Point at, const char* caption) {
        ThreeSlotColumn<ParamEdit> c(
            ValueSlider(handle(p.fx.reverb.size)).label("Y"), Element<ParamEdit>(PadStandIn()),
            ValueSlider(handle(p.fx.reverb.damp)).label("X"), 6.0f, 240.0f);
        sheet.add<ParamEdit>(std::move(c), at, room, {}, caption);
    };
    // The captions say which dimension limits the column: width in the narrow cell, height in the
    // short one, and the 240 cap in the roomy one.
    column({150, 380}, {20, 20}, "narrow: the width");
    column({320, 220}, {200, 20}, "short: the height");
    column({320, 400}, {380, 20}, "roomy: capped at 240");
}

} // namespace

// Returns a fixed lowercase name for each family. A value outside the listed cases falls through
// to an empty string.
std::string_view family_name(ControlFamily family) {
    switch (family) {
    case ControlFamily::Knob:
        return "knob";
    case ControlFamily::Segmented:
        return "segmented";
    case ControlFamily::Keyboard:
        return "keyboard";
    case ControlFamily::ZoneBar:
        return "zone_bar";
    case ControlFamily::Toggle:
        return "toggle";
    case ControlFamily::Drawbar:
        return "drawbar";
    case ControlFamily::ValueSlider:
        return "value_slider";
    case ControlFamily::ThreeSlot:
        return "three_slot";
    }
    return "";
}

// Creates a sheet sized for the family, fills it and hands it back. Each case calls its fill
// function on the caller's params.
std::unique_ptr<WidgetSheet> control_sheet(ControlFamily family, OrganParams& params) {
    switch (family) {
    case ControlFamily::Knob: {
        auto sheet = std::make_unique<WidgetSheet>(Size{660, 200});
        knob_sheet(*sheet, params);
        return sheet;
    }
    case ControlFamily::Segmented: {
        auto sheet = std::make_unique<WidgetSheet>(Size{430, 200});
        segmented_sheet(*sheet, params);
        return sheet;
    }
    case ControlFamily::Keyboard: {
        auto sheet = std::make_unique<WidgetSheet>(Size{900, 190});
        keyboard_sheet(*sheet, params);
        return sheet;
    }
    case ControlFamily::ZoneBar: {
        auto sheet = std::make_unique<WidgetSheet>(Size{900, 170});
        zone_bar_sheet(*sheet, params);
        // The second bar uses a fresh OrganParams passed through sheet->keep. Its values stay
        // apart from the caller's params, which already hold the first bar's split settings.
        zone_bar_without_lower(*sheet, sheet->keep(std::make_shared<OrganParams>()));
        return sheet;
    }
    case ControlFamily::Toggle: {
        auto sheet = std::make_unique<WidgetSheet>(Size{560, 190});
        toggle_sheet(*sheet, params);
        return sheet;
    }
    case ControlFamily::Drawbar: {
        auto sheet = std::make_unique<WidgetSheet>(Size{580, 230});
        drawbar_sheet(*sheet, params);
        return sheet;
    }
    case ControlFamily::ValueSlider: {
        auto sheet = std::make_unique<WidgetSheet>(Size{420, 180});
        value_slider_sheet(*sheet, params);
        return sheet;
    }
    case ControlFamily::ThreeSlot: {
        auto sheet = std::make_unique<WidgetSheet>(Size{640, 366});
        three_slot_sheet(*sheet, params);
        return sheet;
    }
    }
    // A family outside the listed cases gets no sheet.
    return nullptr;
}

} // namespace tavlin::widgets
