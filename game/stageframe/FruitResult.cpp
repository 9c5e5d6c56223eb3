/*
 * Shows the panels that end or interrupt a stage and carries out the player's choice. init builds
 * the fail, win and ask panels from the tables below and leaves them hidden; ResultShow then
 * reveals the one that fits its type and adds the level sign. Each button handler first calls
 * leave, which reopens the input gate, and then opens a scene or hands control back to the running
 * stage through backToPlay. The type stored by ResultShow is read again later, when the ask
 * panel's close button has to choose between the map and the game.
 */
#include "game/stageframe/FruitResult.h"

#include <string>

#include "engine/core/Log.h"
#include "game/app/GameState.h"
#include "game/app/Layout.h"
#include "game/app/SceneFactory.h"
#include "game/app/StageTable.h"
#include "game/stageframe/InputGate.h"
#include "game/stageframe/Rating.h"
#include "game/stageframe/Sound.h"

using namespace engine;
using game::Layout;

namespace {

using Handler = void (FruitResult::*)(Node*);

struct PanelSprite {
    const char* frame;
    double a, b;  // panel point: fractions of the panel picture's size
};

// The handler is a member pointer, so the tables can be constants; addButtons binds it to a
// particular FruitResult.
struct PanelButton {
    const char* name;
    const char* normal;
    const char* selected;
    double a, b;
    Handler handler;
};

constexpr PanelSprite kTryAgain{"try again.png", 0.5129151, 0.4570637};
constexpr PanelSprite kOh{"oh.png", 0.5258303, 0.565097};
constexpr PanelSprite kTimeOut{"time is out.png", 0.5129151, 0.565097};
constexpr PanelSprite kCaption{"Back to map.png", 0.5129151, 0.5817174};
constexpr PanelSprite kStars[3] = {{"xingxing1_.png", 0.357934, 0.5858726},
                                   {"xingxing1_.png", 0.5110701, 0.608033},
                                   {"xingxing1_.png", 0.660517, 0.5858726}};

// Row order matters in the three button tables: init unpacks the created items by index into the
// named parts, so a moved row would put a button under the wrong name.
constexpr PanelButton kFailButtons[3] = {
    {"failClose", "cha.png", "cha.png", 0.811808, 0.67313, &FruitResult::menuCloseCallback},
    {"failReplay", "yes1.png", "yes1_.png", 0.365314, 0.342105, &FruitResult::menuChongwanCallback},
    {"failToMap", "to map1.png", "to map2.png", 0.625461, 0.351801,
     &FruitResult::menuToMapCallback},
};
constexpr PanelButton kWinButtons[3] = {
    {"winClose", "cha.png", "cha.png", 0.802583, 0.674515, &FruitResult::menuCloseCallback},
    {"winReplay", "chongwan.png", "chongwan_.png", 0.370849, 0.468144,
     &FruitResult::menuChongwanCallback},
    {"winNext", "xiayibu.png", "xiayibu_.png", 0.629151, 0.468144, &FruitResult::menuNextCallback},
};
// Yes and replay sit at almost the same point, as do no and next, so only one of the two pairs may
// be shown at a time. ResultShow sees to that with its confirm flag.
constexpr PanelButton kAskButtons[5] = {
    {"askClose", "cha.png", "cha.png", 0.802583, 0.674515, &FruitResult::menuClose3Callback},
    {"askYes", "yes2.png", "yes2_.png", 0.367159, 0.4806094, &FruitResult::menuToMapCallback},
    {"askNo", "no.png", "no_.png", 0.629151, 0.4792244, &FruitResult::menuNoToMapCallback},
    {"askReplay", "chongwan.png", "chongwan_.png", 0.370849, 0.468144,
     &FruitResult::menuChongwanCallback},
    {"askNext", "xiayibu.png", "xiayibu_.png", 0.629151, 0.468144, &FruitResult::menuNextCallback},
};

// Turns fractions into the panel's own unscaled coordinates; the panel's scale then applies to its
// children as well. On a panel 400 by 300, kTryAgain lands at about (205, 137).
Vec2 panelPoint(const Sprite* panel, double a, double b) {
    const Size s = panel->contentSize();
    return {float(a * s.width), float(b * s.height)};
}

// The panel owns the new sprite, so the returned pointer is good only as long as the sprite stays
// in the panel.
Sprite* addSprite(Sprite* panel, const PanelSprite& p, int tag = -1) {
    auto s = Sprite::createFromFrame(p.frame);
    s->setPosition(panelPoint(panel, p.a, p.b));
    panel->addChild(s, 3, tag);
    return s.get();
}

// The panel's buttons in one menu at z 5, in table order; `out` receives them in the same order.
template <size_t N>
void addButtons(FruitResult* owner, Sprite* panel, const PanelButton (&rows)[N],
                MenuItemImage* (&out)[N]) {
    // N is deduced from both arrays, so a table and an output array of different lengths do not
    // compile. The callback holds a bare owner pointer, which suits a menu that hangs below that
    // owner in the node tree.
    auto menu = Menu::create();
    menu->setPosition(0, 0);
    for (size_t i = 0; i < N; ++i) {
        const PanelButton& r = rows[i];
        Handler h = r.handler;
        auto item = MenuItemImage::createFromFrames(r.normal, r.selected,
                                                    [owner, h](Node* s) { (owner->*h)(s); });
        item->setName(r.name);
        item->setPosition(panelPoint(panel, r.a, r.b));
        menu->addItem(item);
        out[i] = item.get();
    }
    panel->addChild(menu, 5);
}

// Sets both flags together, so that a button hidden through here cannot be pressed either.
void show(MenuItemImage* item, bool on) {
    item->setVisible(on);
    item->setEnabled(on);
}

}  // namespace

RefPtr<FruitResult> FruitResult::create() {
    return game::createLayer<FruitResult>();
}

// Creates everything once and hidden, so ResultShow only has to switch parts on and swap frames.
// The panels must exist before the sign and the icon, whose places are worked out from the panel
// pictures' sizes.
bool FruitResult::init() {
    const Layout L = Layout::current();
    const float u = float(L.u);
    // The layer takes ownership in addChild, which is why the raw pointer can outlive the local
    // reference.
    auto makePanel = [&](const char* picture, const char* name, int tag) {
        auto panel = Sprite::createFromFile(picture);
        panel->setName(name);
        panel->setScale(u);
        panel->setPosition(L.centre());
        addChild(panel, 2, tag);
        return panel.get();
    };
    Parts& p = parts_;

    m_pFailPanel = makePanel("kuang2.png", "m_pFailPanel", 2);
    p.tryAgain = addSprite(m_pFailPanel, kTryAgain);
    p.oh = addSprite(m_pFailPanel, kOh);
    p.timeOut = addSprite(m_pFailPanel, kTimeOut);
    MenuItemImage* fail[3];
    addButtons(this, m_pFailPanel, kFailButtons, fail);
    p.failClose = fail[0], p.failReplay = fail[1], p.failToMap = fail[2];
    for (Sprite* s : {p.tryAgain, p.oh, p.timeOut})
        s->setVisible(false);
    show(p.failReplay, false);
    show(p.failToMap, false);
    // Hidden like the other two, so that a mode that shows no panel shows none.
    m_pFailPanel->setVisible(false);

    m_pWinPanel = makePanel("kuang1.png", "m_pWinPanel", 3);
    for (int k = 0; k < 3; ++k) {
        p.star[k] = addSprite(m_pWinPanel, kStars[k], k + 1);
        p.star[k]->setVisible(false);
    }
    MenuItemImage* win[3];
    addButtons(this, m_pWinPanel, kWinButtons, win);
    p.winClose = win[0], p.winReplay = win[1], p.winNext = win[2];
    for (MenuItemImage* item : win)
        show(item, false);
    m_pWinPanel->setVisible(false);

    // Uses the win panel's picture but is a separate node with its own buttons, serving both the
    // map question and the congratulation.
    m_pAskPanel = makePanel("kuang1.png", "m_pAskPanel", 4);
    p.caption = addSprite(m_pAskPanel, kCaption, 1);
    p.caption->setVisible(false);
    MenuItemImage* ask[5];
    addButtons(this, m_pAskPanel, kAskButtons, ask);
    p.askClose = ask[0], p.askYes = ask[1], p.askNo = ask[2], p.askReplay = ask[3],
    p.askNext = ask[4];
    for (MenuItemImage* item : {p.askClose, p.askYes, p.askNo})
        show(item, false);
    p.askReplay->setVisible(false);
    p.askNext->setVisible(false);
    m_pAskPanel->setVisible(false);

    // The sign is placed by the win picture's size and the icon by the fail picture's, whichever
    // panel is shown later.
    const Size k1 = m_pWinPanel->contentSize(), k2 = m_pFailPanel->contentSize();
    // Held by the levelSign_ reference because it gets no parent here; a local reference alone
    // would let it die when init returns. Staying out of the tree also keeps it off the screen
    // until ResultShow adds it.
    levelSign_ = Sprite::createFromFrame("level1.png");
    levelSign_->setName("m_pLevelSign");
    levelSign_->setScale(u);
    levelSign_->setPosition(float(L.W / 2 + k1.width * L.u * -0.0313653),
                            float(L.H / 2 + k1.height * L.u * 0.203601));
    m_pLevelSign = levelSign_.get();
    // Only a starting frame; ResultShow replaces it with that of the real stage number.
    auto number = Sprite::createFromFrame("2.png");
    number->setName("m_pLevelNumber");
    const Size badge = m_pLevelSign->contentSize();
    // In the sign's own coordinates: just past its right edge and at half its height, so the
    // number moves and scales with the sign.
    number->setPosition(float(badge.width + 25 * L.u), badge.height / 2);
    m_pLevelSign->addChild(number);
    m_pLevelNumber = number.get();

    auto icon = Sprite::createFromFrame("shuiguo.png");
    icon->setName("m_pStageIcon");
    icon->setScale(u);
    icon->setPosition(float(L.W / 2 + k2.width * L.u * 0.0129151),
                      float(L.H / 2 + k2.height * L.u * 0.270083));
    icon->setVisible(false);
    addChild(icon, 3);
    m_pStageIcon = icon.get();
    return true;
}

// nType picks the panel, nStage the number and icon, and fRate matters only for kWon. It needs the
// nodes made by init. A type without a case reveals no panel, but the icon and the sign are still
// set.
void FruitResult::ResultShow(int nType, float fRate, int nStage) {
    log("replace scene success!");
    m_nShowType = nType;
    m_nStageNumber = nStage;
    // The stage number is itself the frame name: stage 3 uses "3.png", so a stage needs a frame of
    // that name.
    m_pLevelNumber->setSpriteFrame(std::to_string(m_nStageNumber) + ".png");
    const game::StageRow* row = game::stageRow(m_nStageNumber);
    // A stage without a table row, or a row without an icon, leaves the icon as it was, which
    // after init means hidden.
    if (const char* icon = row ? row->icon : nullptr) {
        m_pStageIcon->setSpriteFrame(icon);
        m_pStageIcon->setVisible(true);
    }
    Parts& p = parts_;
    switch (nType) {
        case kWon: {
            // A share that rates no star lights all three, like a full bar; callers never pass one.
            const int rating = game::starRating(fRate);
            for (int k = rating == 0 ? 3 : rating; k < 3; ++k)
                p.star[k]->setSpriteFrame("xingxing1.png");
            m_pWinPanel->setVisible(true);
            for (MenuItemImage* item : {p.winReplay, p.winNext, p.winClose})
                show(item, true);
            break;
        }
        // Both losses share the panel and its buttons; only the line of text differs, p.oh for the
        // bomb and p.timeOut for the clock.
        case kBombLost:
        case kTimeLost:
            m_pFailPanel->setVisible(true);
            p.tryAgain->setVisible(true);
            (nType == kBombLost ? p.oh : p.timeOut)->setVisible(true);
            for (MenuItemImage* item : {p.failReplay, p.failToMap, p.failClose})
                show(item, true);
            break;
        case kMapConfirmation:
        case kCongratulation: {
            // The caption was created with the frame for the map question, so only the
            // congratulation has to swap it. The flag also picks the pair of buttons: yes and no
            // for the question, replay and next otherwise.
            const bool confirm = nType == kMapConfirmation;
            m_pAskPanel->setVisible(true);
            if (!confirm)
                p.caption->setSpriteFrame("Congratulation.png");
            p.caption->setVisible(true);
            show(p.askClose, true);
            show(p.askYes, confirm);
            show(p.askNo, confirm);
            show(p.askReplay, !confirm);
            show(p.askNext, !confirm);
            break;
        }
        default:
            break;
    }
    // Meant to be called once per panel; a second call finds the badge already in place.
    if (!m_pLevelSign->parent())
        addChild(levelSign_, 10);
}

// The step shared by the button handlers. It runs before they open a scene or resume play, so that
// what follows does not start with the gate shut or the finish flag set.
void FruitResult::leave() {
    game::playEffect("button.mp3");
    m_bFinishGame = false;
    game::gate::open();
}

// Replays the stage in m_nStageId, not the number given to ResultShow for the sign. With no table
// row for that id, only the sound and the reset in leave take place.
void FruitResult::menuChongwanCallback(Node*) {
    leave();
    if (game::stageRow(m_nStageId))
        game::openStage(m_nStageId);
}

void FruitResult::menuNextCallback(Node*) {
    leave();
    if (!game::stageRow(m_nStageId))
        return;
    // A result of 0 means no stage follows, and the player goes to the map instead. Otherwise the
    // id moves on first, because openStage is given the updated value.
    if (const int next = game::nextStage(m_nStageId)) {
        // On regardless of the stored states: the next stage opens even if the map shows it locked.
        m_nStageId = next;
        game::openStage(m_nStageId);
    } else {
        game::openMap();
    }
}

void FruitResult::menuToMapCallback(Node*) {
    leave();
    game::openMap();
}

void FruitResult::menuCloseCallback(Node*) {
    leave();
    setVisible(false);
    game::openMap();
}

// Closing means something different in each mode: after a congratulation the stage is over and the
// map opens, while on the map question it counts as a no and play goes on.
void FruitResult::menuClose3Callback(Node*) {
    leave();
    setVisible(false);
    if (m_nShowType == kCongratulation)
        game::openMap();
    else if (m_nShowType == kMapConfirmation)
        backToPlay();
}

// Hides the whole layer, not just the panel, so the sign and the icon go with it before play
// resumes.
void FruitResult::menuNoToMapCallback(Node*) {
    leave();
    log("FruitResult: back to the stage");
    setVisible(false);
    backToPlay();
}

// The callback is optional. Without one the layer is simply hidden, with the gate already opened
// by leave.
void FruitResult::backToPlay() {
    if (backToPlay_)
        backToPlay_();
}
