#pragma once
// Text through FreeType: lines split at '\n', set in the named font at `size` pixels per em (one
// pixel per point), aligned inside the box where there is one. Pictures are white with the glyph
// coverage in alpha, so a label's colour tints them.
//
// Font names go through the font map ("fonts.plist", found by the resolver like any file); a name
// ending in .ttf or .otf is a font file itself. A name the map does not know takes the map's
// default entry, with one log line per name.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Assets.h"
#include "engine/text/FontMap.h"

namespace engine {

class FreeTypeTextRenderer : public TextRenderer {
  public:
    // A file name to the full path of the file, or empty when there is none (normally the
    // resources' search paths).
    using Resolver = std::function<std::string(const std::string& fileName)>;

    explicit FreeTypeTextRenderer(Resolver resolver, std::string fontMapFile = "fonts.plist");
    ~FreeTypeTextRenderer() override;
    FreeTypeTextRenderer(const FreeTypeTextRenderer&) = delete;
    FreeTypeTextRenderer& operator=(const FreeTypeTextRenderer&) = delete;

    Size measure(const std::string& text, const TextStyle& style) override;
    Image render(const std::string& text, const TextStyle& style) override;

  private:
    struct Library;
    struct Face;
    struct Layout;
    Face* faceFor(const std::string& fontName);
    Face* openFile(const std::string& fileName);
    void loadMap();
    bool layout(const std::string& text, const TextStyle& style, Layout& out);

    Resolver resolver_;
    std::string mapFile_;
    bool mapLoaded_ = false;
    FontMap map_;
    std::unique_ptr<Library> library_;
    std::map<std::string, std::unique_ptr<Face>> files_;  // by font file name; null: unusable
    std::map<std::string, Face*> names_;                  // by font name as the game asks
};

}  // namespace engine
