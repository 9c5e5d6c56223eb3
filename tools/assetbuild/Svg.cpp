/*
 * Draws an SVG with librsvg onto a Cairo surface and converts the result to the straight RGBA the
 * other tools use. rasterizeSvg settles the pixel size first, renders into a surface of exactly
 * that size, and has unpremultiplyArgb32 copy the rows out before the surface is destroyed.
 */
#include "tools/assetbuild/Svg.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <cstring>

namespace assetbuild {
namespace {

constexpr int kMaxSide = 8192;

// Consumes err: the text is copied before the error is freed, and a null err is allowed.
std::string takeMessage(GError* err) {
    std::string msg = err ? err->message : "unknown error";
    if (err)
        g_error_free(err);
    return msg;
}

}  // namespace

// out must already have its final size, which sets how much is read; stride is in bytes and may be
// more than width * 4.
void unpremultiplyArgb32(const unsigned char* data, int stride, Image& out) {
    for (int y = 0; y < out.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        uint8_t* dst = out.pixel(0, y);
        for (int x = 0; x < out.width; ++x, dst += 4) {
            // Reading whole 32-bit values puts alpha in the top byte on either byte order.
            uint32_t p = row[x];
            uint32_t a = p >> 24;
            // Colour cannot be recovered at zero alpha, and the division below would be by zero.
            if (a == 0) {
                std::memset(dst, 0, 4);
                continue;
            }
            uint32_t r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            // Adding a / 2 rounds to nearest: red 64 at alpha 128 gives (16320 + 64) / 128 = 128.
            dst[0] = uint8_t((r * 255 + a / 2) / a);
            dst[1] = uint8_t((g * 255 + a / 2) / a);
            dst[2] = uint8_t((b * 255 + a / 2) / a);
            dst[3] = uint8_t(a);
        }
    }
}

bool rasterizeSvg(const std::string& path, Image& out, std::string& error) {
    GError* err = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &err);
    if (!handle) {
        error = path + ": " + takeMessage(err);
        return false;
    }
    double w = 0, h = 0;
    bool sized = rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h);
    // 0.5 is the smallest size that lround takes to 1, and the negated test also turns away NaN.
    if (!sized || !(w >= 0.5 && h >= 0.5) || w > kMaxSide || h > kMaxSide) {
        g_object_unref(handle);
        error = path + ": needs width and height in px (1 to 8192), got " + std::to_string(w) +
                " x " + std::to_string(h);
        return false;
    }
    int iw = int(std::lround(w)), ih = int(std::lround(h));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, iw, ih);
    cairo_t* cr = cairo_create(surface);
    // The viewport uses the rounded size, so a drawing 99.6 px wide is scaled to fill all 100
    // columns.
    RsvgRectangle viewport{0, 0, double(iw), double(ih)};
    bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &err);
    cairo_destroy(cr);
    g_object_unref(handle);
    if (!drawn) {
        cairo_surface_destroy(surface);
        error = path + ": cannot render: " + takeMessage(err);
        return false;
    }
    // Cairo requires a flush before its pixels are read directly.
    cairo_surface_flush(surface);
    Image img(iw, ih);
    unpremultiplyArgb32(cairo_image_surface_get_data(surface),
                        cairo_image_surface_get_stride(surface), img);
    cairo_surface_destroy(surface);
    out = std::move(img);
    return true;
}

}  // namespace assetbuild
