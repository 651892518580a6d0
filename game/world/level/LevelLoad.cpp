// The level's lifecycle: the three load steps, a new game, the unload, and the small accessors,
// coordinate conversions and villager operations that go with them.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Random.h"
#include "engine/graphics/Graphics.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceViews.h"
#include "engine/reflection/EnumName.h"
#include "engine/sprite/SprFile.h"
#include "game/world/buildings/KXBuilding.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/LevelShells.h"
#include "game/world/level/MiniMapTable.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "game/world/level/QuadTree.h"
#include "game/world/level/SoundID.h"
#include "game/world/objects/ObjectShape.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/TelegramDispatcher.h"
#include "game/world/tasks/KXTaskManager.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/KXUnitsList.h"
#include "game/world/units/PatternRegistry.h"
#include "game/world/shop/KXShop.h"

namespace {

// Shared by all levels of the process and not owned by one; null means that the clock gives the
// seed.
uint32_t (*g_seedSource)() = nullptr;

using Ostrel::Graphics::PlaceFile::CPlaceFile;
using Ostrel::Graphics::PlaceFile::CPlaceLayer;
using Ostrel::Graphics::PlaceFile::CPlaceObject;

constexpr const char* kLevelMapFile = "place/LevelMap.place";
constexpr const char* kPositionHelperFile = "place/KXPosHelper.place";
constexpr const char* kObjectSprites = "spr/objects.spr";
// The name the level has always asked for; the sprite files take either slash.
constexpr const char* kUnitSprites = "spr\\units.spr";
constexpr const char* kShopSprites = "spr/game_shop.spr";
constexpr const char* kScriptFile = "xml/tasks.xml";
constexpr const char* kGameEffects = "particles/game_effects.pfx";

// The new game's three villagers: a woman of 25, a woman of 32 and a man of 28.
struct SNewVillager {
    float age;
    int32_t male;
};
constexpr SNewVillager kNewVillagers[] = {{25.0f, 0}, {32.0f, 0}, {28.0f, 1}};
constexpr float kNewGameWait = 300.0f;
constexpr float kNewGameTimer = 2700.0f;
constexpr int32_t kNewGameWaitMode = 3;
constexpr float kNewGameHunger = 1.5f;
constexpr float kSpawnWait = 60.0f;
constexpr float kPi = 3.14159265358979f;

// The houses that add room for villagers once built, with their defines.
struct SHouse {
    int32_t id;
    KXDef::EDefine define;
};
// GetUnitCapacity goes through this table, so a further house needs just a new row here.
constexpr SHouse kHouses[] = {{HOUSE_1, KXDef::POPULATION_ADD_HOUSE_1},
                              {HOUSE_2, KXDef::POPULATION_ADD_HOUSE_2},
                              {HOUSE_3, KXDef::POPULATION_ADD_HOUSE_3}};

// The layer of the map, or CException naming it and the file.
CPlaceLayer& RequireLayer(const CPlaceFile& map, const char* layer)
{
    // Callers take the result as a reference and need no null test.
    CPlaceLayer* found = map.FindLayer(layer);
    if (found == nullptr) {
        Ostrel::ThrowException("Can't find layer '%s' in place file '%s'", layer, map.GetFileName().c_str());
    }
    return *found;
}

CPlaceObject& RequireObject(const CPlaceLayer& layer, const char* object)
{
    return *layer.GetObject(object);
}

} // namespace

// --- Loading --------------------------------------------------------------------------------------

void CKXLevel::Load(int step)
{
    // The steps run in the order 0, 1, 2, and an unknown number does nothing. The shop and the
    // effects manager must exist before step 0, which already uses them to preload. The game
    // counts as running only at the end of step 2.
    switch (step) {
    case 0:
        LoadResources();
        LoadWorldStructure();
        break;
    case 1:
        CreateManagers();
        break;
    case 2:
        LoadMapAndStart();
        break;
    default:
        break;
    }
}

void CKXLevel::LoadResources()
{
    // A level without a resource set (the world's own tests) keeps the map it was handed.
    if (m_data == nullptr) {
        return;
    }
    // A map set beforehand is kept. Otherwise m_levelMapReference holds the file and m_levelMap is
    // a plain pointer to it, so the two have to be let go together, as ReleaseLevel does.
    if (m_levelMap == nullptr) {
        m_levelMapReference = m_data->GetPlaceFileManager()->GetPlaceFile(kLevelMapFile);
        m_levelMap = m_levelMapReference.get();
    }
    m_objectSprites = m_data->GetSprFile(kObjectSprites);
    ResolveFoodTableSprites(*m_data);
    m_shop->PreloadSprites(m_data->GetSprFile(kShopSprites));
}

void CKXLevel::LoadWorldStructure()
{
    // First, so that a map lacking a layer fails before anything is built on it.
    CheckDrawnLayers();
    // The registry is a single instance and now points to this level; ReleaseLevel takes the
    // pointer back.
    CPatternRegistry::Instance().Reset(this);
    // The 3072 x 2048 map with half a map of margin on every side, in 384 x 256 leaves.
    m_spatialIndex = std::make_unique<CQuadTreeNode>(-1536, -1024, 4608, 3072);
    // Four halvings divide each side by 16: 6144 / 16 = 384 across and 4096 / 16 = 256 down.
    for (int level = 0; level < 4; ++level) {
        m_spatialIndex->Subdivide();
    }
    m_miniMapTable = std::make_unique<CMiniMapIconTable>(this);
    m_miniMapTable->Build();
    if (m_data != nullptr) {
        // The mini map draws these in every frame: a set without them fails here, once.
        m_data->FindPlaceLayer(kPositionHelperFile, CMiniMapPainter::kRedCrossLayer);
        m_data->FindPlaceLayer(kPositionHelperFile, CMiniMapPainter::kInvadersLayer);
    }
    LoadWalkGridAndPositionSets();
    CreateSignLists();
    if (m_data != nullptr) {
        for (const char* effect : {"WorkDust", "WorkDust_leaves", "WorkDust_build"}) {
            m_glintManager->PreloadEffect(kGameEffects, effect);
        }
        m_glintManager->PreloadEffect("particles/int_collect.pfx", nullptr);
    }
    // A source that returns a fixed number makes the random sequence repeatable from this point
    // on. The clock's count is cut to its low 32 bits, which does for a seed.
    Ostrel::GetRandomGenerator().Seed(
        g_seedSource != nullptr ? g_seedSource()
                                : static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    if (m_data != nullptr) {
        m_unitSprites = m_data->GetSprFile(kUnitSprites);
        m_glintManager->PreloadEffect(kGameEffects, "BookLight");
        m_glintManager->PreloadEffect("particles/task_strike.pfx", "task_strike");
    }
}

void CKXLevel::CheckDrawnLayers() const
{
    // Every frame draws these: a map without them fails here, once, rather than in every frame.
    if (m_levelMap == nullptr) {
        // A level can be built without a map; there is then nothing to check.
        return;
    }
    RequireLayer(*m_levelMap, "Waterfall");
    RequireLayer(*m_levelMap, "AfterAllRender");
    RequireObject(RequireLayer(*m_levelMap, "Terra"), "terra");
}

void CKXLevel::LoadMapAndStart()
{
    // The map's objects come first and the script after them, so the tasks are read into a level
    // that already has its objects.
    CreateMapObjects(FindMapLayer("Objects"));
    m_rain.Init();
    ReadHairColors();
    // Bound before its file is read, so the script knows its level while loading. Without a
    // resource set it is bound but stays empty.
    m_script->Bind(this);
    if (m_data != nullptr) {
        m_script->LoadFile(kScriptFile);
    }
    // The cast gives null if the desktop is missing or isn't a script desktop, and the script is
    // then given null.
    m_script->SetDesktop(dynamic_cast<KXXMLScript::IScriptDesktop*>(m_desktopReference.get()));
    SetEventFlag(ELevelEvent::CHEAT_SHOW_SCENARIO_TIME, 1);
    PlayCurrentMusicTrack();
    // Set this late because Unload saves a running game: a load that throws before this line
    // leaves nothing behind that would be saved.
    m_gameRunning = true;
    PostTelegram(m_levelProvider.get(), nullptr, KXObjects::ETelegramID::RESTART_FIRES, nullptr, 0.0f);
    int32_t width = 0;
    int32_t height = 0;
    GetScreenSize(width, height);
    // Last, when the objects, the script and the managers it may touch are in place.
    OnResize(width, height);
}

void CKXLevel::GetScreenSize(int32_t& width, int32_t& height) const
{
    // The screen the level is shown on knows its size best; then the renderer's view.
    width = GetScreenWidth();
    // These values stand when there is a screen, and also when neither a screen nor a usable view
    // exists.
    height = GetScreenHeight();
    if (m_screen != nullptr) {
        return;
    }
    if (const Ostrel::Graphics::CGraphics* graphics = GetGraphics()) {
        const Ostrel::Graphics::SRectF view = graphics->GetViewRect();
        // An empty or inverted view is ignored, so the size never becomes zero or negative through
        // it.
        if (view.right > view.left && view.bottom > view.top) {
            width = static_cast<int32_t>(view.right - view.left);
            height = static_cast<int32_t>(view.bottom - view.top);
        }
    }
}

void CKXLevel::ReadHairColors()
{
    // Emptied first, so that loading again doesn't append the colours a second time. Their order
    // is that of the layer's objects, so rearranging those changes which index names which colour.
    m_hairColors.clear();
    if (m_data == nullptr) {
        return;
    }
    const CPlaceLayer& layer = m_data->FindPlaceLayer(kPositionHelperFile, "HairColors");
    for (const PlaceSDK::CPlaceObject* object : layer.m_layer->GetObjects()) {
        m_hairColors.push_back(object->m_color);
    }
}

Ostrel::ref_ptr<Ostrel::Graphics::SprFile::CSprFile> CKXLevel::GetUnitSprites() const
{
    return m_unitSprites;
}

void CKXLevel::SetUnitSprites(Ostrel::ref_ptr<Ostrel::Graphics::SprFile::CSprFile> file)
{
    m_unitSprites = std::move(file);
}

// --- New game -------------------------------------------------------------------------------------

void CKXLevel::StartNewGame()
{
    // Off while the game is set up and on again at the very end. If a step throws, the flag stays
    // off and Unload won't save a half-made game.
    m_gameRunning = false;
    // A negative define counts as no tech points; the money is taken as the define gives it.
    SetTechpoints(static_cast<float>(std::max(CDef::Get(KXDef::NEW_GAME_TECHPOINTS_NUM).intValue, 0)));
    SetMoney(CDef::Get(KXDef::NEW_GAME_MONEY_NUM).intValue);
    // Must run before the villagers are made: it throws when there is no map, and
    // SpawnNewGameVillagers uses the map without a test.
    PlaceNewGameCamera();
    SpawnNewGameVillagers();
    ClampVineyardBerries();
    SetEventFlag(ELevelEvent::NEW_GAME, 1);
    // After the villagers and the berries, so the grid is built from the state the new game starts
    // with.
    RebuildWalkGrid();
    PostTelegram(m_levelProvider.get(), nullptr, KXObjects::ETelegramID::NEW_GAME, nullptr, 0.0f);
    m_timers2.StartTimer(1, kNewGameTimer);
    m_gameRunning = true;
}

void CKXLevel::PlaceNewGameCamera()
{
    if (m_levelMap == nullptr) {
        Ostrel::ThrowException("StartNewGame: the level has no map");
    }
    const CPlaceObject& start = RequireObject(RequireLayer(*m_levelMap, "Helper"), "StartCameraPosition");
    int32_t width = 0;
    int32_t height = 0;
    GetScreenSize(width, height);
    const PlaceSDK::CPlaceRect& rect = start.GetObject()->GetRect();
    // Puts the helper object's corner in the middle of the screen. An object at (1500, 1000) on a
    // 1024 x 768 screen gives a camera of (988, 616).
    SetCamera(static_cast<int>(rect.m_x) - width / 2, static_cast<int>(rect.m_y) - height / 2);
}

void CKXLevel::SpawnNewGameVillagers()
{
    CPlaceLayer& helper = RequireLayer(*m_levelMap, "Helper");
    const KXObjects::CPlaceObjectShape places(&RequireObject(helper, "NewGameUnitPlaces"));
    const std::deque<Ostrel::Geometry::CVector3>& points = places.GetPoints();
    // The fallback to the first point further down needs at least one, so an empty shape is
    // refused here.
    if (points.empty()) {
        Ostrel::ThrowException("Object 'NewGameUnitPlaces' of layer 'Helper' in place file '%s' has no points for "
                               "the new villagers",
                               m_levelMap->GetFileName().c_str());
    }
    for (size_t index = 0; index < std::size(kNewVillagers); ++index) {
        // A shape with fewer points than villagers puts the rest on its first point.
        const Ostrel::Geometry::CVector3& point = points[index < points.size() ? index : 0];
        const Ostrel::ref_ptr<CKXUnit> unit = SpawnUnit(0, nullptr, nullptr, kNewVillagers[index].age,
                                                        kNewVillagers[index].male);
        // SpawnUnit gives null without a units list or a free id. That villager is left out and
        // the others are still made.
        if (unit == nullptr) {
            continue;
        }
        unit->PlaceAt({point.x, point.y});
        // After PlaceAt, so that the bounds belong to the new place.
        unit->UpdateBounds();
        // Replaces the shorter wait that SpawnUnit has just set.
        unit->SetWaitingPattern(kNewGameWaitMode, kNewGameWait);
        // Tied to the order of kNewVillagers: the second, the woman of 32, gets science and the
        // third, the man of 28, building. Reordering that table hands the points to someone else.
        if (index == 1) {
            unit->AddSkillPoints(ESkill::SKILL_SCIENCE, 30);
        } else if (index == 2) {
            unit->AddSkillPoints(ESkill::SKILL_BUILDER, 10);
        }
        // Each villager starts a little hungry, once.
        unit->ChangeNeed(EUnitNeed::HUNGRY, kNewGameHunger, true);
    }
}

void CKXLevel::ClampVineyardBerries()
{
    KXObjects::IGameObject* vineyard = FindObjectByID(VINEYARD_1);
    KXObjects::CKXBaseCrop* berries = vineyard != nullptr ? vineyard->GetCrop() : nullptr;
    // No vineyard on the map, or one without a crop, is not an error.
    if (berries == nullptr) {
        return;
    }
    int32_t count = CDef::Get(KXDef::VINEYARD_BERRY_START_GAME).intValue;
    // A maximum of 0 or less sets no limit. With a define of 50 and a maximum of 40 the vineyard
    // starts with 40.
    if (berries->maximum > 0) {
        count = std::min(count, berries->maximum);
    }
    berries->current = count;
}

// --- Unload ---------------------------------------------------------------------------------------

void CKXLevel::Unload()
{
    // The ways out that can ask the player save before they leave and end the game; what is
    // left here (the window closed, say) can only be logged.
    if (m_gameRunning) {
        // Saved before anything is taken down, while the level is still whole. A failed save is
        // logged and does not stop the unload.
        if (!SaveGame()) {
            Ostrel::LogError("WARNING: The game was left without being saved");
        }
        m_gameRunning = false;
    }
    // The teardown runs once; a second call returns here.
    if (m_unloaded) {
        return;
    }
    m_unloaded = true;
    // The screen's controls keep plain pointers to the level, its shows and its icon table: they
    // let go before any of these goes.
    if (m_screen != nullptr) {
        m_screen->ReleaseLevel();
    }
    // Posted and flushed at once, while the objects are still there to receive it. After
    // RemoveAllObjects it would come too late.
    if (m_dispatcher != nullptr) {
        PostTelegram(nullptr, nullptr, KXObjects::ETelegramID::LEVEL_UNLOAD, nullptr, 0.0f);
        m_dispatcher->Flush();
    }
    m_loadMap.clear();
    RemoveAllObjects();
    ReleaseLevel();
}

void CKXLevel::ReleaseLevel()
{
    // The order runs from users to what they use: references to objects go first, then the lists
    // and managers, and last the dispatcher and the sprite and map files. Moving a line up may
    // take something away that a later one still needs.
    ReleaseInput();
    m_cameraTarget = CGameObjectTarget();
    m_taskManager = nullptr;
    ReleaseState();
    m_sortedObjects.clear();
    m_unitsList.reset();
    m_decisionMaker.reset();
    ReleaseWalkGridAndPositionSets();
    m_spatialIndex.reset();
    m_miniMapTable.reset();
    // The shop can already be gone, so it is tested before its catalogue is emptied.
    if (m_shop != nullptr) {
        m_shop->GetCatalogue()->ClearPages();
    }
    m_shop.reset();
    m_unitBalloons.reset();
    // Effects may follow objects of this level.
    m_glintManager->Clear();
    ReleaseSounds();
    m_script.reset();
    // Both providers are treated alike: shut down if still held, then let go. The dispatcher
    // follows after them, so a telegram sent from a shutdown still finds it.
    for (Ostrel::ref_ptr<KXObjects::IGameObject>* provider : {&m_levelProvider, &m_scriptProvider}) {
        if (*provider != nullptr && (*provider)->GetRefCount() > 0) {
            (*provider)->Shutdown();
        }
        *provider = nullptr;
    }
    m_dispatcher.reset();
    // Only if the registry still points here: another level may have taken it over since, and its
    // entry must stay.
    if (CPatternRegistry::Instance().GetLevel() == this) {
        CPatternRegistry::Instance().Reset(nullptr);
    }
    m_unitSprites = nullptr;
    m_objectSprites = nullptr;
    // The plain pointer goes before the reference that keeps the file, so it never points to a
    // freed map.
    m_levelMap = nullptr;
    m_levelMapReference = nullptr;
    m_hairColors.clear();
    ResetReceiptTable();
}

// --- Accessors ------------------------------------------------------------------------------------

int32_t CKXLevel::GetUnitCount() const noexcept
{
    // Zero before the list is made and after the unload, so callers need no test.
    return m_unitsList != nullptr ? m_unitsList->GetCount() : 0;
}

int32_t CKXLevel::GetUnitCapacity() const
{
    // Summed in 64 bits and limited at the end, so large defines can't overflow. A start of 10 and
    // a finished first house worth 5 give 15.
    int64_t capacity = CDef::Get(KXDef::POPULATION_MAX_START).intValue;
    for (const SHouse& house : kHouses) {
        const KXObjects::IGameObject* object = FindObjectByID(house.id);
        // Casting null gives null, so a house missing from the map simply adds nothing.
        const auto* building = dynamic_cast<const KXObjects::CKXBuilding*>(object);
        // Both are required: a house still being built, or finished but hidden, gives no room.
        if (building != nullptr && building->IsVisible() && building->IsComplete()) {
            capacity += CDef::Get(house.define).intValue;
        }
    }
    return static_cast<int32_t>(std::clamp<int64_t>(capacity, INT32_MIN, INT32_MAX));
}

bool CKXLevel::IsInputLocked() const noexcept
{
    // Any one of the three is enough, so clearing one lock doesn't unlock the input while another
    // holds.
    return m_menuLock || m_cameraMode == 2 || m_scriptLock;
}

bool CKXLevel::IsInteractive() const
{
    // Without a screen nothing reports the mouse over the window.
    const bool overWindow = m_screen != nullptr && m_screen->GetMouse().insideWindow;
    return overWindow && !IsInputLocked() && m_mouseInPlayArea;
}

Ostrel::ref_ptr<KXObjects::IGameObject> CKXLevel::FindNearestUnit(const KXObjects::IGameObject* object) const
{
    // Null without a units list, as after the unload.
    return m_unitsList != nullptr ? m_unitsList->FindNearestUnit(object) : nullptr;
}

Ostrel::Geometry::CPoint CKXLevel::MapToScreen(int32_t x, int32_t y) const noexcept
{
    // Worked out in 64 bits and limited to the 32-bit range, so extreme positions stop at the
    // border instead of wrapping round. With the camera at (100, 200), map point (150, 260)
    // becomes x = 50 and y = 60 plus the top bar.
    const auto cameraX = static_cast<int64_t>(GetCameraX());
    const auto cameraY = static_cast<int64_t>(GetCameraY());
    const auto clamp = [](int64_t value) {
        return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
    };
    return {clamp(int64_t{x} - cameraX), clamp(int64_t{y} - cameraY + kTopBarHeight)};
}

Ostrel::Geometry::CVector2 CKXLevel::MapToScreenF(float x, float y) const noexcept
{
    // The same offsets as in ScreenToMapF with the signs turned, so one undoes the other apart
    // from float rounding.
    const auto cameraX = static_cast<float>(GetCameraX());
    const auto cameraY = static_cast<float>(GetCameraY());
    return {x - cameraX, y + static_cast<float>(kTopBarHeight) - cameraY};
}

Ostrel::Geometry::CVector2 CKXLevel::ScreenToMapF(float x, float y) const noexcept
{
    const auto cameraX = static_cast<float>(GetCameraX());
    const auto cameraY = static_cast<float>(GetCameraY());
    return {x + cameraX, y - static_cast<float>(kTopBarHeight) + cameraY};
}

Ostrel::Geometry::CPoint CKXLevel::ScreenToMap(int32_t x, int32_t y) const noexcept
{
    // The camera is rounded to the nearest pixel, halves upwards: 10.5 counts as 11. The top bar
    // is taken off because the map starts below it, so a point on the bar gives a position above
    // the view.
    const auto cameraX = static_cast<int64_t>(std::floor(static_cast<double>(GetCameraX()) + 0.5));
    const auto cameraY = static_cast<int64_t>(std::floor(static_cast<double>(GetCameraY()) + 0.5));
    const auto clamp = [](int64_t value) {
        return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
    };
    return {clamp(int64_t{x} + cameraX), clamp(int64_t{y} - kTopBarHeight + cameraY)};
}

void CKXLevel::SetSeedSource(uint32_t (*source)()) noexcept
{
    // Takes effect at the next load step 0, where the generator is seeded. Null goes back to the
    // clock.
    g_seedSource = source;
}

// --- Villagers, music, mini map ---------------------------------------------------------------------

Ostrel::ref_ptr<CKXUnit> CKXLevel::SpawnUnit(int32_t id, Ostrel::ref_ptr<CKXUnit> mother,
                                             Ostrel::ref_ptr<CKXUnit> father, float age, int32_t male)
{
    // Null is a normal result here, and callers have to test for it.
    if (m_unitsList == nullptr) {
        return nullptr;
    }
    Ostrel::ref_ptr<CKXUnit> unit = m_unitsList->CreateUnit(id, std::move(mother), std::move(father), age, male);
    if (unit == nullptr) {
        Ostrel::LogError("SpawnUnit: every villager id is taken, no villager is made");
        return nullptr;
    }
    unit->SetActivity(0);
    // The heading and the stored directions are set together so that they agree.
    unit->SetHeading(kPi, true);
    // The facing (0, -1) turned by pi.
    const float cosine = std::cos(kPi);
    const float sine = std::sin(kPi);
    // The usual rotation with x = 0 and y = -1 put in: the result is (sin pi, -cos pi), which is
    // (0, 1) but for rounding.
    unit->ResetHeadings({0.0f * cosine + 1.0f * sine, 0.0f * sine - 1.0f * cosine});
    // A default that a caller may replace, as the new game does.
    unit->SetWaitingPattern(0, kSpawnWait);
    return unit;
}

bool CKXLevel::ShowUnitArrivedDialog(Ostrel::ref_ptr<CKXUnit> unit)
{
    // The handler gets a plain pointer; the parameter holds the unit for the length of the call.
    // The result is true with or without a handler.
    if (m_unitArrivedHandler != nullptr) {
        m_unitArrivedHandler(*this, unit.get());
    }
    return true;
}

int32_t GetMusicTrackSoundId(int32_t counter, int32_t trackCount) noexcept
{
    // Also keeps the remainder below from dividing by zero; -1 tells the caller that there is no
    // track.
    if (trackCount <= 0) {
        return -1;
    }
    // The remainder taken non-negative: a negative counter still names a track.
    const int32_t remainder = ((counter % trackCount) + trackCount) % trackCount;
    return static_cast<int32_t>(KXData::MUSIC_TRACK_1) + remainder;
}

void CKXLevel::PlayCurrentMusicTrack()
{
    // The counter is only read here; moving on to another track is up to the caller.
    const int32_t soundId = GetMusicTrackSoundId(m_musicTrack, CDef::Get(KXDef::NUM_GAME_MUSIC_TRACKS).intValue);
    if (m_musicVolume <= 0.0f || soundId < 0 || m_data == nullptr) {
        return;
    }
    m_data->PlayMusic(static_cast<KXData::ESoundID>(soundId));
}

void CKXLevel::CollectMiniMapMarkers(CMiniMapPainter& painter)
{
    // A separate list that holds its objects, so the loop stays valid even if a call changes the
    // level's own set.
    std::vector<Ostrel::ref_ptr<KXObjects::IGameObject>> objects;
    CollectObjects(objects);
    for (const Ostrel::ref_ptr<KXObjects::IGameObject>& object : objects) {
        object->AddToMiniMap(painter);
    }
}
