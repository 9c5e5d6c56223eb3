/*
 * Checks the stage's menu bar: a toggle that slides the sound and home buttons out and in, and a
 * map button that stays put. A slide lasts 0.1 s or less, and during it the toggle is disabled.
 * Whether the bar is unfolded and whether sound is on are globals shared with the scenes, and the
 * sound switch is also written to the settings. The tests therefore follow these values across
 * slides, scene changes and a restart.
 */
#include "tests/game/rabbit/RabbitFixture.h"

namespace game::testing {
namespace {

using engine::MenuItemImage;

class MenuBarTest : public RabbitTest {
  protected:
    // What can be observed of the bar in one state. The toggle's picture changes when a slide
    // starts, but spend changes only when it ends, so the two disagree while the bar is moving.
    struct BarState {
        bool spend;
        bool itemsVisible, itemsEnabled;
        const char* toggle;
        bool toggleEnabled;
    };
    void expectState(const BarState& s, const char* name) {
        RabbitScene* r = rabbit();
        // Adds the state's name to each failure below, since the same checks run for every state.
        SCOPED_TRACE(name);
        EXPECT_EQ(m_bButtonSpend, s.spend);
        for (MenuItemImage* item : {r->m_pVoiceItem, r->m_pHomeItem}) {
            EXPECT_EQ(item->isVisible(), s.itemsVisible) << item->name();
            EXPECT_EQ(item->isEnabled(), s.itemsEnabled) << item->name();
        }
        EXPECT_EQ(r->m_pSpreadItem->imageName(), s.toggle);
        EXPECT_EQ(r->m_pSpreadItem->isEnabled(), s.toggleEnabled);
        // The map button takes no part in the folding, so it is expected to be usable in all
        // states.
        EXPECT_TRUE(r->m_pMapItem->isVisible() && r->m_pMapItem->isEnabled());
    }
    // Needs a folded bar with input on; on an unfolded bar the same tap would fold it. The 0.2 s
    // wait leaves room to spare for the slide.
    void unfold() {
        tapNode("m_pSpreadItem");
        driver->seconds(0.2);
        ASSERT_TRUE(m_bButtonSpend);
    }
};

TEST_F(MenuBarTest, TheToggleWalksThroughTheFourStates) {
    bootAndPlay();
    RabbitScene* r = rabbit();
    // The rows give, in order, the global flag, visible and enabled for the two buttons, then the
    // toggle's picture and whether it can be pressed. The buttons are visible in both slides but
    // can be pressed only when fully out.
    const BarState folded{false, false, false, "zhankai.png", true};
    const BarState unfolding{false, true, false, "guanbi.png", false};
    const BarState unfolded{true, true, true, "guanbi.png", true};
    const BarState folding{true, true, false, "zhankai.png", false};
    const engine::Vec2 top = r->m_pSpreadItem->position();
    expectState(folded, "folded");
    // In the folded bar the hidden button waits exactly at the toggle's place, and it has to
    // return there after a full round.
    EXPECT_EQ(r->m_pVoiceItem->position(), top);
    tapNode("m_pSpreadItem");
    expectState(unfolding, "unfolding");
    EXPECT_TRUE(hasEffect(audio.drainEffects(), "button.mp3"));
    driver->seconds(0.1);
    expectState(unfolded, "unfolded");
    // Home slides out right under the toggle, sound below it.
    EXPECT_LT(r->m_pVoiceItem->position().y, r->m_pHomeItem->position().y);
    EXPECT_LT(r->m_pHomeItem->position().y, top.y);
    EXPECT_FLOAT_EQ(r->m_pSpreadItem->rotation(), -720);
    tapNode("m_pSpreadItem");
    expectState(folding, "folding");
    driver->seconds(0.1);
    expectState(folded, "folded again");
    EXPECT_EQ(r->m_pVoiceItem->position(), top);
    // Each slide ends at an angle of its own. If folding merely turned the toggle by 720 from
    // -720, it would end at 0.
    EXPECT_FLOAT_EQ(r->m_pSpreadItem->rotation(), 720);
}

TEST_F(MenuBarTest, APressDuringTheSlideDoesNothing) {
    bootAndPlay();
    tapNode("m_pSpreadItem");
    audio.drainEffects();
    tapNode("m_pSpreadItem");
    // The disabled toggle gives no click either, and the first slide goes on to its end
    // undisturbed.
    EXPECT_TRUE(audio.drainEffects().empty());
    driver->seconds(0.2);
    EXPECT_TRUE(m_bButtonSpend);
}

TEST_F(MenuBarTest, ATouchOnTheStageFoldsTheBarAndStillPicksUpATool) {
    bootAndPlay();
    unfold();
    RabbitScene* r = rabbit();
    // A single touch does both jobs: it starts the folding and is still passed on to the tool
    // under it.
    pickUp(kScissors);
    EXPECT_EQ(r->m_nToolIndex, kScissors);
    EXPECT_TRUE(r->m_pScissorsMove->isVisible());
    // A disabled toggle shows that the slide has already begun; the flag follows only after the
    // wait.
    EXPECT_FALSE(r->m_pSpreadItem->isEnabled());
    driver->seconds(0.2);
    EXPECT_FALSE(m_bButtonSpend);
    EXPECT_FALSE(r->m_pVoiceItem->isVisible());
}

// Under the welcome card a bar button only closes the card (its click is the card's); under the
// map question nothing on the bar answers.
TEST_F(MenuBarTest, ThePanelsBlockEveryButton) {
    bootToRabbit();
    driver->seconds(0.3);  // the welcome panel is up: input is off
    tapNode("m_pSpreadItem");
    // The tap lands on the toggle, yet one click is heard and the bar is still folded half a
    // second later, so the card alone took the touch.
    EXPECT_EQ(audio.drainEffects(), std::vector<std::string>{"button.mp3"});
    EXPECT_EQ(resultPanel(), nullptr);
    driver->seconds(0.5);
    EXPECT_FALSE(m_bButtonSpend);
    EXPECT_TRUE(m_bTouchVisible);
    tapNode("m_pMapItem");
    ASSERT_NE(resultPanel(), nullptr);
    // Removes the sound of the map button's own press, so that the silence checked next belongs to
    // the taps under the question.
    audio.drainEffects();
    for (const char* name : {"m_pSpreadItem", "m_pMapItem"}) {
        tapNode(name);
        EXPECT_TRUE(audio.drainEffects().empty()) << name;
    }
    EXPECT_FALSE(m_bButtonSpend);
}

TEST_F(MenuBarTest, TheSoundSwitchIsSavedAndHoldsInLaterScenesAndAfterARestart) {
    bootAndPlay();
    unfold();
    audio.drainEffects();
    tapNode("m_pVoiceItem");
    EXPECT_FALSE(m_bVoiceOpen);
    EXPECT_EQ(audio.musicState(), "paused");
    EXPECT_EQ(rabbit()->m_pVoiceItem->imageName(), "shengyin2.png");
    // The click is the last sound before the silence.
    EXPECT_EQ(audio.drainEffects(), std::vector<std::string>{"button.mp3"});
    // The default passed in is the opposite of the expected value, so a missing entry would fail
    // the check. The same is done with false at the end.
    EXPECT_FALSE(engine::settings().getBool("VoiceState", true));

    // A new scene builds its own button and starts its own track, and both have to take the switch
    // from the global.
    openRabbit();
    driver->frames(1);
    EXPECT_EQ(audio.musicState(), "paused");
    EXPECT_EQ(rabbit()->m_pVoiceItem->imageName(), "shengyin2.png");
    driver->seconds(0.3);
    driver->tap(neutral());
    tapNode("m_pSpreadItem");
    // Covers two presses at once: the tap that closed the welcome card and the one on the toggle.
    EXPECT_TRUE(audio.drainEffects().empty());

    // A restart reads the switch back from the disk.
    session.reset();
    engine::director().reset();
    // Set to the opposite of what was saved, so that false after the boot can only have come from
    // the stored switch.
    m_bVoiceOpen = true;
    boot();
    ASSERT_TRUE(runUntilScene("MainScene"));
    EXPECT_FALSE(m_bVoiceOpen);

    // Switching on resumes the stage's own track, without a click.
    openRabbit();
    driver->seconds(0.3);
    driver->tap(neutral());
    unfold();
    audio.drainEffects();
    tapNode("m_pVoiceItem");
    EXPECT_TRUE(m_bVoiceOpen);
    // The stage had loaded its track paused, so switching on resumes that one and not the title's.
    EXPECT_EQ(audio.music(), "stage5back.mp3");
    EXPECT_EQ(audio.musicState(), "playing");
    EXPECT_TRUE(audio.drainEffects().empty());
    EXPECT_TRUE(engine::settings().getBool("VoiceState", false));
}

TEST_F(MenuBarTest, HomeGoesToTheTitleAndDropsAPendingEnding) {
    bootAndPlay();
    unfold();
    // The press is split into down and up so that the flag can be set in between; the button acts
    // on the release.
    driver->down(centreOf(rabbit()->m_pHomeItem));
    // The last marker has just lit: the ending would start in this frame's update.
    m_bFinishGame = true;
    driver->up(centreOf(rabbit()->m_pHomeItem));
    EXPECT_FALSE(m_bFinishGame);
    // The winning sound would be the first sign of an ending that started in spite of the press on
    // home.
    EXPECT_FALSE(hasEffect(audio.drainEffects(), "win.mp3"));
    driver->frames(1);
    EXPECT_EQ(sceneName(), "MainScene");
}

}  // namespace
}  // namespace game::testing
