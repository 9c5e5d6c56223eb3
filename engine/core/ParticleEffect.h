#pragma once
// A particle effect: an emitter at the node's position that throws out particles as its description
// says, stepped once per frame while the node is in the running scene.
//
// Particles live in the node's own space: the emitter is the node's origin, and moving, scaling or
// hiding the node moves, scales or hides the particles already in flight with it. The game places
// an effect where it goes off and restarts it there, so nothing is lost by not leaving trails.
//
// Each effect draws from its own random generator, seeded with a fixed value unless told
// otherwise, so the game's shared random sequence is untouched and every run looks the same.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/ParticleConfig.h"

namespace engine {

class ParticleEffect : public Node {
  public:
    static constexpr uint64_t kDefaultSeed = 0x9E3779B97F4A7C15ULL;

    // From a description through the search paths. A missing one gives an effect that never emits
    // or draws (the asset source has logged why).
    static RefPtr<ParticleEffect> create(const std::string& file);
    static RefPtr<ParticleEffect> create(const ParticleConfig& config);
    static RefPtr<ParticleEffect> create(std::shared_ptr<const ParticleConfig> config);

    explicit ParticleEffect(std::shared_ptr<const ParticleConfig> config, std::string file = {});
    const char* typeName() const override { return "ParticleEffect"; }

    // Null for an effect whose description was missing.
    const ParticleConfig* config() const { return config_.get(); }
    const std::string& file() const { return file_; }

    // Seconds of emission from the last (re)start; -1 emits until stopped.
    double duration() const { return duration_; }
    void setDuration(double seconds) { duration_ = seconds; }

    // Stops emitting; the particles in flight live out their lives.
    void stop();
    // Drops every particle and emits afresh for the whole duration.
    void restart();
    // Emitting (not stopped and the duration not yet used up).
    bool isActive() const { return active_; }
    size_t particleCount() const { return particles_.size(); }

    void setSeed(uint64_t seed) { rng_ = seed; }

    struct Particle {
        Vec2 position;  // node space, the emitter at the origin
        Vec2 velocity;
        float radialAccel, tangentialAccel;
        ParticleColor color, colorPerSecond{0, 0, 0, 0};
        float size, sizePerSecond;
        float spin, spinPerSecond;
        float timeLeft;
    };
    const std::vector<Particle>& particles() const { return particles_; }

    // One simulation step: the live particles move and age, then new ones are emitted.
    void advance(double dt);

    void onEnter() override;
    void update(float dt) override { advance(dt); }
    void draw(DrawList& out, const Affine& world, uint8_t opacity) override;
    void describe(nlohmann::json& out) const override;
    std::string imageName() const override { return look_.name; }

  private:
    void emit();
    // Uniform in [-1, 1).
    float spread();

    std::shared_ptr<const ParticleConfig> config_;
    std::string file_;
    SpriteFrame look_;
    std::vector<Particle> particles_;
    double duration_ = -1;
    double elapsed_ = 0;
    uint64_t counted_ = 0;  // particles due since the (re)start, emitted or dropped
    bool active_ = false;
    uint64_t rng_ = kDefaultSeed;
};

}  // namespace engine
