#pragma once
// The skeleton of the three treatment stages: set-up order, the welcome panel, touch routing and
// the tool protocol (shelf hit test, pick-up, dragged copy, release), the hint arrow, the patient's
// face animation, the star award with the completion check, and the congratulation. A stage
// derives from it, gives its table and builds its scene and treatments.
#include <span>
#include <vector>

#include "engine/core/Sprite.h"
#include "game/stageframe/StageLayer.h"
#include "game/treatment/IdleCue.h"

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

// A place given as offsets from a picture's centre, in fractions of its width and height.
struct Offset {
    double kx = 0, ky = 0;
};

enum class Expression { None, Happy, Pain };

class TreatmentScene;
using StageMember = engine::Sprite* TreatmentScene::*;

// A stage's own sprite member, for the tables of its description.
template <class Stage>
StageMember stageMember(engine::Sprite* Stage::*member) {
    return static_cast<StageMember>(member);
}

// One shelf tool and its dragged copy. The copy's node is named after the tool with "Move".
struct ToolDesc {
    const char* name;  // the shelf tool's member name
    StageMember shelf;
    StageMember copy;
    const char* shelfFrame;
    const char* copyFrame;
    Offset at;        // shelf point; its two numbers are also the copy's first layer position
    Offset tip = {};  // the working end of the copy, in fractions of its drawn size
    Offset arrow;     // background point of the hint shown when the tool is picked up
    const char* sound = nullptr;  // played when it is picked up
    bool soundLoops = false;
    Expression expression = Expression::Happy;
};

struct ShelfDesc {
    const char* frame;
    int z;
    // Hanging from the window's top-left corner; otherwise standing in the bottom-left one. The
    // markers' stars are then aimed from the shelf's bottom.
    bool hangs = false;
};

struct TreatmentDesc {
    StageFrameDesc frame;
    bool particlesBeforeWelcome;  // the set-up order after InitScene
    const char* welcome;          // picture of the welcome panel
    ShelfDesc shelf;
    std::span<const ToolDesc> tools;  // one task and one marker per tool
    Offset marks[5];                  // shelf points of the markers of tasks 1 to 5
    Offset flyStar;                   // shelf point whose numbers place the star before it flies
    bool flyStarScaled = false;       // drawn at scale u rather than 1
    int taskOrder[5];                 // the order isGetStar checks the tasks in (1-based)
    FaceFrames mouth;
    FaceFrames eyebrow;
    FaceFrames eyelid;    // all null for a patient without eyelids
    int painEyebrowLast;  // the frame (1 "_", 2 "__") the pain expression's eyebrows end on
    std::span<const TouchEndStep> touchEnd;
    FaceCounters* counters;  // the stage class's own
};

// What the held shelf tool does on a move while the stage has it frozen.
enum class ToolFreeze {
    None,   // the copy follows the finger and the tool acts
    Still,  // the copy stays where it is; the tool still acts
    All,    // the copy stays and the tool does nothing
};

class TreatmentScene : public StageLayer {
  public:
    explicit TreatmentScene(const TreatmentDesc& desc) : StageLayer(desc.frame), desc_(desc) {}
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

  private:
    void dismissWelcome(bool withSound);
    void keepClearOfTheBar(engine::MenuItemImage& close, float u) const;
    void inputClosing() override;
    void pressIgnored() override;
    engine::Sprite* nextUsefulTool() const;
    // The description's touch-end steps: what a lifted finger does.
    void touchEndSteps();
    void setFace(int mode);
    void flyStar(int task);
    TreatmentDesc desc_;
    IdleCue idleCue_{[this] { return nextUsefulTool(); }};

  public:
    const IdleCue& idleCue() const { return idleCue_; }
};

}  // namespace game
