#pragma once

// A level that records what the screens asked of it instead of loading and starting a game, and
// answers the save loads as a test says. Everything else (the running game, the autosave timing,
// the visibility) is the level's own.

#include <optional>
#include <string>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/reflection/Matrix.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"

namespace LevelDouble {

struct SLevelRecord {
    // "Load 0", "Load 1", "Load 2", "StartNewGame", "LoadGame", "RestoreBackupSave", "SaveGame",
    // "AUTO_SAVE_CHECKPOINT", "~CKXLevel", in call order.
    std::vector<std::string> calls;
    // What reading the save and the backup answer.
    bool loadGameAnswer = true;
    bool restoreBackupAnswer = true;
    int updates = 0;
    int renders = 0;
    int overlayRenders = 0;
    // The renderer's transform when the level last drew, when the level has a renderer.
    std::optional<Ostrel::CMatrix23> renderTransform;
    // The last size the level was resized to.
    int resizeWidth = 0;
    int resizeHeight = 0;
};

class CRecordingLevel final : public CKXLevel {
public:
    CRecordingLevel(SLevelRecord& record, CKXEngine* engine, KXData::CKXData* data,
                    SRenderOffset* renderOffset = nullptr)
        : CKXLevel(engine, data, renderOffset), m_record(&record)
    {
    }
    ~CRecordingLevel() override
    {
        Unload();
        m_record->calls.emplace_back("~CKXLevel");
    }

    void Load(int step) override { m_record->calls.push_back("Load " + std::to_string(step)); }
    void StartNewGame() override
    {
        m_record->calls.emplace_back("StartNewGame");
        SetRunning(true);
    }

protected:
    bool ReadSave() override
    {
        m_record->calls.emplace_back("LoadGame");
        return m_record->loadGameAnswer;
    }
    bool ReadBackupSave() override
    {
        m_record->calls.emplace_back("RestoreBackupSave");
        return m_record->restoreBackupAnswer;
    }
    void WriteSave() override { m_record->calls.emplace_back("SaveGame"); }
    void RaiseAutosaveCheckpoint() override { m_record->calls.emplace_back("AUTO_SAVE_CHECKPOINT"); }
    void StepLevel(float /*elapsed*/, float /*step*/) override { ++m_record->updates; }
    void DrawLevel() override
    {
        ++m_record->renders;
        if (GetData() != nullptr && GetData()->GetApplication() != nullptr) {
            m_record->renderTransform = GetData()->GetApplication()->GetDataGraphics().GetTransform();
        }
    }
    void DrawOverlay() override { ++m_record->overlayRenders; }
    void ResizeLevel(int width, int height) override
    {
        m_record->resizeWidth = width;
        m_record->resizeHeight = height;
    }

private:
    SLevelRecord* m_record;
};

} // namespace LevelDouble
