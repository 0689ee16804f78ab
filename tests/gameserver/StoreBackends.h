#pragma once

#include "gameserver/Store.h"
#include "tests/base/TempDataDir.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace kerno {

// One database the store suites run on: how to name a fresh one, where its files lie, and a way to
// run SQL behind the store's back.
struct StoreBackend {
    std::string name;
    std::function<std::string(const std::filesystem::path& folder)> freshDb;
    std::function<std::filesystem::path(const std::filesystem::path& folder)> files;
    std::function<bool(const std::string& db, const std::string& sql)> rawSql;
};

const std::vector<StoreBackend>& StoreBackends();

// A fresh database of the backend under test, opened as the server opens it.
class StoreFixture : public ::testing::TestWithParam<StoreBackend> {
protected:
    void SetUp() override {
        db = GetParam().freshDb(folder.path);
        store = Store::Open(db, folder.path);
        ASSERT_TRUE(store) << db;
    }
    std::unique_ptr<Store> Reopen() {
        store.reset();
        return Store::Open(db, folder.path);
    }

    TempDataDir folder;
    std::string db;
    std::unique_ptr<Store> store;
};

inline std::string BackendName(const ::testing::TestParamInfo<StoreBackend>& info) {
    return info.param.name;
}

} // namespace kerno
