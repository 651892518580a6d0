#pragma once

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/StartupTypes.h"
#include "engine/controls/StaticControls.h"
#include "engine/reflection/ClassRegistration.h"
#include "engine/reflection/StartupRegistration.h"
#include "game/app/KXEngine.h"
#include "game/app/KXGameApplication.h"
#include "game/app/KXPart.h"
#include "game/app/PartFactories.h"
#include "game/menu/KXBaseControl.h"

// Test doubles of the screen engine's tests: parts that write what the engine asks of them into
// one shared call log and answer as the test tells them, and a factory table of them.
namespace ScreenTest {

// "slot:Operation" entries, in call order, shared by every recording part.
inline std::vector<std::string>& CallLog()
{
    static std::vector<std::string> log;
    return log;
}

// What a recording part does besides logging; set per slot before the part is made.
struct SPartScript {
    // On this update (counting from 1) the part requests the state: with a fade unless `direct`.
    int requestOnUpdate = 0;
    int requestState = -1;
    bool direct = false;
    // The update answers false from this update on; 0 never.
    int failFromUpdate = 0;
    // The game part's level: load and backup results.
    bool loadSucceeds = true;
    bool backupRestored = false;
    // The backup is whole but cannot be put in place: it is read where it lies.
    bool backupInPlace = false;
    // A failed load held what could be read of a damaged save.
    bool partlyRead = false;
    // Items of the part's own loader, which loads nothing.
    int loaderItems = 0;
    // When not empty: the state that the slot's n-th part (from 0) requests in place of
    // `requestState`; -1 or past the end: none.
    std::vector<int> requestPerInstance;
};

inline std::array<SPartScript, PART_SLOT_COUNT>& Scripts()
{
    static std::array<SPartScript, PART_SLOT_COUNT> scripts;
    return scripts;
}

// Loads of any game part that fail before the scripted result counts.
inline int& LoadFailuresLeft()
{
    static int failures = 0;
    return failures;
}

// The arguments of the latest part update, and whether one ran since the flag was cleared.
struct SPartUpdate {
    float step = 0.0f;
    float time = 0.0f;
    bool ran = false;
};
inline SPartUpdate& LastPartUpdate()
{
    static SPartUpdate update;
    return update;
}

// Parts made per slot so far.
inline std::array<int, PART_SLOT_COUNT>& Instances()
{
    static std::array<int, PART_SLOT_COUNT> instances;
    return instances;
}

class CRecordingLoader final : public Ostrel::IDelayedLoader {
public:
    CRecordingLoader(int slot, int count) : m_slot(slot), m_count(count) {}
    int GetCount() override { return m_count; }
    void LoadItem(int index) override { Log("LoadItem" + std::to_string(index)); }

private:
    void Log(const std::string& what) { CallLog().push_back(std::to_string(m_slot) + ":" + what); }
    int m_slot;
    int m_count;
};

class CRecordingPart : public CKXPart, public IKXGameLevelStart {
public:
    CRecordingPart(CKXEngine* engine, int slot) : CKXPart(engine), m_slot(slot), m_script(Scripts()[slot])
    {
        const int instance = Instances()[slot]++;
        if (!m_script.requestPerInstance.empty()) {
            m_script.requestState = instance < static_cast<int>(m_script.requestPerInstance.size())
                                        ? m_script.requestPerInstance[instance]
                                        : -1;
        }
        Log("New");
    }
    ~CRecordingPart() override { Log("Delete"); }

    KXData::CKXData* GetData() override { return m_data.get(); }
    void CreateData() override
    {
        Log("CreateData");
        // A delayed set that declares nothing: the engine queues the slot for the loading loop.
        m_data = std::make_unique<KXData::CKXData>(nullptr);
    }
    void Activate() override
    {
        Log("Activate");
        CKXPart::Activate();
    }
    bool Update(float step, float time) override
    {
        ++updates;
        lastStep = step;
        lastTime = time;
        LastPartUpdate() = {step, time, true};
        if (m_script.requestOnUpdate == updates && m_script.requestState != -1) {
            if (m_script.direct) {
                GetEngine()->RequestState(m_script.requestState);
            } else {
                GetEngine()->RequestStateWithFade(m_script.requestState);
            }
        }
        return m_script.failFromUpdate == 0 || updates < m_script.failFromUpdate;
    }
    void Render() override { Log("Render"); }
    void RenderOverlay() override { Log("RenderOverlay"); }
    void ReleaseResources() override { Log("ReleaseResources"); }
    void Deactivate() override
    {
        Log("Deactivate");
        CKXPart::Deactivate();
    }
    void OnActiveChanged(bool active) override { Log(active ? "Active" : "Inactive"); }
    void OnVisibleChanged(bool visible) override { Log(visible ? "Visible" : "Hidden"); }
    void OnResize(int width, int height) override
    {
        Log("Resize" + std::to_string(width) + "x" + std::to_string(height));
    }
    void AddDelayedLoaders(std::vector<Ostrel::ref_ptr<Ostrel::IDelayedLoader>>& loaders) override
    {
        Log("AddDelayedLoaders");
        if (m_script.loaderItems > 0) {
            loaders.push_back(Ostrel::ref_ptr<Ostrel::IDelayedLoader>(new CRecordingLoader(m_slot, m_script.loaderItems)));
        }
    }

    void StartNewGame() override { Log("StartNewGame"); }
    bool LoadGame() override
    {
        Log("LoadGame");
        if (LoadFailuresLeft() > 0) {
            --LoadFailuresLeft();
            return false;
        }
        return m_script.loadSucceeds;
    }
    bool LoadBackupInPlace() override
    {
        Log("LoadBackupInPlace");
        if (LoadFailuresLeft() > 0) {
            --LoadFailuresLeft();
            return false;
        }
        return m_script.loadSucceeds;
    }
    KXSaveFiles::ERestoreResult RestoreBackupSave() override
    {
        Log("RestoreBackupSave");
        if (m_script.backupInPlace) {
            return KXSaveFiles::ERestoreResult::ReadInPlace;
        }
        return m_script.backupRestored ? KXSaveFiles::ERestoreResult::Restored
                                       : KXSaveFiles::ERestoreResult::NoWholeBackup;
    }
    bool HoldsPartlyReadSave() const override { return m_script.partlyRead; }
    void TellSaveRecovery(ESaveRecovery recovery) override
    {
        Log("TellSaveRecovery " + std::to_string(static_cast<int>(recovery)));
    }

    int updates = 0;
    float lastStep = -1.0f;
    float lastTime = -1.0f;

private:
    void Log(const std::string& what) { CallLog().push_back(std::to_string(m_slot) + ":" + what); }

    int m_slot;
    SPartScript m_script;
    std::unique_ptr<KXData::CKXData> m_data;
};

template <int Slot>
Ostrel::ref_ptr<CKXPart> MakeRecordingPart(CKXEngine* engine)
{
    return Ostrel::ref_ptr<CKXPart>(new CRecordingPart(engine, Slot));
}

// Recording parts in every slot but the loading screen's, which keeps the program's row.
inline const PartFactoryTable& RecordingFactories()
{
    static const PartFactoryTable table = {
        &MakeRecordingPart<0>, &MakeRecordingPart<1>, &MakeRecordingPart<2>, &MakeRecordingPart<3>,
        GetProgramPartFactories()[PART_SLOT_LOADING], &MakeRecordingPart<5>, &MakeRecordingPart<6>,
        &MakeRecordingPart<7>,
    };
    return table;
}

// Installs a table for the fixture's lifetime, with a clean log and clean scripts.
class CFactoryScope {
public:
    explicit CFactoryScope(const PartFactoryTable& table = RecordingFactories())
    {
        CallLog().clear();
        Scripts() = {};
        Instances() = {};
        LoadFailuresLeft() = 0;
        LastPartUpdate() = {};
        UsePartFactoryTable(&table);
    }
    ~CFactoryScope() { UsePartFactoryTable(nullptr); }
    CFactoryScope(const CFactoryScope&) = delete;
    CFactoryScope& operator=(const CFactoryScope&) = delete;
};

} // namespace ScreenTest
