#pragma once

// Text shaping and measurement over HarfBuzz, with the fonts registered from
// byte ranges (the embedded fonts). A character the requested font lacks is
// taken from the fallback font (DejaVu Sans) glyph by glyph.

#include "platform/gui_toolkit/geometry.hpp"
#include "platform/gui_toolkit/text/font_face.hpp"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct hb_blob_t;
struct hb_face_t;
struct hb_font_t;
struct hb_buffer_t;

namespace platform::gui {

// One glyph of a shaped line; positions are in em units (multiply by the size).
struct ShapedGlyph {
    std::uint16_t face = 0;
    std::uint32_t glyph = 0;
    float x = 0.0f;
    float y = 0.0f;
    std::uint32_t cluster = 0; // byte offset of the text the glyph belongs to
};

struct ShapedLine {
    std::vector<ShapedGlyph> glyphs;
    float advance = 0.0f; // em units
    float ascent = 0.0f;  // em units of the requested font, above the baseline
    float descent = 0.0f; // em units, below the baseline (positive)
};

// A line laid out at a size: where its box and baseline lie.
struct LineMetrics {
    float width = 0.0f;
    float baseline = 0.0f; // from the top of a line box of the given height
};

class TextEngine {
public:
    // `fonts` are registered in order; each keeps its family name and weight
    // from the font's own tables. The embedded fallback is always added.
    TextEngine(std::span<const std::span<const unsigned char>> fonts, FontFace default_font);
    // All embedded fonts, Geist as the default.
    TextEngine();
    ~TextEngine();
    TextEngine(const TextEngine&) = delete;
    TextEngine& operator=(const TextEngine&) = delete;

    FontFace default_font() const { return default_font_; }

    // The registered face that serves a font: same family, nearest weight;
    // the default font's family when the family is unknown.
    std::uint16_t resolve(FontFace font) const;

    // Shaped once per text and face, then served from a cache.
    const ShapedLine& shape(std::string_view text, FontFace font);

    float width(std::string_view text, FontFace font, float size);
    // Horizontal placement and the baseline that centres the font's
    // ascent and descent inside a line box of `line_height`.
    LineMetrics line_metrics(std::string_view text, FontFace font, float size, float line_height);

    // x offsets (at `size`) of every code point boundary of the text, from 0
    // for offset 0 to the full width at the end; indexed by byte offset, with
    // bytes inside a code point taking the offset of its start.
    std::vector<float> caret_offsets(std::string_view text, FontFace font, float size);

    std::size_t face_count() const { return faces_.size(); }
    std::span<const unsigned char> face_bytes(std::uint16_t face) const;
    std::string_view face_family(std::uint16_t face) const;
    int face_weight(std::uint16_t face) const;

private:
    struct Face;
    void add_face(std::span<const unsigned char> bytes);
    bool has_glyph(std::uint16_t face, char32_t code_point) const;
    void shape_run(ShapedLine& line, std::string_view text, std::size_t begin, std::size_t end,
                   std::uint16_t face, float& pen);

    std::vector<std::unique_ptr<Face>> faces_;
    std::uint16_t fallback_ = 0;
    FontFace default_font_;
    hb_buffer_t* buffer_ = nullptr;
    std::unordered_map<std::string, ShapedLine> cache_;
};

} // namespace platform::gui
