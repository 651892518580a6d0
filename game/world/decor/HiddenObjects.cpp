/*
 * Runs sets of small map pictures that appear one at a time, wait to be clicked and then count as
 * found. StartKind builds the item list from a map layer, UpdateKind lets RunUpdate show, time and
 * hint the pictures, and the picking pass reaches FindAt through HitTest to mark finds and report
 * them to the interior's collection. These steps share the shown and found flags and the visible
 * time of the items. The items must be loaded before a save is read, because the record holds
 * their states but not their places.
 */
#include "game/world/decor/HiddenObjects.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Random.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceViews.h"
#include "engine/reflection/ClassRegistration.h"
#include "engine/sprite/SprFile.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/LevelScreen.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "game/world/level/SoundID.h"
#include "game/world/level/TrafficShow.h"
#include "game/world/objects/FlyObjects.h"
#include "game/world/shop/InterierHost.h"
#include "game/world/shop/KXInterier.h"

namespace KXObjects {

namespace PlaceFile = Ostrel::Graphics::PlaceFile;
namespace ChunkIO = KXCommands::ChunkIO;

// The values go by position, so they must keep the order of the fields in SHiddenKind. The
// header's extern declaration gives these constants external linkage, which lets every source file
// name the same object as the template argument of CHiddenKind.
const SHiddenKind kHiddenCollectionsKind = {HIDDEN_COLLECTION_MANAGER,
                                            "HiddenCollections",
                                            ELevelEvent::ALLOW_HIDDEN_OBJECTS,
                                            KXDef::HIDDEN_COLLECTION_APPEAR_INTERVAL,
                                            KXDef::G_NUM_HIDDEN_OBJECTS_FOUND,
                                            EInterierItemID::COLLECTIONS,
                                            KXData::FIND_JEWEL,
                                            "spr/int_collect.spr",
                                            "collect_items",
                                            true,
                                            "COLLECTION_STATE",
                                            ELevelEvent::COLLECTION_ALL_COMPLETE};
const SHiddenKind kHiddenButterflyKind = {HIDDEN_BUTTERFLY_MANAGER,
                                          "HiddenButterfly",
                                          ELevelEvent::ALLOW_HIDDEN_BUTTERFLY,
                                          KXDef::HIDDEN_BUTTERFLY_APPER_INTERVAL,
                                          KXDef::G_NUM_BUTTERFLY_FOUND,
                                          EInterierItemID::BUTTERFLIES,
                                          KXData::FIND_STONE,
                                          "spr/int_collect.spr",
                                          "butterflies",
                                          true,
                                          "BUTTERFLY_STATE",
                                          ELevelEvent::ON_BUTTERFLY_COLLECTED};
// Unlike the other two kinds, the icon does not depend on the item: with iconFrameIsIndex false,
// each found coin flies as frame 0 of its sprite.
const SHiddenKind kHiddenCoinsKind = {HIDDEN_COINS_MANAGER,
                                      "HiddenCoins",
                                      ELevelEvent::ALLOW_HIDDEN_COINS,
                                      KXDef::HIDDEN_COINS_APPEAR_INTERVAL,
                                      KXDef::G_NUM_COINS_FOUND,
                                      EInterierItemID::COINS,
                                      KXData::FIND_COIN,
                                      "spr/game_shop.spr",
                                      "INTER_COINS",
                                      false,
                                      "COINS_STATE",
                                      ELevelEvent::ON_COINS_COLLECTED};

namespace {

// Every sign is its own merge key: two progress signs never add up.
int32_t g_nextSignTag = 0x48440000;

// The right and bottom edges are outside: a box from 10 to 20 contains 10 and 19 but not 20. Two
// boxes that share an edge never both claim a point, and a box of no width or height contains
// none.
bool Contains(const SObjectRect& rect, int32_t x, int32_t y) noexcept
{
    return rect.left <= x && x < rect.right && rect.top <= y && y < rect.bottom;
}

// The half is kept: edges 10 and 15 give 12.5. The hint uses that value as it is, while the effect
// of a find cuts it to 12.
float CentreX(const SObjectRect& rect) noexcept
{
    return static_cast<float>(rect.left + rect.right) * 0.5f;
}

float CentreY(const SObjectRect& rect) noexcept
{
    return static_cast<float>(rect.top + rect.bottom) * 0.5f;
}

// Gives null when the level has no data, the file yields no sprite file or the lookup throws a
// CException. A missing picture therefore costs the icon and not the find that asked for it.
Ostrel::Graphics::CSprite* FindSprite(const CKXLevel& level, const char* file, const char* name)
{
    KXData::CKXData* data = level.GetData();
    if (data == nullptr) {
        return nullptr;
    }
    try {
        if (Ostrel::Graphics::SprFile::CSprFile* sprites = data->GetSprFile(file)) {
            return sprites->GetSprite(name, true);
        }
    } catch (const Ostrel::CException& exception) {
        Ostrel::LogError("WARNING: a hidden picture's find goes without its icon: %s", exception.What());
    }
    return nullptr;
}

} // namespace

// --- The manager ---------------------------------------------------------------------------------

CHiddenObjectsMgr::CHiddenObjectsMgr()
{
    SetVisible(true);
    SetHoverAble(true);
}

CHiddenObjectsMgr::~CHiddenObjectsMgr() = default;

void CHiddenObjectsMgr::Init(CKXLevel* level, PlaceFile::CPlaceObject* placeObject, int32_t id)
{
    IGameObject::Init(level, placeObject, id);
    // GetAppearInterval is virtual, so the draw has to wait until the object is fully built: in
    // the constructor of this base it would give the base's {0, 0} and not the interval of the
    // kind.
    m_appearCountdown = DrawAppearCountdown();
}

float CHiddenObjectsMgr::DrawAppearCountdown() const
{
    const auto [minimum, maximum] = GetAppearInterval();
    if (minimum == maximum) {
        return minimum;
    }
    // Scaling by 2^-32 gives a fraction below 1: for an interval of 20 to 60, a draw of 2^30 gives
    // 0.25 and a countdown of 30. Equal bounds return earlier and take no number from the
    // generator.
    const double r = static_cast<double>(Ostrel::GetRandomGenerator().Next()) * 2.3283064365386963e-10;
    return static_cast<float>(minimum + r * (static_cast<double>(maximum) - minimum));
}

void CHiddenObjectsMgr::LoadItems(const PlaceFile::CPlaceLayer& layer)
{
    m_items.clear();
    SObjectRect bounds{0, 0, 0, 0};
    int32_t index = 0;
    for (const PlaceSDK::CPlaceObject* object : layer.m_layer->GetObjects()) {
        CHiddenItem& item = m_items.emplace_back();
        // The position in the layer is the item's identity: it selects the entry in the interior's
        // collection, can select the icon's frame, and matches the order of the saved item
        // records. Reordering the layer's objects would therefore attach old finds to other
        // pictures.
        item.index = index;
        item.shape.Bind(PlaceFile::CPlaceObject::ViewOf(object));
        item.rect = item.shape.GetBounds();
        // The first box starts the union, because the zero box would pull it to the map's origin:
        // boxes from 100 to 140 and from 200 to 260 must give 100 to 260, not 0 to 260. An empty
        // layer leaves the zero box.
        if (index == 0) {
            bounds = item.rect;
        } else {
            bounds.left = std::min(bounds.left, item.rect.left);
            bounds.top = std::min(bounds.top, item.rect.top);
            bounds.right = std::max(bounds.right, item.rect.right);
            bounds.bottom = std::max(bounds.bottom, item.rect.bottom);
        }
        ++index;
    }
    SetBounds(bounds);
}

// This ungated form serves the plain manager. The kinds override it with UpdateKind, which calls
// the IGameObject update and RunUpdate itself; calling this method from there would count each
// frame twice.
void CHiddenObjectsMgr::Update(float dt, float time)
{
    IGameObject::Update(dt, time);
    RunUpdate(dt);
}

void CHiddenObjectsMgr::RunUpdate(float dt)
{
    m_appearCountdown -= dt;
    if (m_appearCountdown < 0.0f && !m_items.empty()) {
        // The test for an empty list guards the modulo against a zero divisor. With nine of ten
        // pictures already out, a frame has one chance in ten to hit the last, so it appears after
        // about ten further frames on average.
        CHiddenItem& picked = m_items[Ostrel::GetRandomGenerator().Next() % static_cast<uint32_t>(m_items.size())];
        // A pick of a picture already out leaves the countdown below 0: the next frame picks again.
        if (!picked.shown && !picked.found) {
            picked.shown = true;
            m_appearCountdown = DrawAppearCountdown();
        }
    }
    int32_t found = 0;
    int32_t waiting = 0;
    // A picture shown a few lines above already receives this frame's step. Its time stops at the
    // find, so the hint choice below compares only the waits of pictures still to be found.
    for (CHiddenItem& item : m_items) {
        if (item.found) {
            ++found;
        } else if (item.shown) {
            ++waiting;
            item.visibleTime += dt;
        }
    }
    // The count is rebuilt from the flags on each run, so a find made by FindAt, or a count read
    // from a save, is brought into line here.
    m_foundCount = found;
    // An empty set passes this test as 0 >= 0 and counts as complete. OnAllFound is called again
    // on each later run, so an override must bear repeated calls.
    if (found >= static_cast<int32_t>(m_items.size())) {
        OnAllFound();
        return;
    }
    CKXLevel* level = GetLevel();
    // The hint keeps to real time, also while the game clock runs faster.
    m_hintClock += level != nullptr ? level->GetLastFrameStep() : dt;
    if (m_hintClock < m_hintWait) {
        return;
    }
    // This branch ends a hint that has had its 180 seconds, or waits on when no picture is out,
    // and sets a pause of 20 seconds. If the hinted picture was found early, the effect is already
    // 0, and the next hint is chosen when the 180 seconds end, without that pause.
    if (m_hintEffect != 0 || waiting == 0) {
        m_hintClock = 0.0f;
        m_hintWait = kNextHintWait;
        RemoveHint();
        return;
    }
    // The picture that has waited longest wins, if its wait is above 300 seconds: of 290, 310 and
    // 450 the last is taken. The strict comparison gives a tie to the earlier item.
    const CHiddenItem* best = nullptr;
    for (const CHiddenItem& item : m_items) {
        if (item.shown && !item.found && item.visibleTime > kHintAfter &&
            (best == nullptr || item.visibleTime > best->visibleTime)) {
            best = &item;
        }
    }
    m_hintedItem = best != nullptr ? best->index : -1;
    // The clock is left running past its wait, so the search is repeated on each run and the hint
    // comes as soon as a picture has waited long enough.
    if (best == nullptr) {
        return;
    }
    m_hintClock = 0.0f;
    m_hintWait = kHintShown;
    if (level == nullptr) {
        return;
    }
    try {
        m_hintEffect = level->GetGlintManager().CreateEffect(
            kHintFile, nullptr, CGameObjectTarget(CentreX(best->rect), CentreY(best->rect)), true, 0.0f);
    } catch (const Ostrel::CException& exception) {
        // The hint's wait still runs, so the failing effect is not asked for every frame.
        Ostrel::LogError("WARNING: no hint on a hidden picture: %s", exception.What());
    }
}

// Handle 0 means that no hint is out, so repeated calls do no harm. The clock and the wait are
// left alone; callers that want a new cycle set them.
void CHiddenObjectsMgr::RemoveHint()
{
    if (m_hintEffect != 0 && GetLevel() != nullptr) {
        GetLevel()->GetGlintManager().RemoveEffect(m_hintEffect);
    }
    m_hintEffect = 0;
    m_hintedItem = -1;
}

bool CHiddenObjectsMgr::HitTest(int32_t x, int32_t y) const
{
    // The level's picking pass is the one place that tells the manager where the mouse is: the
    // finds happen here, on a manager the pass holds.
    const_cast<CHiddenObjectsMgr*>(this)->FindAt(x, y);
    return false;
}

// The loop does not stop at the first hit, so one click finds each shown picture whose box holds
// the point, even where boxes overlap.
void CHiddenObjectsMgr::FindAt(int32_t x, int32_t y)
{
    CKXLevel* level = GetLevel();
    if (level == nullptr) {
        return;
    }
    // The press must be new in this frame and the level must accept input. Without both, the loop
    // below still changes the cursor over a shown picture but finds nothing.
    const bool click =
        level->GetScreen() != nullptr && level->GetScreen()->GetMouse().WasLeftPressed() && level->IsInteractive();
    for (CHiddenItem& item : m_items) {
        if (!item.shown || item.found || !Contains(item.rect, x, y)) {
            continue;
        }
        level->SetCursor(2);
        if (!click) {
            continue;
        }
        // The flag is set before the effects and callbacks: FoundInKind may count the flags and
        // must include this find, and a failed effect must not leave the picture to be found
        // twice.
        item.found = true;
        try {
            level->CreateGlintObject(CGameObjectTarget(std::trunc(CentreX(item.rect)), std::trunc(CentreY(item.rect))),
                                     kCollectFile, nullptr, true);
        } catch (const Ostrel::CException& exception) {
            Ostrel::LogError("WARNING: a hidden picture's find goes without its effect: %s", exception.What());
        }
        OnItemFound(item);
        // The hint belongs to one item, so finding another picture leaves it in place.
        if (item.index == m_hintedItem) {
            RemoveHint();
        }
        CFlySpriteObj* icon = nullptr;
        try {
            icon = level->LaunchFlyingIcon(static_cast<float>(x), static_cast<float>(y));
        } catch (const Ostrel::CException& exception) {
            Ostrel::LogError("WARNING: a hidden picture's icon flies nowhere: %s", exception.What());
        }
        // One jingle for every picture of the set found under one click: the set is the sound's
        // owner, whose entry stands while the jingle plays.
        if (!level->HasObjectSound(KXData::JING_HIDDEN_OBJECT_FINDED, this)) {
            level->PlayObjectSound(KXData::JING_HIDDEN_OBJECT_FINDED, this);
        }
        // The pointer stays null when the launch threw, and the find then stands without a flying
        // icon.
        if (icon != nullptr) {
            SetupFlyingIcon(*icon, item);
        }
    }
}

// The bounds are not consulted, so a rectangle test never rules the manager out; Draw leaves out
// the pictures beyond the view one by one.
bool CHiddenObjectsMgr::IntersectsRect(const SObjectRect& /*rect*/) const
{
    return true;
}

void CHiddenObjectsMgr::UpdateSortKey()
{
    SetSortKey(0.0f);
}

void CHiddenObjectsMgr::Draw()
{
    CKXLevel* level = GetLevel();
    Ostrel::Graphics::CGraphics* graphics = level != nullptr ? level->GetGraphics() : nullptr;
    if (graphics == nullptr) {
        return;
    }
    const auto viewLeft = static_cast<int32_t>(std::lround(level->GetCameraPositionX()));
    const auto viewTop = static_cast<int32_t>(std::lround(level->GetCameraPositionY()));
    const int32_t viewRight = viewLeft + level->GetScreenWidth();
    // The rows behind the bars do not count as view: a screen 768 high leaves 557 rows below
    // viewTop, and a picture that starts at or under that line is not drawn.
    const int32_t viewBottom = viewTop + level->GetScreenHeight() - kHiddenScreenRows;
    const auto dx = static_cast<float>(level->GetViewOffsetX());
    const auto dy = static_cast<float>(level->GetViewOffsetY());
    Ostrel::Graphics::CSpriteBatch batch(*graphics, false);
    for (CHiddenItem& item : m_items) {
        // These comparisons use the same open right and bottom edges as the click test, so a
        // picture that merely touches the border of the view is left out.
        if (!item.shown || item.found || item.shape.IsEmpty() || item.rect.left >= viewRight ||
            item.rect.right <= viewLeft || item.rect.top >= viewBottom || item.rect.bottom <= viewTop) {
            continue;
        }
        auto* sprite = dynamic_cast<PlaceFile::CPlaceSpriteObject*>(item.shape.GetObject());
        if (sprite == nullptr || sprite->GetSprite() == nullptr) {
            continue;
        }
        // A negative frame leaves the sprite on the frame it already has.
        if (item.shape.GetFrame() >= 0) {
            sprite->SetFrameWrapped(item.shape.GetFrame());
        }
        // The last argument fades the picture in over its first second: 0.25 seconds after
        // appearing it is 0.25, and from one second on it stays 1. Since visibleTime is saved, a
        // loaded picture does not fade in again.
        sprite->DrawToBatch(batch, dx, dy, true, std::min(item.visibleTime, 1.0f));
    }
    batch.Flush(batch.IsSorting());
}

// The hint effect lives in the level's glint manager and not in the items, so clearing the list
// alone would leave it on the map.
void CHiddenObjectsMgr::OnShutdown()
{
    RemoveHint();
    m_items.clear();
}

void CHiddenObjectsMgr::SetupFlyingIcon(CFlySpriteObj& icon, const CHiddenItem& item)
{
    icon.SetFrame(item.index);
}

void CHiddenObjectsMgr::OnItemFound(CHiddenItem& /*item*/) {}

void CHiddenObjectsMgr::ShowProgress(int32_t collected, int32_t total, const char* signSprite)
{
    CKXLevel* level = GetLevel();
    CKXShowTrafficBase* show = level != nullptr ? level->GetSignList(CKXLevel::SIGNS_SMALL) : nullptr;
    if (show == nullptr) {
        return;
    }
    CShowItemBase& sign =
        show->AddItem(signSprite != nullptr ? FindSprite(*level, kSignFile, signSprite) : nullptr, 0);
    // Two 32-bit numbers take at most 11 characters each, which with the slash and the final zero
    // makes 24, so the text fits the 32 bytes.
    char text[32];
    std::snprintf(text, sizeof text, "%i/%i", collected, total);
    // The text is measured only when it changes, and the measuring has to follow the assignment,
    // or the sign would keep the size of its old text.
    if (sign.text != text) {
        sign.text = text;
        sign.MeasureText();
    }
    sign.tag = g_nextSignTag++;
    // The sign borrows the handle of an effect that is already preloaded, and the first one with
    // the right file name is taken. If there is none, the sign's effect field stays as AddItem
    // left it.
    for (const CKXGameGlintManager::CEffect* effect : level->GetGlintManager().GetPreloaded()) {
        if (effect != nullptr && effect->fileName == kSignEffectFile) {
            sign.effect = static_cast<int32_t>(effect->handle);
            break;
        }
    }
}

// The item records carry no index or place, so they are matched by order alone. On reading, the
// list must already be filled from the layer: LoadItems run afterwards would discard the restored
// flags.
void CHiddenObjectsMgr::Serialize(Ostrel::CArchive& archive)
{
    IGameObject::Serialize(archive);
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kSaveChunkId);
        archive.Write(&m_appearCountdown, sizeof(float));
        archive.Write(&m_foundCount, sizeof(int32_t));
        const auto count = static_cast<int32_t>(m_items.size());
        archive.Write(&count, sizeof(int32_t));
        for (const CHiddenItem& item : m_items) {
            ChunkIO::BeginPlain(archive, kItemChunkId);
            // The two flags are written as one byte each, in the order shown, found; the reading
            // side takes them as two separate bytes, so the order must stay the same on both
            // sides.
            const uint8_t flags[2] = {static_cast<uint8_t>(item.shown ? 1 : 0), static_cast<uint8_t>(item.found ? 1 : 0)};
            archive.Write(flags, 2);
            archive.Write(&item.visibleTime, sizeof(float));
            archive.EndChunk();
        }
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kSaveChunkId);
    float countdown = 0.0f;
    int32_t found = 0;
    int32_t count = 0;
    archive.Read(&countdown, sizeof(float));
    archive.Read(&found, sizeof(int32_t));
    archive.Read(&count, sizeof(int32_t));
    m_appearCountdown = countdown;
    m_foundCount = found;
    // The hint cycle starts again from its first wait.
    RemoveHint();
    m_hintClock = 0.0f;
    m_hintWait = kFirstHintWait;
    // A save of another layer keeps the pictures as the map made them.
    if (count == static_cast<int32_t>(m_items.size())) {
        // The end of the outer chunk is passed on as the limit for each item chunk.
        const int64_t end = chunk.GetEnd();
        for (CHiddenItem& item : m_items) {
            const Ostrel::CFileChunk itemChunk = ChunkIO::ReadChunkIn(archive, kItemChunkId, end);
            bool shown = false;
            bool wasFound = false;
            float visible = 0.0f;
            ChunkIO::SerializeByte(archive, shown);
            ChunkIO::SerializeByte(archive, wasFound);
            ChunkIO::SerializeFloat(archive, visible);
            item.shown = shown;
            item.found = wasFound;
            item.visibleTime = visible;
            // Moving to the recorded end puts the archive at the next item even if this record
            // holds more than the three values read.
            ChunkIO::SkipToEnd(archive, itemChunk);
        }
    }
    // When the counts differ, the item records are still unread at this point, and this skip
    // carries the archive past them to whatever follows the set.
    ChunkIO::SkipToEnd(archive, chunk);
}

// --- The kinds -----------------------------------------------------------------------------------

void CHiddenObjectsMgr::StartKind(const SHiddenKind& kind)
{
    CKXLevel* level = GetLevel();
    PlaceFile::CPlaceFile* map = level != nullptr ? level->GetLevelMap() : nullptr;
    // A level without a layout has no pictures.
    if (map == nullptr) {
        return;
    }
    const PlaceFile::CPlaceLayer* layer = map->FindLayer(kind.layer);
    // A map without the layer says so and goes on without the set, as the random trash does, so
    // that the level still loads; the set then never counts itself complete.
    if (layer == nullptr) {
        Ostrel::LogError("ERROR: Can't find layer '%s' in place file '%s'", kind.layer, map->GetFileName().c_str());
        m_withoutLayer = true;
        return;
    }
    LoadItems(*layer);
}

void CHiddenObjectsMgr::UpdateKind(const SHiddenKind& kind, float dt, float time)
{
    IGameObject::Update(dt, time);
    CKXLevel* level = GetLevel();
    // While the event flag is 0, the appear countdown, the visible times and the hint clock all
    // stand still. The layer test is needed because the list is then empty, and RunUpdate would
    // take an empty set for a complete one.
    if (level != nullptr && level->GetEventFlag(kind.allowEvent) != 0 && !m_withoutLayer) {
        RunUpdate(dt);
    }
    // The game define is rewritten on every update, also while the set is held back, so a count
    // read from a save gets there too. A find made by a click shows in it after the next
    // RunUpdate.
    CDefValue& define = CDef::Get(static_cast<KXDef::EDefine>(kind.countDefine));
    define.intValue = m_foundCount;
    define.type = KXDef::DEF_TYPE_INT;
    define.changed = true;
}

void CHiddenObjectsMgr::FoundInKind(const SHiddenKind& kind, CHiddenItem& item)
{
    KXInterier::IInterierHost* host = KXInterier::IInterierHost::GetCurrent();
    KXInterier::CBaseCollection* collection = host != nullptr ? host->GetCollection(kind.collection) : nullptr;
    CKXLevel* level = GetLevel();
    if (level != nullptr && level->GetData() != nullptr && level->CanPlaySound(kind.findSound)) {
        level->GetData()->PlaySound(static_cast<KXData::ESoundID>(kind.findSound));
    }
    // Without the interior's collection the find is kept on the map only, and the sign counts the
    // set's own finds.
    if (collection == nullptr) {
        Ostrel::LogError("WARNING: the interior has no collection %i: a find of '%s' is not shown there",
                         kind.collection, kind.layer);
        // The flags are counted because m_foundCount is refreshed only by RunUpdate: on the third
        // find it still says 2, while this count gives 3.
        const auto found = static_cast<int32_t>(
            std::count_if(m_items.begin(), m_items.end(), [](const CHiddenItem& each) { return each.found; }));
        ShowProgress(found, static_cast<int32_t>(m_items.size()), kind.signSprite);
        return;
    }
    // An index beyond the collection leaves it alone; the sign still shows its own counts.
    collection->MarkFound(item.index);
    // The counts are read after MarkFound, so that the sign can include the find just made.
    ShowProgress(collection->GetFoundCount(), collection->GetEntryCount(), kind.signSprite);
}

void CHiddenObjectsMgr::AllFoundInKind(const SHiddenKind& kind)
{
    CKXLevel* level = GetLevel();
    // RunUpdate reports a complete set again and again; testing the flag first raises the event
    // once and leaves it alone as long as it stays set.
    if (level != nullptr && level->GetEventFlag(kind.allFoundEvent) == 0) {
        level->SetEventFlag(kind.allFoundEvent, 1);
    }
}

void CHiddenObjectsMgr::SetupIconOfKind(const SHiddenKind& kind, CFlySpriteObj& icon, const CHiddenItem& item)
{
    CKXLevel* level = GetLevel();
    // The image may be null, without a level or when the sprite cannot be found; the frame is set
    // either way.
    icon.SetImage(level != nullptr ? FindSprite(*level, kind.iconFile, kind.iconSprite) : nullptr);
    // For collections and butterflies, item 4 flies as frame 4, so the sprite's frames must follow
    // the order of the objects in the layer.
    icon.SetFrame(kind.iconFrameIsIndex ? item.index : 0);
}

// The define's X is the minimum and its Y the maximum. They are read anew for each draw, so a
// changed define applies from the next countdown, not to the one already running.
std::pair<float, float> CHiddenObjectsMgr::IntervalOfKind(const SHiddenKind& kind)
{
    const CDefValue& interval = CDef::Get(static_cast<KXDef::EDefine>(kind.intervalDefine));
    return {interval.vectorX, interval.vectorY};
}

// --- Registration --------------------------------------------------------------------------------

namespace {

// Each type is registered with IGameObject as its direct base, including the three kinds, although
// in C++ those derive from the manager.
template <typename T>
void RegisterHiddenKind(const char* name)
{
    using namespace Ostrel::Reflection;
    InitClass<T>(name);
    RegisterBase<T, IGameObject>();
    AddDefaultConstructor<T>();
}

} // namespace

std::span<const Ostrel::Reflection::SStartupRegistration> GetHiddenObjectTypeRegistrations()
{
    // The table is static because the returned span only points at it; a plain local array would
    // be gone when the function returns. Building the rows registers nothing yet: that happens
    // when a row's function is called.
    static const Ostrel::Reflection::SStartupRegistration kRows[] = {
        {"KXObjects::CHiddenObjectsMgr",
         [] { RegisterHiddenKind<CHiddenObjectsMgr>("KXObjects::CHiddenObjectsMgr"); }},
        {"KXObjects::CHiddenCollections",
         [] { RegisterHiddenKind<CHiddenCollections>("KXObjects::CHiddenCollections"); }},
        {"KXObjects::CHiddenButterfly", [] { RegisterHiddenKind<CHiddenButterfly>("KXObjects::CHiddenButterfly"); }},
        {"KXObjects::CHiddenCoins", [] { RegisterHiddenKind<CHiddenCoins>("KXObjects::CHiddenCoins"); }},
    };
    return kRows;
}

} // namespace KXObjects
