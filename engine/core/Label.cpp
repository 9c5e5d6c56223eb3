/*
 * Turns a string and a text style into a textured quad. Creation and any setter call that changes
 * something go through refresh(), which sets the content size and gives the texture a closure that
 * renders the pixels on demand; draw() then stretches that texture over the content size. Without
 * a text renderer the label takes its box as size, has no texture and draws nothing.
 */
#include "engine/core/Label.h"

#include <nlohmann/json.hpp>

namespace engine {

Label::Label() {
    setDefaultAnchor({0.5f, 0.5f});
}

RefPtr<Label> Label::create(const std::string& text, const std::string& font, float size, Size box,
                            HAlign h, VAlign v) {
    auto label = make<Label>();
    label->text_ = text;
    label->style_ = TextStyle{font, size, box, h, v};
    label->refresh();
    return label;
}

void Label::setText(const std::string& text) {
    if (text == text_)
        return;
    text_ = text;
    refresh();
}

void Label::setStyle(const TextStyle& style) {
    if (style == style_)
        return;
    style_ = style;
    refresh();
}

void Label::refresh() {
    TextRenderer* tr = assets() ? assets()->text() : nullptr;
    Size size = style_.box;
    if (tr)
        size = tr->measure(text_, style_);
    setContentSize(size);
    if (!tr) {
        texture_ = nullptr;
        return;
    }
    // Rasterised only when a renderer asks for the pixels.
    std::string text = text_;
    TextStyle style = style_;
    // The closure holds its own copies of text and style, so changing the label later cannot alter
    // what an earlier source renders.
    Texture::Source source = [tr, text, style] { return tr->render(text, style); };
    // Rounds to the nearest whole number: a measured width of 40.6 gives 41, 40.4 gives 40.
    int w = int(size.width + 0.5f), h = int(size.height + 0.5f);
    if (texture_)
        texture_->replace(w, h, std::move(source));
    else
        texture_ = make<Texture>("label:" + text, w, h, std::move(source));
}

void Label::draw(DrawList& out, const Affine& world, uint8_t opacity) {
    if (!texture_ || texture_->width() <= 0)
        return;
    Color c = color();
    c.a = opacity;
    Size s = contentSize();
    addTexturedQuad(out, texture_.get(),
                    {0, 0, float(texture_->width()), float(texture_->height())},
                    {0, 0, s.width, s.height}, world, c);
}

void Label::describe(nlohmann::json& out) const {
    out["text"] = text_;
}

}  // namespace engine
