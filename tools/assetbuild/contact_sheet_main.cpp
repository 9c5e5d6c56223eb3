// mc_contact_sheet RESOURCE_ROOT OUT_DIR
// One PNG per frame atlas (every frame at its original size, scaled down to a cell, its name
// under it) and one of all the pictures, for looking the art over. Not part of the game's data.
// mc_contact_sheet --tiles TITLE OUT.png IN.png...
// One sheet of the given pictures (screenshots), each named by its file name, in the order given.
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/assetbuild/PlistRead.h"
#include "tools/assetbuild/Png.h"

namespace fs = std::filesystem;
using namespace assetbuild;

namespace {

// All are in pixels but kColumns, the most tiles in a row. A full row of art cells is 14 + 8 *
// (220 + 14) = 1886 wide.
constexpr int kArtCell = 220, kShotCell = 400, kCaption = 34, kGap = 14, kColumns = 8;

// One cell of a sheet. writeSheet divides by the picture's width and height, so neither may be
// zero.
struct Tile {
    std::string caption;
    Image pixels;  // the whole original picture, transparent where it was trimmed
};

// Cairo's ARGB32 is one native 32-bit word per pixel, alpha in the top byte and the colours
// already multiplied by it, so the straight RGBA bytes are converted one by one. The caller owns
// the surface and must destroy it.
cairo_surface_t* toSurface(const Image& img) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.width, img.height);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < img.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* p = img.pixel(x, y);
            uint32_t a = p[3];
            // Adding 127 makes the division round to nearest: colour 200 at alpha 128 gives 25727
            // / 255 = 100.
            auto pm = [a](uint32_t c) { return (c * a + 127) / 255; };
            row[x] = a << 24 | pm(p[0]) << 16 | pm(p[1]) << 8 | pm(p[2]);
        }
    }
    // Cairo must be told of pixels written behind its back before it draws from the surface.
    cairo_surface_mark_dirty(s);
    return s;
}

// Drawn under each picture so that its transparent parts can be told from white ones. The squares
// in the last row and column are cut to the rectangle, so the pattern ends exactly at the
// picture's edge.
void checkerboard(cairo_t* cr, double x, double y, double w, double h) {
    const double sq = 10;
    for (double yy = 0; yy < h; yy += sq) {
        for (double xx = 0; xx < w; xx += sq) {
            bool dark = (int(xx / sq) + int(yy / sq)) % 2;
            cairo_set_source_rgb(cr, dark ? 0.80 : 0.92, dark ? 0.80 : 0.92, dark ? 0.80 : 0.92);
            cairo_rectangle(cr, x + xx, y + yy, std::min(sq, w - xx), std::min(sq, h - yy));
            cairo_fill(cr);
        }
    }
}

// Lays the tiles out row by row in the order given, each centred in a square of kCell with its
// caption below, and writes the sheet as a PNG. The 60 pixels at the top hold the title.
bool writeSheet(const std::string& title, const std::vector<Tile>& tiles, const fs::path& out,
                int kCell = kArtCell) {
    // At least one column, so that an empty list does not divide by zero below.
    int columns = std::max(1, std::min(kColumns, int(tiles.size())));
    // Rounds up: 20 tiles in 8 columns take (20 + 7) / 8 = 3 rows.
    int rows = (int(tiles.size()) + columns - 1) / columns;
    int width = kGap + columns * (kCell + kGap);
    int height = 60 + rows * (kCell + kCaption + kGap) + kGap;
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "Comfortaa", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_source_rgb(cr, 0.23, 0.16, 0.13);
    cairo_set_font_size(cr, 30);
    cairo_move_to(cr, kGap, 42);
    cairo_show_text(cr, title.c_str());
    cairo_set_font_size(cr, 15);
    for (size_t i = 0; i < tiles.size(); ++i) {
        const Tile& t = tiles[i];
        double x = kGap + double(i % size_t(columns)) * (kCell + kGap);
        double y = 60 + double(i / size_t(columns)) * (kCell + kCaption + kGap);
        // The tighter side sets one scale for both, which keeps the proportions, and the cap of 1
        // leaves small pictures at their own size. In a 220 cell, 440x110 gives min(1, min(0.5,
        // 2)) = 0.5 and is drawn at 220x55.
        double scale = std::min(
            1.0, std::min(double(kCell) / t.pixels.width, double(kCell) / t.pixels.height));
        double w = t.pixels.width * scale, h = t.pixels.height * scale;
        double ox = x + (kCell - w) / 2, oy = y + (kCell - h) / 2;
        checkerboard(cr, ox, oy, w, h);
        cairo_surface_t* pic = toSurface(t.pixels);
        // The save and restore keep this tile's offset and scale from adding up with the next
        // one's.
        cairo_save(cr);
        cairo_translate(cr, ox, oy);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, pic, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(pic);
        std::string caption = t.caption + "  " + std::to_string(t.pixels.width) + "x" +
                              std::to_string(t.pixels.height);
        cairo_text_extents_t ext;
        cairo_text_extents(cr, caption.c_str(), &ext);
        // A caption that is too long is squeezed in width only. It may reach into the gaps: at a
        // 220 cell the limit is 230, so a text 460 wide gets 0.5 and sticks out 5 pixels on each
        // side, leaving 4 between neighbours.
        double fit = std::min(1.0, (kCell + kGap - 4) / std::max(1.0, ext.x_advance));
        cairo_save(cr);
        // The start point is set before the scaling, which would otherwise shift it as well as the
        // letters.
        cairo_move_to(cr, x + (kCell - ext.x_advance * fit) / 2, y + kCell + 22);
        cairo_scale(cr, fit, 1);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        cairo_show_text(cr, caption.c_str());
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    fs::create_directories(out.parent_path());
    bool ok = cairo_surface_write_to_png(sheet, out.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(sheet);
    if (!ok)
        std::fprintf(stderr, "mc_contact_sheet: cannot write %s\n", out.c_str());
    return ok;
}

// Tiles for every frame of an atlas description; false when the file is no atlas.
bool atlasTiles(const fs::path& plistPath, std::vector<Tile>& tiles, std::string& texture) {
    // Both a texture name and a frames dictionary are needed to count as an atlas; other plists
    // are turned away without a message.
    Plist root = readPlistFile(plistPath.string());
    plist_t frames = root ? plist_dict_get_item(root.get(), "frames") : nullptr;
    texture = stringAt(root.get(), "texture");
    if (texture.empty() || !frames)
        return false;
    Image atlas;
    std::string error;
    if (!readPng((plistPath.parent_path() / texture).string(), atlas, error)) {
        std::fprintf(stderr, "mc_contact_sheet: %s\n", error.c_str());
        return false;
    }
    // Undoes the trimming: the w by h rectangle at x, y in the atlas goes back to its offset
    // within a picture of the original size.
    forEachEntry(frames, [&](const std::string& key, plist_t f) {
        int x = int(uintAt(f, "x")), y = int(uintAt(f, "y")), w = int(uintAt(f, "w")),
            h = int(uintAt(f, "h"));
        int ow = int(uintAt(f, "originalWidth")), oh = int(uintAt(f, "originalHeight"));
        int offX = int(uintAt(f, "offsetX")), offY = int(uintAt(f, "offsetY"));
        // An original size of zero becomes 1, so writeSheet can divide by it.
        Tile t{key, Image(std::max(ow, 1), std::max(oh, 1))};
        // The rectangle must lie inside the atlas and, once shifted, inside the original picture.
        // With offset 20, width 50 and original width 64, 70 > 64 fails: nothing is copied, and
        // the blank tile is marked in its caption.
        bool fits =
            x + w <= atlas.width && y + h <= atlas.height && offX + w <= ow && offY + h <= oh;
        for (int row = 0; fits && row < h; ++row)
            std::copy_n(atlas.pixel(x, y + row), size_t(w) * 4, t.pixels.pixel(offX, offY + row));
        if (!fits)
            t.caption += " (BAD RECT)";
        tiles.push_back(std::move(t));
    });
    // By name, so the sheet does not depend on the order of the entries in the description.
    std::sort(tiles.begin(), tiles.end(),
              [](const Tile& a, const Tile& b) { return a.caption < b.caption; });
    return true;
}

// argv[2] is the title, argv[3] the output and the pictures start at argv[4]. One unreadable
// picture ends the run before a sheet is written.
int tileSheet(int argc, char** argv) {
    std::vector<Tile> tiles;
    for (int i = 4; i < argc; ++i) {
        Tile t{fs::path(argv[i]).stem().string(), {}};
        std::string error;
        if (!readPng(argv[i], t.pixels, error)) {
            std::fprintf(stderr, "mc_contact_sheet: %s\n", error.c_str());
            return 1;
        }
        tiles.push_back(std::move(t));
    }
    return writeSheet(argv[2], tiles, argv[3], kShotCell) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Five arguments mean that at least one picture was given.
    if (argc >= 5 && std::string(argv[1]) == "--tiles")
        return tileSheet(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr,
                     "usage: mc_contact_sheet RESOURCE_ROOT OUT_DIR\n"
                     "       mc_contact_sheet --tiles TITLE OUT.png IN.png...\n");
        return 2;
    }
    fs::path root = argv[1], out = argv[2];
    if (!fs::is_directory(root)) {
        std::fprintf(stderr, "mc_contact_sheet: %s is not a folder\n", root.c_str());
        return 1;
    }
    // The iterator's order is unspecified; sorting makes the sheets come out the same on each run.
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file())
            files.push_back(e.path());
    std::sort(files.begin(), files.end());

    // Filled by the atlas loop and read by the picture loop after it, which leaves these files
    // out. The paths are compared as text, so both sides are built from the same root.
    std::vector<std::string> textures;
    bool ok = true;
    for (const fs::path& p : files) {
        if (p.extension() != ".plist")
            continue;
        std::vector<Tile> tiles;
        std::string texture;
        if (!atlasTiles(p, tiles, texture))
            continue;
        textures.push_back((p.parent_path() / texture).string());
        std::string atlas = p.stem().string();
        // writeSheet stands before ok, so one failed sheet does not stop the later ones from being
        // written.
        ok = writeSheet(atlas + " (" + std::to_string(tiles.size()) + " frames)", tiles,
                        out / (atlas + ".png")) &&
             ok;
    }
    std::vector<Tile> pictures;
    for (const fs::path& p : files) {
        if (p.extension() != ".png" ||
            std::find(textures.begin(), textures.end(), p.string()) != textures.end())
            continue;
        // The path below the root tells apart pictures of the same name in different folders.
        Tile t{fs::relative(p, root).string(), {}};
        std::string error;
        if (!readPng(p.string(), t.pixels, error)) {
            std::fprintf(stderr, "mc_contact_sheet: %s\n", error.c_str());
            continue;
        }
        pictures.push_back(std::move(t));
    }
    if (!pictures.empty())
        ok = writeSheet("pictures (" + std::to_string(pictures.size()) + ")", pictures,
                        out / "pictures.png") &&
             ok;
    std::printf("contact sheets in %s\n", out.c_str());
    // Only a sheet that could not be written makes the status 1 here; pictures that could not be
    // read were reported and left out.
    return ok ? 0 : 1;
}
