#pragma once

#include <cstdint>

#include "engine/foundation/RefCounted.h"
#include "engine/place/SceneObject.h"
#include "game/world/behaviour/Command.h"
#include "game/world/behaviour/Pattern.h"

namespace KXObjects {
class CKXChick;
}

namespace KXCommands {

// One peck: the layout's key-framed "ChickenKluv" played from its start, its value picking the
// frame of the pecking row.
class ChickenKluvCmd : public CBaseComand {
public:
    static constexpr const char* kPlaceFile = "place/KXPosHelper.place";
    static constexpr const char* kSceneName = "ChickenKluv";

    ChickenKluvCmd() : CBaseComand(0.0f) {}
    ~ChickenKluvCmd() override;

    void Start() override;
    bool Update(float dt, float t) override;
    void Stop() override;

    // The peck frame of a scene value: nine frames a row, four rows, the value in percent.
    static int32_t PeckFrameOf(float value) noexcept;

private:
    Ostrel::ref_ptr<KXObjects::CKXChick> m_chick;
    Ostrel::ref_ptr<Ostrel::Graphics::PlaceFile::CSceneObject> m_scene;
};

// Half a second standing.
class ChickenStayCmd : public CBaseComand {
public:
    static constexpr float kSeconds = 0.5f;

    ChickenStayCmd() : CBaseComand(kSeconds) {}

    void Start() override;
};

// Sits on the nest, then lays and clucks.
class ChickinNestEgg : public CBaseComand {
public:
    static constexpr float kSitSeconds = 2.5f;

    ChickinNestEgg() : CBaseComand(0.0f) {}

    void Start() override;
    bool Update(float dt, float t) override;
    void Stop() override;

    float GetSitTimer() const noexcept { return m_sitTimer; }

private:
    Ostrel::ref_ptr<KXObjects::CKXChick> m_chick;
    float m_sitTimer = 0.0f;
};

} // namespace KXCommands

namespace KXPatterns {

// A short walk in a random direction, then half a second standing.
class ChickenWalkPtr : public CBasePattern {
public:
    static constexpr int32_t kMinStep = 20;
    static constexpr int32_t kStepRange = 80;

    ChickenWalkPtr() : CBasePattern(0) {}

    void Start() override;
};

// A peck, then half a second standing.
class ChickenKluvingPtr : public CBasePattern {
public:
    ChickenKluvingPtr() : CBasePattern(0) {}

    void Start() override;
};

// To the nearest nesting point in stages of about 120 pixels with a peck after each, a moment's
// stand, then brooding and laying.
class ChinckenNestingEggPtr : public CBasePattern {
public:
    static constexpr float kDirectDistance = 100.0f;
    static constexpr float kStageFactor = 0.008333334f;

    ChinckenNestingEggPtr() : CBasePattern(0) {}

    void Start() override;
};

} // namespace KXPatterns
