/*
 * Cuts a square out of a card picture, averages it down to a 128-pixel icon and hands that to SDL.
 * A failure on the way is logged and leaves the window's icon alone.
 */
#include "host/desktop/WindowIcon.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/resources/Png.h"

namespace host {

namespace {

constexpr const char* kPicture = "tuxiang1.png";
// The face's round window on the card, as fractions of the picture's width from its top-left.
constexpr float kFaceX = 0.5f, kFaceY = 0.573f, kFaceSide = 0.54f;
constexpr int kIconSide = 128;

// Each icon pixel is the average of the square of picture pixels under it.
engine::Image cutIcon(const engine::Image& picture) {
    // All three fractions are of the width, the vertical one too. A card 600 wide gives side 324,
    // left 300 - 162 = 138 and top 343 - 162 = 181. The caller has checked that the height holds
    // the square, so neither clamp gets an upper bound below zero.
    int side = int(kFaceSide * float(picture.width));
    int left = std::clamp(int(kFaceX * float(picture.width)) - side / 2, 0, picture.width - side);
    int top = std::clamp(int(kFaceY * float(picture.width)) - side / 2, 0, picture.height - side);
    engine::Image icon;
    icon.width = icon.height = kIconSide;
    icon.rgba.resize(size_t(kIconSide * kIconSide * 4));
    for (int y = 0; y < kIconSide; ++y)
        for (int x = 0; x < kIconSide; ++x) {
            // Each cell ends where the next begins, so no pixel is counted twice or missed: with
            // side 324 the first columns cover 0 to 2, then 2 to 5.
            int x0 = left + x * side / kIconSide, x1 = left + (x + 1) * side / kIconSide;
            int y0 = top + y * side / kIconSide, y1 = top + (y + 1) * side / kIconSide;
            unsigned sum[4] = {}, n = 0;
            for (int py = y0; py < y1; ++py)
                for (int px = x0; px < x1; ++px, ++n)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += picture.rgba[size_t((py * picture.width + px) * 4 + c)];
            for (int c = 0; c < 4; ++c)
                icon.rgba[size_t((y * kIconSide + x) * 4 + c)] = uint8_t(n ? sum[c] / n : 0);
        }
    return icon;
}

}  // namespace

void setWindowIcon(SDL_Window* window, const GameSession& session) {
    std::string path = session.findFile(kPicture), why = "not in the resources";
    engine::Image picture;
    if (path.empty() || !engine::decodePng(path, picture, why) || picture.width < 16 ||
        picture.height < picture.width * kFaceSide) {
        engine::log("host: no window icon (%s: %s)", kPicture, why.c_str());
        return;
    }
    engine::Image icon = cutIcon(picture);
    // The surface borrows icon's pixels without copying, so icon must outlive it.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        icon.rgba.data(), icon.width, icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        engine::log("host: no window icon (%s)", SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(window, surface);
    // SDL keeps its own copy of the icon, so the surface can go at once.
    SDL_FreeSurface(surface);
}

}  // namespace host
