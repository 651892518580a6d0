#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "engine/reflection/Geometry.h"
#include "engine/reflection/StartupRegistration.h"
#include "game/world/objects/GameObjectTarget.h"
#include "game/world/objects/GamePlaceObject.h"

class CKXLevel;
class CAmbientSoundManager;

namespace Ostrel::Graphics::PlaceFile {
class CPlaceObject;
}

// A looped game sound that belongs to a point of the map: heard while the centre of the play area
// lies within its radius of the point, louder the nearer, panned by how far the point lies to the
// side. The level's manager owns every record; owners keep weak links to theirs.
class CAmbientSound : public Ostrel::CReferenced, public Ostrel::CRefCounter<CAmbientSound> {
public:
    static constexpr float kDefaultRadius = 800.0f;
    // The frame level of a record that is silent by its state, not by its distance.
    static constexpr float kSilentLevel = -100.0f;

    CAmbientSound(const CGameObjectTarget& target, int32_t soundId) : m_target(target), m_soundId(soundId) {}
    ~CAmbientSound() override = default;
    CAmbientSound(const CAmbientSound&) = delete;
    CAmbientSound& operator=(const CAmbientSound&) = delete;

    // The volume law against the listener (a map point): the frame's level and pan. A fixed record
    // keeps what its owner set.
    void UpdateMix(Ostrel::Geometry::CVector2 listener);
    // Starts, adjusts or stops the game sound by the loudest record of its id.
    void Apply(const CAmbientSoundManager& manager);
    // Disabling an enabled record stops its sound at once when it plays.
    void SetEnabled(bool enabled);
    // The manager's end of a record: the sound of an enabled record stops (without asking whether
    // it plays), the target and the level are let go.
    void Stop();

    void SetLevel(CKXLevel* level) noexcept { m_level = level; }
    CKXLevel* GetLevel() const noexcept { return m_level; }
    CGameObjectTarget& GetTarget() noexcept { return m_target; }
    int32_t GetSoundId() const noexcept { return m_soundId; }
    float GetRadius() const noexcept { return m_radius; }
    void SetRadius(float radius) noexcept { m_radius = radius; }
    float GetVolume() const noexcept { return m_volume; }
    void SetVolume(float volume) noexcept { m_volume = volume; }
    float GetMixLevel() const noexcept { return m_mixLevel; }
    float GetPan() const noexcept { return m_pan; }
    // For fixed records: the owner's own level and pan.
    void SetMix(float level, float pan) noexcept
    {
        m_mixLevel = level;
        m_pan = pan;
    }
    bool IsEnabled() const noexcept { return m_enabled; }
    bool IsFixed() const noexcept { return m_fixed; }
    void SetFixed(bool fixed) noexcept { m_fixed = fixed; }

private:
    CKXLevel* m_level = nullptr;
    CGameObjectTarget m_target;
    int32_t m_soundId;
    float m_radius = kDefaultRadius;
    float m_volume = 1.0f;
    float m_mixLevel = 0.0f;
    float m_pan = 0.0f;
    bool m_enabled = true;
    bool m_fixed = false;
};

// Every ambient record of one level, in creation order. Records are never removed one by one: an
// owner that no longer needs its record disables it.
class CAmbientSoundManager {
public:
    explicit CAmbientSoundManager(CKXLevel* level) noexcept : m_level(level) {}
    virtual ~CAmbientSoundManager();
    CAmbientSoundManager(const CAmbientSoundManager&) = delete;
    CAmbientSoundManager& operator=(const CAmbientSoundManager&) = delete;

    // A placed source from the layout object's "AmbientSample" (an ESoundID name; one the table
    // lacks, the empty name too, throws CException "EnumName: %s. Not Found!!!"), "AmbientRadius"
    // (0 without: silent) and "AmbientVolume" (percent) at the object's position.
    CAmbientSound* AddPlacedSource(Ostrel::Graphics::PlaceFile::CPlaceObject* placeObject);
    // A record at the target with the radius and the volume of the sound's entry in the sound bank;
    // a sound the bank lacks throws CException "Can't find FX by id = '%s'".
    CAmbientSound* StartSound(int32_t soundId, const CGameObjectTarget& target, float radius);
    // A record with the defaults (radius 800, volume 1).
    CAmbientSound* AddSource(int32_t soundId, const CGameObjectTarget& target);
    // Every record computes its level and pan, then every record applies them.
    void Update();
    // Replaces (level, pan) by those of the record of the sound that is strictly louder, the first
    // such in list order.
    void FindLoudestSource(int32_t soundId, float& level, float& pan) const;
    // Deletes every record, first to last.
    void Clear();

    // The map point under the centre of the play area.
    Ostrel::Geometry::CVector2 GetListener() const;
    const std::vector<Ostrel::ref_ptr<CAmbientSound>>& GetRecords() const noexcept { return m_records; }
    CKXLevel* GetLevel() const noexcept { return m_level; }

private:
    CAmbientSound* Append(int32_t soundId, const CGameObjectTarget& target);

    std::vector<Ostrel::ref_ptr<CAmbientSound>> m_records;
    CKXLevel* m_level;
};

namespace KXObjects {

// A placed ambient source of the level map: its record plays by the camera; the object itself
// draws nothing and takes no part in the game.
class CAmbientSoundObj final : public CGamePlaceObject {
public:
    CAmbientSoundObj() = default;

    // The record is enabled and names a sound.
    bool IsActive() const override;
    // A save refers to such objects as invalid references: the layout makes them again.
    bool IsAvailable() const override { return false; }
    // Enables or disables the record; the object's own active flag stays as it is.
    void SetActive(bool active) override;
    void Update(float /*dt*/, float /*time*/) override {}
    // The record from the layout object's properties.
    void Start() override;

    CAmbientSound* GetRecord() const noexcept { return m_record.get(); }

private:
    Ostrel::weak_ref_ptr<CAmbientSound> m_record;
};

void RegisterAmbientSoundObjClass();

// The table by which serializers write an object that several others refer to only once per save:
// from key to object. The level empties it around every save and load.
class CObjectSerializer {
public:
    // The key is the id, or the object's address when the id is -1 (all 64 bits of it). Another
    // object under a taken key throws CException "ObjectSerializer: Object ID='%lld' Duplicated";
    // the same object again is harmless.
    static void Register(const void* object, int64_t id);
    // The key holds an object.
    static bool IsRegistered(int64_t id);
    static void Clear();
    static size_t GetCount();

private:
    static std::map<int64_t, const void*>& Table();
};

} // namespace KXObjects
