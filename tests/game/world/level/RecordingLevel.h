#pragma once

// A level that records what the screens asked of it instead of loading, starting, saving and
// restoring a game, and answers the save loads as a test says. Everything else (the running game, the autosave timing,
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
    // "~CKXLevel", in call order.
    std::vector<std::string> calls;
    // What reading the save and the backup answer.
    bool loadGameAnswer = true;
    bool restoreBackupAnswer = true;
    int updates = 0;
    int renders = 0;
    int overlayRenders = 0;
    // The renderer's transform when the level last drew, when the level has a renderer.
    std::optional<Ostrel::CMatrix23> renderTransform;
    // The renderer's transform when the level last drew its objects' overlays.
    std::optional<Ostrel::CMatrix23> overlayTransform;
    int overlayPasses = 0;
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

    bool LoadGame() override
    {
        m_record->calls.emplace_back("LoadGame");
        SetRunning(m_record->loadGameAnswer);
        return m_record->loadGameAnswer;
    }
    KXSaveFiles::ERestoreResult RestoreBackupSave() override
    {
        m_record->calls.emplace_back("RestoreBackupSave");
        return m_record->restoreBackupAnswer ? KXSaveFiles::ERestoreResult::Restored
                                             : KXSaveFiles::ERestoreResult::NoWholeBackup;
    }
    bool SaveGame() override
    {
        m_record->calls.emplace_back("SaveGame");
        return IsRunning();
    }

public:
    // The frame's operations are counted, then run as the level's own.
    void Update(float dt, float now) override
    {
        ++m_record->updates;
        CKXLevel::Update(dt, now);
    }
    void Render() override
    {
        if (IsVisible()) {
            ++m_record->renders;
            if (GetData() != nullptr && GetData()->GetApplication() != nullptr) {
                m_record->renderTransform = GetData()->GetApplication()->GetDataGraphics().GetTransform();
            }
        }
        CKXLevel::Render();
    }
    void DrawOverlays() override
    {
        ++m_record->overlayPasses;
        if (GetData() != nullptr && GetData()->GetApplication() != nullptr) {
            m_record->overlayTransform = GetData()->GetApplication()->GetDataGraphics().GetTransform();
        }
        CKXLevel::DrawOverlays();
    }
    void RenderFlyers() override
    {
        ++m_record->overlayRenders;
        CKXLevel::RenderFlyers();
    }
    void OnResize(int width, int height) override
    {
        m_record->resizeWidth = width;
        m_record->resizeHeight = height;
        CKXLevel::OnResize(width, height);
    }

private:
    SLevelRecord* m_record;
};

} // namespace LevelDouble
