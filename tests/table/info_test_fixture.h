// Shared set-up of the score panel, end screen and table popup tests: the clean table state, and
// the analytics events collected instead of sent.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "table_state_fixture.h"
#include "ui/analytics_sink.h"

namespace ZQ::Table::Testing {

class InfoTest : public TableStateTest {
protected:
    InfoTest() : TableStateTest("quillo-table-info-") {}
    void SetUp() override {
        TableStateTest::SetUp();
        UI::AnalyticsSink::SetSender([this](const std::string& e) { events.push_back(e); });
    }
    void TearDown() override {
        root.ClearChildren();
        UI::AnalyticsSink::SetSender(nullptr);
        TableStateTest::TearDown();
    }
    // Lets `seconds` of game time pass, frame by frame, for routines and animations alike.
    static void Advance(float seconds) {
        const float step = 1.0f / 60.0f;
        for (float t = 0; t < seconds - 1e-5f; t += step) {
            Core::Scheduler::Main().Tick(step);
            Platform::TweenManager::Main().Tick(step);
        }
    }
    static bool Playing(const std::string& sound) {
        const auto& live = Audio::SoundManager::Instance().Sounds();
        return std::any_of(live.begin(), live.end(), [&](const auto& s) { return s && !s->toRemove && s->name == sound; });
    }
    bool Sent(const std::string& event) const { return std::find(events.begin(), events.end(), event) != events.end(); }

    std::vector<std::string> events;
};

}  // namespace ZQ::Table::Testing
