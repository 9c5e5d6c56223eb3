#pragma once
// A bar-type progress indicator over a sprite: shows `percentage` of the picture, growing from the
// midpoint along the axes whose change rate is 1 (change rate (0, 1) with midpoint (0.5, 0): from
// the bottom up).
#include "engine/core/Node.h"
#include "engine/core/Sprite.h"

namespace engine {

class ProgressBar : public Node {
  public:
    static RefPtr<ProgressBar> create(const RefPtr<Sprite>& sprite);
    ProgressBar();
    const char* typeName() const override { return "ProgressBar"; }

    float percentage() const { return percentage_; }
    void setPercentage(float p);
    Vec2 midpoint() const { return midpoint_; }
    void setMidpoint(Vec2 m) { midpoint_ = m; }
    Vec2 barChangeRate() const { return rate_; }
    void setBarChangeRate(Vec2 r) { rate_ = r; }
    Sprite* sprite() const { return sprite_.get(); }

    // The part of the content rectangle shown at the current percentage (node space).
    Rect visibleRect() const;

    std::string imageName() const override;
    void draw(DrawList& out, const Affine& world, uint8_t opacity) override;
    void describe(nlohmann::json& out) const override;

  private:
    RefPtr<Sprite> sprite_;
    float percentage_ = 0;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1, 1};
};

}  // namespace engine
