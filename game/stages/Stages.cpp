// The stage table: the only file that knows the stage classes. A new stage is its folder and one
// row here; the map, the result panel, the snapshot and the settings read the rows.
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "game/app/GameState.h"
#include "game/app/StageTable.h"
#include "game/scenes/Loading.h"
#include "game/scenes/MainScene.h"
#include "game/scenes/MapScene.h"
#include "game/stages/bear/Bear.h"
#include "game/stages/fruit/FruitScene.h"
#include "game/stages/girl/LittleGirl.h"
#include "game/stages/monkey/MonkeyScene.h"
#include "game/stages/rabbit/RabbitScene.h"

namespace game {

namespace {

using enum StageKind;

// Map order: rabbit, fruit, little girl, monkey, bear.
std::vector<StageRow>& rows() {
    // Built on the first call and kept for the rest of the run, so a caller never meets an
    // unfilled table, even during static initialisation. A row's position decides its stage
    // number, position plus one, so moving a row renumbers the stages after it.
    static std::vector<StageRow> table = {
        {RabbitScene::scene,
         Treatment,
         "guanka_1.png",
         "guanka_1.png",
         {-0.217712, -0.432133},
         "jiantou1.png",
         nullptr,
         {},
         &m_nStage1State},
        {FruitScene::scene,
         MiniGame,
         "guanka_2.png",
         "guanka_2_1.png",
         {-0.0811808, -0.263158},
         "jiantou2.png",
         "shuiguo.png",
         {{{-0.116236, -0.289474}, {-0.0682657, -0.293629}, {-0.0221402, -0.289474}}},
         &m_nStage2State},
        {LittleGirl::scene,
         Treatment,
         "guanka_3.png",
         "guanka_3_1.png",
         {0.105166, -0.0470914},
         "jiantou3.png",
         nullptr,
         {},
         &m_nStage3State},
        {MonkeyScene::scene,
         MiniGame,
         "guanka_4.png",
         "guanka_4_1.png",
         {-0.230627, 0.0581717},
         "jiantou4.png",
         "houzi4.png",
         {{{-0.280443, 0.0290859}, {-0.230627, 0.0249308}, {-0.180812, 0.0290859}}},
         &m_nStage4State},
        {Bear::scene,
         Treatment,
         "guanka_5.png",
         "guanka_5_1.png",
         {0.136531, 0.18144},
         "jiantou5.png",
         nullptr,
         {},
         &m_nStage5State},
    };
    return table;
}

}  // namespace

// Stage numbers start at 1 and the table at 0: stage 3 reads table[2], while 0 or, with five rows,
// 6 gives null. The pointer aims into the vector, so don't keep it across addStage, whose
// push_back may move the rows.
const StageRow* stageRow(int stage) {
    const std::vector<StageRow>& table = rows();
    return stage >= 1 && stage <= int(table.size()) ? &table[size_t(stage - 1)] : nullptr;
}

int stageCount() {
    return int(rows().size());
}

// Returns 0 when nothing follows: with five rows, 4 gives 5, but 5 gives 0, as does a number out
// of range.
int nextStage(int stage) {
    return stage >= 1 && stage < stageCount() ? stage + 1 : 0;
}

// The row is copied to the end, so the new count is also its stage number: 6 after the built-in
// five.
int addStage(const StageRow& row) {
    rows().push_back(row);
    return stageCount();
}

// Hands the scene back without switching to it, which is left to the caller.
engine::RefPtr<engine::Scene> firstScene() {
    return loading::scene();
}

void openTitle() {
    engine::director().replaceScene(MainScene::scene());
}

void openMap() {
    engine::director().replaceScene(MapScene::scene());
}

bool openStage(int stage) {
    const StageRow* row = stageRow(stage);
    // A row may exist with a null scene; either way the current scene stays and the caller gets
    // false.
    if (!row || !row->scene) {
        engine::log("stage %d has no scene yet", stage);
        return false;
    }
    engine::director().replaceScene(row->scene());
    return true;
}

}  // namespace game
