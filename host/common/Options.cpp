/*
 * Turns the command line into an Options value or a single error text, working from left to right
 * and stopping at the first bad argument. Flags that stand alone are handled first and continue
 * the loop; whatever remains takes the next argument as its value. The check that a headless run
 * has a script comes after the loop, so the two options may be given in either order.
 */
#include "host/common/Options.h"

#include "engine/core/Numbers.h"

#include <cmath>
#include <cstdio>

namespace host {

namespace {

// Accepts 1 to 16384 on each side and writes `out` only on success. The split is at the first x,
// so 640x480x2 leaves "480x2" as the height text.
bool parseSize(const std::string& s, engine::Size& out) {
    size_t x = s.find('x');
    int w = 0, h = 0;
    if (x == std::string::npos || !engine::parseWhole(s.substr(0, x), w) ||
        !engine::parseWhole(s.substr(x + 1), h) || w <= 0 || h <= 0 || w > 16384 || h > 16384)
        return false;
    out = {float(w), float(h)};
    return true;
}

}  // namespace

std::optional<SettingOverride> parseSetting(const std::string& text) {
    // Only the first equals sign splits, so the key can never contain one; an empty key is
    // refused.
    size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0)
        return std::nullopt;
    SettingOverride out{text.substr(0, eq), 0};
    std::string value = text.substr(eq + 1);
    int n = 0;
    // The type held here picks the store call in openSettings(): k=true goes to setBool(), k=1 to
    // setInt().
    if (value == "true")
        out.value = true;
    else if (value == "false")
        out.value = false;
    else if (engine::parseWhole(value, n))
        out.value = n;
    else
        return std::nullopt;
    return out;
}

std::variant<Options, std::string> parseOptions(const std::vector<std::string>& args) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (flag == "--headless") {
            o.headless = true;
            continue;
        }
        if (flag == "--empty-game" || flag == "--fast") {
            (flag == "--fast" ? o.fast : o.emptyGame) = true;
            continue;
        }
        if (flag == "--verbose") {
            o.verbose = true;
            continue;
        }
        if (flag == "--decode-ahead") {
            o.decodeAhead = true;
            continue;
        }
        // This comes before the name is checked, so a lone unknown --foo is told it needs a value,
        // while --foo bar reaches the unknown option message.
        if (i + 1 >= args.size())
            return flag.rfind("--", 0) == 0 ? flag + " needs a value"
                                            : "unexpected argument '" + flag + "'";
        // The value is taken as it stands, even if it looks like a flag: --data --fast names a
        // folder "--fast".
        const std::string& value = args[++i];
        if (flag == "--size") {
            if (!parseSize(value, o.size))
                return "--size wants WIDTHxHEIGHT in points, not '" + value + "'";
        } else if (flag == "--data") {
            o.dataDir = value;
        } else if (flag == "--resources") {
            o.resourceRoot = value;
        } else if (flag == "--epoch") {
            // A NaN would pass the test for negative numbers, because comparisons with it are
            // false, so isfinite() is needed as well.
            if (!engine::parseWhole(value, o.epoch) || !std::isfinite(o.epoch) || o.epoch < 0)
                return "--epoch wants seconds, not '" + value + "'";
        } else if (flag == "--set") {
            auto s = parseSetting(value);
            if (!s)
                return "--set wants KEY=INTEGER or KEY=true|false, not '" + value + "'";
            // Repeated settings are kept in order, and openSettings() writes them in that order.
            o.settings.push_back(*s);
        } else if (flag == "--script") {
            o.script = value;
        } else if (flag == "--costs") {
            o.costs = value;
        } else if (flag == "--autoplay") {
            o.autoplay = value;
        } else if (flag == "--frames") {
            if (!engine::parseWhole(value, o.frames) || o.frames < 0)
                return "--frames wants a count, not '" + value + "'";
        } else {
            return "unknown option '" + flag + "'";
        }
    }
    if (o.headless && o.script.empty())
        return "--headless needs --script FILE (or - for standard input)";
    return o;
}

std::string usage() {
    return "usage: meadow-clinic [--size WxH] [--data DIR] [--resources DIR] [--set KEY=VALUE "
           "...]\n"
           "                     [--empty-game] [--verbose] [--autoplay FILE] [--epoch SECONDS]\n"
           "                     [--frames N] [--fast]\n"
           "       meadow-clinic --headless [--size WxH] [--data DIR] [--resources DIR]\n"
           "                     [--epoch SECONDS] [--set KEY=VALUE ...] [--empty-game] "
           "[--verbose]\n"
           "                     [--decode-ahead] [--costs FILE]\n"
           "                     --script FILE|-\n";
}

std::string resourceRoot(const Options& options) {
    return options.resourceRoot.empty() ? MC_RESOURCE_ROOT : options.resourceRoot;
}

}  // namespace host
