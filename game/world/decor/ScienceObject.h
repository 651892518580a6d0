#pragma once

#include <cstdint>
#include <span>

#include "engine/reflection/StartupRegistration.h"
#include "game/world/objects/GamePlaceObject.h"

namespace KXObjects {

// A placed object bought in the shop and then studied by villagers for tech points (a figurine,
// the science trophy, the chest): its research state, the study time it needs and, through the
// object's progress, the time studied so far.
class CKXScienceObj : public CGamePlaceObject {
public:
    enum EResearchState : int32_t { RESEARCH_NONE = 0, RESEARCH_BOUGHT = 1, RESEARCH_DONE = 2 };
    static constexpr int32_t kSaveChunkId = 0x0123;
    static constexpr float kDefaultResearchTime = 30.0f;
    // The completion's feedback comes this long after the research is done.
    static constexpr float kFeedbackDelay = 1.0f;
    static constexpr int32_t kResearchDoneTelegram = 87;
    static constexpr int32_t kProgressBarId = 1001;

    CKXScienceObj();

    // The study time from the shop item's tech-point price.
    void Init(CKXLevel* level, Ostrel::Graphics::PlaceFile::CPlaceObject* placeObject, int32_t id) override;
    // Completes the research once it is studied through and no dialog holds the level; moves the bar.
    void Update(float dt, float time) override;
    // Telegram 87: the hook, then the sound and the burst.
    bool HandleTelegram(CTelegram* telegram) override;
    // Starts the research, once.
    void OnBuy() override;
    // Takes the villager and gives it nothing to do.
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    // The placed object's record, then chunk 0x0123 {study time, state}. A state outside 0..2
    // throws CException naming it; the object keeps the state it had.
    void Serialize(Ostrel::CArchive& archive) override;
    void CheckTaskDone(Ostrel::ref_ptr<KXTasks::CTaskObjectWatcher> task, float dt) override;

    // What a kind does 1 s after its research is complete.
    virtual void OnScienceDone() {}

    int32_t GetResearchState() const noexcept { return m_researchState; }
    void SetResearchState(int32_t state) noexcept { m_researchState = state; }
    float GetResearchTime() const noexcept { return m_researchTime; }
    // The share studied: done over total, 0 for no progress; a total of 0 counts as studied through.
    float GetStudiedShare() const noexcept;

protected:
    void CompleteScience();

private:
    float m_researchTime = kDefaultResearchTime;
    int32_t m_researchState = RESEARCH_NONE;
};

// The science trophy: a villager dropped on it studies it (pattern 58); once done it is inactive.
class CKXKubokScience : public CKXScienceObj {
public:
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    void OnScienceDone() override;
};

// The chest: shown closed (view state 1) until studied (pattern 59), then open (view state 0), and
// the third figurine inside shows.
class CKXChestObj : public CKXScienceObj {
public:
    static constexpr int32_t kClosedState = 1;
    static constexpr int32_t kOpenState = 0;

    void Start() override;
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    void OnScienceDone() override;
};

// Shows a view state by hand and takes its sort line as the draw-order key when it has one.
void ShowViewState(CGamePlaceObject& object, int32_t state);

// The registrations of the science objects, figurines, their places, the scene layer, the
// fountain and the well.
std::span<const Ostrel::Reflection::SStartupRegistration> GetResearchTypeRegistrations();

} // namespace KXObjects
