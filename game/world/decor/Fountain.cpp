/*
 * Brings the fountain to life once the six figurines are in place, and runs the well beside it.
 * The fountain polls the places' flags, plays a scene layer of the level map and, when that
 * reports its end, shows the water and lets its sound be heard. Its flowing flag closes the
 * sequence for good and is saved, so a loaded fountain that already flows does not repeat it. The
 * well activates itself once its trash is hidden or missing, and offers a dropped villager to the
 * trash or the second figurine before letting him drink.
 */
#include "game/world/decor/Fountain.h"

#include <array>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceViews.h"
#include "engine/scene/KeyFramer.h"
#include "engine/scene/Scene.h"
#include "engine/sdk/place/CustomProperties.h"
#include "game/world/decor/ScienceObject.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "game/world/level/SoundID.h"
#include "game/world/objects/AmbientSounds.h"
#include "game/world/objects/ObjectAttachments.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"

namespace KXObjects {

namespace {

constexpr std::array<int32_t, 1> kFountainUpgrades = {FOUNTAIN_UP_WATER};

const Ostrel::CString& StringProperty(Ostrel::Graphics::PlaceFile::CPlaceObject& object, const char* name)
{
    // The reference points into the object's own property, so it should be used or copied at once,
    // as Start does.
    return object.GetProperty(name, PlaceSDK::PropertyString).stringValue;
}

} // namespace

// --- The scene layer -----------------------------------------------------------------------------

CKXSceneLayerAnim::CKXSceneLayerAnim()
{
    SetVisible(false);
    SetHoverAble(false);
}

void CKXSceneLayerAnim::Start()
{
    CKXLevel* level = GetLevel();
    Ostrel::Graphics::PlaceFile::CPlaceObject* object = GetPlaceObject();
    Ostrel::Graphics::PlaceFile::CPlaceFile* map = level != nullptr ? level->GetLevelMap() : nullptr;
    if (object == nullptr || map == nullptr) {
        return;
    }
    // An unknown layer name may leave this null, which is why Update and Draw both test it.
    m_layer = map->GetLayer(StringProperty(*object, "layer").c_str());
    m_subScene = StringProperty(*object, "sub_scene");
    const Ostrel::ref_ptr<Ostrel::Scene::CScene> scene = map->GetScene();
    // A sub-scene the scene lacks has no length: the animation is over at its first update.
    m_length = scene != nullptr && scene->FindSubScene(m_subScene.c_str()) != nullptr
                   ? static_cast<float>(Ostrel::Scene::CScene::GetSubSceneDuration(scene.get(), m_subScene.c_str()))
                   : 0.0f;
    if (scene == nullptr || scene->FindSubScene(m_subScene.c_str()) == nullptr) {
        Ostrel::LogError("WARNING: '%s': the scene of '%s' has no sub-scene '%s'; it finishes at once",
                         GetName().c_str(), map->GetFileName().c_str(), m_subScene.c_str());
    }
}

void CKXSceneLayerAnim::Play()
{
    // Rewinds to the start and clears the finished mark, so a second call would replay the scene;
    // the fountain prevents that by asking IsPlaying first.
    m_playing = true;
    m_finished = false;
    m_time = 0.0f;
    SetVisible(true);
}

void CKXSceneLayerAnim::Update(float dt, float /*time*/)
{
    // The playing flag stays set after the end. It therefore means "has been started", and the
    // fountain relies on that to start the scene only once.
    if (!m_playing) {
        return;
    }
    m_time += dt;
    SetVisible(true);
    // With a length of 5 s, a time of 4.99 s and a step of 0.02 s, the clock reaches 5.01 s and
    // the scene is over. A length of 0 ends it at the first update, even with a step of 0. Later
    // updates pass here again, so the layer ends each of them hidden.
    if (m_time >= m_length) {
        m_finished = true;
        SetVisible(false);
    }
    // The frame's step: the game clock's total time would make the particles jump.
    if (m_layer != nullptr) {
        m_layer->UpdateParticles(false, static_cast<double>(dt));
    }
}

void CKXSceneLayerAnim::Draw()
{
    CKXLevel* level = GetLevel();
    if (!m_playing || m_finished || m_layer == nullptr || level == nullptr || level->GetLevelMap() == nullptr) {
        return;
    }
    // The sub-scene is set to the current time before the layer is drawn, so the picture matches
    // this frame.
    level->GetLevelMap()->Animate(m_subScene.c_str(), static_cast<double>(m_time));
    // The camera is subtracted to turn map into screen positions: with the camera at (200, 50) the
    // layer is drawn at x = -200 and y = kScreenRowOffset - 50.
    m_layer->Draw(static_cast<float>(-level->GetCameraX()),
                  static_cast<float>(CKXGameGlintManager::kScreenRowOffset - level->GetCameraY()), 1.0f);
}

bool CKXSceneLayerAnim::UseByUnit(Ostrel::ref_ptr<IGameObject> /*villager*/, int32_t /*x*/, int32_t /*y*/)
{
    return false;
}

void CKXSceneLayerAnim::Serialize(Ostrel::CArchive& archive)
{
    CGamePlaceObject::Serialize(archive);
    const Ostrel::CFileChunkEx chunk(archive, kSaveChunkId, 0);
    if (archive.IsWriting()) {
        // The record is the time as a float and then one byte per flag, read back below in the
        // same order. Layer, sub-scene and length are not saved, as Start takes them from the
        // level map.
        archive.Write(&m_time, sizeof(m_time));
        const uint8_t flags[2] = {static_cast<uint8_t>(m_playing ? 1 : 0), static_cast<uint8_t>(m_finished ? 1 : 0)};
        archive.Write(flags, 2);
        return;
    }
    if (chunk.GetStart() < 0) {
        Ostrel::ThrowShortRead(Ostrel::CFileChunk::HEADER_SIZE, archive.GetBytesLeft());
    }
    // Everything is read into locals first, so a read that throws midway leaves the current state
    // unchanged.
    const float time = archive.ReadFloat();
    bool playing = false;
    bool finished = false;
    archive.ReadBool(playing);
    archive.ReadBool(finished);
    m_time = time;
    m_playing = playing;
    m_finished = finished;
}

// --- The fountain --------------------------------------------------------------------------------

CKXFountain::CKXFountain()
{
    SetVisible(true);
    SetHoverAble(false);
    SetConstructionState(STATE_NOT_BUILT);
}

bool CKXFountain::AllFigurinesPlaced(const CKXLevel& level)
{
    // Needs the six flags to be consecutive; the first one still at 0 settles the answer.
    for (int32_t event = ELevelEvent::ON_FIGURINE_PLACE_1; event <= ELevelEvent::ON_FIGURINE_PLACE_6; ++event) {
        if (level.GetEventFlag(event) == 0) {
            return false;
        }
    }
    return true;
}

void CKXFountain::Start()
{
    CreateUpgradesManager(kFountainUpgrades);
    try {
        PlayObjectSound(KXData::AMB_FOUNTAIN, CGameObjectTarget(), kSoundRadius);
    } catch (const Ostrel::CException& exception) {
        Ostrel::LogError("WARNING: the fountain is silent: %s", exception.What());
    }
    // The sound is null if it could not be started. Otherwise it is switched to match the flowing
    // flag at once, so a dry fountain is silent from the start.
    if (CAmbientSound* sound = GetObjectSound()) {
        sound->SetEnabled(m_flowing);
    }
}

void CKXFountain::Update(float dt, float time)
{
    CKXLevel* level = GetLevel();
    // The flowing flag is tested first, so a working fountain no longer polls the flags or looks
    // up its objects.
    if (!m_flowing && level != nullptr && AllFigurinesPlaced(*level)) {
        auto* scene = dynamic_cast<CKXSceneLayerAnim*>(level->GetObjectByID(SCENE_ANIM_FOUNTAIN).get());
        const Ostrel::ref_ptr<IGameObject> water = level->GetObjectByID(FOUNTAIN_UP_WATER);
        // An object of another class under the scene's id fails the cast and counts as missing.
        // The lookup is repeated on each update, but the error is logged once per fountain.
        if (scene == nullptr || water == nullptr) {
            // Without its scene or its water the fountain stays dry.
            if (!m_reportedMissing) {
                m_reportedMissing = true;
                Ostrel::LogError("ERROR: the fountain lacks %s; it stays dry",
                                 scene == nullptr ? "SCENE_ANIM_FOUNTAIN" : "FOUNTAIN_UP_WATER");
            }
        } else {
            // The scene saves its own playing flag, so a game saved in the middle of the scene
            // resumes it without a second sound or event.
            if (!scene->IsPlaying()) {
                level->SetSpeedMode(0);
                scene->Play();
                level->PlayObjectSound(KXData::BUILD_COMPLETE, nullptr);
                level->SetEventFlag(ELevelEvent::ON_FOUNTAIN_WORK, 1);
            }
            if (scene->IsFinished()) {
                water->SetVisible(true);
                const Ostrel::ref_ptr<Ostrel::KeyFramer::CLinearCurve<float, float>> fade(
                    new Ostrel::KeyFramer::CLinearCurve<float, float>());
                // A straight ramp from 0 to 1, so it stands at 0.5 halfway through
                // kWaterFadeSeconds. Its first key is 0, so the water made visible above does not
                // start at full value.
                fade->AddKey(0.0f, 0.0f);
                fade->AddKey(kWaterFadeSeconds, 1.0f);
                water->StartFlickerCurve(fade);
                // Set last, once the water and its fade are ready; it closes this block for later
                // updates and turns the sound on just below.
                m_flowing = true;
            }
        }
    }
    if (CAmbientSound* sound = GetObjectSound()) {
        sound->SetEnabled(m_flowing);
    }
    CKXBuilding::Update(dt, time);
}

bool CKXFountain::OnMouseOver(bool /*dragging*/)
{
    return false;
}

bool CKXFountain::UseByUnit(Ostrel::ref_ptr<IGameObject> /*villager*/, int32_t /*x*/, int32_t /*y*/)
{
    return false;
}

void CKXFountain::Serialize(Ostrel::CArchive& archive)
{
    CKXBuilding::Serialize(archive);
    // The chunk follows the building's record and holds the flowing flag as one byte; reading must
    // keep the same order.
    const Ostrel::CFileChunkEx chunk(archive, kSaveChunkId, kSaveVersion);
    if (archive.IsWriting()) {
        const uint8_t flowing = m_flowing ? 1 : 0;
        archive.Write(&flowing, 1);
        return;
    }
    if (chunk.GetStart() < 0) {
        Ostrel::ThrowShortRead(Ostrel::CFileChunk::HEADER_SIZE, archive.GetBytesLeft());
    }
    bool flowing = false;
    archive.ReadBool(flowing);
    m_flowing = flowing;
    // Covers a load into a fountain whose sound already exists; if there is none yet, Start
    // applies the flag when it creates it.
    if (CAmbientSound* sound = GetObjectSound()) {
        sound->SetEnabled(m_flowing);
    }
}

// --- The well ------------------------------------------------------------------------------------

CKXWell::CKXWell()
{
    // Update lifts this as soon as the trash is out of the way.
    IGameObject::SetActive(false);
    SetHoverAble(true);
}

Ostrel::ref_ptr<IGameObject> CKXWell::Neighbour(int32_t id)
{
    Ostrel::ref_ptr<IGameObject> object = GetLevel() != nullptr ? GetLevel()->GetObjectByID(id) : nullptr;
    // Picks which of the two "already logged" flags applies. Any id but WELL_TRASH falls to the
    // figurine's flag and name, so call this only with WELL_TRASH or FIGURINE_2.
    bool& reported = id == WELL_TRASH ? m_reportedTrash : m_reportedFigurine;
    if (object == nullptr && !reported) {
        reported = true;
        Ostrel::LogError("WARNING: the well finds no %s; it counts as hidden and inactive",
                         id == WELL_TRASH ? "WELL_TRASH" : "FIGURINE_2");
    }
    return object;
}

void CKXWell::Start()
{
    ShowWishBalloon(kWaterIcon);
}

void CKXWell::Update(float dt, float time)
{
    // Once active, the well no longer looks for the trash here, and nothing in this method turns
    // it off again. Missing trash counts as hidden, so a level without it still gets a usable
    // well.
    if (!IGameObject::IsActive()) {
        const Ostrel::ref_ptr<IGameObject> trash = Neighbour(WELL_TRASH);
        if (trash == nullptr || !trash->IsVisible()) {
            SetActive(true);
        }
    }
    CGamePlaceObject::Update(dt, time);
}

bool CKXWell::OnMouseOver(bool dragging)
{
    if (!IsActive()) {
        return false;
    }
    if (const Ostrel::ref_ptr<IGameObject> trash = Neighbour(WELL_TRASH); trash != nullptr && trash->IsVisible()) {
        return false;
    }
    // An active second figurine blocks the well's hover, yet UseByUnit still accepts a villager
    // dropped here and passes him on to it.
    if (const Ostrel::ref_ptr<IGameObject> figurine = Neighbour(FIGURINE_2); figurine != nullptr && figurine->IsActive()) {
        return false;
    }
    return CGamePlaceObject::OnMouseOver(dragging);
}

bool CKXWell::UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y)
{
    if (const Ostrel::ref_ptr<IGameObject> trash = Neighbour(WELL_TRASH); trash != nullptr && trash->IsVisible()) {
        // The trash's answer is final: if it refuses the villager, neither the figurine nor the
        // water is tried.
        return trash->UseByUnit(villager, x, y);
    }
    if (const Ostrel::ref_ptr<IGameObject> figurine = Neighbour(FIGURINE_2);
        figurine != nullptr && figurine->UseByUnit(villager, x, y)) {
        return true;
    }
    if (auto* unit = dynamic_cast<CKXUnit*>(villager.get())) {
        unit->AssignPatternById(EPatternID::PATTERN_DRINK_WATER, 1, true);
    }
    // The drop counts as accepted even when the object is not a unit and gets no drinking pattern.
    return true;
}

void CKXWell::Serialize(Ostrel::CArchive& archive)
{
    CGamePlaceObject::Serialize(archive);
    const Ostrel::CFileChunkEx chunk(archive, kSaveChunkId, 0);
    // The chunk has no content, so its header is the only thing that can be cut short.
    if (archive.IsReading() && chunk.GetStart() < 0) {
        Ostrel::ThrowShortRead(Ostrel::CFileChunk::HEADER_SIZE, archive.GetBytesLeft());
    }
}

} // namespace KXObjects
