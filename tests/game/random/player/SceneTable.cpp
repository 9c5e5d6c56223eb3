/*
 * Lists the scenes the random player knows and supplies the stretches of skilled play for the
 * stages. The table ties a scene's name and stage number to the nodes worth tapping and to a play
 * function, which drives the bot with choices drawn from the caller's Rng. The table is built on
 * first use and kept, so the row pointers the lookups return stay valid for the rest of the run.
 */
#include "tests/game/random/player/SceneTable.h"

#include <optional>

#include "game/app/StageTable.h"
#include "tests/game/bot/BearPlayer.h"
#include "tests/game/bot/FruitPlayer.h"
#include "tests/game/bot/GirlPlayer.h"
#include "tests/game/bot/MonkeyPlayer.h"
#include "tests/game/bot/RabbitPlayer.h"

namespace game::random {

namespace {

// The welcome panel takes the first touch; a stage's good play starts past it.
void pastTheWelcome(bot::Bot& bot) {
    // The node can exist while hidden, so being found is not enough for a tap.
    auto close = bot.find("m_pWelcomeClose");
    if (close && (*close)["visible"].get<bool>()) {
        bot.wait(0.3);
        bot.tapNode("m_pWelcomeClose");
    }
}

void playRabbit(bot::Bot& bot, Rng& rng) {
    pastTheWelcome(bot);
    bot::RabbitPlayer player(bot);
    // Draws 0 to 4 do one task each and 5 does them all. It is a switch because treat needs
    // arguments, which the member pointers of playATask cannot carry.
    switch (rng.below(6)) {
        case 0:
            player.glasses();
            break;
        case 1:
            player.worms();
            break;
        case 2:
            player.wounds();
            break;
        case 3:
            player.treat(bot::kDryer, "m_pDebrisArray", 12);
            break;
        case 4:
            player.treat(bot::kScissors, "m_pHairArray", 5);
            break;
        default:
            player.allTasks();
            break;
    }
}

// One of a treatment player's tasks, picked at random.
template <class Player, size_t N>
void playATask(bot::Bot& bot, Rng& rng, void (Player::*const (&tasks)[N])()) {
    // N comes from the array itself, so a task added to a list joins the draw with no other
    // change. The player is new on each call and remembers nothing from the last one.
    pastTheWelcome(bot);
    Player player(bot);
    (player.*tasks[size_t(rng.below(int(N)))])();
}

void playGirl(bot::Bot& bot, Rng& rng) {
    using P = bot::GirlPlayer;
    static constexpr void (P::*const kTasks[])() = {&P::shoe, &P::stuckThings, &P::tears,
                                                    &P::feathers};
    playATask(bot, rng, kTasks);
}

void playBear(bot::Bot& bot, Rng& rng) {
    using P = bot::BearPlayer;
    // allTasks is one entry among six, so about one call in six goes through the whole treatment.
    static constexpr void (P::*const kTasks[])() = {&P::melon, &P::blisters, &P::stings,
                                                    &P::bees,  &P::honey,    &P::allTasks};
    playATask(bot, rng, kTasks);
}

// A few rounds of a mini-game's good play: tap what its player picks, else let time pass.
template <class Player>
void catchSome(bot::Bot& bot, Rng& rng) {
    // One player serves all 5 to 40 rounds, so what it keeps between turns carries over. Each
    // round looks afresh, then either taps or lets frames pass, and a finished game ends the play
    // early.
    Player player(bot);
    for (int round = rng.between(5, 40); round > 0; --round) {
        const nlohmann::json s = bot.look(player.names());
        if (s["state"].value("m_bGameOver", false))
            return;
        const bot::Turn turn = player.next(s);
        if (turn.tap)
            bot.tap(*turn.tap);
        else
            bot.frames(turn.frames);
    }
}

// Added by pokesFor to every row with a stage number. Many belong to panels that may not be open,
// and the tap is sent all the same.
const std::vector<std::string> kStageFramePokes = {
    "m_pSpreadItem", "m_pVoiceItem", "m_pHomeItem", "m_pMapItem", "m_pWelcomeClose", "failClose",
    "failReplay",    "failToMap",    "winClose",    "winReplay",  "winNext",         "askClose",
    "askYes",        "askNo",        "askReplay",   "askNext"};

}  // namespace

const std::vector<SceneRow>& sceneTable() {
    // A repeated name is a weight: m_pFruit fills 3 of its row's 5 pokes, and with the 16 shared
    // ones it is drawn 3 times in 21.
    static const std::vector<SceneRow> rows = {
        {"MainScene", 0, 0, {"m_pStartItem"}, nullptr},
        {"MapScene",
         0,
         0,
         {"m_pBackItem", "m_pStageItem1", "m_pStageItem2", "m_pStageItem3", "m_pStageItem4",
          "m_pStageItem5"},
         nullptr},
        {"RabbitScene",
         1,
         1,
         {"m_pGlasses", "m_pTweezers", "m_pOintmentTube", "m_pDryer", "m_pScissors",
          "m_pWormArray[0]", "m_pWound1"},
         playRabbit},
        {"FruitScene",
         2,
         3,
         {"m_pFruit", "m_pFruit", "m_pFruit", "m_pBomb1", "m_pBomb2"},
         catchSome<bot::FruitPlayer>},
        {"LittleGirl",
         3,
         1,
         {"m_pScissors", "m_pTweezers", "m_pNeedle", "m_pThread", "m_pFeather", "m_pShoe",
          "m_pTwig", "m_pTear1", "m_pItem"},
         playGirl},
        {"MonkeyScene",
         4,
         3,
         {"m_pMonkey", "m_pMonkey", "m_pMonkey", "m_pSwing"},
         catchSome<bot::MonkeyPlayer>},
        {"Bear",
         5,
         1,
         {"m_pHammer", "m_pIce", "m_pTweezers", "m_pHive", "m_pTowel", "m_pGlove", "m_pMelon",
          "m_pHoney1", "m_pBee1"},
         playBear},
    };
    return rows;
}

// Null for a scene without a row; callers must check.
const SceneRow* rowForScene(const std::string& scene) {
    for (const SceneRow& row : sceneTable())
        if (scene == row.scene)
            return &row;
    return nullptr;
}

// Stage 0 is shared by the scenes off the map and so identifies none: it gives null.
const SceneRow* rowForStage(int stage) {
    for (const SceneRow& row : sceneTable())
        if (row.stage == stage && stage > 0)
            return &row;
    return nullptr;
}

std::vector<std::string> pokesFor(const SceneRow& row) {
    // A copy, so the shared table is not changed by the additions.
    std::vector<std::string> out = row.pokes;
    if (row.stage > 0)
        out.insert(out.end(), kStageFramePokes.begin(), kStageFramePokes.end());
    return out;
}

std::vector<int> stagesInTheGame() {
    std::vector<int> out;
    // A sixth stage needs this bound raised as well as a row in the table. The ascending order
    // matters to randomStart, which opens stages from the front.
    for (int stage = 1; stage <= 5; ++stage)
        if (stageRow(stage))
            out.push_back(stage);
    return out;
}

}  // namespace game::random
