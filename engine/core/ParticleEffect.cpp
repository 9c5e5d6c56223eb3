/*
 * Simulates particles on the CPU and draws each as one textured quad. Construction picks the
 * picture once and starts emission; entering the scene schedules the per-frame update, which calls
 * advance. That step ages and moves the live particles, then emits new ones through emit, and draw
 * turns the resulting list into quads. Emission is counted from the last restart, so elapsed_ and
 * counted_ belong together. An effect with a null config stays inactive and empty throughout.
 */
#include "engine/core/ParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr int kDotSize = 32;

// White, fully opaque in the middle and fading smoothly to nothing at the rim, so overlapping
// particles blend into a glow instead of showing square edges.
Image softDotPixels() {
    Image img{kDotSize, kDotSize, std::vector<uint8_t>(size_t(kDotSize) * kDotSize * 4)};
    const float half = kDotSize * 0.5f;
    for (int y = 0; y < kDotSize; ++y) {
        for (int x = 0; x < kDotSize; ++x) {
            float dx = (x + 0.5f - half) / half, dy = (y + 0.5f - half) / half;
            // Distances are taken from pixel centres, so the dot is symmetric: columns 0 and 31
            // give -0.96875 and 0.96875. The corners lie beyond distance 1 and clamp to 0.
            float t = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            uint8_t* px = &img.rgba[(size_t(y) * kDotSize + x) * 4];
            px[0] = px[1] = px[2] = 255;
            // The cubic has zero slope at both ends, so neither centre nor rim shows an edge; t =
            // 0.5 gives 127.5, stored as 128.
            px[3] = uint8_t(std::lround(255 * t * t * (3 - 2 * t)));
        }
    }
    return img;
}

const RefPtr<Texture>& softDot() {
    // Built on first use, then shared by the effects that fall back to it.
    static const RefPtr<Texture> dot =
        make<Texture>("particle soft dot", kDotSize, kDotSize, softDotPixels);
    return dot;
}

// Describes an untrimmed picture: the stored rectangle is the full original size and the offset is
// zero, so draw treats it like an atlas frame.
SpriteFrame wholeTexture(const std::string& name, const RefPtr<Texture>& tex) {
    Size s = tex->size();
    return SpriteFrame{name, tex, {0, 0, s.width, s.height}, s, {}};
}

// What the particles show: the named frame, else the picture, else the built-in dot.
SpriteFrame resolveLook(const ParticleConfig& c, const std::string& file) {
    Assets* a = assets();
    if (!c.frame.empty()) {
        if (const SpriteFrame* f = a ? a->frame(c.frame) : nullptr)
            return *f;
        // A frame that isn't found is logged, then the search goes on to the picture and finally
        // the dot.
        log("ParticleEffect: \"%s\" names frame \"%s\" that no atlas holds", file.c_str(),
            c.frame.c_str());
    }
    if (!c.picture.empty()) {
        if (RefPtr<Texture> tex = a ? a->texture(c.picture) : nullptr)
            return wholeTexture(c.picture, tex);
    }
    return wholeTexture("", softDot());
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// With rate as 1 / life, the change adds up to exactly to - from over a lifetime: alpha 1 to 0 in
// 2 s gives -0.5 per second.
ParticleColor perSecond(const ParticleColor& from, const ParticleColor& to, float rate) {
    return {(to.r - from.r) * rate, (to.g - from.g) * rate, (to.b - from.b) * rate,
            (to.a - from.a) * rate};
}

}  // namespace

RefPtr<ParticleEffect> ParticleEffect::create(const std::string& file) {
    Assets* a = assets();
    if (!a)
        log("ParticleEffect: no assets installed, \"%s\" shows nothing", file.c_str());
    return make<ParticleEffect>(a ? a->particles(file) : nullptr, file);
}

// Copies the config, so later changes to the caller's object do not reach the effect.
RefPtr<ParticleEffect> ParticleEffect::create(const ParticleConfig& config) {
    return create(std::make_shared<const ParticleConfig>(config));
}

RefPtr<ParticleEffect> ParticleEffect::create(std::shared_ptr<const ParticleConfig> config) {
    return make<ParticleEffect>(std::move(config));
}

ParticleEffect::ParticleEffect(std::shared_ptr<const ParticleConfig> config, std::string file)
    : config_(std::move(config)), file_(std::move(file)) {
    if (!config_)
        return;
    look_ = resolveLook(*config_, file_);
    duration_ = config_->duration;
    // A negative maximum is raised to 0 first, since converting it straight to size_t would ask
    // for a huge reservation.
    particles_.reserve(size_t(std::max(config_->maxParticles, 0)));
    active_ = true;
}

void ParticleEffect::stop() {
    active_ = false;
}

// elapsed_ and counted_ must be reset together: advance subtracts counted_ from a total computed
// from elapsed_, and a stale count would wrap the unsigned difference. The generator is not
// reseeded, so a restarted effect continues its random sequence.
void ParticleEffect::restart() {
    particles_.clear();
    elapsed_ = 0;
    counted_ = 0;
    active_ = config_ != nullptr;
}

void ParticleEffect::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

float ParticleEffect::spread() {
    // A 64-bit LCG (Knuth's MMIX constants); its top 24 bits are plenty for a float.
    rng_ = rng_ * 6364136223846793005ULL + 1442695040888963407ULL;
    // The 24 bits run from 0 to 16777215: 0 gives -1, 8388608 gives 0, and the largest lands just
    // below 1.
    return float(rng_ >> 40) * (2.0f / 16777216.0f) - 1.0f;
}

// Each spread() call advances the generator, even when the variance is 0, so adding, dropping or
// reordering calls changes what a given seed produces from there on. Requires a non-null config_,
// which advance checks.
void ParticleEffect::emit() {
    const ParticleConfig& c = *config_;
    Particle p{};
    switch (c.shape) {
        case EmitterShape::Point:
            break;
        case EmitterShape::Box:
            p.position = {spread() * c.emitterSize.width * 0.5f,
                          spread() * c.emitterSize.height * 0.5f};
            break;
        case EmitterShape::Circle: {
            // sqrt keeps the disc evenly filled instead of crowding its centre.
            float r = c.emitterRadius * std::sqrt(spread() * 0.5f + 0.5f);
            // Half a turn either way covers the whole circle.
            float theta = float(std::numbers::pi) * spread();
            p.position = {r * std::cos(theta), r * std::sin(theta)};
            break;
        }
    }
    float angle = (c.angle + c.angleVariance * spread()) * float(std::numbers::pi) / 180.0f;
    float speed = c.speed + c.speedVariance * spread();
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    p.radialAccel = c.radialAccel + c.radialAccelVariance * spread();
    p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVariance * spread();

    float life = std::max(0.0f, c.life + c.lifeVariance * spread());
    p.timeLeft = life;
    // A zero life gets rate 0 instead of a division by zero; the next step's ageing removes such a
    // particle.
    float rate = life > 0 ? 1.0f / life : 0.0f;

    auto vary = [this](const ParticleColor& base, const ParticleColor& var) {
        // Braces evaluate their elements left to right, which fixes the order of the four draws;
        // parentheses would leave it to the compiler.
        return ParticleColor{clamp01(base.r + var.r * spread()), clamp01(base.g + var.g * spread()),
                             clamp01(base.b + var.b * spread()),
                             clamp01(base.a + var.a * spread())};
    };
    p.color = vary(c.startColor, c.startColorVariance);
    if (c.endColor)
        p.colorPerSecond = perSecond(p.color, vary(*c.endColor, c.endColorVariance), rate);

    p.size = std::max(0.0f, c.startSize + c.startSizeVariance * spread());
    // The end value is drawn at birth and turned into a rate, so each particle heads for its own
    // target: size 32 to 8 over 2 s shrinks by 12 per second.
    if (c.endSize)
        p.sizePerSecond =
            (std::max(0.0f, *c.endSize + c.endSizeVariance * spread()) - p.size) * rate;

    p.spin = c.startSpin + c.startSpinVariance * spread();
    if (c.endSpin)
        p.spinPerSecond = (*c.endSpin + c.endSpinVariance * spread() - p.spin) * rate;

    particles_.push_back(p);
}

void ParticleEffect::advance(double dt) {
    if (!config_)
        return;
    const ParticleConfig& c = *config_;
    const float step = float(dt);

    // Ageing comes first, so expired particles free their room for this step's emission. New
    // particles are added last and first move and age on the next step.
    std::erase_if(particles_, [step](Particle& p) {
        p.timeLeft -= step;
        return p.timeLeft <= 0;
    });
    for (Particle& p : particles_) {
        float len = std::sqrt(p.position.x * p.position.x + p.position.y * p.position.y);
        // A particle exactly on the emitter has no outward direction, so radial and tangential
        // pull are zero there rather than a division by zero.
        Vec2 radial = len > 0 ? p.position * (1.0f / len) : Vec2{};
        // The outward direction turned a quarter counterclockwise: (1, 0) becomes (0, 1).
        Vec2 tangential{-radial.y, radial.x};
        Vec2 accel = c.gravity + radial * p.radialAccel + tangential * p.tangentialAccel;
        // Velocity changes before position, so the new velocity already moves the particle in this
        // step; swapping the lines would alter the paths.
        p.velocity += accel * step;
        p.position += p.velocity * step;
        p.color.r += p.colorPerSecond.r * step;
        p.color.g += p.colorPerSecond.g * step;
        p.color.b += p.colorPerSecond.b * step;
        p.color.a += p.colorPerSecond.a * step;
        p.size = std::max(0.0f, p.size + p.sizePerSecond * step);
        p.spin += p.spinPerSecond * step;
    }

    if (!active_)
        return;
    // A negative duration means no time limit.
    const bool timed = duration_ >= 0;
    elapsed_ += dt;
    // Steps reach nodes as floats, a hair off the host's exact step; the tolerance keeps sixty
    // steps of 1/60 s at one second, and a rate of 30 at 30 particles in it.
    constexpr double kSlack = 1e-6;
    // Capping the time stops a long step from emitting past the end: at 30 per second for 1 s,
    // reaching 1.5 s still makes 30 due, not 45.
    const double emitting = timed ? std::min(elapsed_, duration_) : elapsed_;
    // This is the total since the restart, not this step's share, so fractions carry over: at 10
    // per second and 1/60 s steps, the sixth step brings the first particle.
    const uint64_t due = uint64_t(std::floor(double(c.emissionRate) * emitting * (1 + kSlack)));
    const size_t cap = size_t(std::max(c.maxParticles, 0));
    const size_t room = cap > particles_.size() ? cap - particles_.size() : 0;
    // Particles that find no room are not owed later: a full effect does not burst when it thins.
    const size_t n = std::min(size_t(due - counted_), room);
    counted_ = due;
    for (size_t i = 0; i < n; ++i)
        emit();
    // The fixed 1e-9 is an absolute margin beside the relative one, which vanishes for a duration
    // of 0.
    if (timed && elapsed_ >= duration_ * (1 - kSlack) - 1e-9)
        active_ = false;
}

void ParticleEffect::draw(DrawList& out, const Affine& world, uint8_t opacity) {
    // Particles exist only if advance ran with a config, so config_ can be dereferenced below.
    if (!look_.texture || particles_.empty())
        return;
    const Size orig = look_.originalSize;
    // Size is measured along the longer side, keeping proportions: a 64x32 look at size 32 is
    // drawn 32x16.
    const float longest = std::max(orig.width, orig.height);
    if (longest <= 0)
        return;
    // The stored part of the look, for a particle one point across, centred on the particle;
    // node space has y up while frame offsets run down from the top.
    const Rect unit{(look_.offset.x - orig.width * 0.5f) / longest,
                    (orig.height * 0.5f - look_.offset.y - look_.rect.size.height) / longest,
                    look_.rect.size.width / longest, look_.rect.size.height / longest};
    const Color tint = color();
    const float alpha = opacity / 255.0f;
    for (const Particle& p : particles_) {
        // Step rounding can carry the channels slightly outside 0..1, hence the clamp before
        // narrowing to bytes.
        Color col{uint8_t(std::lround(clamp01(p.color.r) * tint.r)),
                  uint8_t(std::lround(clamp01(p.color.g) * tint.g)),
                  uint8_t(std::lround(clamp01(p.color.b) * tint.b)),
                  uint8_t(std::lround(clamp01(p.color.a) * 255 * alpha))};
        // Invisible particles cost the renderer a quad for nothing.
        if (p.size <= 0 || col.a == 0)
            continue;
        Affine local;
        if (p.spin != 0) {
            // Spin counts clockwise while node space has y up, so the angle is negated.
            float rad = -p.spin * float(std::numbers::pi) / 180.0f;
            float cs = std::cos(rad), sn = std::sin(rad);
            local = {cs, sn, -sn, cs, 0, 0};
        }
        // The rotation pivots on the particle's centre because the unit rectangle is centred on
        // the origin and the position is only the translation.
        local.tx = p.position.x;
        local.ty = p.position.y;
        const float s = p.size;
        addTexturedQuad(
            out, look_.texture.get(), look_.rect,
            {unit.minX() * s, unit.minY() * s, unit.size.width * s, unit.size.height * s},
            world * local, col, config_->blend);
    }
}

void ParticleEffect::describe(nlohmann::json& out) const {
    out["active"] = active_;
    out["particles"] = particles_.size();
    // Empty for an effect built from a config in code.
    out["file"] = file_;
}

}  // namespace engine
