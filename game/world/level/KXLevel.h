#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"
#include "engine/reflection/Geometry.h"
#include "engine/reflection/Matrix.h"
#include "game/world/level/GameDateTime.h"
#include "game/world/level/LevelScreen.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/MaskedAmount.h"
#include "game/world/level/Money.h"
#include "game/world/level/ValueSlots.h"
#include "game/world/market/FoodStorage.h"
#include "game/world/level/ObjectRegistry.h"
#include "game/world/level/SaveFiles.h"
#include "game/world/objects/EventManagers.h"
#include "game/world/objects/FlyBase.h"
#include "game/world/objects/GameObject.h"
#include "game/world/objects/GameObjectTarget.h"
#include "game/world/decor/KXRain.h"
#include "game/world/level/TaskNeed.h"
#include "game/world/objects/RenderOffset.h"
#include "game/world/units/TimedStates.h"

class CKXEngine;
class CKXGameDesktop;
class CKXGameGlintManager;
class CKXUnitsList;
class CKXAI;
class CKXUnitBaloon;
namespace KXXMLScript {
class CXMLScript;
}
using KXXMLScript::CXMLScript;
class CKXShop;
class CQuadTreeNode;
class CBitMask2D;
class CAStarThread;
class CRandomPosManager;
class CKXShowTrafficBase;
class CKXFlyBase;
class CFlySpriteObj;
class ILevelScreen;
class CKXUnit;
class CMiniMapIconTable;
class CMiniMapPainter;
class CTerraMenuDesktop;
class CAmbientSoundManager;

namespace Ostrel::Graphics {
class CGraphics;
class CSprite;
}

namespace Ostrel::Graphics::PlaceFile {
class CPlaceFile;
class CPlaceLayer;
class CPlaceObject;
}

namespace Ostrel::Graphics::SprFile {
class CSprFile;
}

namespace KXObjects {
class CPlaceObjectShape;
class CTelegram;
class CTelegramDispatcher;
class CUserData;
class CKXTaskManager;
class CKXKorovnik;
}

namespace KXData {
class CKXData;
}

namespace KXMenu {
class IMenuStateStack;
}

// The running level: the world of one game, loaded in three steps, started new or from a save,
// updated and drawn once a frame, and unloaded when the game screen lets it go.
namespace KXObjects {
class CLotteryTicketManager;
}

class CKXLevel {
public:
    // Builds the level's managers (the particle effects among them) but loads nothing, and becomes
    // the current level. The render offset is the game screen's; without one the level keeps a
    // zero offset of its own.
    CKXLevel(CKXEngine* engine, KXData::CKXData* data, SRenderOffset* renderOffset = nullptr);
    // Unloads (a running game is saved first) and stops being the current level.
    virtual ~CKXLevel();

    // The one level that exists, for managers and objects that have none at hand; null when none.
    static CKXLevel* GetCurrentLevel() noexcept { return s_currentLevel; }
    CKXLevel(const CKXLevel&) = delete;
    CKXLevel& operator=(const CKXLevel&) = delete;

    // Keeps a counted reference to the game desktop, releasing the one held before. A template
    // only because the desktop's class lies above the level: it is instantiated where that class
    // is complete.
    template <typename TDesktop>
        requires std::same_as<TDesktop, CKXGameDesktop>
    void SetDesktop(TDesktop* desktop)
    {
        m_desktopReference = Ostrel::ref_ptr<Ostrel::CReferenced>(desktop);
        m_desktop = desktop;
    }
    CKXGameDesktop* GetDesktop() const noexcept { return m_desktop; }
    // The desktop as the object it is, for the world's interfaces that the screens implement.
    Ostrel::CReferenced* GetDesktopObject() const noexcept { return m_desktopReference.get(); }

    // --- Saving and loading -------------------------------------------------------------------------

    static constexpr float kAutosaveInterval = 300.0f;
    // The outer chunk holds the interior record, then the level record of this version.
    static constexpr int32_t kLevelChunkId = 0x6677;
    static constexpr int32_t kLevelChunkVersion = 6;
    // Object references nest inside object records at most this deep.
    static constexpr int kMaxReferenceDepth = 64;
    static constexpr int32_t kFoodFlagCount = 68;

    // Where the save lives: "<dataFolder>saves/<hash of the profile name>.sav". Without one set,
    // the game's application gives its per-user folder and current profile.
    void SetSaveLocation(const Ostrel::CString& dataFolder, const Ostrel::CString& profileName);
    // The disk steps through which saves are written, restored and set aside; the real disk
    // unless a test puts failing ones in place.
    void SetSaveFileSteps(Ostrel::IFileReplaceSteps& steps) noexcept { m_saveSteps = &steps; }
    // Why the last save failed, for the player.
    enum class ESaveFailure {
        None,
        // No game running or no player profile: there was nothing to save.
        NothingToSave,
        // The saves folder could not be made, or no file could be created in it.
        Folder,
        // The disk took not every byte (a full disk).
        Write,
        // The new save could not take the old one's place.
        Replace,
        // The game could not be put into a save.
        Build,
    };
    // Writes the current profile's save, only while a game is running. Everything that goes wrong
    // is logged and answered false, with the reason kept for GetSaveFailure; the previous save
    // then stays as it was.
    virtual bool SaveGame();
    ESaveFailure GetSaveFailure() const noexcept { return m_saveFailure; }
    // The locale key of the reason, for the player.
    static const char* GetSaveFailureKey(ESaveFailure failure) noexcept;
    // The game ends here, once it is saved or the player chose to leave without saving: leaving
    // the level saves nothing more over the files as they are.
    void EndGame() noexcept { m_gameRunning = false; }
    // Reads the current profile's save into a level started from its layout: true once the save
    // was read, the walk grid rebuilt and the game running.
    virtual bool LoadGame();
    // The same from the ".bak" copy where it lies, for a folder where it could not be restored.
    virtual bool LoadBackupInPlace();
    // Sets the failing save aside and puts the ".bak" copy in its place when that copy is whole;
    // says whether it did, or whether the copy is to be read in place.
    virtual KXSaveFiles::ERestoreResult RestoreBackupSave();
    // The last load read every record it could but had to skip some: the level holds what could
    // be read, not yet running.
    bool HoldsPartlyReadSave() const noexcept { return m_partlyReadSave; }
    // The player chose to go on with a partly read save: the damaged file is set aside so that no
    // later save makes it the backup, and the game runs with what was read. False without one.
    bool ContinuePartlyReadSave();
    // The player chose a new game instead: the damaged file is set aside all the same.
    void SetPartlyReadSaveAside();
    // The whole save in memory, outer chunk and byte substitution included; false (logged) when
    // it cannot be built.
    bool BuildSaveImage(std::vector<uint8_t>& bytes);
    // Reads a save from memory as LoadGame reads the file.
    bool LoadSaveImage(const uint8_t* bytes, size_t count);
    // Once kAutosaveInterval seconds of game time have passed since the last save or load, raises
    // AUTO_SAVE_CHECKPOINT, whose handling saves.
    void CheckAutosave();
    float GetLastAutosaveTime() const noexcept { return m_lastAutosave; }
    // The level record, both directions: the interior record, then the level chunk.
    void Serialize(Ostrel::CArchive& archive);
    // The object reference record: writes the object (its data the first time in this save) and
    // answers it, or reads one and answers the object found or created, null when none.
    Ostrel::ref_ptr<KXObjects::IGameObject> SerializeObjectPtr(Ostrel::CArchive& archive,
                                                               Ostrel::ref_ptr<KXObjects::IGameObject> object);
    void SerializeEventFlags(Ostrel::CArchive& archive);
    void SerializeFoodFlags(Ostrel::CArchive& archive);
    // The food items the player may use, by EFoodItem id 0..67; all off in a new level.
    bool IsFoodEnabled(int32_t food) const noexcept;
    void SetFoodEnabled(int32_t food, bool enabled) noexcept;
    // Writes or reads the interior screen's record inside chunk 0xB0C3; the interior screen sets
    // it while it exists.
    void SetInteriorRecord(void (*serialize)(Ostrel::CArchive& archive)) noexcept { m_interiorRecord = serialize; }

    // --- Loading and new game ----------------------------------------------------------------------

    // Step 0 takes the map, the sprite files and the tables and builds the world's structure, step
    // 1 creates the level managers, step 2 reads the hair colours and the script and starts the
    // level running; other steps do nothing. Failures throw CException (a layer or object the map lacks names it).
    // Virtual so that the screens' tests can give the game part a level that only records.
    virtual void Load(int step);
    // A new game on a loaded level: money and tech points from the defines, the camera at the
    // map's start position, three villagers on their places. Throws CException when the map lacks
    // the helpers' layer, the start position or the villagers' places.
    virtual void StartNewGame();
    // A game is in progress: set at the end of load step 2, a new game and a read save.
    bool IsRunning() const noexcept { return m_gameRunning; }

    int32_t GetUnitCount() const noexcept;
    // POPULATION_MAX_START plus each built and visible house's addition.
    int32_t GetUnitCapacity() const;
    // A game menu, the camera following a target (mode 2) or the script holds the input.
    bool IsInputLocked() const noexcept;
    // The screen reports the mouse over the game window, the mouse is in the play area, and nothing
    // locks the input.
    bool IsInteractive() const;
    void SetMenuLock(bool locked) noexcept { m_menuLock = locked; }
    void SetScriptLock(bool locked) noexcept { m_scriptLock = locked; }
    bool IsMouseInPlayArea() const noexcept { return m_mouseInPlayArea; }
    void SetMouseInPlayArea(bool inside) noexcept { m_mouseInPlayArea = inside; }
    // The villager nearest to the object; null when there is none.
    Ostrel::ref_ptr<KXObjects::IGameObject> FindNearestUnit(const KXObjects::IGameObject* object) const;

    // Map and screen: the view starts 66 pixels below the top of the screen.
    Ostrel::Geometry::CPoint MapToScreen(int32_t x, int32_t y) const noexcept;
    Ostrel::Geometry::CVector2 MapToScreenF(float x, float y) const noexcept;
    Ostrel::Geometry::CVector2 ScreenToMapF(float x, float y) const noexcept;
    // The camera to the nearest pixel.
    Ostrel::Geometry::CPoint ScreenToMap(int32_t x, int32_t y) const noexcept;

    // A new villager (id 0: the next free one; age above 0 and male flag not negative as given),
    // standing still, facing down the map and waiting a minute. Null, with a log line, when no
    // villager id is free.
    Ostrel::ref_ptr<CKXUnit> SpawnUnit(int32_t id, Ostrel::ref_ptr<CKXUnit> mother, Ostrel::ref_ptr<CKXUnit> father,
                                       float age, int32_t male);
    // The new-villager dialog shows the villager: the desktop's menu state 15 is pushed. True.
    bool ShowUnitArrivedDialog(Ostrel::ref_ptr<CKXUnit> unit);
    // Where the level hands the arrived villager to the desktop; the game part sets it.
    void SetUnitArrivedHandler(void (*handler)(CKXLevel& level, CKXUnit* unit)) noexcept
    {
        m_unitArrivedHandler = handler;
    }
    // The music of the current track, while the music volume is above 0 and the game has tracks.
    void PlayCurrentMusicTrack();
    int32_t GetMusicTrack() const noexcept { return m_musicTrack; }
    void SetMusicTrack(int32_t track) noexcept { m_musicTrack = track; }
    // Every object of the level adds its marker to the painter, in list order.
    void CollectMiniMapMarkers(CMiniMapPainter& painter);
    // The mini map's icons by level object id (null before load step 0 and after unload).
    CMiniMapIconTable* GetMiniMapTable() const noexcept { return m_miniMapTable.get(); }
    // The colours of "HairColors" in "place/KXPosHelper.place", in layer order.
    void ReadHairColors();
    const std::vector<uint32_t>& GetHairColors() const noexcept { return m_hairColors; }
    void SetHairColors(std::vector<uint32_t> colours) { m_hairColors = std::move(colours); }
    // The villagers' sprite file, taken in load step 0; null before and without a resource set.
    Ostrel::ref_ptr<Ostrel::Graphics::SprFile::CSprFile> GetUnitSprites() const;

    // --- Level state: event flags, timers, game clock, value slots, money ---------------------------

    // Stores the value; on a change records the event for the next handling and answers true. An
    // id outside 0..88 is logged and ignored.
    bool SetEventFlag(int eventId, uint8_t value);
    // 0 for an event never set or a bad id.
    uint8_t GetEventFlag(int eventId) const { return m_events.Get(eventId); }
    // The event changed since the last handling.
    bool IsEventPending(int eventId) const { return m_events.IsChanged(eventId); }
    // Sets the flag and keeps it set for the game seconds.
    void SetEventFlagFor(int eventId, float seconds) { m_events.SetFor(eventId, seconds); }
    void UpdateTimedEvents(float gameDt) { m_events.UpdateTimed(gameDt); }
    // Handles the events changed since the last handling, in ascending order, each with its flag's
    // current value.
    void ProcessEvents();
    CLevelEvents& GetEvents() noexcept { return m_events; }

    // Terrain regions by index (above 0): the object each belongs to and its flag byte, set while
    // the region is open. Placed objects name theirs by index.
    struct STerrainRegion {
        int32_t objectId = 0;
        uint8_t flag = 0;
    };
    // Null for an index without a record.
    const STerrainRegion* FindTerrainRegion(int32_t index) const
    {
        const auto found = m_terrainRegions.find(index);
        return found != m_terrainRegions.end() ? &found->second : nullptr;
    }
    // An index of 0 or below names no region and is ignored.
    void SetTerrainRegion(int32_t index, STerrainRegion region)
    {
        if (index > 0) {
            m_terrainRegions[index] = region;
        }
    }

    // The 152 timers by pattern id (stopped while paused) and the level's own two.
    CTimedStates& GetTimers() noexcept { return m_timers; }
    CTimedStates& GetTimers2() noexcept { return m_timers2; }
    CGameDateTime& GetDateTime() noexcept { return m_dateTime; }
    // The game time that drives the autosave and the telegrams.
    float GetGameTime() const noexcept { return m_dateTime.GetGameTime(); }
    // The game clock stands still while the level is paused or the pause menu holds it.
    bool IsClockPaused() const noexcept { return m_paused || m_clockStopped; }
    // The debug keys' setting; with it on, left Shift runs the clock twenty times as fast.
    bool IsDebugKeysOn() const noexcept { return m_debugKeys; }
    void SetDebugKeys(bool on) noexcept { m_debugKeys = on; }
    // Where the level asks whether a key (scan code) is down; without one no key is.
    void SetKeyProbe(bool (*probe)(int32_t scanCode)) noexcept { m_keyProbe = probe; }
    bool IsKeyDown(int32_t scanCode) const { return m_keyProbe != nullptr && m_keyProbe(scanCode); }
    // Called when the final comic's event is raised, for the screens to show it.
    void SetFinalComicRequest(void (*request)(CKXLevel& level)) noexcept { m_finalComicRequest = request; }
    // Told when the autosave checkpoint's save fails, so that the player hears of it.
    void SetAutosaveFailedNotice(void (*notice)(CKXLevel& level)) noexcept { m_autosaveFailedNotice = notice; }

    // Value slots 0..11; a bad slot is logged and ignored (reads give null).
    void SetUserData(int32_t slot, Ostrel::ref_ptr<KXObjects::CUserData> value) { m_valueSlots.Set(slot, std::move(value)); }
    Ostrel::ref_ptr<KXObjects::CUserData> GetUserData(int32_t slot) { return m_valueSlots.Get(slot); }
    void SetUserDataValue(int32_t slot, int32_t value) { m_valueSlots.SetValue(slot, value); }

    // The money, computed from its masked words.
    int32_t GetMoney() const noexcept { return m_money.GetPlainAmount(); }
    void SetMoney(int32_t money) noexcept { m_money.Set(std::max(money, 0)); }
    const CMoneyMask& GetMoneyMask() const noexcept { return m_money; }
    CMoneyMask& GetMoneyMask() noexcept { return m_money; }
    // Adds (or with a negative amount takes) money, never below 0 nor above the 32-bit maximum; with
    // a sign asked for and an amount not 0, a sign flies to the counter and a sound plays.
    void AddMoney(int32_t amount, bool showSign);
    // Tech points never go below 0; answers them after the change, truncated.
    int32_t AddTechPoints(float amount, bool showSign);
    // The six sign lists of load step 0 (null before it and after unload).
    enum ESignList : int32_t {
        SIGNS_MONEY_COUNTER = 0,
        SIGNS_TECH_COUNTER,
        SIGNS_MONEY,
        SIGNS_FOOD,
        SIGNS_TECH,
        SIGNS_SMALL,
        SIGN_LIST_COUNT
    };
    CKXShowTrafficBase* GetSignList(ESignList list) const noexcept;
    // The sign's sprite of "spr/game_menus.spr" (CException when the file or the sprite is
    // missing); null without a resource set or a renderer.
    Ostrel::Graphics::CSprite* FindSignSprite(const char* name) const;
    float GetMoneyCounterRate() const noexcept { return m_moneyCounterRate; }

    // --- The registry of objects --------------------------------------------------------------------

    // Files the object under its id: in the registry, the spatial index and, for villager ids, the
    // units list. The same object again changes nothing; another object under a taken id throws
    // CException "AddObject: Object ID Duplicate", and an id below 1, which no initialised object
    // has, "AddObject: Invalid Object ID %d".
    void AddObject(Ostrel::ref_ptr<KXObjects::IGameObject> object);
    // Null for an id under which nothing is registered.
    Ostrel::ref_ptr<KXObjects::IGameObject> GetObjectByID(int32_t id) const;
    KXObjects::IGameObject* FindObjectByID(int32_t id) const noexcept { return m_registry.Find(id); }
    // Every registered object in registration order: a snapshot, safe to walk while objects come
    // and go.
    void CollectObjects(std::vector<Ostrel::ref_ptr<KXObjects::IGameObject>>& out) const;
    size_t GetObjectCount() const noexcept { return m_registry.GetCount(); }
    // The next id above all handed out so far under which no living object is registered.
    int32_t NewObjectId();
    // Takes the object's entry out of every structure without shutting it down; nothing when the
    // object is not the one registered under its id.
    void UnregisterObject(KXObjects::IGameObject* object);
    // Erases the registered object under the given object's id and shuts it down; an object not
    // registered is only shut down.
    void RemoveObject(KXObjects::IGameObject* object);
    // Moves a registered object in the spatial index from one rectangle to the other.
    void ReindexObject(KXObjects::IGameObject* object, const KXObjects::SObjectRect& oldRect,
                       const KXObjects::SObjectRect& newRect);
    // Objects read from a save, by id: a second object under a taken id throws CException
    // "Serialize: Object ID Duplicate".
    void RegisterLoadedObject(Ostrel::ref_ptr<KXObjects::IGameObject> object);
    Ostrel::ref_ptr<KXObjects::IGameObject> FindLoadedObject(int32_t id) const;
    // The spatial index of the objects' bounds; null before load step 0 and after unload.
    CQuadTreeNode* GetSpatialIndex() const noexcept { return m_spatialIndex.get(); }

    // --- Objects from the layout ---------------------------------------------------------------------

    // An object for the layout object: of its "class" (a reflection name; without one a plain
    // placed object), under the id given, else the fixed id its name stands for, else a new id (a
    // plain placed object without a fixed id is then not available); initialised, started and
    // registered.
    Ostrel::ref_ptr<KXObjects::IGameObject> CreateObjectFromPlace(Ostrel::Graphics::PlaceFile::CPlaceObject* placeObject,
                                                                  int32_t id);
    // One object per layout object of the layer, in order; those whose "dummy" is true are skipped.
    void CreateMapObjects(Ostrel::Graphics::PlaceFile::CPlaceLayer* layer);
    // A short-lived effect object showing the effect at the target, under a free id of 6000..6498;
    // when all are taken, the holder of the next one is shut down to make room.
    Ostrel::ref_ptr<KXObjects::IGameObject> CreateGlintObject(const CGameObjectTarget& target, const char* fileName,
                                                              const char* effectName, bool autoDraw);
    // The registered object of that exact name with the lowest id, or null.
    Ostrel::ref_ptr<KXObjects::IGameObject> FindObjectByName(const char* name) const;
    // --- Level sounds (LevelSounds.cpp) -------------------------------------------------------------

    // An object sound plays once per sound id however many owners ask for it, and fades the music
    // out while any entry lasts (an entry lasts at least kObjectSoundMinAge). Owners are held by
    // weak links: a new owner at a dead one's address is another owner.
    static constexpr float kObjectSoundMinAge = 0.25f;
    static constexpr float kMusicFadeDownSeconds = 0.5f;
    static constexpr float kMusicFadeUpSeconds = 1.0f;
    // The pause before the next track once one has ended.
    static constexpr float kMusicPauseSeconds = 90.0f;
    // Per pixel from the view centre, of the positional sounds' frame update.
    static constexpr float kLoopedSoundFalloff = 0.00125f;
    // An entry {id, owner} that exists already changes nothing.
    void PlayObjectSound(int32_t soundId, Ostrel::CReferenced* owner);
    // Removes the owner's entries of the id; the sound stops once no owner's entry of it is left.
    void StopObjectSound(int32_t soundId, const Ostrel::CReferenced* owner);
    bool HasObjectSound(int32_t soundId, const Ostrel::CReferenced* owner) const;
    size_t GetObjectSoundCount() const noexcept { return m_objectSounds.size(); }
    // A positional sound at the position's point, grouped by key (0: a new key from the level's
    // counter, the first being 1). A one-shot plays at once at 1 - |d| / (H - 211) and pan
    // d.x / (H - 211); a looped entry only steers a sound its caller plays. The key again for the
    // same id and looped flag adds nothing.
    int32_t PlayLoopedSound(int32_t soundId, CGameObjectTarget position, int32_t key, bool looped);
    // Stops the sounds of the key's entries and removes them.
    void StopLoopedSounds(int32_t key);
    // The frame's object-sound ages, the music fade and the next track after a pause.
    void UpdateObjectSounds(float dt);
    // The positional sounds' volume and pan by the distance from the view centre.
    void UpdateLoopedSounds();
    // The ambient records by the camera (CAmbientSoundManager::Update).
    void UpdateAmbientSounds();
    struct SLoopedSound {
        int32_t soundId = 0;
        int32_t x = 0;
        int32_t y = 0;
        int32_t key = 0;
        bool looped = false;
    };
    const std::vector<SLoopedSound>& GetLoopedSounds() const noexcept { return m_loopedSounds; }
    // The middle of the play area in map pixels.
    Ostrel::Geometry::CPoint GetSoundListener() const;
    // The sound has an entry in the resource set's sound part. A sound without one is logged once
    // per id and stays silent: the frame's sound steps never fail on it.
    bool CanPlaySound(int32_t soundId);
    CAmbientSoundManager& GetAmbientSounds() noexcept { return *m_ambientSounds; }
    float GetMusicFade() const noexcept { return m_musicFade; }
    // The music level times the profile's music volume: what the sound part gets every frame.
    float GetDuckedMusicVolume() const noexcept { return m_duckedMusicVolume; }
    float GetMusicPause() const noexcept { return m_musicPause; }
    bool IsMusicFading() const noexcept { return m_musicFading; }

    // --- Telegrams -----------------------------------------------------------------------------------

    KXObjects::CTelegramDispatcher& GetTelegramDispatcher() noexcept { return *m_dispatcher; }
    // A null receiver reaches every object but the sender; a negative delay delivers at once.
    void PostTelegram(KXObjects::IGameObject* sender, KXObjects::IGameObject* receiver, int32_t id,
                      Ostrel::ref_ptr<KXObjects::CUserData> payload, float delay);
    // At the next delivery pass to the object under the id. With no object there the telegram is
    // dropped with a warning: it must not turn into a message to every object.
    void SendTelegramToId(KXObjects::IGameObject* sender, int32_t objectId, int32_t id,
                          Ostrel::ref_ptr<KXObjects::CUserData> payload);

    // --- Shop purchases (LevelShop.cpp) -------------------------------------------------------------

    // The shop item's purchase: false for an item outside 0..116 or without a record, and (with
    // the failure sound) when the money or the tech points fall short. Otherwise the item is put
    // into the world; when the placement refuses it nothing is paid, else the price is paid, the
    // item marked bought and the task manager told. True in both of these cases.
    bool BuyShopItem(int32_t item);
    // Puts the bought item into the world by its kind; false refuses the purchase, and the cost may
    // be lowered. A vase without its layout object in the map's layer "Objects" throws CException.
    bool PlaceBoughtShopItem(int32_t item, int32_t& cost);
    // Whether the item counts as bought; true for an item without a record.
    bool IsShopItemAvailable(int32_t item) const;
    // Once a frame: the new villager's limit and the chickens' bought flag follow the village.
    void UpdateShopLimits();
    // The shop offers the item and both prices are affordable.
    bool CanBuyShopItem(int32_t item) const;
    // The level's own telegrams, through its provider: 45 removes the object it carries, 47 has the
    // walk grid rebuilt, 48 buys the shop item it carries, 50 shows a money sign over the map. A
    // payload missing or of another kind is ignored with a warning. Always true.
    bool HandleTelegram(KXObjects::CTelegram* telegram);
    // The particle burst of a shop purchase at a map point.
    void PlayShopBuyEffect(int32_t x, int32_t y);
    // The cow house, or null while the map has none.
    KXObjects::CKXKorovnik* GetCowHouse() const;
    // The menu-state stack of the game desktop, by which the level opens dialogs; a test or a
    // screen may set one of its own, else it is the desktop's. Null without either.
    void SetMenuStateStack(KXMenu::IMenuStateStack* stack) noexcept { m_menuStateStack = stack; }
    KXMenu::IMenuStateStack* GetMenuStateStack() const noexcept;

    // --- Managers ------------------------------------------------------------------------------------

    Ostrel::ref_ptr<KXObjects::IGameObject> GetLevelProvider() const { return m_levelProvider; }
    Ostrel::ref_ptr<KXObjects::IGameObject> GetTelegramListener() const;
    KXObjects::IGameObject* GetTelegramListenerPtr() const noexcept;
    Ostrel::ref_ptr<KXObjects::IGameObject> GetVitrazhManager() const;
    Ostrel::ref_ptr<KXObjects::CKXTaskManager> GetTaskManager() const;
    // A task manager of this level in place of the one a load makes, started but not among the
    // level's objects: for the tasks' tests.
    void SetTaskManager(Ostrel::ref_ptr<KXObjects::CKXTaskManager> manager);
    CKXUnitsList* GetUnitsList() const noexcept { return m_unitsList.get(); }
    // A random active villager that is no customer, or null; the caller checks that it lives.
    Ostrel::ref_ptr<KXObjects::IGameObject> GetRandomUnit() const;
    CKXAI* GetDecisionMaker() const noexcept { return m_decisionMaker.get(); }
    CKXUnitBaloon* GetUnitBalloons() const noexcept { return m_unitBalloons.get(); }
    CXMLScript* GetScript() const noexcept { return m_script.get(); }
    CKXShop* GetShop() const noexcept { return m_shop.get(); }
    Ostrel::Graphics::CGraphics* GetGraphics() const noexcept;

    // The walk grid is rebuilt at the end of the frame.
    void MarkWalkGridDirty() noexcept { m_walkGridDirty = true; }
    bool IsWalkGridDirty() const noexcept { return m_walkGridDirty; }

    // --- Event managers (LevelEventManagers.cpp) ------------------------------------------------------

    // The managers the script sets events loose through, by their fixed ids; null while the level
    // has none or the object there does not take the requests.
    KXObjects::IWormManager* GetWormManager() const;
    KXObjects::IMoleManager* GetMoleManager() const;
    KXObjects::IEventTrashManager* GetEventTrashManager() const;

    // --- Food storage -------------------------------------------------------------------------------

    CFoodStorage& GetFoodStorage() noexcept { return m_foodStorage; }
    const CFoodStorage& GetFoodStorage() const noexcept { return m_foodStorage; }

    // --- Villager commands
    CMarketStorage& GetMarketStorage() noexcept { return m_marketStorage; }

    // --- Walk grid, path requests and random position sets (WalkGrid.cpp) --------------------------

    // The level map's layout; null before load step 0 takes it from the data set.
    Ostrel::Graphics::PlaceFile::CPlaceFile* GetLevelMap() const noexcept { return m_levelMap; }
    void SetLevelMap(Ostrel::Graphics::PlaceFile::CPlaceFile* levelMap) noexcept { m_levelMap = levelMap; }
    // Makes the path-request queue, the block mask from the map's layer "Block" and the walk grid.
    void InitWalkGrid();
    // The block mask plus every object's blocked cells becomes the walk grid and goes to the path
    // finder; the telegram listener hears telegram 59.
    void RebuildWalkGrid();
    // Queues a path from the requester's position to the goal; the request's id, 0 before load step 0.
    int32_t FindPathAsync(Ostrel::ref_ptr<KXObjects::IGameObject> requester, int32_t urgent, float goalX, float goalY);
    bool FindFreeRect(KXObjects::SObjectRect& rect);
    bool FindNearestFreePoint(float& x, float& y);
    // A bound shape with bounds blocks the cells of its outline.
    static void FillBlockShape(CBitMask2D& mask, const KXObjects::CPlaceObjectShape& shape);
    // The object's blocked cells go into the walk grid and the path finder at once.
    void AddObjectToWalkGrid(KXObjects::IGameObject* object);
    const CBitMask2D* GetBlockMask() const noexcept { return m_blockMask.get(); }
    const CBitMask2D* GetWalkGrid() const noexcept { return m_walkGrid.get(); }
    CAStarThread* GetPathRequests() const noexcept { return m_pathRequests.get(); }
    CRandomPosManager* GetRandomPosManager() const noexcept { return m_positionSets.get(); }

    // --- State the screens read and write ---------------------------------------------------------

    // Set by Update once the level time reaches the start delay; until then input is blocked.
    bool IsStarted() const noexcept { return m_started; }
    void SetStartDelay(float seconds) noexcept { m_startDelay = seconds; }
    bool IsPaused() const noexcept { return m_paused; }
    void SetPaused(bool paused) noexcept { m_paused = paused; }
    // While clear, Render and RenderOverlay draw nothing.
    bool IsVisible() const noexcept { return m_visible; }
    void SetVisible(bool visible) noexcept { m_visible = visible; }
    // While set the game clock stands still.
    bool IsClockStopped() const noexcept { return m_clockStopped; }
    void SetClockStopped(bool stopped) noexcept { m_clockStopped = stopped; }
    // 1 runs the game clock at twice the frame time, 0 normal.
    int GetSpeedMode() const noexcept { return m_speedMode; }
    void SetSpeedMode(int mode) noexcept { m_speedMode = mode; }

    float GetTechpoints() const noexcept { return m_techpoints; }
    void SetTechpoints(float techpoints) noexcept { m_techpoints = techpoints; }
    // Rolls toward the money at the counter rate of game time.
    float GetDisplayedMoney() const noexcept { return m_displayedMoney; }
    void SetDisplayedMoney(float money) noexcept { m_displayedMoney = money; }
    float GetMusicVolume() const noexcept { return m_musicVolume; }
    void SetMusicVolume(float volume) noexcept { m_musicVolume = volume; }

    CKXGameGlintManager& GetGlintManager() const noexcept { return *m_glintManager; }
    CKXRain& GetRain() noexcept { return m_rain; }
    const SRenderOffset& GetRenderOffset() const noexcept { return *m_renderOffset; }
    CKXEngine* GetEngine() const noexcept { return m_engine; }
    KXData::CKXData* GetData() const noexcept { return m_data; }

    // --- Frame ------------------------------------------------------------------------------------

    // The play area lies between the top bar and the bottom panel.
    static constexpr int32_t kTopBarHeight = 66;
    static constexpr int32_t kBottomPanelHeight = 145;
    // The game's canvas while neither the screen nor the renderer tells its size.
    static constexpr int32_t kDefaultScreenWidth = 1024;
    static constexpr int32_t kDefaultScreenHeight = 765;
    static constexpr float kPressLimitHeld = 120.0f;
    static constexpr float kPressLimitIdle = 1.0f;

    // The press tracker the frame advances and the input code drives.
    struct SPressTracker {
        bool pressed = false;
        bool dragging = false;
        float elapsed = 0.0f;
        float limit = kPressLimitIdle;
        bool flag = false;
        // elapsed >= limit, recomputed every step.
        bool expired = false;
        float pressTime = 0.0f;
        int32_t screenX = 0;
        int32_t screenY = 0;
        int32_t mapX = 0;
        int32_t mapY = 0;
    };

    // One time step (dt real seconds, now the program time) in the fixed order the other parts
    // rely on; while paused only the clock, counters, signs, the map's animations and particles,
    // the debug keys and the walk grid's rebuild run. Virtual, like the drawing below, only so
    // that the screens' tests can record what they ask of the level.
    virtual void Update(float dt, float now);
    // Terrain, layers, the objects in depth order, effects and signs, below the controls; nothing
    // while the world is hidden.
    virtual void Render();
    // The overlays of the objects the last Render drew, in the same order.
    virtual void DrawOverlays();
    // The flying sprites above the controls, unless the world is hidden or the pause menu shows.
    virtual void RenderFlyers();
    // The older name of RenderFlyers, which the screens call.
    void RenderOverlay() { RenderFlyers(); }
    // The desktop takes the size.
    virtual void OnResize(int width, int height);
    // The terrain picture and the layer drawn straight over it.
    void DrawTerrain();
    // The food table's task marks cleared, then every open task's food needs added to them and to
    // the task-needs list; then the receipts' price levels.
    void UpdateTaskNeeds();
    // What the open tasks still ask for, rebuilt every frame: {receipt, count}, in task order. The
    // market's recommended page lists these receipts first and spares their ingredients.
    const std::vector<KXTasks::STaskNeed>& GetTaskNeeds() const noexcept { return m_taskNeeds; }
    // The dragged selection follows the mouse, else the villager balloon does.
    void UpdateMouseFollowers();
    // A change of the held state restarts the press timer; a press records where and when.
    void SetMouseHeld(bool held);
    // The first object the selection accepts; a press starts on it when it asks for one. False
    // when none is accepted.
    bool PressOnObject(std::span<const Ostrel::ref_ptr<KXObjects::IGameObject>> objects);
    // Villagers first, then by ascending sort key.
    static bool CompareHoverCandidates(const KXObjects::IGameObject& a, const KXObjects::IGameObject& b) noexcept;
    const SPressTracker& GetPressTracker() const noexcept { return m_press; }
    // The screen the level runs on: mouse, keys, cursor, desktop. Without one the mouse is outside
    // the window, no key is down and the canvas is 1024 x 765.
    void SetScreen(ILevelScreen* screen) noexcept { m_screen = screen; }
    ILevelScreen* GetScreen() const noexcept { return m_screen; }
    int32_t GetScreenWidth() const;
    int32_t GetScreenHeight() const;
    float GetLastFrameStep() const noexcept { return m_lastFrameStep; }
    int32_t GetMouseMapX() const noexcept { return m_mouseMapX; }
    int32_t GetMouseMapY() const noexcept { return m_mouseMapY; }
    // The mouse movement since the previous frame, as the frame last read it.
    void SetMouseMovement(int x, int y) noexcept
    {
        m_mouseMoveX = x;
        m_mouseMoveY = y;
    }
    int GetMouseMoveX() const noexcept { return m_mouseMoveX; }
    int GetMouseMoveY() const noexcept { return m_mouseMoveY; }
    // The objects the last Render drew, in drawing order.
    std::vector<Ostrel::ref_ptr<KXObjects::IGameObject>>& GetSortedObjects() noexcept { return m_sortedObjects; }
    // The level owns the flyers it is given.
    void AddFlyer(std::unique_ptr<CKXFlyBase> flyer);
    size_t GetFlyerCount() const noexcept { return m_flyers.size(); }
    // Whole seconds as "h:mm:ss", or "mm:ss" under an hour.
    static std::string FormatScenarioTime(float seconds);
    void SetDebugText(std::string text) { m_debugText = std::move(text); }
    const std::string& GetDebugText() const noexcept { return m_debugText; }

    // --- Input and camera -------------------------------------------------------------------------

    static constexpr int32_t kMapWidth = 3072;
    static constexpr int32_t kMapHeight = 2048;
    enum ECameraMode : int32_t {
        CAMERA_NONE = 0,
        CAMERA_GO_TO = 1,
        CAMERA_GO_TO_LOCKED = 2,
        CAMERA_GO_TO_THEN_KEEP = 3,
        CAMERA_FOLLOW = 4,
        CAMERA_KEEP_IN_FRAME = 5,
        CAMERA_INTO_FRAME = 6,
    };

    // The easing of the scroll speeds over the seconds a scroll has lasted (0 to 2), and the
    // eased speed in pixels a second: 320 at the start, 470 at 1.5 s, 440 from 2 s on.
    static float CameraEasing(float seconds) noexcept;
    static float CameraEasedSpeed(float seconds) noexcept;
    // Held for 0.5 s of game time or moved 10 pixels since the press.
    bool IsMouseDragging();
    // The interactive kinds 2, 3, 5 and 6 fall back to 1 where the player cannot act.
    int SetCursor(int kind);
    int GetCursor() const noexcept { return m_cursorKind; }
    // Hover, selection, drag and drop of one frame.
    void UpdateHover();
    // Arrow keys, map drag, edge scrolling while dragging and the follow modes.
    void UpdateCamera(float dt);
    // The camera target moves by minus (dx, dy), the camera after it, both kept on the map.
    void MoveCamera(float dx, float dy, bool immediate);
    void StopCameraFollow();
    void SetMapDrag(bool on) noexcept;
    bool IsMapDrag() const noexcept { return m_mapDrag; }
    bool IsMapDragCursor() const noexcept { return m_mapDragCursor; }
    // The selection change itself; true when the new object accepts it.
    bool SetSelectedUnitInternal(Ostrel::ref_ptr<KXObjects::IGameObject> object);
    // A live villager becomes the selection.
    void SelectUnit(Ostrel::ref_ptr<KXObjects::IGameObject> unit);
    // The held mouse becomes a press on the selection at the mouse's current place and the
    // current time, as a press on it on the map would start it: a control that took the press
    // (the panel's picture of the villager) hands the drag over this way. Off ends the press.
    void SetSelectionDrag(bool on);
    // The selection while it is a live villager, else the last selected villager while it lives,
    // else the first hovered villager; null when none.
    Ostrel::ref_ptr<KXObjects::IGameObject> GetActiveUnit() const;
    // The selection, possibly dead.
    Ostrel::ref_ptr<KXObjects::IGameObject> GetSelectedUnit() const { return m_selection.get(); }
    // The living villager after (forward) or before the active one in the order of the units
    // registry's sort type; with scroll the camera goes to it (LevelUnits.cpp).
    void SelectNextUnit(int sortType, bool forward, bool scroll);
    // The objects in view, in depth order; they become the draw list.
    void DrawObjects();
    const std::vector<Ostrel::ref_ptr<KXObjects::IGameObject>>& GetHoverList() const noexcept { return m_hoverList; }
    bool IsDragBegun() const noexcept { return m_dragBegun; }

    // The target and follow mode; mode 2 locks the input while it runs.
    void SetCameraTarget(const CGameObjectTarget& target, int mode);
    void SetCameraMode(int mode);
    // The camera goes to the map point in the given mode.
    void ScrollMapTo(int32_t x, int32_t y, int mode);
    int GetCameraMode() const noexcept { return m_cameraMode; }
    const CGameObjectTarget& GetCameraTarget() const noexcept { return m_cameraTarget; }
    // Places the camera (and its target) at once, kept on the map.
    void SetCameraPosition(float x, float y);
    float GetCameraPositionX() const noexcept { return m_cameraX; }
    float GetCameraPositionY() const noexcept { return m_cameraY; }
    float GetCameraTargetX() const noexcept { return m_cameraTargetX; }
    float GetCameraTargetY() const noexcept { return m_cameraTargetY; }
    int GetCameraX() const noexcept { return static_cast<int>(m_cameraX); }
    int GetCameraY() const noexcept { return static_cast<int>(m_cameraY); }
    void SetCamera(int x, int y) { SetCameraPosition(static_cast<float>(x), static_cast<float>(y)); }
    // (-(int) camera x, 66 - (int) camera y): where terrain, layers and objects are drawn.
    int32_t GetViewOffsetX() const noexcept { return m_viewOffsetX; }
    int32_t GetViewOffsetY() const noexcept { return m_viewOffsetY; }
    // The camera lock: set while the camera goes to its target in mode 2.
    bool IsCameraLocked() const noexcept { return m_cameraMode == CAMERA_GO_TO_LOCKED; }
    // The player has left the camera and the selection alone for the rest time. Scrolling by
    // keys, picking under the mouse and a new selection restart the wait with kCameraRestSeconds,
    // following a villager with kFollowRestSeconds.
    static constexpr float kCameraRestSeconds = 1.0f;
    static constexpr float kFollowRestSeconds = 120.0f;
    bool IsCameraResting() const noexcept { return m_cameraRestTimer >= m_cameraRestTime; }
    void RestartCameraRest(float restSeconds) noexcept;
    bool IsLocked() const noexcept { return IsInputLocked(); }

    // --- Build and buy panels (TerraBtnPanel.cpp)
    // The game desktop's control over the map that holds the placed objects' button panels and the
    // terrain buy popup, kept alive by the level. The desktop sets it when it builds its dialogs
    // (the level goes before the desktop); null without one, and then objects make no panels.
    void SetMapOverlay(CTerraMenuDesktop* overlay);
    CTerraMenuDesktop* GetMapOverlay() const noexcept { return m_mapOverlay; }

    // --- Flying icons
    // A sprite flight in screen coordinates along "FlySpline2" of the position helper's "Splines",
    // kept in the level's flyers; the caller gives it its sprite. A missing object throws
    // CException "Can't find object '%s' in place layer '%s'"; an object that is no spline leaves
    // the flight without a path (it goes straight).
    CFlySpriteObj* CreateFlySprite();
    // A flight of 2.5 seconds from the map point to the centre of the down panel's control 3027,
    // bent towards the start's side.
    CFlySpriteObj* LaunchFlyingIcon(float x, float y);
    // --- Villagers
    // Where a level load takes the shared generator's new seed from; none takes the steady clock.
    // The screen tests fix it, so that every run draws the same villagers.
    static void SetSeedSource(uint32_t (*source)()) noexcept;
    // For a level that loads no data (benchmarks): the villagers' sprite file from the caller.
    void SetUnitSprites(Ostrel::ref_ptr<Ostrel::Graphics::SprFile::CSprFile> file);
    // --- Map object kinds
    // The object sprite file "spr/objects.spr" of load step 0; null before or without data.
    Ostrel::Graphics::SprFile::CSprFile* GetObjectSprites() const noexcept;
    // For a level that loads no data (tests, benchmarks): the object sprites from the caller.
    void SetObjectSprites(Ostrel::ref_ptr<Ostrel::Graphics::SprFile::CSprFile> file);
    // --- Balloons (LevelBalloons.cpp)
    // The display of the balloon at the mouse steps with the frame's real time, also while paused.
    void UpdateUnitBalloons(float dt);
    // Hidden while a menu, the camera or the script holds the input; otherwise drawn 18 pixels above
    // the mouse, its tail on that point.
    void DrawUnitBalloonAtMouse();

    // --- Customers and debug keys
    // The debug keys, with the setting `keys` on: request 0 from the frame, 1 to 5 from the debug
    // window's buttons (complete the task, money +100 / -20, tech points +100 / -20).
    void ProcessCheatKeys(int32_t request);
    // Reads the define file again while playing; the shop, the receipts and the defines changed
    // while playing survive. A file that fails leaves the tables in force and is logged.
    void ReloadDefines();
    // Where the level asks the screen engine for a screen state (Ctrl+L); the game part sets it.
    void SetScreenStateRequest(void (*request)(CKXLevel& level, int state)) noexcept { m_screenStateRequest = request; }
    // Where the level reads the task list's current task; without one it is the first.
    void SetCurrentTaskProbe(int32_t (*probe)(CKXLevel& level)) noexcept { m_currentTaskProbe = probe; }

    // --- Decision maker
    // A gone villager, for the screen to announce unless it announces one already.
    void ShowUnitLost(KXObjects::IGameObject* unit)
    {
        if (m_screen != nullptr) {
            m_screen->ShowUnitLost(unit);
        }
    }

    // --- Units registry (LevelUnits.cpp)
    // Another unit for the unit to talk to, from the units registry; null when none.
    Ostrel::ref_ptr<KXObjects::IGameObject> FindTalkPartner(const KXObjects::IGameObject* unit) const;

protected:
    // Tears the level down, saving a running game first; once. The destructor does it; a derived
    // level does it first in its own destructor, so that its save hooks below still answer.
    void Unload();
    // For levels that stand in for the loading in tests.
    void SetRunning(bool running) noexcept { m_gameRunning = running; }

private:
    // --- Saving and loading (LevelSave.cpp)
    // Empties the serialized-object table and the other reference tables of one save or load.
    void ClearSerializeTables();
    bool ResolveSaveLocation(Ostrel::CString& dataFolder, Ostrel::CString& profileName) const;
    // The save's bytes, at most INT_MAX of them.
    bool ReadSave(const uint8_t* bytes, size_t count);
    void SerializeLevelChunk(Ostrel::CArchive& archive);
    void SerializeLevelState(Ostrel::CArchive& archive);
    void SerializeTimedEvents(Ostrel::CArchive& archive);
    void SerializeUserData(Ostrel::CArchive& archive);
    void SerializeObjects(Ostrel::CArchive& archive);
    Ostrel::ref_ptr<KXObjects::IGameObject> ReadObjectPtr(Ostrel::CArchive& archive);
    void WriteObjectPtr(Ostrel::CArchive& archive, const Ostrel::ref_ptr<KXObjects::IGameObject>& object);
    std::array<uint8_t, 68> m_foodFlags{};
    bool m_hasSaveLocation = false;
    Ostrel::CString m_saveFolder;
    Ostrel::CString m_saveProfile;
    int m_referenceDepth = 0;
    // Reading: the end of the innermost chunk the level reads, which nested records stay inside.
    int64_t m_readLimit = INT64_MAX;
    // Reading: the records skipped because they could not be read.
    int m_skippedRecords = 0;
    ESaveFailure m_saveFailure = ESaveFailure::None;
    Ostrel::IFileReplaceSteps* m_saveSteps = &Ostrel::GetDiskReplaceSteps();
    bool m_partlyReadSave = false;
    // The file the last load read.
    Ostrel::CString m_loadedFileName;
    bool LoadSaveFile(const Ostrel::CString& fileName);
    // What a load does once the records are read: the walk grid, the shown money, the game runs.
    void FinishLoad();
    void (*m_interiorRecord)(Ostrel::CArchive&) = nullptr;

    // Loading and new game (LevelLoad.cpp).
    void LoadResources();
    void LoadWorldStructure();
    void CheckDrawnLayers() const;
    void LoadMapAndStart();
    void PlaceNewGameCamera();
    void SpawnNewGameVillagers();
    void ClampVineyardBerries();
    void ReleaseLevel();
    // The view's size in the game's drawing units; the game's canvas without a renderer.
    void GetScreenSize(int32_t& width, int32_t& height) const;
    std::unique_ptr<CMiniMapIconTable> m_miniMapTable;
    Ostrel::ref_ptr<Ostrel::Graphics::SprFile::CSprFile> m_unitSprites;
    Ostrel::ref_ptr<Ostrel::Graphics::SprFile::CSprFile> m_objectSprites;
    Ostrel::ref_ptr<Ostrel::Graphics::PlaceFile::CPlaceFile> m_levelMapReference;
    std::vector<uint32_t> m_hairColors;
    int32_t m_musicTrack = 0;
    bool m_menuLock = false;
    bool m_scriptLock = false;
    bool m_mouseInPlayArea = false;
    void (*m_unitArrivedHandler)(CKXLevel&, CKXUnit*) = nullptr;

    // The level state's own steps of load, new game, update and unload.
    void CreateSignLists();
    // The money counter, the six sign lists and the two level timers of the frame's start.
    void UpdateStateFrameStart(float dt);
    void ReleaseState();
    void HandleFunIsLow();

    // Creates the managers of load step 1, each initialised under its fixed id, started and
    // registered.
    void CreateManagers();
    Ostrel::ref_ptr<KXObjects::IGameObject> CreateManager(const char* className, int32_t id);
    // Removes and shuts down every object, the first registered first.
    void RemoveAllObjects();

    // Walk grid and position sets (WalkGrid.cpp): load step 0's path-request queue, position sets
    // and walk grid; the frame's delivery of finished paths and its rebuild when dirty; unload.
    void LoadWalkGridAndPositionSets();
    void DeliverPathResults();
    void RebuildWalkGridWhenDirty();
    void ReleaseWalkGridAndPositionSets();
    Ostrel::Graphics::PlaceFile::CPlaceFile* m_levelMap = nullptr;
    std::unique_ptr<CBitMask2D> m_blockMask;
    std::unique_ptr<CBitMask2D> m_walkGrid;
    std::unique_ptr<CAStarThread> m_pathRequests;
    std::unique_ptr<CRandomPosManager> m_positionSets;

    static CKXLevel* s_currentLevel;

    CKXEngine* m_engine;
    KXData::CKXData* m_data;
    std::unique_ptr<KXObjects::CTelegramDispatcher> m_dispatcher;
    std::unique_ptr<CKXUnitsList> m_unitsList;
    std::unique_ptr<CKXAI> m_decisionMaker;
    std::unique_ptr<CKXUnitBaloon> m_unitBalloons;
    std::unique_ptr<CXMLScript> m_script;
    std::unique_ptr<CKXShop> m_shop;
    std::unique_ptr<CQuadTreeNode> m_spatialIndex;
    CObjectRegistry m_registry;
    std::unordered_map<int32_t, Ostrel::ref_ptr<KXObjects::IGameObject>> m_loadMap;
    int32_t m_nextObjectId = LEVEL_OBJECT_ID_START;
    int32_t m_nextEffectId = LEVEL_GLINT_OBJECTS_ID;
    Ostrel::ref_ptr<KXObjects::CKXTaskManager> m_taskManager;
    Ostrel::ref_ptr<KXObjects::IGameObject> m_levelProvider;
    Ostrel::ref_ptr<KXObjects::IGameObject> m_scriptProvider;
    bool m_walkGridDirty = false;
    bool m_unloaded = false;
    SRenderOffset m_ownRenderOffset;
    SRenderOffset* m_renderOffset;
    std::unique_ptr<CKXGameGlintManager> m_glintManager;
    CKXRain m_rain;
    Ostrel::ref_ptr<Ostrel::CReferenced> m_desktopReference;
    CKXGameDesktop* m_desktop = nullptr;
    Ostrel::ref_ptr<Ostrel::CReferenced> m_mapOverlayReference;
    CTerraMenuDesktop* m_mapOverlay = nullptr;

    bool m_gameRunning = false;
    bool m_started = false;
    float m_startDelay = 0.0f;
    float m_levelTime = 0.0f;
    float m_lastAutosave = 0.0f;
    bool m_paused = false;
    bool m_visible = true;
    bool m_clockStopped = false;
    int m_speedMode = 0;
    float m_techpoints = 0.0f;
    float m_displayedMoney = 0.0f;
    float m_musicVolume = 1.0f;

    // Level state.
    CLevelEvents m_events;
    std::map<int32_t, STerrainRegion> m_terrainRegions;
    CTimedStates m_timers{152};
    CTimedStates m_timers2{2};
    CGameDateTime m_dateTime{this};
    CValueSlots m_valueSlots;
    CMoneyMask m_money;
    float m_moneyCounterRate = 500.0f;
    std::array<std::unique_ptr<CKXShowTrafficBase>, SIGN_LIST_COUNT> m_signLists;
    bool m_debugKeys = false;
    bool (*m_keyProbe)(int32_t) = nullptr;
    void (*m_finalComicRequest)(CKXLevel&) = nullptr;
    void (*m_autosaveFailedNotice)(CKXLevel&) = nullptr;
    // The draw list: what the last Render drew, in drawing order.
    std::vector<Ostrel::ref_ptr<KXObjects::IGameObject>> m_sortedObjects;

    // --- Food storage
    CFoodStorage m_foodStorage;

    // --- Frame ------------------------------------------------------------------------------------
    // The object pass of the update: dead objects leave the registry here.
    void UpdateObjects(float gameDt, float gameTime);
    void UpdateFlyers(float dt);
    void UpdateUnpaused(float dt, float gameDt);
    // The level map's layer; null without the map or the layer.
    Ostrel::Graphics::PlaceFile::CPlaceLayer* FindMapLayer(const char* name) const;
    void ReadMouse();
    bool IsScreenKeyPressed(int32_t scanCode) const;
    void PublishGameDefines();
    void DrawSignsOverObjects();
    void DrawDebugTexts(Ostrel::Graphics::CGraphics& graphics);
    ILevelScreen* m_screen = nullptr;
    ILevelScreen::SMouse m_mouse;
    float m_lastFrameStep = 0.0f;
    int32_t m_mouseMapX = 0;
    int32_t m_mouseMapY = 0;
    int m_mouseMoveX = 0;
    int m_mouseMoveY = 0;
    SPressTracker m_press;
    std::vector<KXTasks::STaskNeed> m_taskNeeds;
    std::vector<std::unique_ptr<CKXFlyBase>> m_flyers;
    std::string m_debugText;

    // --- Input and camera -------------------------------------------------------------------------
    struct SFollowSample {
        float x;
        float y;
        float dt;
    };
    void ClearPressState() noexcept;
    // A held press whose button is up though no release was read (the game paused, the map locked).
    void EndPressLetGoUnread();
    // The unload's part: selection, hover list and flyers go.
    void ReleaseInput();
    void PressInPlayArea(const Ostrel::ref_ptr<KXObjects::IGameObject>& selection);
    // The selection dropped (after a drag) or clicked (after a press without one).
    void ReleaseLeft(const Ostrel::ref_ptr<KXObjects::IGameObject>& selection);
    void UpdateViewOffset() noexcept;
    void UpdateKeyboardScroll(float dt, bool& scrolled);
    void UpdateEdgeScroll(float dt);
    void UpdateCameraFollow(float dt);
    std::vector<Ostrel::ref_ptr<KXObjects::IGameObject>> m_hoverList;
    Ostrel::weak_ref_ptr<KXObjects::IGameObject> m_selection;
    Ostrel::weak_ref_ptr<KXObjects::IGameObject> m_lastSelectedUnit;
    bool m_dragBegun = false;
    bool m_wasDragging = false;
    bool m_mapDrag = false;
    bool m_mapDragCursor = false;
    int m_cursorKind = 1;
    float m_cameraX = 0.0f;
    float m_cameraY = 0.0f;
    float m_cameraTargetX = 0.0f;
    float m_cameraTargetY = 0.0f;
    int32_t m_viewOffsetX = 0;
    int32_t m_viewOffsetY = kTopBarHeight;
    int m_cameraMode = CAMERA_NONE;
    CGameObjectTarget m_cameraTarget;
    float m_cameraRestTimer = 0.0f;
    float m_cameraRestTime = kCameraRestSeconds;
    float m_keyboardTimer = 0.0f;
    float m_edgeTimer = 0.0f;
    float m_followTimer = 0.0f;
    std::vector<SFollowSample> m_followSamples;

    // --- Level sounds -----------------------------------------------------------------------------
    struct SObjectSoundEntry {
        int32_t soundId = 0;
        float age = 0.0f;
        Ostrel::weak_ref_ptr<Ostrel::CReferenced> owner;
    };
    // The unload's part: every sound entry and ambient record goes.
    void ReleaseSounds();
    // The music fade, the volume sent to the sound part and the next track.
    void UpdateMusic(float dt);
    std::vector<SObjectSoundEntry> m_objectSounds;
    std::vector<SLoopedSound> m_loopedSounds;
    int32_t m_nextLoopedKey = 0;
    float m_musicFade = 0.0f;
    float m_musicFadeDuration = 1.0f;
    bool m_musicFadeUp = false;
    bool m_musicFading = false;
    float m_musicLow = 0.0f;
    float m_musicHigh = 1.0f;
    float m_musicLevel = 0.0f;
    float m_duckedMusicVolume = 1.0f;
    float m_musicPause = 0.0f;
    std::vector<int32_t> m_silentSounds;
    std::unique_ptr<CAmbientSoundManager> m_ambientSounds;

    // --- Customers and debug keys
    bool CheatKeyHeld(int32_t scanCode) const;
    bool CheatKeyPressed(int32_t scanCode) const;
    void CheatEventsMenu(bool& stop);
    void CheatFoodMenu();
    void CheatUnitMenus(CKXUnit& unit);
    void (*m_screenStateRequest)(CKXLevel&, int) = nullptr;
    int32_t (*m_currentTaskProbe)(CKXLevel&) = nullptr;

    // --- Shop purchases
    void PlaceBoughtVase();
    KXMenu::IMenuStateStack* m_menuStateStack = nullptr;

    // --- Villager commands
    CMarketStorage m_marketStorage;

    // --- Script dialogs: lottery tickets (LotteryTicketManager.cpp)
public:
    // The level object TICKET_MANAGER; null before the managers are made.
    KXObjects::CLotteryTicketManager* GetTicketManager();
};

// A new game object of the registered class, neither initialised nor registered. A name that is not
// registered, or names a class that is not a game object, throws CException
// "Create Instance of class '%s' Error".
Ostrel::ref_ptr<KXObjects::IGameObject> CreateObjectByClassName(const char* className);

// The sound id of the music track counter among the game's tracks, MUSIC_TRACK_1 upward, whatever
// the counter's sign; -1 (no music) while the game has no tracks.
int32_t GetMusicTrackSoundId(int32_t counter, int32_t trackCount) noexcept;

// The class names of the managers load step 1 creates by name, in their order.
std::span<const char* const> GetLevelManagerClassNames();
