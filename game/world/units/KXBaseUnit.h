#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/reflection/Geometry.h"
#include "game/world/objects/GameObject.h"

namespace Ostrel {
class CRandomGenerator;
}

class CLinearVehicle;

namespace KXCommands {
class CBaseComand;
}

namespace KXObjects {

// The moving level object: it owns a steering vehicle, runs one current command, keeps the code of
// the activity it shows, smooths its facing over the last fraction of a second and scales its
// speed by timed modifiers. Everything it does is the work of its command.
class CKXBaseUnit : public IGameObject {
public:
    static constexpr int32_t kChunkId = 51900;
    static constexpr int32_t kSpeedModifierChunkId = 43779;

    struct SpeedModifier {
        float factor = 1.0f;
        float secondsLeft = 0.0f;
    };

    struct TrailSample {
        float seconds = 0.0f;
        float x = 0.0f;
        float y = 0.0f;
    };

    // Samples newest first, in a ring that keeps the newest it can hold: the average never looks
    // past the maximum number of samples, so older ones can go, and a frame adds no allocation.
    class CTrailSamples {
    public:
        bool empty() const noexcept { return m_count == 0; }
        size_t size() const noexcept { return m_count; }
        TrailSample& front() noexcept { return m_ring[m_head]; }
        const TrailSample& operator[](size_t index) const noexcept
        {
            return m_ring[(m_head + index) % m_ring.size()];
        }
        void clear() noexcept { m_count = 0; }
        // Keeps the newest `count` samples.
        void truncate(size_t count) noexcept { m_count = count < m_count ? count : m_count; }
        void push_front(const TrailSample& sample, size_t capacity);

    private:
        std::vector<TrailSample> m_ring;
        size_t m_head = 0;
        size_t m_count = 0;
    };

    // Directions of the last moments, newest first, for a steady facing.
    struct DirectionHistory {
        CTrailSamples samples;
        float window = 0.3f;
        int32_t maxSamples = 25;
    };

    explicit CKXBaseUnit(CKXLevel* level = nullptr);
    ~CKXBaseUnit() override;

    // --- Overrides of the object ------------------------------------------------------------------
    Ostrel::Geometry::CPoint GetLocation() const override;
    Ostrel::Geometry::CVector2 GetPosition() const override;
    void Draw() override;
    void Update(float dt, float t) override;
    bool HandleTelegram(CTelegram* telegram) override;
    void OnDrop(int32_t x, int32_t y, Ostrel::ref_ptr<IGameObject> target) override;
    void UpdateSortKey() override;
    void Serialize(Ostrel::CArchive& archive) override;
    void OnShutdown() override;

    // --- The unit's own operations ----------------------------------------------------------------
    // {modifier slot, factor} for a kind of motion.
    virtual std::pair<int32_t, float> GetSpeedFactor(int32_t motionKind);
    virtual void SetHeading(float angle, bool snap);
    virtual void SetActivity(int32_t code) { m_activity = code; }
    virtual bool IsIdle() const { return m_command == nullptr; }
    virtual void CancelCommand();
    // Takes the command over, releasing the one before; the command starts on its first update.
    virtual void SetCommand(KXCommands::CBaseComand* command);

    void FacePoint(float x, float y);
    void PlaceAt(Ostrel::Geometry::CVector2 point);
    bool IsAtRouteEnd() const;
    // A path answer: true when it is the one the unit waits for and holds points.
    bool OnPathResult(int32_t requestId, const std::vector<Ostrel::Geometry::CPoint>& result);
    float ComputeSpeed() const;
    void TickSpeedModifiers(float dt);
    void UpdateHeading();

    static void AccumulateTrailPoint(DirectionHistory& history, float dt, Ostrel::Geometry::CVector2 direction);
    static Ostrel::Geometry::CVector2 AverageTrailDirection(DirectionHistory& history);

    KXCommands::CBaseComand* GetCommand() const noexcept { return m_command; }
    CLinearVehicle* GetVehicle() const noexcept { return m_vehicle.get(); }
    int32_t GetActivity() const noexcept { return m_activity; }
    float GetHeading() const noexcept { return m_heading; }
    float GetProgress() const noexcept { return m_progress; }
    void SetProgress(float progress) noexcept { m_progress = progress; }
    int32_t GetPathRequest() const noexcept { return m_pathRequest; }
    void SetPathRequest(int32_t request) noexcept { m_pathRequest = request; }
    std::vector<SpeedModifier>& GetSpeedModifiers() noexcept { return m_speedModifiers; }
    const std::vector<SpeedModifier>& GetSpeedModifiers() const noexcept { return m_speedModifiers; }
    DirectionHistory& GetHeadingHistory() noexcept { return m_headingHistory; }
    void SetSpeeds(float base, float maximum, float minimum) noexcept
    {
        m_baseSpeed = base;
        m_maxSpeed = maximum;
        m_minSpeed = minimum;
    }

protected:
    void SerializeSpeedModifiers(Ostrel::CArchive& archive);
    // One tick of the command; one that ends is dropped, one replaced during its tick is released.
    void UpdateCommand(float dt, float t);

private:
    // Releases a command that was replaced or cancelled while its own update ran.
    void ReleaseRetiredCommands();

    std::unique_ptr<CLinearVehicle> m_vehicle;
    KXCommands::CBaseComand* m_command = nullptr;
    float m_progress = 0.0f;
    float m_heading = 0.0f;
    int32_t m_activity = 0;
    float m_baseSpeed = 50.0f;
    float m_maxSpeed = 100.0f;
    float m_minSpeed = 5.0f;
    Ostrel::Geometry::CVector2 m_lastPosition{0.0f, 0.0f};
    DirectionHistory m_headingHistory;
    int32_t m_pathRequest = 0;
    std::vector<SpeedModifier> m_speedModifiers{SpeedModifier{1.0f, 0.0f}};
    // The command whose Update is under way, and those it lost meanwhile.
    KXCommands::CBaseComand* m_updating = nullptr;
    std::vector<KXCommands::CBaseComand*> m_retired;
};

void RegisterBaseUnitClass();

} // namespace KXObjects

// The unit code's own generator, seeded from the clock on first use; tests seed it like the
// engine's.
Ostrel::CRandomGenerator& GetUnitRandomGenerator();
