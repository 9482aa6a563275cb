// Shared pieces of the catalog tests: a fresh engine with the class-wide catalogs emptied, the
// keys the stored settings hold, and a capture of the engine log.
#pragma once

#include "engine/core/log.h"
#include "engine/io/stored_settings.h"
#include "frontend/catalog/image_list.h"
#include "frontend/catalog/songs_list.h"
#include "frontend/catalog/user_data.h"
#include "support/engine_fixture.h"

#include <string>
#include <vector>

namespace catalogtest {

class CatalogTest : public sctest::EngineTest {
protected:
    CatalogTest() { resetAll(); }
    ~CatalogTest() override { resetAll(); }

    static void resetAll() {
        SongsList::resetForTests();
        ImageList::resetForTests();
        UserData::resetForTests();
    }

    std::vector<std::string> storedKeys() {
        return engine().module<engine::StoredSettingsModule>().store().keys();
    }
};

// Collects the engine log's lines while it lives.
class LogCapture {
public:
    LogCapture() {
        id_ = engine::Log::addListener([this](const engine::LogEntry& e) { lines.push_back(e); });
    }
    ~LogCapture() { engine::Log::removeListener(id_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    int count(const std::string& message) const {
        int n = 0;
        for (const auto& e : lines) n += e.message == message ? 1 : 0;
        return n;
    }

    std::vector<engine::LogEntry> lines;

private:
    int id_ = 0;
};

}  // namespace catalogtest
