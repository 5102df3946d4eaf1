// Every app test starts from a fresh install: an empty preferences folder of its own and no
// profile loaded.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/global.h"
#include "app/quillo_truco_data.h"
#include "core/key_value_store.h"

namespace QuilloTest {

class FreshInstall : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = std::filesystem::temp_directory_path() /
               ("quillo-app-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_dir);
        ZQ::Core::KeyValueStore::SetDirectory(_dir);
        ZQ::QuilloTruco::Data::QuilloTruco_Data::Forget();
        ZQ::App::Global::BGMVolumeUpdated().Clear();
    }
    void TearDown() override {
        ZQ::QuilloTruco::Data::QuilloTruco_Data::Forget();
        ZQ::App::Global::BGMVolumeUpdated().Clear();
        ZQ::App::Global::SetScreenSizeSource({});
        ZQ::Core::KeyValueStore::SetDirectory({});
        std::filesystem::remove_all(_dir);
    }
    // The store as a fresh start of the game would read it from disk.
    static ZQ::Core::KeyValueStore Reopened() {
        return ZQ::Core::KeyValueStore(ZQ::Core::KeyValueStore::Main().File());
    }
    std::filesystem::path _dir;
};

}  // namespace QuilloTest
