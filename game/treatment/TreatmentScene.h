#pragma once
// The skeleton of the three treatment stages: set-up order, the welcome panel, touch routing and
// the tool protocol (shelf hit test, pick-up, dragged copy, release), the hint arrow, the patient's
// face (played by FaceAnimation), the star award with the completion check, and the congratulation.
// A stage derives from it, gives its table and builds its scene and treatments.
#include <vector>

#include "engine/core/Sprite.h"
#include "game/stageframe/StageLayer.h"
#include "game/treatment/IdleCue.h"
#include "game/treatment/TreatmentDesc.h"

namespace game {

class TreatmentScene : public StageLayer {
  public:
    explicit TreatmentScene(const TreatmentDesc& desc)
        : StageLayer(desc.frame), desc_(desc), starFlags_(desc.tools.size(), 0) {}
    const TreatmentDesc& desc() const { return desc_; }
    // Tools, markers and tasks: 4 or 5.
    int tasks() const { return int(desc_.tools.size()); }

    // The factory's set-up; false when the layer could not be set up.
    bool init();

    // ---- Welcome panel ----------------------------------------------------------------------
    void ShowWelcom();
    void menuCloseCallback(engine::Node* sender);
    // Open: fully grown and not yet dismissed.
    bool welcomeOpen() const;

    // ---- Tools ------------------------------------------------------------------------------
    bool IsContantTools(int nTool, engine::Vec2 p) const;
    void ToolsTouch(engine::Vec2 p);
    void ToolsMove(engine::Vec2 p);
    void ToolsTouchEnd();
    void ArrowRun();
    // Hides the hint arrow and stops its animation.
    void hideArrow();

    // ---- Face -------------------------------------------------------------------------------
    void HappyAction() { face_.show(1); }
    void PainAction() { face_.show(2); }
    void NormalAction() { face_.show(0); }

    // ---- Tasks and ending -------------------------------------------------------------------
    void GetActionEnd(engine::Node* sprite);
    void isGetStar();
    engine::Vec2 GetStarPos(const engine::Sprite* marker) const;
    void getStar();
    // Task k's marker and flag (1-based).
    engine::Sprite* starMark(int k) const;
    int& starFlag(int k);
    int starFlag(int k) const;
    void InitParticle();
    void ShowCongratulation();
    using StageLayer::GameOver;
    void GameOver() override;

    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    bool holdsTouch() const override;
    void update(float dt) override;
    nlohmann::json state() const override;

    engine::Sprite* m_pBackground = nullptr;
    engine::Sprite* m_pWelcome = nullptr;
    engine::MenuItemImage* m_pWelcomeClose = nullptr;
    engine::Sprite* m_pShelf = nullptr;
    std::vector<engine::RefPtr<engine::Sprite>> m_pToolArray;
    std::vector<engine::RefPtr<engine::Sprite>> m_pMoveArray;
    int m_nToolIndex = -1;
    engine::Sprite* m_pArrow = nullptr;
    engine::Sprite* m_pEyebrow = nullptr;
    engine::Sprite* m_pMouth = nullptr;
    engine::Sprite* m_pEyelid = nullptr;
    int m_nFaceState = 0;  // 0 normal, 1 happy, 2 pain
    engine::Sprite* m_pFlyStar = nullptr;

  protected:
    // ---- What a stage supplies --------------------------------------------------------------
    // Builds the scene graph; starts by clearing the lists.
    virtual void InitScene() = 0;
    // The reaction to picking up tool n; by default the tool's row: its sound, its expression,
    // and the hint arrow, hidden again where toolTaskBegun holds.
    virtual void toolPicked(int nTool);
    virtual bool toolTaskBegun(int) const { return false; }
    // The held tool's copy has moved to p (or stayed, while the stage holds it still).
    virtual void toolMoved(int nTool, engine::Vec2 p) = 0;
    // The held tool is let go; by default it goes back on the shelf.
    virtual void toolReleased(int nTool) { putBack(nTool); }
    // A stage's own held thing (m_nToolIndex set by the stage at or past the tool count) is let
    // go, inside ToolsTouchEnd.
    virtual void heldItemReleased(int) {}
    // The task (1-based) tool n does, 0 when it has none left: the idle cue shows the topmost
    // tool whose task is still to do.
    virtual int toolTask(int nTool) const { return nTool + 1; }
    // Asked on every move of a held shelf tool.
    virtual ToolFreeze toolFreeze() const { return ToolFreeze::None; }
    // Task k (1-based) is done.
    virtual bool taskDone(int k) = 0;
    // The stage's held-item indexes to -1.
    virtual void clearHeldItems() = 0;
    // A fade or flight has hidden `gone`: the stage lets go of it if it is what it holds, and of
    // nothing else (a held thing is otherwise let go only by its own finger).
    virtual void heldItemGone(const engine::Node*) {}
    // The stage's own flags to 0, at the end of the set-up.
    virtual void resetStageFlags() {}
    // The stage's polling, every frame before the star check.
    virtual void pollStage() {}
    // Extra work of a touch that began, after ToolsTouch; of every move, after ToolsMove; of a
    // touch that ended (StageSteps).
    virtual void touchBeganStage(engine::Vec2) {}
    virtual void touchMovedStage(engine::Vec2) {}
    virtual void touchEndedStage() {}
    void releaseLists() override;

    // ---- Helpers for the stages -------------------------------------------------------------
    // The full-screen background at scale v, centred, z 1.
    void addBackground(const char* picture);
    // A point fixed on a picture of `size` drawn at scale v and centred on the window.
    engine::Vec2 centredPoint(engine::Size size, double kx, double ky) const;
    engine::Vec2 backgroundPoint(double kx, double ky) const;
    // A point in the shelf's own, unscaled coordinates.
    engine::Vec2 shelfPoint(Offset at) const;
    // The shelf, and each tool on it with its dragged copy, from the description's tables; the
    // tool lists start empty.
    void addShelfWithTools();
    // The hidden task markers on the shelf, the flying star and the hint arrow.
    void addMarkersAndArrow();
    const ToolDesc& toolDesc(int nTool) const { return desc_.tools[size_t(nTool)]; }
    engine::Sprite* toolCopy(int nTool) const { return m_pMoveArray[size_t(nTool)].get(); }
    // The working end of tool n's dragged copy, at offsets of its drawn size (both scaled by u).
    engine::Vec2 toolTip(int nTool) const;
    // The copy under its shelf point, hidden; the shelf tool shown again.
    void putBack(int nTool);
    // The hint for a tool just picked up: shown at a background point, hidden again where its
    // task has begun, animated.
    void showArrow(Offset at, bool taskBegun);
    // The arrow's lean as the stage's own rules give it (kArrowTilt unless the stage turns it),
    // turned over with the shelf when that is on the right.
    static constexpr float kArrowTilt = -45;
    void setArrowTilt(float degrees);
    // The lean of tool n's arrow as it would show now.
    virtual float toolArrowTilt(int) const { return kArrowTilt; }

    // 1 with the shelf at the left edge, -1 at the right: the sign of its stretch across.
    double shelfSide() const { return shelfRight_ ? -1 : 1; }

  private:
    void dismissWelcome(bool withSound);
    void keepClearOfTheBar(engine::MenuItemImage& close, float u) const;
    void inputClosing() override;
    void pressIgnored() override;
    engine::Sprite* nextUsefulTool() const;
    // The idle hand's way for a shelf tool: from where it stands to where its arrow would point.
    std::optional<HandWay> handWay(engine::Sprite* tool) const;
    // The description's touch-end steps: what a lifted finger does.
    void touchEndSteps();
    void flyStar(int task);
    TreatmentDesc desc_;
    // One of each per task: the marker "m_pStarMarkK" and the flag the snapshot calls
    // "m_bGetStarK".
    std::vector<engine::Sprite*> starMarks_;
    std::vector<int> starFlags_;
    bool shelfRight_ = false;  // the side is read once, when the shelf is made
    FaceAnimation face_{
        {desc_.mouth, desc_.eyebrow, desc_.eyelid, desc_.painEyebrowLast, desc_.counters},
        {m_pMouth, m_pEyebrow, m_pEyelid, m_nFaceState}};
    IdleCue idleCue_{[this] { return nextUsefulTool(); },
                     [this](engine::Sprite* tool) { return handWay(tool); }, this};

  public:
    const IdleCue& idleCue() const { return idleCue_; }
};

}  // namespace game
