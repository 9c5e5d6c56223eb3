#pragma once
// A line (or box) of text in a named font. The content size is the box if one is given, else the
// measured text. Its pixels come from the text renderer of the assets, made anew when the text,
// font, size or box changes.
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Node.h"

namespace engine {

class Label : public Node {
  public:
    static RefPtr<Label> create(const std::string& text, const std::string& font, float size,
                                Size box = {}, HAlign h = HAlign::Center,
                                VAlign v = VAlign::Center);
    Label();
    const char* typeName() const override { return "Label"; }

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    const TextStyle& style() const { return style_; }
    void setStyle(const TextStyle& style);

    Texture* texture() const { return texture_.get(); }

    void draw(DrawList& out, const Affine& world, uint8_t opacity) override;
    void describe(nlohmann::json& out) const override;

  private:
    void refresh();
    std::string text_;
    TextStyle style_;
    RefPtr<Texture> texture_;
};

}  // namespace engine
