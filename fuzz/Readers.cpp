/*
 * Feeds raw bytes to the atlas, particle, settings, script and PNG readers and checks what they
 * hand back. A refused input is a normal result; an accepted one must keep the limits checked
 * here. script() goes further and passes its command lines on to runScriptLine(), whose host
 * outlives a single input, so state can carry over from one call to the next.
 */
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/core/FrameDriver.h"
#include "engine/core/Log.h"
#include "engine/resources/AtlasDescription.h"
#include "engine/resources/ParticleDescription.h"
#include "engine/resources/Png.h"
#include "engine/settings/SettingsFile.h"
#include "fuzz/ScriptRun.h"
#include "fuzz/Targets.h"
#include "host/headless/Script.h"

namespace fuzz {

namespace {

std::string_view text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Traps instead of using assert, so the checks also hold in builds that define NDEBUG.
void check(bool promise) {
    if (!promise)
        __builtin_trap();
}

}  // namespace

void quietLog() {
    engine::LogBuffer::shared().setEcho(false);
    engine::LogBuffer::shared().clear();
}

int atlas(const uint8_t* data, size_t size) {
    quietLog();
    std::optional<engine::AtlasDescription> a = engine::readAtlasDescription(text(data, size), "f");
    if (!a)
        return 0;
    check(a->width >= 1 && a->width <= engine::kMaxAtlasSide);
    check(a->height >= 1 && a->height <= engine::kMaxAtlasSide);
    for (const engine::AtlasFrame& f : a->frames) {
        check(f.x >= 0 && f.y >= 0 && f.w > 0 && f.h > 0);
        // The far edge may touch the side: x 10 with w 6 fits a width of 16, w 7 does not.
        check(f.x + f.w <= a->width && f.y + f.h <= a->height);
        check(f.offsetX + f.w <= f.originalWidth && f.offsetY + f.h <= f.originalHeight);
    }
    return 0;
}

int particles(const uint8_t* data, size_t size) {
    quietLog();
    auto c = engine::parseParticleDescription(std::string(text(data, size)), "f");
    // A NaN fails these comparisons too, so it traps like a negative number.
    if (c)
        check(c->maxParticles >= 0 && c->life >= 0 && c->emissionRate >= 0);
    return 0;
}

int settings(const uint8_t* data, size_t size) {
    quietLog();
    std::string why;
    auto values = engine::settingsfile::decode(text(data, size), why);
    check(values || !why.empty());
    if (values) {
        // Whatever is read back is written out the same way again.
        std::string again;
        auto reread = engine::settingsfile::decode(engine::settingsfile::encode(*values), again);
        check(reread && *reread == *values);
    }
    return 0;
}

int script(const uint8_t* data, size_t size) {
    quietLog();
    static engine::FrameDriver driver;
    std::istringstream lines{std::string(text(data, size))};
    int lineNumber = 0;
    for (std::string line; std::getline(lines, line);) {
        ++lineNumber;
        if (!host::ScriptLine::isCommand(line))
            continue;
        host::ScriptLine l = host::ScriptLine::parse(line);
        check(!l.command.empty() && l.command[0] != '#');
        for (size_t i = 0; i < l.words.size(); ++i) {
            // ScriptError is the accepted answer to a bad word; an exception of an unrelated type
            // would escape and end the run.
            try {
                l.number(i);
                double s = l.duration(i, driver);
                // A duration that parsed must convert to frames; no value becomes -1 and traps.
                check(driver.framesFor(s).value_or(-1) >= 0);
            } catch (const host::ScriptError&) {
            }
            // A block of its own, so a word refused as a number is still tried as a count.
            try {
                check(l.count(i) >= 0);
            } catch (const host::ScriptError&) {
            }
        }
        runScriptLine(line, lineNumber);
    }
    quietLog();
    return 0;
}

int picture(const uint8_t* data, size_t size) {
    engine::PngSize header;
    std::string why;
    // The header result is judged only once the decode succeeds, since a refused picture may fail
    // in either reader.
    bool headerOk = engine::readPngSize(data, size, header, why);
    engine::Image img;
    if (!engine::decodePng(data, size, img, why))
        return 0;
    // The loader sizes a texture from the header and fills it from the decode: they must agree.
    check(headerOk && header.width == img.width && header.height == img.height);
    check(img.width > 0 && img.height > 0 && img.width <= engine::kMaxPngSide &&
          img.height <= engine::kMaxPngSide);
    check(img.rgba.size() == size_t(img.width) * size_t(img.height) * 4);
    return 0;
}

}  // namespace fuzz
