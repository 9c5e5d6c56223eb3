#pragma once
// The skeleton of the three treatment stages: set-up order, the welcome panel, touch routing and
// the tool protocol (shelf hit test, pick-up, dragged copy, release), the hint arrow, the patient's
// face animation, the star award with the completion check, and the congratulation. A stage
// derives from it, gives its table and builds its scene and treatments.
#include <vector>

#include "engine/core/Sprite.h"
#include "game/stageframe/StageLayer.h"

namespace game {

// A face part's step counters, one per expression (normal, happy, pain), and the blink's. They
// belong to a stage class, not to a scene: a new scene of the stage goes on from where the last
// one left them.
struct FaceCounters {
    int mouth[3] = {0, 0, 0};
    int eyebrow[3] = {0, 0, 0};
    int eyelid = 0;
};

// Frames of a face part: base, "_" and "__".
using FaceFrames = const char* [3];

// The steps a stage takes when a touch ends, in its own order.
enum class TouchEndStep {
    StopEffects,
    HideArrow,
    HideArrowUpright,  // hidden and turned back to -45 degrees
    ArrowRun,
    ToolsTouchEnd,
    NormalAction,
    StageSteps,
};

struct TreatmentDesc {
    StageFrameDesc frame;
    bool particlesBeforeWelcome;  // the set-up order after InitScene
    const char* welcome;          // picture of the welcome panel
    int tasks;                    // tools, markers and tasks: 4 or 5
    int taskOrder[5];             // the order isGetStar checks the tasks in (1-based)
    FaceFrames mouth;
    FaceFrames eyebrow;
    FaceFrames eyelid;    // all null for a patient without eyelids
    int painEyebrowLast;  // the frame (1 "_", 2 "__") the pain expression's eyebrows end on
    bool shelfHangs;      // markers measured from the shelf's position minus its drawn height
    TouchEndStep touchEnd[7];
    int touchEndSteps;
    FaceCounters* counters;  // the stage class's own
};

class TreatmentScene : public StageLayer {
  public:
    explicit TreatmentScene(const TreatmentDesc& desc) : StageLayer(desc.frame), desc_(desc) {}
    const TreatmentDesc& desc() const { return desc_; }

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

    // ---- Face -------------------------------------------------------------------------------
    void HappyAction();
    void PainAction();
    void NormalAction();
    void MouthAction();
    void MeimaoAction();
    void YanpiAction();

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
    engine::Sprite* m_pStarMark1 = nullptr;
    engine::Sprite* m_pStarMark2 = nullptr;
    engine::Sprite* m_pStarMark3 = nullptr;
    engine::Sprite* m_pStarMark4 = nullptr;
    engine::Sprite* m_pStarMark5 = nullptr;
    engine::Sprite* m_pFlyStar = nullptr;
    int m_bGetStar1 = 0;
    int m_bGetStar2 = 0;
    int m_bGetStar3 = 0;
    int m_bGetStar4 = 0;
    int m_bGetStar5 = 0;

  protected:
    // ---- What a stage supplies --------------------------------------------------------------
    // Builds the scene graph; starts by clearing the lists.
    virtual void InitScene() = 0;
    // The stage's reaction to picking up tool n (sound, expression, arrow).
    virtual void toolPicked(int nTool) = 0;
    // The held tool's copy has moved to p.
    virtual void toolMoved(int nTool, engine::Vec2 p) = 0;
    // The held tool is let go: put it back, unless it is used up.
    virtual void toolReleased(int nTool) = 0;
    // Task k (1-based) is done.
    virtual bool taskDone(int k) = 0;
    // The stage's held-item indexes to -1.
    virtual void clearHeldItems() = 0;
    // The stage's own flags to 0, at the end of the set-up.
    virtual void resetStageFlags() {}
    // The stage's polling, every frame before the star check.
    virtual void pollStage() {}
    // Extra work of a touch that began, after ToolsTouch; of a touch that ended (StageSteps).
    virtual void touchBeganStage(engine::Vec2) {}
    virtual void touchEndedStage() {}
    void releaseLists() override;

    // ---- Helpers for the stages -------------------------------------------------------------
    // The full-screen background at scale v, centred, z 1.
    void addBackground(const char* picture);
    // A point fixed on a picture of `size` drawn at scale v and centred on the window.
    engine::Vec2 centredPoint(engine::Size size, double kx, double ky) const;
    engine::Vec2 backgroundPoint(double kx, double ky) const;
    // A point in the shelf's own, unscaled coordinates.
    engine::Vec2 shelfPoint(double kx, double ky) const;
    // The working end of a dragged copy, at offsets of its drawn size (both scaled by u).
    engine::Vec2 toolTip(const engine::Sprite* copy, double kx, double ky) const;
    // The hint for a tool just picked up: shown at a background point, hidden again where its
    // task has begun, animated.
    void showArrow(double kx, double ky, bool taskBegun);
    // Hides the hint arrow and stops its animation.
    void hideArrow();

  private:
    void dismissWelcome(bool withSound);
    void setFace(int mode);
    void flyStar(int task);
    TreatmentDesc desc_;
};

}  // namespace game
