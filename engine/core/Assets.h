#pragma once
// Where the tree gets its pictures, frames, particle descriptions and text from. The resources
// module implements it over files; tests may implement it over memory. Nodes ask through
// `assets()`.
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Texture.h"

namespace engine {

struct ParticleConfig;

enum class HAlign : uint8_t { Left, Center, Right };
enum class VAlign : uint8_t { Top, Center, Bottom };

struct TextStyle {
    std::string font;
    float size = 12;
    Size box;  // 0 x 0: as large as the text
    HAlign hAlign = HAlign::Center;
    VAlign vAlign = VAlign::Center;
    bool operator==(const TextStyle&) const = default;
};

class TextRenderer {
  public:
    virtual ~TextRenderer() = default;
    // Size in points of the text set in the style; with a box, the box.
    virtual Size measure(const std::string& text, const TextStyle& style) = 0;
    // White text on transparent pixels (the label tints it), measure() in size.
    virtual Image render(const std::string& text, const TextStyle& style) = 0;
};

class Assets {
  public:
    virtual ~Assets() = default;
    // A picture by file name through the search paths; null (and one log line) when missing.
    virtual RefPtr<Texture> texture(const std::string& file) = 0;
    // A frame of a registered atlas; null when no atlas holds it.
    virtual const SpriteFrame* frame(const std::string& name) = 0;
    // A particle description by file name; null (and one log line) when missing or unreadable.
    virtual std::shared_ptr<const ParticleConfig> particles(const std::string& file) = 0;
    // Text shaping and rasterising; null where no font support is linked in.
    virtual TextRenderer* text() = 0;
};

// The process-wide asset source; the host installs it before the first scene is made.
Assets* assets();
void setAssets(Assets* a);

}  // namespace engine
