// Shared set-up of the table tests: the clean table state with a seeded random source, and a way to
// let game time pass frame by frame for routines, animations and the tree.
#pragma once

#include "core/random.h"
#include "table_state_fixture.h"

namespace ZQ::Table::Testing {

class TableTest : public TableStateTest {
protected:
    TableTest() : TableStateTest("quillo-table-") {}
    void SetUp() override {
        TableStateTest::SetUp();
        Core::Random::Seed(11);
    }
    // Lets `seconds` of game time pass in frames of `step`: routines, animations and node steps.
    void Advance(float seconds, float step = 1.0f / 60.0f) {
        for (float t = 0; t < seconds - 1e-5f; t += step) Frame(step);
    }
    void Frame(float step) {
        Core::Scheduler::Main().Tick(step);
        Platform::TweenManager::Main().Tick(step);
        root.UpdateTree(step);
    }
};

}  // namespace ZQ::Table::Testing
