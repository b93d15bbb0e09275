/*
 * Shapes single lines with HarfBuzz into glyphs placed in em units; width, baseline and caret
 * positions scale those by the font size. Each face keeps HarfBuzz objects over font bytes that
 * the caller keeps alive, and DejaVu Sans is added last as the fallback. A shaped line is cached
 * per primary face and text. Code points the primary face lacks but the fallback has are shaped in
 * separate runs with the fallback. One HarfBuzz buffer is reused for every run.
 */
#include "platform/gui_toolkit/text/text_engine.hpp"

#include "platform/gui_toolkit/text/embedded_fonts.hpp"
#include "platform/gui_toolkit/text/utf8.hpp"

#include <algorithm>
#include <cstdlib>
#include <hb-ot.h>
#include <hb.h>

namespace platform::gui {

// The bytes are not copied; the blob reads them in place, so they must outlive the face.
struct TextEngine::Face {
    std::span<const unsigned char> bytes;
    hb_blob_t* blob = nullptr;
    hb_face_t* face = nullptr;
    hb_font_t* font = nullptr;
    std::string family;
    int weight = 400;
    float units_per_em = 1000.0f;
    float ascent = 0.0f;  // em units
    float descent = 0.0f; // em units, positive

    // The HarfBuzz objects are released in reverse order of creation.
    ~Face() {
        hb_font_destroy(font);
        hb_face_destroy(face);
        hb_blob_destroy(blob);
    }
};

namespace {

// Entries beyond this are dropped all at once; views show a bounded set of
// texts, so the cache only overflows when texts keep changing (a text field).
constexpr std::size_t max_cached_lines = 4096;

std::string read_family(hb_face_t* face) {
    // The typographic family name comes first, since it groups weights under one name; the legacy
    // family name is the second choice.
    for (hb_ot_name_id_t id : {HB_OT_NAME_ID_TYPOGRAPHIC_FAMILY, HB_OT_NAME_ID_FONT_FAMILY}) {
        unsigned int length =
            hb_ot_name_get_utf8(face, id, hb_language_from_string("en", -1), nullptr, nullptr);
        if (length == 0) {
            continue;
        }
        // One more byte makes room for the terminating NUL. On return, capacity holds the number
        // of characters written.
        unsigned int capacity = length + 1;
        std::vector<char> buffer(capacity);
        hb_ot_name_get_utf8(face, id, hb_language_from_string("en", -1), &capacity, buffer.data());
        return std::string(buffer.data(), capacity);
    }
    // A face with neither name gets an empty family and matches no requested family.
    return {};
}

std::vector<std::span<const unsigned char>> all_embedded_fonts() {
    std::vector<std::span<const unsigned char>> fonts;
    for (EmbeddedFontId id : editor_fonts()) {
        fonts.push_back(embedded_font(id).bytes);
    }
    return fonts;
}

} // namespace

TextEngine::TextEngine(std::span<const std::span<const unsigned char>> fonts, FontFace default_font)
    : default_font_(default_font) {
    buffer_ = hb_buffer_create();
    for (auto bytes : fonts) {
        add_face(bytes);
    }
    // The fallback is always the last face, even when no fonts were passed, so faces_ is never
    // empty and fallback_ is a valid index.
    add_face(embedded_font(EmbeddedFontId::DejaVuSans).bytes);
    fallback_ = static_cast<std::uint16_t>(faces_.size() - 1);
}

TextEngine::TextEngine()
    : TextEngine(all_embedded_fonts(), FontFace{"Geist", FontWeight::Regular}) {}

TextEngine::~TextEngine() {
    hb_buffer_destroy(buffer_);
}

void TextEngine::add_face(std::span<const unsigned char> bytes) {
    auto face = std::make_unique<Face>();
    face->bytes = bytes;
    // Read-only mode with no destroy callback makes the blob reference the caller's bytes without
    // copying them.
    face->blob = hb_blob_create(reinterpret_cast<const char*>(bytes.data()),
                                static_cast<unsigned int>(bytes.size()), HB_MEMORY_MODE_READONLY,
                                nullptr, nullptr);
    // Only the first face of the file is used.
    face->face = hb_face_create(face->blob, 0);
    face->font = hb_font_create(face->face);
    unsigned int upem = hb_face_get_upem(face->face);
    face->units_per_em = upem > 0 ? float(upem) : 1000.0f;
    // A scale equal to units per em gives positions in font units; dividing by units_per_em turns
    // them into ems. With 1000 units, an advance of 550 is 0.55 em, or 8.8 at size 16.
    hb_font_set_scale(face->font, int(upem), int(upem));
    face->family = read_family(face->face);
    // The weight comes from the font's own style value, such as 600 for a semibold.
    face->weight = int(hb_style_get_value(face->font, HB_STYLE_TAG_WEIGHT));
    hb_font_extents_t extents{};
    hb_font_get_h_extents(face->font, &extents);
    face->ascent = float(extents.ascender) / face->units_per_em;
    // HarfBuzz gives the descender as a negative number; it is negated to store a positive depth.
    face->descent = -float(extents.descender) / face->units_per_em;
    faces_.push_back(std::move(face));
}

// Within the requested family, picks the face whose weight is nearest; on a tie the earlier face
// wins, because the comparison is strict. With faces of weight 400, 500 and 600, Bold (700) gets
// the 600 face. An unknown family falls back to the default family, and then to face 0.
std::uint16_t TextEngine::resolve(FontFace font) const {
    auto best_in = [&](std::string_view family) -> int {
        int best = -1;
        int best_distance = 0;
        for (std::size_t i = 0; i < faces_.size(); ++i) {
            // The fallback is never picked by family; it only serves missing code points.
            if (i == fallback_ || faces_[i]->family != family) {
                continue;
            }
            int d = std::abs(faces_[i]->weight - int(font.weight));
            if (best < 0 || d < best_distance) {
                best = int(i);
                best_distance = d;
            }
        }
        return best;
    };
    int face = best_in(font.family);
    if (face < 0) {
        face = best_in(default_font_.family);
    }
    // When only the fallback was loaded, face 0 is the fallback itself.
    return static_cast<std::uint16_t>(face < 0 ? 0 : face);
}

bool TextEngine::has_glyph(std::uint16_t face, char32_t code_point) const {
    hb_codepoint_t glyph = 0;
    // Only the font's character map is consulted; nothing is shaped.
    return hb_font_get_nominal_glyph(faces_[face]->font, code_point, &glyph) != 0;
}

void TextEngine::shape_run(ShapedLine& line, std::string_view text, std::size_t begin,
                           std::size_t end, std::uint16_t face, float& pen) {
    const Face& f = *faces_[face];
    hb_buffer_clear_contents(buffer_);
    // The whole text goes in as context, with only begin..end as the item. Shaping sees the
    // neighbouring characters, and clusters are byte offsets into the whole text.
    hb_buffer_add_utf8(buffer_, text.data(), int(text.size()), unsigned(begin), int(end - begin));
    // Direction, script and language are guessed from the run's text.
    hb_buffer_guess_segment_properties(buffer_);
    hb_shape(f.font, buffer_, nullptr, 0);
    unsigned int count = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer_, &count);
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer_, &count);
    for (unsigned int i = 0; i < count; ++i) {
        ShapedGlyph g;
        g.face = face;
        g.glyph = info[i].codepoint;
        g.cluster = info[i].cluster;
        g.x = pen + float(pos[i].x_offset) / f.units_per_em;
        // HarfBuzz's y grows upward, so the offset changes sign.
        g.y = -float(pos[i].y_offset) / f.units_per_em;
        // The pen carries across runs, so a fallback run starts where the run before it ended.
        pen += float(pos[i].x_advance) / f.units_per_em;
        line.glyphs.push_back(g);
    }
}

const ShapedLine& TextEngine::shape(std::string_view text, FontFace font) {
    std::uint16_t primary = resolve(font);
    // The key is the primary face index as two bytes, then the text. Fonts that resolve to the
    // same face share an entry; the same text in another face gets its own.
    std::string key;
    key.reserve(text.size() + 2);
    key.push_back(char(primary & 0xFF));
    key.push_back(char(primary >> 8));
    key.append(text);
    if (auto it = cache_.find(key); it != cache_.end()) {
        // The reference points into the cache, which a later shape call may clear, so it is used
        // before shaping again.
        return it->second;
    }
    if (cache_.size() >= max_cached_lines) {
        // Every entry is dropped at once, not one at a time.
        cache_.clear();
    }

    ShapedLine line;
    // Ascent and descent come from the primary face, even when runs use the fallback.
    line.ascent = faces_[primary]->ascent;
    line.descent = faces_[primary]->descent;
    float pen = 0.0f;
    // Split the text into runs of code points served by the same face.
    std::size_t run_start = 0;
    std::uint16_t run_face = primary;
    for (std::size_t i = 0; i < text.size();) {
        DecodedCodePoint cp = decode_utf8(text, i);
        std::uint16_t face = primary;
        // The fallback serves a code point only when it has the glyph and the primary face does
        // not; if neither has it, the primary face keeps it.
        if (!has_glyph(primary, cp.code_point) && has_glyph(fallback_, cp.code_point)) {
            face = fallback_;
        }
        // A run ends only when it holds something, so a fallback code point at offset 0 starts a
        // run without shaping an empty one first.
        if (face != run_face && i > run_start) {
            shape_run(line, text, run_start, i, run_face, pen);
            run_start = i;
        }
        run_face = face;
        i += cp.length;
    }
    if (text.size() > run_start) {
        // The last open run is shaped after the loop.
        shape_run(line, text, run_start, text.size(), run_face, pen);
    }
    line.advance = pen;
    return cache_.emplace(std::move(key), std::move(line)).first->second;
}

float TextEngine::width(std::string_view text, FontFace font, float size) {
    return shape(text, font).advance * size;
}

LineMetrics TextEngine::line_metrics(std::string_view text, FontFace font, float size,
                                     float line_height) {
    const ShapedLine& line = shape(text, font);
    float ascent = line.ascent * size;
    float descent = line.descent * size;
    // The glyph box is centred in the line, and the baseline lies one ascent below its top. At
    // size 16, ascent 0.9 and descent 0.2 give 14.4 and 3.2; with a line height of 24 the baseline
    // is at 3.2 + 14.4 = 17.6.
    return {line.advance * size, (line_height - (ascent + descent)) / 2.0f + ascent};
}

std::vector<float> TextEngine::caret_offsets(std::string_view text, FontFace font, float size) {
    const ShapedLine& line = shape(text, font);
    // Each glyph's start belongs to its cluster; a cluster's x is the first
    // glyph that carries it (left to right text).
    std::vector<float> offsets(text.size() + 1, -1.0f);
    for (const ShapedGlyph& g : line.glyphs) {
        if (g.cluster < offsets.size() && offsets[g.cluster] < 0.0f) {
            offsets[g.cluster] = g.x * size;
        }
    }
    // The end slot is the whole advance.
    offsets[text.size()] = line.advance * size;
    // Offsets inside a cluster (or inside a code point) take the previous value.
    float last = 0.0f;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (offsets[i] < 0.0f) {
            // An unset slot copies the one before it: for "é" at bytes 0 and 1, slot 1 takes the
            // value of slot 0.
            offsets[i] = last;
        }
        last = offsets[i];
    }
    return offsets;
}

// The face index is not checked; it comes from resolve or from a shaped glyph.
std::span<const unsigned char> TextEngine::face_bytes(std::uint16_t face) const {
    return faces_[face]->bytes;
}

std::string_view TextEngine::face_family(std::uint16_t face) const {
    return faces_[face]->family;
}

int TextEngine::face_weight(std::uint16_t face) const {
    return faces_[face]->weight;
}

} // namespace platform::gui
