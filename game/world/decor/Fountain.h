#pragma once

#include <cstdint>

#include "engine/foundation/String.h"
#include "game/world/buildings/KXBuilding.h"
#include "game/world/objects/GamePlaceObject.h"

namespace Ostrel::Graphics::PlaceFile {
class CPlaceLayer;
}

namespace KXObjects {

// A one-shot animation on the map: a sub-scene of the level layout played on one of its layers,
// which this object draws while the sub-scene runs. The layout object names both ("layer",
// "sub_scene").
class CKXSceneLayerAnim : public CGamePlaceObject {
public:
    static constexpr int32_t kSaveChunkId = 0x0123;

    CKXSceneLayerAnim();

    void Draw() override;
    void Update(float dt, float time) override;
    // Finds the layer and the sub-scene's length. A "layer" that names no layer throws "Can't find
    // layer '%s' in place file '%s'"; a missing property "Can't find property '%s'".
    void Start() override;
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    // The placed object's record, then chunk 0x0123 {time, playing, finished}.
    void Serialize(Ostrel::CArchive& archive) override;

    // Plays from the start, also when it played before.
    void Play();
    bool IsPlaying() const noexcept { return m_playing; }
    bool IsFinished() const noexcept { return m_finished; }
    float GetTime() const noexcept { return m_time; }
    // 0 when the layout's scene lacks the sub-scene.
    float GetLength() const noexcept { return m_length; }
    Ostrel::Graphics::PlaceFile::CPlaceLayer* GetLayer() const noexcept { return m_layer; }
    const Ostrel::CString& GetSubSceneName() const noexcept { return m_subScene; }

private:
    Ostrel::Graphics::PlaceFile::CPlaceLayer* m_layer = nullptr;
    Ostrel::CString m_subScene;
    float m_length = 0.0f;
    float m_time = 0.0f;
    bool m_playing = false;
    bool m_finished = false;
};

// The fountain: dry until all six figurines stand in their places, then it plays its start scene,
// raises ON_FOUNTAIN_WORK and flows, its water fading in and its sound heard around it.
class CKXFountain : public CKXBuilding {
public:
    static constexpr int32_t kSaveChunkId = 0x0123;
    static constexpr int32_t kSaveVersion = 1;
    static constexpr float kSoundRadius = 1200.0f;
    static constexpr float kWaterFadeSeconds = 1.0f;

    CKXFountain();

    void Update(float dt, float time) override;
    // The water upgrade and the ambient sound.
    void Start() override;
    bool OnMouseOver(bool dragging) override;
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    // The building's record, then chunk 0x0123 version 1 {flowing}.
    void Serialize(Ostrel::CArchive& archive) override;

    bool IsFlowing() const noexcept { return m_flowing; }
    // All six place events are set.
    static bool AllFigurinesPlaced(const CKXLevel& level);

private:
    bool m_flowing = false;
    bool m_reportedMissing = false;
};

// The village well: out of use while its trash lies on it; then it takes hover and villagers drink
// at it, unless the second figurine beside it is being studied.
class CKXWell : public CGamePlaceObject {
public:
    static constexpr int32_t kSaveChunkId = 0x0123;
    static constexpr int32_t kWaterIcon = 4;

    CKXWell();

    void Update(float dt, float time) override;
    void Start() override;
    bool OnMouseOver(bool dragging) override;
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    // The placed object's record, then an empty chunk 0x0123.
    void Serialize(Ostrel::CArchive& archive) override;

private:
    // The level object, or null with one log line for each missing id.
    Ostrel::ref_ptr<IGameObject> Neighbour(int32_t id);

    bool m_reportedTrash = false;
    bool m_reportedFigurine = false;
};

} // namespace KXObjects
