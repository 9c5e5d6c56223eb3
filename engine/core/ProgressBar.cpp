/*
 * Draws a cut-out of a sprite's picture without drawing the sprite itself. visibleRect turns
 * percentage, midpoint and change rate into a rectangle in node space; draw clips it to the stored
 * pixels and emits the matching piece of texture as one quad.
 */
#include "engine/core/ProgressBar.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace engine {

ProgressBar::ProgressBar() {
    setDefaultAnchor({0.5f, 0.5f});
}

RefPtr<ProgressBar> ProgressBar::create(const RefPtr<Sprite>& sprite) {
    auto bar = make<ProgressBar>();
    bar->sprite_ = sprite;
    // The size is copied once here; a null sprite leaves a bar that draws nothing.
    if (sprite)
        bar->setContentSize(sprite->contentSize());
    return bar;
}

void ProgressBar::setPercentage(float p) {
    percentage_ = std::clamp(p, 0.0f, 100.0f);
}

Rect ProgressBar::visibleRect() const {
    // Along an axis with change rate 1 the shown part grows from the midpoint outwards; along an
    // axis with rate 0 the whole extent shows.
    Size s = contentSize();
    float share = percentage_ / 100.0f;
    auto span = [&](float length, float mid, float rate) -> std::pair<float, float> {
        // With length 200, midpoint 0.5, rate 1 and 25 percent, shown is 50 and the span runs from
        // 75 to 125; midpoint 0 would give 0 to 50.
        float shown = length * (1 - rate + rate * share);
        float centre = mid * length;
        float lo = centre - shown * mid;
        return {lo, lo + shown};
    };
    auto [x0, x1] = span(s.width, midpoint_.x, rate_.x);
    auto [y0, y1] = span(s.height, midpoint_.y, rate_.y);
    return {x0, y0, x1 - x0, y1 - y0};
}

std::string ProgressBar::imageName() const {
    return sprite_ ? sprite_->imageName() : std::string();
}

void ProgressBar::draw(DrawList& out, const Affine& world, uint8_t opacity) {
    if (!sprite_ || !sprite_->texture() || percentage_ <= 0)
        return;
    // Intersect the visible part with the stored (trimmed) pixels, then map back to texture pixels.
    Rect vis = visibleRect();
    Rect stored = sprite_->trimmedRect();
    float x0 = std::max(vis.minX(), stored.minX()), x1 = std::min(vis.maxX(), stored.maxX());
    float y0 = std::max(vis.minY(), stored.minY()), y1 = std::min(vis.maxY(), stored.maxY());
    // Nothing is left when the shown part lies entirely in the trimmed margin. Passing this test
    // also means stored has a positive size, so the divisions below cannot hit zero.
    if (x1 <= x0 || y1 <= y0)
        return;
    const Rect& src = sprite_->frame().rect;
    float kx = src.size.width / stored.size.width, ky = src.size.height / stored.size.height;
    // Texture rows run downwards while node y runs up, so the top edge y1 sets the source's first
    // row.
    Rect part{src.minX() + (x0 - stored.minX()) * kx, src.minY() + (stored.maxY() - y1) * ky,
              (x1 - x0) * kx, (y1 - y0) * ky};
    Color c = color();
    c.a = opacity;
    addTexturedQuad(out, sprite_->texture(), part, {x0, y0, x1 - x0, y1 - y0}, world, c);
}

void ProgressBar::describe(nlohmann::json& out) const {
    out["percent"] = percentage_;
}

}  // namespace engine
