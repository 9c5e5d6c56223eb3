/*
 * Turns a string and a style into a measured size or an RGBA picture. Both public calls go through
 * layout(), which asks faceFor() for a font, sets its size and places the glyphs line by line;
 * render() then draws those glyphs into the alpha channel. Fonts and the font map load on first
 * use and stay cached, failures included, so a bad name costs one attempt. Faces are shared
 * between styles and carry the size last set, so glyphs must be loaded straight after the layout()
 * they belong to.
 */
#include "engine/text/FreeTypeTextRenderer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/core/Log.h"

namespace engine {

struct FreeTypeTextRenderer::Library {
    FT_Library ft = nullptr;
    ~Library() {
        if (ft)
            FT_Done_FreeType(ft);
    }
};

// Faces must go before the library, since FT_Done_FreeType also destroys the faces still open. The
// class declares library_ ahead of files_, and members are destroyed in reverse order.
struct FreeTypeTextRenderer::Face {
    FT_Face ft = nullptr;
    ~Face() {
        if (ft)
            FT_Done_Face(ft);
    }
};

namespace {

// Positions in FreeType's 26.6 fixed point until they land on pixels.
int ceilPixels(FT_Pos v) {
    // Rounds up: 64 units are one pixel, so 64 gives 1 and 65 gives 2.
    return int((v + 63) >> 6);
}
int roundPixels(FT_Pos v) {
    return int((v + 32) >> 6);
}

// Malformed bytes become U+FFFD, so a bad string still shows where it went wrong.
std::vector<char32_t> decodeUtf8(const std::string& s, size_t begin, size_t end) {
    std::vector<char32_t> out;
    for (size_t i = begin; i < end;) {
        auto c = uint8_t(s[i]);
        // The lead byte's top bits tell how many bytes follow; -1 marks a byte that cannot start a
        // character. For C3 A9 one byte follows, cp starts as 3 and becomes 3 * 64 + 0x29 = 0xE9.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        char32_t cp = extra == 0 ? c : extra == 1 ? c & 0x1f : extra == 2 ? c & 0x0f : c & 0x07;
        bool ok = extra >= 0 && i + size_t(extra) < end;
        for (int k = 1; ok && k <= extra; ++k) {
            auto cc = uint8_t(s[i + size_t(k)]);
            ok = (cc >> 6) == 2;
            cp = (cp << 6) | (cc & 0x3f);
        }
        if (!ok) {
            out.push_back(0xfffd);
            // Only one byte is skipped, so decoding can pick up at the next valid one; a
            // three-byte character cut off after two bytes gives two marks.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

bool isFontFileName(const std::string& name) {
    auto endsWith = [&](const char* ext) {
        size_t n = std::char_traits<char>::length(ext);
        if (name.size() < n)
            return false;
        return std::equal(name.end() - long(n), name.end(), ext,
                          [](char a, char b) { return std::tolower(uint8_t(a)) == b; });
    };
    return endsWith(".ttf") || endsWith(".otf");
}

// Both alignment enums run start, centre, end.
int alignedStart(int room, int used, int align) {
    if (align == 0)
        return 0;
    if (align == 1)
        return (room - used) / 2;
    return room - used;
}

}  // namespace

struct FreeTypeTextRenderer::Layout {
    struct Glyph {
        FT_UInt index;
        FT_Pos x;  // origin from the start of the line
    };
    struct Line {
        std::vector<Glyph> glyphs;
        int width = 0;  // pixels, ink included
    };
    Face* face = nullptr;
    std::vector<Line> lines;
    int lineHeight = 0, ascender = 0;
    int width = 0, height = 0;  // of the whole text block
};

FreeTypeTextRenderer::FreeTypeTextRenderer(Resolver resolver, std::string fontMapFile)
    : resolver_(std::move(resolver)),
      mapFile_(std::move(fontMapFile)),
      library_(std::make_unique<Library>()) {
    if (FT_Init_FreeType(&library_->ft) != 0) {
        library_->ft = nullptr;
        log("Text: FreeType does not start, labels show nothing");
    }
}

FreeTypeTextRenderer::~FreeTypeTextRenderer() = default;

void FreeTypeTextRenderer::loadMap() {
    // Set before the attempt, so a missing or broken map is not looked for again.
    mapLoaded_ = true;
    std::string path = resolver_ ? resolver_(mapFile_) : std::string();
    if (path.empty()) {
        log("Text: no font map \"%s\"; only fonts named by file work", mapFile_.c_str());
        return;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), {}};
    std::string why;
    if (!in.good() && !in.eof())
        why = "cannot be read";
    else if (!FontMap::parse(text, map_, why))
        map_ = {};
    if (!why.empty())
        log("Text: font map \"%s\" %s; only fonts named by file work", path.c_str(), why.c_str());
}

FreeTypeTextRenderer::Face* FreeTypeTextRenderer::openFile(const std::string& fileName) {
    auto it = files_.find(fileName);
    if (it != files_.end())
        return it->second.get();
    // The null slot goes in before the file is tried, so a failed file is remembered and later
    // calls return null without another log line.
    std::unique_ptr<Face>& slot = files_[fileName];
    std::string path = resolver_ ? resolver_(fileName) : std::string();
    if (path.empty()) {
        log("Text: font file \"%s\" not found", fileName.c_str());
        return nullptr;
    }
    auto face = std::make_unique<Face>();
    if (!library_->ft || FT_New_Face(library_->ft, path.c_str(), 0, &face->ft) != 0) {
        face->ft = nullptr;
        log("Text: \"%s\" is not a font FreeType can read", path.c_str());
        return nullptr;
    }
    slot = std::move(face);
    return slot.get();
}

FreeTypeTextRenderer::Face* FreeTypeTextRenderer::faceFor(const std::string& fontName) {
    auto it = names_.find(fontName);
    if (it != names_.end())
        return it->second;
    Face* face = nullptr;
    if (isFontFileName(fontName)) {
        face = openFile(fontName);
    } else {
        if (!mapLoaded_)
            loadMap();
        if (const std::string* file = map_.find(fontName)) {
            face = openFile(*file);
        } else if (!map_.defaultFile.empty()) {
            log("Text: font \"%s\" is not in the font map, using \"%s\"", fontName.c_str(),
                map_.defaultFile.c_str());
            face = openFile(map_.defaultFile);
        } else {
            log("Text: font \"%s\" is not in the font map and there is no default",
                fontName.c_str());
        }
    }
    // Null is stored too, which keeps the messages above to one per name. Names that map to the
    // same file share one Face, owned by files_.
    names_[fontName] = face;
    return face;
}

bool FreeTypeTextRenderer::layout(const std::string& text, const TextStyle& style, Layout& out) {
    Face* face = faceFor(style.font);
    // Written as a negation so that a NaN size is refused as well.
    if (!face || !(style.size > 0))
        return false;
    FT_Face ft = face->ft;
    // The size is in 1/64 points, so 12.5 becomes 800; at 72 dpi a point is one pixel.
    if (FT_Set_Char_Size(ft, 0, FT_F26Dot6(std::lround(style.size * 64)), 72, 72) != 0)
        return false;
    out.face = face;
    out.lineHeight = ceilPixels(ft->size->metrics.height);
    out.ascender = ceilPixels(ft->size->metrics.ascender);
    bool kerning = FT_HAS_KERNING(ft);
    size_t begin = 0;
    for (;;) {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos)
            end = text.size();
        Layout::Line line;
        FT_Pos pen = 0;
        FT_UInt previous = 0;
        int inkRight = 0;
        for (char32_t cp : decodeUtf8(text, begin, end)) {
            FT_UInt index = FT_Get_Char_Index(ft, cp);
            // Index 0 is the font's missing glyph, which takes no part in kerning; in previous it
            // also marks the start of a line.
            if (kerning && previous && index) {
                FT_Vector k{};
                FT_Get_Kerning(ft, previous, index, FT_KERNING_DEFAULT, &k);
                pen += k.x;
            }
            if (FT_Load_Glyph(ft, index, FT_LOAD_DEFAULT) != 0)
                continue;
            const FT_Glyph_Metrics& m = ft->glyph->metrics;
            line.glyphs.push_back({index, pen});
            inkRight = std::max(inkRight, ceilPixels(pen + m.horiBearingX + m.width));
            pen += ft->glyph->advance.x;
            previous = index;
        }
        // Ink can reach past the last advance, as with a slanted letter, so the wider of the two
        // counts and the edge is not cut off.
        line.width = std::max(ceilPixels(pen), inkRight);
        out.width = std::max(out.width, line.width);
        out.lines.push_back(std::move(line));
        // True for the last piece only, since a newline that was found lies before the end. Empty
        // text gives one empty line, and a text ending in a newline gets an empty last line.
        if (end == text.size())
            break;
        begin = end + 1;
    }
    out.height = int(out.lines.size()) * out.lineHeight;
    return true;
}

Size FreeTypeTextRenderer::measure(const std::string& text, const TextStyle& style) {
    Size s = style.box;
    if (s.width > 0 && s.height > 0)
        return s;
    Layout l;
    if (!layout(text, style, l))
        l = {};
    // Each missing side is filled on its own: a box of 100 by 0 keeps its width and takes the
    // height of the text.
    if (!(s.width > 0))
        s.width = float(l.width);
    if (!(s.height > 0))
        s.height = float(l.height);
    return s;
}

Image FreeTypeTextRenderer::render(const std::string& text, const TextStyle& style) {
    Size size = measure(text, style);
    Image img;
    img.width = int(size.width + 0.5f);
    img.height = int(size.height + 0.5f);
    if (img.empty())
        return img;
    // White everywhere, so filtering at glyph edges never pulls in another colour.
    img.rgba.assign(size_t(img.width) * size_t(img.height) * 4, 255);
    for (size_t i = 3; i < img.rgba.size(); i += 4)
        img.rgba[i] = 0;

    Layout l;
    // With both sides of the box set, measure() returns without touching the font, so this call is
    // what sets the face's size for the glyphs loaded below.
    if (!layout(text, style, l))
        return img;
    FT_Face ft = l.face->ft;
    int top = alignedStart(img.height, l.height, int(style.vAlign));
    for (size_t n = 0; n < l.lines.size(); ++n) {
        const Layout::Line& line = l.lines[n];
        int left = alignedStart(img.width, line.width, int(style.hAlign));
        int baseline = top + int(n) * l.lineHeight + l.ascender;
        for (const Layout::Glyph& g : line.glyphs) {
            if (FT_Load_Glyph(ft, g.index, FT_LOAD_RENDER) != 0)
                continue;
            const FT_GlyphSlot slot = ft->glyph;
            const FT_Bitmap& bm = slot->bitmap;
            if (bm.pixel_mode != FT_PIXEL_MODE_GRAY)
                continue;
            int x0 = left + roundPixels(g.x) + slot->bitmap_left;
            int y0 = baseline - slot->bitmap_top;
            for (int y = 0; y < int(bm.rows); ++y) {
                int py = y0 + y;
                if (py < 0 || py >= img.height)
                    continue;
                const uint8_t* src = bm.buffer + long(y) * bm.pitch;
                for (int x = 0; x < int(bm.width); ++x) {
                    int px = x0 + x;
                    if (px < 0 || px >= img.width)
                        continue;
                    uint8_t& a = img.rgba[(size_t(py) * size_t(img.width) + size_t(px)) * 4 + 3];
                    // The larger coverage wins where glyph boxes overlap: 80 over 200 stays 200,
                    // so a neighbour's empty corner erases nothing.
                    a = std::max(a, src[x]);
                }
            }
        }
    }
    return img;
}

}  // namespace engine
