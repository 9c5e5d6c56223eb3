/*
 * Turns the bytes of an XML property list into a particle configuration, forgiving what it can.
 * The bytes are parsed into a dictionary, a Reader wraps its root, and readInto() pulls each known
 * key into a config that starts at its defaults. Problems with single values gather in the Reader
 * and come out as one log line, while the config is still returned. Only an unopenable or
 * unreadable file, or bytes that give no dictionary, yield null.
 */
#include "engine/resources/ParticleDescription.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/resources/XmlPlist.h"

namespace engine {

namespace {

// Anything beyond this is a typo or a hostile file; it would only overflow positions and sizes.
constexpr double kMaxMagnitude = 1e6;
// Ceilings for maxParticles and emissionRate. A larger value is lowered to the ceiling with a note
// and the file is still used.
constexpr int kMaxParticles = 10000;
constexpr double kMaxRate = 100000;

// Collects every problem of one file so the file costs a single log line.
class Reader {
  public:
    // The root is borrowed, so the PlistRoot it came from must outlive the Reader.
    explicit Reader(plist_t root) : root_(root) {}

    void note(const std::string& what) {
        if (!problems_.empty())
            problems_ += "; ";
        problems_ += what;
    }
    const std::string& problems() const { return problems_; }

    // The key is remembered even when the file lacks it: seen_ is the list of keys the format
    // knows, which reportUnknownKeys() compares with those in the file.
    plist_t item(const char* key) {
        seen_.push_back(key);
        return plist_dict_get_item(root_, key);
    }

    std::optional<double> number(plist_t node, const std::string& what) {
        double v;
        switch (plist_get_node_type(node)) {
            case PLIST_REAL:
                plist_get_real_val(node, &v);
                break;
            case PLIST_UINT: {
                // For example, -1 arrives as 18446744073709551615, and the cast through int64_t
                // makes it -1 again, a value that duration relies on.
                uint64_t u;
                plist_get_uint_val(node, &u);
                // Negative integers arrive two's-complemented in the unsigned node.
                v = double(int64_t(u));
                break;
            }
            case PLIST_BOOLEAN: {
                uint8_t b;
                plist_get_bool_val(node, &b);
                v = b ? 1 : 0;
                break;
            }
            default:
                note(what + " is not a number");
                return std::nullopt;
        }
        // Has to be caught before clamping: NaN compares false with both limits, so std::clamp
        // would hand it through unchanged.
        if (!std::isfinite(v)) {
            note(what + " is not finite");
            return std::nullopt;
        }
        return v;
    }

    // Reads `key` into `out` if present, clamping to [lo, hi].
    bool real(const char* key, float& out, double lo = -kMaxMagnitude, double hi = kMaxMagnitude) {
        plist_t node = item(key);
        if (!node)
            return false;
        std::optional<double> v = number(node, key);
        if (!v)
            return false;
        // An emissionRate of 250000 becomes 100000 and is noted. The comparison is made in double,
        // before narrowing to float, so rounding alone never counts as clamping.
        double kept = std::clamp(*v, lo, hi);
        if (kept != *v) {
            std::ostringstream s;
            s << key << " " << *v << " is outside " << lo << " to " << hi << ", clamped to "
              << kept;
            note(s.str());
        }
        out = float(kept);
        return true;
    }

    // End values stay empty when left out: particles then keep what they were born with.
    void real(const char* key, std::optional<float>& out, double lo = -kMaxMagnitude,
              double hi = kMaxMagnitude) {
        // A placeholder only; it reaches `out` just when the key held a usable number, so absent
        // and zero stay distinct.
        float v = 0;
        if (real(key, v, lo, hi))
            out = v;
    }

    // Goes through real() to share its clamping and notes. Fractions round to the nearest whole,
    // halves away from zero, so 2.5 gives 3. Limits must stay within 16777216, up to which a float
    // holds every integer exactly; kMaxParticles is far below that.
    bool integer(const char* key, int& out, int lo, int hi) {
        float v = float(out);
        if (!real(key, v, lo, hi))
            return false;
        out = int(std::lround(v));
        return true;
    }

    std::optional<std::string> string(const char* key) {
        plist_t node = item(key);
        if (!node)
            return std::nullopt;
        if (plist_get_node_type(node) != PLIST_STRING) {
            note(std::string(key) + " is not a string");
            return std::nullopt;
        }
        return plistString(node);
    }

    // An array of three or four numbers 0..1: r, g, b and an optional a.
    bool color(const char* key, ParticleColor& out) {
        plist_t node = item(key);
        if (!node)
            return false;
        // Anything but an array counts as size 0, so a wrong type and a wrong length share one
        // note.
        uint32_t n = plist_get_node_type(node) == PLIST_ARRAY ? plist_array_get_size(node) : 0;
        if (n != 3 && n != 4) {
            note(std::string(key) + " is not an array of 3 or 4 numbers");
            return false;
        }
        // Read into a copy so a bad channel leaves the whole colour at its default.
        ParticleColor read = out;
        // With three numbers the loop stops before alpha, which keeps the value copied from `out`.
        float* channels[4] = {&read.r, &read.g, &read.b, &read.a};
        for (uint32_t i = 0; i < n; ++i) {
            std::optional<double> v = number(plist_array_get_item(node, i), key);
            if (!v)
                return false;
            // Each bad channel adds its own note: 2, -1, 0.5 gives two notes and the colour 1, 0,
            // 0.5.
            if (*v < 0 || *v > 1)
                note(std::string(key) + " channel outside 0..1 clamped");
            *channels[i] = float(std::clamp(*v, 0.0, 1.0));
        }
        out = read;
        return true;
    }

    void color(const char* key, std::optional<ParticleColor>& out) {
        ParticleColor v;
        if (color(key, v))
            out = v;
    }

    // Catches misspelt keys, which would otherwise silently leave a default in place. Call it
    // after every key has been asked for, or valid ones are reported too.
    void reportUnknownKeys() {
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(root_, &it);
        if (!it)
            return;
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(root_, it, &key, &value);
            if (!key)
                break;
            if (std::find(seen_.begin(), seen_.end(), std::string(key)) == seen_.end())
                note(std::string("unknown key ") + key);
            // The key is a copy made for the caller and has to be freed on each round; the value
            // still belongs to the dictionary.
            std::free(key);
        }
        std::free(it);
    }

  private:
    plist_t root_;
    std::string problems_;
    std::vector<std::string> seen_;
};

// Each key is independent: one that is missing or unusable leaves its field as it was. Variances,
// sizes and lives take 0 as their lower limit, while speeds, angles, spins and accelerations may
// be negative.
void readInto(Reader& r, ParticleConfig& c) {
    const double kBig = kMaxMagnitude;
    if (auto shape = r.string("shape")) {
        if (*shape == "point")
            c.shape = EmitterShape::Point;
        else if (*shape == "box")
            c.shape = EmitterShape::Box;
        else if (*shape == "circle")
            c.shape = EmitterShape::Circle;
        else
            r.note("unknown shape \"" + *shape + "\"");
    }
    r.real("emitterWidth", c.emitterSize.width, 0, kBig);
    r.real("emitterHeight", c.emitterSize.height, 0, kBig);
    r.real("emitterRadius", c.emitterRadius, 0, kBig);

    r.real("emissionRate", c.emissionRate, 0, kMaxRate);
    r.integer("maxParticles", c.maxParticles, 0, kMaxParticles);
    // Exactly -1 passes without a note; -3 is noted and becomes -1. A value of -5000000 collects
    // two notes, first clamped to -1000000 and then turned into -1.
    if (r.real("duration", c.duration) && c.duration < 0 && c.duration != -1) {
        r.note("negative duration taken as forever");
        c.duration = -1;
    }

    r.real("life", c.life, 0, kBig);
    r.real("lifeVariance", c.lifeVariance, 0, kBig);
    r.real("speed", c.speed);
    r.real("speedVariance", c.speedVariance, 0, kBig);
    r.real("angle", c.angle);
    r.real("angleVariance", c.angleVariance, 0, kBig);
    r.real("gravityX", c.gravity.x);
    r.real("gravityY", c.gravity.y);
    r.real("radialAccel", c.radialAccel);
    r.real("radialAccelVariance", c.radialAccelVariance, 0, kBig);
    r.real("tangentialAccel", c.tangentialAccel);
    r.real("tangentialAccelVariance", c.tangentialAccelVariance, 0, kBig);

    r.color("startColor", c.startColor);
    r.color("startColorVariance", c.startColorVariance);
    r.color("endColor", c.endColor);
    r.color("endColorVariance", c.endColorVariance);
    r.real("startSize", c.startSize, 0, kBig);
    r.real("startSizeVariance", c.startSizeVariance, 0, kBig);
    r.real("endSize", c.endSize, 0, kBig);
    r.real("endSizeVariance", c.endSizeVariance, 0, kBig);
    r.real("startSpin", c.startSpin);
    r.real("startSpinVariance", c.startSpinVariance, 0, kBig);
    r.real("endSpin", c.endSpin);
    r.real("endSpinVariance", c.endSpinVariance, 0, kBig);

    if (auto frame = r.string("frame"))
        c.frame = *frame;
    if (auto picture = r.string("picture"))
        c.picture = *picture;
    if (auto blend = r.string("blend")) {
        if (*blend == "additive")
            c.blend = BlendMode::Additive;
        else if (*blend == "normal")
            c.blend = BlendMode::Normal;
        else
            r.note("unknown blend \"" + *blend + "\"");
    }
    // Last, since only now does seen_ hold every key read above.
    r.reportUnknownKeys();
}

}  // namespace

std::shared_ptr<const ParticleConfig> parseParticleDescription(const std::string& bytes,
                                                               const std::string& name) {
    std::string why;
    PlistRoot root = parseXmlDictionary(bytes, why);
    if (!root) {
        log("particles: \"%s\": %s", name.c_str(), why.c_str());
        return nullptr;
    }
    auto config = std::make_shared<ParticleConfig>();
    Reader reader(static_cast<plist_t>(root.get()));
    readInto(reader, *config);
    // Logged but not fatal: the caller gets the config with the bad values clamped or left at
    // their defaults.
    if (!reader.problems().empty())
        log("particles: \"%s\": %s", name.c_str(), reader.problems().c_str());
    return config;
}

std::shared_ptr<const ParticleConfig> readParticleDescription(const std::string& path) {
    std::error_code ec;
    std::ifstream in;
    // Directories are turned away here, as some platforms let a stream open one and fail only on
    // reading. With `ec` passed, a failed lookup gives false rather than throwing, so the unopened
    // stream leads to the same log line as a failed open.
    if (std::filesystem::is_regular_file(path, ec))
        in.open(path, std::ios::binary);
    if (!in.is_open()) {
        log("particles: cannot open \"%s\"", path.c_str());
        return nullptr;
    }
    std::string bytes;
    try {
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure& e) {
        // The stream library throws on a read error even without exceptions() set.
        log("particles: cannot read \"%s\": %s", path.c_str(), e.what());
        return nullptr;
    }
    return parseParticleDescription(bytes, path);
}

}  // namespace engine
