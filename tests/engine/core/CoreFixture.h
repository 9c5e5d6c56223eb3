#pragma once
// A clean director and a running scene for every test, stepped at 60 Hz by a FrameDriver.
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/core/FrameDriver.h"
#include "engine/core/Layer.h"
#include "engine/core/Log.h"

namespace engine::testing {

class CoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        director().reset();
        LogBuffer::shared().setEcho(false);
        LogBuffer::shared().clear();
        driver = std::make_unique<FrameDriver>(Size{768, 1024});
        scene = Scene::create();
        director().runWithScene(scene);
    }
    void TearDown() override {
        driver.reset();
        scene = nullptr;
        director().reset();
    }
    // A node of the given size added to the running scene.
    RefPtr<Node> addNode(Size size = {100, 50}, Vec2 pos = {}) {
        auto n = Node::create();
        n->setContentSize(size);
        n->setPosition(pos);
        scene->addChild(n);
        return n;
    }

    std::unique_ptr<FrameDriver> driver;
    RefPtr<Scene> scene;
};

inline void expectNear(Vec2 a, Vec2 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

}  // namespace engine::testing
