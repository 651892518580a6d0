/*
 * Runs the cells of garden beds and the cycle that takes a growing bed from seeding through growth
 * and harvest to empty. BuildCells makes the cells from the level map; asking the approach point
 * for a villager then reserves a cell, and the telegram that villager sends on finishing releases
 * it and changes what the cell holds. In the growing bed, Update reads the cells to move the stage
 * on and, once ripe, copies their sum into the crop record that the hover text and the location
 * are worked out from. The stage decides which telegrams change cells and which cells are offered.
 * Saved records are laid over freshly built cells, so the layout has to be in place before they
 * are read.
 */
#include "game/world/farm/GardenBeds.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Random.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceViews.h"
#include "engine/reflection/ClassRegistration.h"
#include "engine/reflection/EnumName.h"
#include "engine/sprite/Sprite.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/farm/StrategyGrowBase.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/Telegram.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"

namespace KXObjects {

namespace {

namespace ChunkIO = KXCommands::ChunkIO;
using PlaceObject = Ostrel::Graphics::PlaceFile::CPlaceObject;

// A saved cell: its chunk header and three ints.
constexpr int64_t kCellRecordBytes = Ostrel::CFileChunk::HEADER_SIZE + 12;
// The watering's share of the general growth time that it leaves behind the bed's elapsed time.
constexpr float kWateringShare = 0.1f;

bool IsLive(const IGameObject* object)
{
    return object != nullptr && object->GetRefCount() > 0 && !object->IsPendingRemoval();
}

// An id with no object behind it, a null level and an object awaiting removal all count as
// inactive.
bool IsObjectActive(const CKXLevel* level, int32_t id)
{
    const Ostrel::ref_ptr<IGameObject> object = level != nullptr ? level->GetObjectByID(id) : nullptr;
    return IsLive(object.get()) && object->IsActive();
}

// The carried amount as whole crop units: below one, or not a number, takes nothing.
int32_t WholeUnits(float amount)
{
    // The finite test comes first because converting NaN or infinity to an integer is undefined.
    // An amount of 0.9 gives 0, and 2.7 gives 2.
    if (!std::isfinite(amount) || amount < 1.0f) {
        return 0;
    }
    // INT_MAX has no exact float and becomes 2147483648, one past the largest int32_t, so the
    // comparison has to be "at least" to keep that value away from the cast.
    return amount >= static_cast<float>(INT_MAX) ? INT_MAX : static_cast<int32_t>(amount);
}

// Crops without a time of their own, -1 included, grow for the general garden time.
float GrowthTimeOf(int32_t crop)
{
    KXDef::EDefine define = KXDef::GRADKA_GROWS_TIME;
    switch (crop) {
    case EFoodItem::FOOD_POTATO:
        define = KXDef::GRADKA_GROWS_TIME_POTATO;
        break;
    case EFoodItem::FOOD_PEPPER:
        define = KXDef::GRADKA_GROWS_TIME_PEPPER;
        break;
    case EFoodItem::FOOD_ONION:
        define = KXDef::GRADKA_GROWS_TIME_ONION;
        break;
    case EFoodItem::FOOD_WHEAT:
        define = KXDef::GRADKA_GROWS_TIME_WHEAT;
        break;
    default:
        break;
    }
    return CDef::Get(define).time;
}

// Does nothing for a null villager or an object that is not a CKXUnit, because the cast then gives
// null.
void GivePattern(const Ostrel::ref_ptr<IGameObject>& villager, int32_t pattern)
{
    if (auto* unit = dynamic_cast<CKXUnit*>(villager.get())) {
        unit->AssignPatternById(pattern, 1, true);
    }
}

// Writes only while the flag still reads 0, so repeated calls set it a single time and a flag
// holding another value keeps it.
void SetFlagOnce(CKXLevel* level, int32_t flag)
{
    if (level != nullptr && level->GetEventFlag(flag) == 0) {
        level->SetEventFlag(flag, 1);
    }
}

} // namespace

// CKXGradka::Start takes its crop from here. The -1 for an unknown id leaves that bed inert:
// Update and Draw return early and the base class ignores its telegrams.
int32_t GetGradkaCrop(int32_t objectId)
{
    switch (objectId) {
    case GRADKA_1:
        return EFoodItem::FOOD_POTATO;
    case GRADKA_2:
        return EFoodItem::FOOD_PEPPER;
    case GRADKA_3:
        return EFoodItem::FOOD_ONION;
    case GRADKA_4:
        return EFoodItem::FOOD_WHEAT;
    default:
        return -1;
    }
}

// --- A cell --------------------------------------------------------------------------------------

CGradkaCell::CGradkaCell(PlaceObject* object, int32_t offsetX, int32_t offsetY)
{
    // Throws for an object of another kind; a sprite object whose sprite is not made yet keeps its
    // placement's size.
    Ostrel::Graphics::PlaceFile::CPlaceSpriteObject* view = object->AsSpriteObject();
    const PlaceSDK::CPlaceRect& rect = object->GetObject()->GetRect();
    sprite = view != nullptr ? view->GetSprite() : nullptr;
    int width = static_cast<int>(rect.m_Width * rect.m_scaleX);
    int height = static_cast<int>(rect.m_Height * rect.m_scaleY);
    if (sprite != nullptr) {
        frameCount = CropGrowth::FrameCountOf(sprite);
        // The current frame's size replaces the placement's scaled size, with a negative frame
        // index read as frame 0. This affects only the approach point below; the cell's corner
        // still comes from the placement rectangle.
        sprite->GetFrameSize(width, height, std::max(sprite->GetFrameIndex(), 0));
    }
    // The placement's position is its pivot, so the scaled pivot distance is taken off to reach
    // the top left corner, then rounded to the nearest pixel. With x 100, pivot 0.5, scale 1 and
    // width 40 the corner is 80 before the offset.
    x = static_cast<int32_t>(std::floor(rect.m_x - rect.m_pivotX * rect.m_scaleX * rect.m_Width + 0.5f)) + offsetX;
    y = static_cast<int32_t>(std::floor(rect.m_y - rect.m_pivotY * rect.m_scaleY * rect.m_Height + 0.5f)) + offsetY;
    // The villager stands at the middle of the cell's width and three quarters down its height: a
    // 40 by 40 cell at 80, 80 is worked from 100, 110. The offset is already in x and y and must
    // not be added again.
    approachX = x + width / 2;
    approachY = y + height * 75 / 100;
}

// The three ints must be read in the order they are written. Position, sprite and frame count are
// not saved because the layout supplies them, and the reservation is not saved either.
void CGradkaCell::Serialize(Ostrel::CArchive& archive)
{
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kSaveChunkId);
        archive.SerializeInt(crops);
        archive.SerializeInt(seeded);
        archive.SerializeInt(spareCount);
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kSaveChunkId);
    crops = archive.ReadInt32();
    seeded = archive.ReadInt32();
    spareCount = archive.ReadInt32();
    chunk.Check(archive);
}

// --- The cell machinery --------------------------------------------------------------------------

CGradkaBase::CGradkaBase()
{
    SetHoverAble(true);
    SetVisible(false);
    InitCrops();
}

CGradkaBase::~CGradkaBase() = default;

int32_t CGradkaBase::GetCellCrops() const
{
    return CDef::Get(KXDef::COUNT_PER_ITER_GRADKA).intValue;
}

// Every cell starts over with no crops, seeds or reservation, so callers must restore or refill
// what the old ones held. Needs the level and its map to be present, otherwise it throws.
void CGradkaBase::BuildCells()
{
    CKXLevel* level = GetLevel();
    Ostrel::Graphics::PlaceFile::CPlaceFile* map = level != nullptr ? level->GetLevelMap() : nullptr;
    const char* name = GetLevelObjectIdNameMap().GetName(GetId());
    Ostrel::Graphics::PlaceFile::CPlaceLayer* layer = map != nullptr && name != nullptr ? map->FindLayer(name) : nullptr;
    if (layer == nullptr) {
        Ostrel::ThrowException("Can't find layer '%s' in place file '%s'", name != nullptr ? name : "",
                               map != nullptr ? map->GetFileName().c_str() : "");
    }
    // The cells are gathered in a local vector first, so an exception from one layout object
    // leaves the present cells as they were.
    std::vector<CGradkaCell> cells;
    for (const PlaceSDK::CPlaceObject* object : layer->m_layer->GetObjects()) {
        cells.emplace_back(PlaceObject::ViewOf(object), 0, 0);
    }
    // Replacing the vector invalidates references and iterators to single cells obtained through
    // GetCells.
    m_cells = std::move(cells);
    // Setting the sprite marks the balloon's layout dirty.
    if (auto* balloon = dynamic_cast<CSpriteBaloon*>(GetBalloon().get())) {
        balloon->SetSprite(CropGrowth::CropIcon(level, GetCropKind()));
    }
}

int32_t CGradkaBase::ReleaseUnit(int32_t villagerId)
{
    const auto found = m_reservations.find(villagerId);
    if (found == m_reservations.end()) {
        return -1;
    }
    const int32_t cell = found->second;
    // The entry goes before the index is checked, so a reservation pointing past the current cells
    // is dropped as well and answered with -1.
    m_reservations.erase(found);
    if (cell >= 0 && static_cast<size_t>(cell) < m_cells.size()) {
        m_cells[static_cast<size_t>(cell)].reservedBy = 0;
        return cell;
    }
    return -1;
}

int32_t CGradkaBase::GetReservation(int32_t villagerId) const
{
    const auto found = m_reservations.find(villagerId);
    return found != m_reservations.end() ? found->second : -1;
}

// This version offers the cells that still hold crops, from first to last. The false result tells
// ReserveCell to choose from the list and not at random.
bool CGradkaBase::CollectCandidates(std::vector<int32_t>& candidates) const
{
    for (size_t index = 0; index < m_cells.size(); ++index) {
        if (m_cells[index].crops > 0) {
            candidates.push_back(static_cast<int32_t>(index));
        }
    }
    return false;
}

Ostrel::Geometry::CPoint CGradkaBase::GetNoCellPoint() const
{
    if (const CPlaceObjectShape* shape = GetFirstViewShape()) {
        const SObjectRect& box = shape->GetBounds();
        return {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    }
    int32_t x = 0;
    int32_t y = 0;
    GetCenterXY(x, y);
    return {x, y};
}

// The first pass looks for a candidate that is free or already marked with this villager, the
// second accepts one held by somebody else. Both skip the villager's present cell, so it moves on
// each time. With candidates 0, 1 and 2, a villager on 0 and cell 1 held by another, it gets 2;
// were 2 held too, the second pass would give it 1 to share. If its present cell is the sole
// candidate the result is -1 and the old reservation stays.
int32_t CGradkaBase::ReserveCell(int32_t villagerId) const
{
    std::vector<int32_t> candidates;
    const bool random = CollectCandidates(candidates);
    int32_t taken = -1;
    if (random) {
        // The random draw covers all cells, whoever holds them, and ignores the candidate list.
        // The empty test avoids a remainder by zero.
        taken = m_cells.empty() ? -1 : static_cast<int32_t>(Ostrel::GetRandomGenerator().Next() % m_cells.size());
    } else {
        const int32_t current = GetReservation(villagerId);
        for (const int32_t index : candidates) {
            const int32_t holder = m_cells[static_cast<size_t>(index)].reservedBy;
            if (index != current && (holder == 0 || holder == villagerId)) {
                taken = index;
                break;
            }
        }
        if (taken < 0) {
            for (const int32_t index : candidates) {
                if (index != current) {
                    taken = index;
                    break;
                }
            }
        }
    }
    // The map and the cell's own mark are written together: ReleaseUnit finds the cell through the
    // map, while the first pass above judges by the mark.
    if (taken >= 0) {
        m_reservations[villagerId] = taken;
        m_cells[static_cast<size_t>(taken)].reservedBy = villagerId;
    }
    return taken;
}

// Not a plain query: each call with a villager may reserve another cell for it. Without a villager
// nothing is reserved and the bed's general location is returned.
Ostrel::Geometry::CPoint CGradkaBase::GetApproachPoint(const IGameObject* villager) const
{
    if (villager == nullptr) {
        return GetLocation();
    }
    const int32_t cell = ReserveCell(villager->GetId());
    if (cell < 0) {
        return GetNoCellPoint();
    }
    const CGradkaCell& taken = m_cells[static_cast<size_t>(cell)];
    return {taken.approachX, taken.approachY};
}

// The callback sets the frame for a cell and returns whether to draw it. A negative frame does not
// skip the cell; it is handed to SetFrameIndex like any other. As the template is defined here,
// code outside this source file cannot instantiate it.
template <typename FrameOf>
void CGradkaBase::DrawCells(FrameOf frameOf)
{
    CKXLevel* level = GetLevel();
    Ostrel::Graphics::CGraphics* graphics = level != nullptr ? level->GetGraphics() : nullptr;
    if (graphics == nullptr) {
        return;
    }
    float dx = 0.0f;
    float dy = 0.0f;
    CropGrowth::CameraOffset(level, dx, dy);
    Ostrel::Graphics::CSpriteBatch batch(*graphics, false);
    int32_t frame = 0;
    for (CGradkaCell& cell : m_cells) {
        if (cell.sprite == nullptr || !frameOf(cell, frame)) {
            continue;
        }
        cell.sprite->SetFrameIndex(frame);
        batch.AddSprite(cell.sprite, static_cast<float>(cell.x) + dx, static_cast<float>(cell.y) + dy, 1.0f, 1.0f,
                        Ostrel::CColor(0xFFFFFFFFu));
    }
    batch.Flush(false);
}

void CGradkaBase::Draw()
{
    // The plain bed has two looks: frame 1 for a cell with crops, frame 0 for an empty one.
    DrawCells([](const CGradkaCell& cell, int32_t& frame) {
        frame = cell.crops > 0 ? 1 : 0;
        return true;
    });
}

bool CGradkaBase::HandleTelegram(CTelegram* telegram)
{
    if (telegram == nullptr) {
        return false;
    }
    // A bed without a crop leaves the telegram unhandled and does not pass it to the parent class
    // either.
    if (GetCropKind() < 0) {
        return false;
    }
    const Ostrel::ref_ptr<IGameObject> sender = telegram->GetSender();
    const int32_t senderId = sender != nullptr ? sender->GetId() : 0;
    switch (telegram->GetId()) {
    case kWorkerLeftTelegram:
        ReleaseUnit(senderId);
        break;
    case kHarvestedTelegram:
        // The cell worked on is known only through the reservation, so a sender without one
        // changes nothing. Releasing first also means a second harvest telegram from the same
        // villager takes nothing until it reserves again.
        if (const int32_t cell = ReleaseUnit(senderId); cell >= 0) {
            const auto* unit = dynamic_cast<const CKXUnit*>(sender.get());
            const int32_t taken = unit != nullptr ? WholeUnits(unit->GetCarryAmount()) : 0;
            if (taken > 0) {
                CGradkaCell& held = m_cells[static_cast<size_t>(cell)];
                // Only whole units leave the cell, and never more than it has: 3 crops less a load
                // of 5.5 gives 0.
                held.crops = std::max(held.crops - taken, 0);
                held.spareCount = 0;
            }
        }
        break;
    case kSownTelegram:
        if (const int32_t cell = ReleaseUnit(senderId); cell >= 0) {
            ++m_cells[static_cast<size_t>(cell)].seeded;
        }
        // Sowing ends here, while the other telegrams in this switch go on to the parent class.
        return true;
    case kCropChangedTelegram:
        if (const CKXBaseCrop* crop = GetCrop()) {
            // The new total is dealt out from the first cell on, and no cell gains crops. Cells of
            // 5, 5 and 5 with a total of 7 become 5, 2 and 0. A total above the sum leaves them
            // all unchanged.
            int32_t remaining = crop->current;
            for (CGradkaCell& cell : m_cells) {
                cell.crops = std::max(std::min(cell.crops, remaining), 0);
                remaining -= cell.crops;
            }
        }
        break;
    default:
        break;
    }
    return CGamePlaceObject::HandleTelegram(telegram);
}

void CGradkaBase::Start()
{
    // GetCropKind is virtual, so a derived bed must know its crop before calling this Start, or
    // the balloon is made for the wrong one.
    CropGrowth::MakeCropBalloon(*this, GetCropKind(), "000");
    BuildCells();
    m_reservations.clear();
}

void CGradkaBase::Serialize(Ostrel::CArchive& archive)
{
    CGamePlaceObject::Serialize(archive);
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kSaveChunkId);
        ChunkIO::BeginPlain(archive, kCellsChunkId);
        int32_t count = static_cast<int32_t>(m_cells.size());
        archive.SerializeInt(count);
        for (CGradkaCell& cell : m_cells) {
            cell.Serialize(archive);
        }
        archive.EndChunk();
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk outer = ChunkIO::ReadPlain(archive, kSaveChunkId);
    // The cells must exist before the records are read into them. If the save has fewer records
    // than the layout has cells, the remaining cells stay empty. Reservations start afresh since
    // they are not part of the record.
    BuildCells();
    m_reservations.clear();
    const Ostrel::CFileChunk cells = ChunkIO::ReadChunkIn(archive, kCellsChunkId, outer.GetEnd());
    const int32_t count = ChunkIO::ReadCount(archive, cells, kCellRecordBytes);
    for (int32_t index = 0; index < count; ++index) {
        // Records past the layout's cells have nowhere to go.
        if (static_cast<size_t>(index) >= m_cells.size()) {
            ChunkIO::SkipToEnd(archive, cells);
            break;
        }
        m_cells[static_cast<size_t>(index)].Serialize(archive);
    }
    cells.Check(archive);
    outer.Check(archive);
}

void CGradkaBase::OnShutdown()
{
    // The cells do not own their sprites, so clearing them frees no sprite. The bed has no cells
    // afterwards until BuildCells runs again.
    m_cells.clear();
    m_reservations.clear();
    CGamePlaceObject::OnShutdown();
}

// --- The growing bed -----------------------------------------------------------------------------

int32_t CKXGradka::GetCountPerIter() const
{
    // Potatoes have their own yield; every other crop shares the garden's general one.
    const KXDef::EDefine define =
        m_crop == EFoodItem::FOOD_POTATO ? KXDef::COUNT_PER_ITER_POTATO : KXDef::COUNT_PER_ITER_GRADKA;
    return CDef::Get(define).intValue;
}

void CKXGradka::SetStage(int32_t stage)
{
    // Setting the present stage again has no effect, so a growing bed cannot have its clock
    // restarted this way.
    if (stage == m_stage) {
        return;
    }
    m_stage = stage;
    if (stage == kEmpty) {
        for (CGradkaCell& cell : GetCells()) {
            cell.crops = 0;
            cell.seeded = 0;
            cell.reservedBy = 0;
            cell.spareCount = 0;
        }
    } else if (stage == kGrowing) {
        // The growth time is looked up from m_crop, which therefore has to be set beforehand.
        // Cells receive their crops already at this point, not on ripening, and drawing relies on
        // that to show the growing plants.
        m_elapsed = 0.0f;
        m_growthTime = GrowthTimeOf(m_crop);
        const int32_t crops = GetCellCrops();
        for (CGradkaCell& cell : GetCells()) {
            cell.crops = crops;
        }
    }
}

void CKXGradka::Ripen()
{
    // The stage is written directly, and the crops handed out when growth began become the
    // harvest. The level's listener is told with no delay.
    m_stage = kRipe;
    m_elapsed = 0.0f;
    if (CKXLevel* level = GetLevel()) {
        level->PostTelegram(this, level->GetTelegramListenerPtr(), kRipeTelegram, nullptr, 0.0f);
    }
}

int32_t CKXGradka::GetGrowthPercent() const
{
    // The negated comparison also catches NaN, which a plain "<= 0" would let through. For
    // example, 30 of 80 seconds is 37.5 percent and shows as 38.
    if (!(m_growthTime > 0.0f) || !std::isfinite(m_growthTime)) {
        return 0;
    }
    return static_cast<int32_t>(std::floor(m_elapsed / m_growthTime * 100.0f + 0.5f));
}

int32_t CKXGradka::GetDrawFrame() const
{
    const std::vector<CGradkaCell>& cells = GetCells();
    // The first cell's frame count stands for the whole bed.
    const int32_t frames = cells.empty() ? 1 : cells.front().frameCount;
    switch (m_stage) {
    case kSeeding:
        return 0;
    case kGrowing:
        if (!(m_growthTime > 0.0f) || !std::isfinite(m_growthTime)) {
            return -1;
        }
        // With 5 frames, half the growth time gives 2.5, cut to 2, so frame 1; the first fifth
        // gives -1. Just before the end the result is 3, so the last frame, 4, is kept for the
        // ripe stage.
        return static_cast<int32_t>(std::trunc(m_elapsed / m_growthTime * static_cast<float>(frames))) - 1;
    case kRipe:
        return frames - 1;
    default:
        return -1;
    }
}

void CKXGradka::Start()
{
    m_crop = GetGradkaCrop(GetId());
    // Entering the growing stage first resets the clock and looks up the growth time; the bed is
    // then put into seeding below. The cells built in between begin with no crops and get them
    // once all are sown. The crop must be set before both calls, as the growth time and the
    // balloon depend on it.
    SetStage(kGrowing);
    CGradkaBase::Start();
    m_stage = kSeeding;
}

void CKXGradka::Update(float dt, float time)
{
    CGradkaBase::Update(dt, time);
    // A hidden bed stands still: neither its growth nor its crop record advances.
    if (!IsVisible() || m_crop < 0) {
        return;
    }
    std::vector<CGradkaCell>& cells = GetCells();
    switch (m_stage) {
    case kSeeding:
        // Each cell needs at least one sowing. A bed without cells passes this test at once and
        // starts growing.
        if (std::all_of(cells.begin(), cells.end(), [](const CGradkaCell& cell) { return cell.seeded > 0; })) {
            SetStage(kGrowing);
        }
        break;
    case kGrowing:
        m_elapsed += dt;
        if (m_elapsed >= m_growthTime) {
            Ripen();
        }
        break;
    case kRipe:
        if (CKXBaseCrop* crop = GetCrop()) {
            int64_t sum = 0;
            for (const CGradkaCell& cell : cells) {
                sum += cell.crops;
            }
            const int32_t count = static_cast<int32_t>(std::min<int64_t>(sum, INT_MAX));
            // The crop record follows the cells, capped by its maximum when that is above zero:
            // cells summing to 25 with a maximum of 20 give 20. The sum is 64 bits wide so that it
            // cannot overflow before the cap.
            crop->current = crop->maximum > 0 && count > crop->maximum ? crop->maximum : count;
            // Emptiness is judged by the cells themselves, not by the capped record.
            if (sum == 0) {
                SetStage(kEmpty);
            }
        }
        break;
    default:
        break;
    }
    // The wheat bed mirrors its ripe stage in a level event flag, written only when the value
    // differs, so the flag also drops back to 0 once the bed is emptied.
    if (m_crop == EFoodItem::FOOD_WHEAT) {
        CKXLevel* level = GetLevel();
        const uint8_t ripe = m_stage == kRipe ? 1 : 0;
        if (level != nullptr && level->GetEventFlag(ELevelEvent::GRADKA_WHEAT_HARVEST) != ripe) {
            level->SetEventFlag(ELevelEvent::GRADKA_WHEAT_HARVEST, ripe);
        }
    }
}

bool CKXGradka::HandleTelegram(CTelegram* telegram)
{
    if (telegram == nullptr) {
        return false;
    }
    switch (telegram->GetId()) {
    case kHarvestedTelegram:
        // Harvest, sowing and watering telegrams count in one stage each. In any other stage they
        // are reported as handled but change nothing, so a late message cannot alter the bed.
        if (m_stage == kRipe) {
            CGradkaBase::HandleTelegram(telegram);
        }
        return true;
    case kSownTelegram:
        if (m_stage == kSeeding) {
            CGradkaBase::HandleTelegram(telegram);
        }
        return true;
    case kWateredTelegram:
        if (m_stage == kGrowing) {
            m_waterings = std::max(m_waterings - 1, 0);
            // The growth time is moved below the time already elapsed, so the next Update of a
            // visible bed ripens it. With 30 elapsed and a general time of 100 it becomes 20. The
            // general time is used here whatever the crop.
            m_growthTime = m_elapsed - kWateringShare * CDef::Get(KXDef::GRADKA_GROWS_TIME).time;
        }
        return true;
    case kCropChangedTelegram:
        // The base class trims the cells to the new total first; a total of 0 then empties the
        // bed, which also clears the sown marks.
        CGradkaBase::HandleTelegram(telegram);
        if (GetCrop() != nullptr && GetCrop()->current == 0) {
            SetStage(kEmpty);
        }
        return true;
    default:
        return CGradkaBase::HandleTelegram(telegram);
    }
}

Ostrel::Geometry::CPoint CKXGradka::GetLocation() const
{
    const std::vector<CGradkaCell>& cells = GetCells();
    if (m_crop < 0 || m_stage == kEmpty || cells.empty() || GetCrop() == nullptr) {
        return CGradkaBase::GetLocation();
    }
    const int32_t count = static_cast<int32_t>(cells.size());
    // Picks a cell by how much crop is left, with 20 units as the full scale: at 20 or more it is
    // the first cell, and with 8 cells and 10 units it is cell 4. At 0 units the formula gives 8,
    // which the clamp brings back to 7.
    const int32_t index = std::clamp(
        static_cast<int32_t>(std::floor((1.0f - 0.05f * static_cast<float>(GetCrop()->current)) * static_cast<float>(count) + 0.5f)),
        0, count - 1);
    const CGradkaCell& cell = cells[static_cast<size_t>(index)];
    Ostrel::CRandomGenerator& random = Ostrel::GetRandomGenerator();
    // Each axis is shifted by -10 to +9 pixels at random, so repeated calls return different
    // points.
    const int32_t x = cell.approachX - 10 + static_cast<int32_t>(random.Next() % 20u);
    const int32_t y = cell.approachY - 10 + static_cast<int32_t>(random.Next() % 20u);
    return {x, y};
}

bool CKXGradka::CollectCandidates(std::vector<int32_t>& candidates) const
{
    const std::vector<CGradkaCell>& cells = GetCells();
    const int32_t count = static_cast<int32_t>(cells.size());
    if (m_stage == kSeeding) {
        for (int32_t index = 0; index < count; ++index) {
            if (cells[static_cast<size_t>(index)].seeded == 0) {
                candidates.push_back(index);
            }
        }
        return false;
    }
    if (m_stage == kRipe) {
        // Ripe cells are offered from the last to the first. This matches the trimming on a crop
        // change, which also empties the last cells first.
        for (int32_t index = count - 1; index >= 0; --index) {
            if (cells[static_cast<size_t>(index)].crops > 0) {
                candidates.push_back(index);
            }
        }
        return false;
    }
    // While growing or empty no cell is preferred, so ReserveCell draws one at random.
    return true;
}

Ostrel::Geometry::CPoint CKXGradka::GetNoCellPoint() const
{
    int32_t x = 0;
    int32_t y = 0;
    GetCenterXY(x, y);
    return {x, y};
}

Ostrel::Geometry::CPoint CKXGradka::GetApproachPoint(const IGameObject* villager) const
{
    // Without cells nothing can be reserved, so the villager is sent to the bed's centre. A null
    // villager still goes to the base class, which answers with GetLocation.
    if (villager != nullptr && GetCells().empty()) {
        return GetNoCellPoint();
    }
    return CGradkaBase::GetApproachPoint(villager);
}

void CKXGradka::Draw()
{
    if (m_crop < 0 || m_stage == kEmpty) {
        return;
    }
    const int32_t frame = GetDrawFrame();
    const int32_t stage = m_stage;
    DrawCells([stage, frame](const CGradkaCell& cell, int32_t& drawn) {
        drawn = frame;
        // During seeding the sown cells appear one by one; later a cell disappears when its crops
        // run out.
        return stage == kSeeding ? cell.seeded > 0 : cell.crops > 0;
    });
}

bool CKXGradka::OnMouseOver(bool dragging)
{
    if (m_crop < 0) {
        return true;
    }
    char text[24] = "";
    if (m_stage == kGrowing) {
        std::snprintf(text, sizeof(text), "%i%%", GetGrowthPercent());
    } else if (m_stage == kRipe && GetCrop() != nullptr) {
        // The record counts crop units and the hover shows food units: 6 left at 5 per unit reads
        // 30. While seeding or empty the text is blank.
        std::snprintf(text, sizeof(text), "%i", GetCrop()->current * GetCountPerIter());
    }
    CropGrowth::SetBalloonText(*this, text);
    return IGameObject::OnMouseOver(dragging);
}

bool CKXGradka::UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t /*x*/, int32_t /*y*/)
{
    int32_t pattern = -1;
    switch (GetId()) {
    case GRADKA_1:
        pattern = EPatternID::PATTERN_GRADKA_1;
        break;
    case GRADKA_2:
        pattern = EPatternID::PATTERN_GRADKA_2;
        break;
    case GRADKA_3:
        pattern = EPatternID::PATTERN_GRADKA_3;
        break;
    case GRADKA_4:
        // While the mill is active, a villager dropped on the wheat bed is given the flour pattern
        // and not the bed's own.
        pattern = IsObjectActive(GetLevel(), MILL) ? EPatternID::PATTERN_MILL_FLOUR : EPatternID::PATTERN_GRADKA_4;
        break;
    default:
        return false;
    }
    SetFlagOnce(GetLevel(), ELevelEvent::HINT_GRADKA_SEEDING);
    GivePattern(villager, pattern);
    return true;
}

void CKXGradka::OnBuy()
{
    if (CKXLevel* level = GetLevel()) {
        // The sign and the cover are found by fixed distances from the bed's id, 10 and 6, so
        // renumbering the level object ids would break this. Either object may be absent.
        if (const Ostrel::ref_ptr<IGameObject> sign = level->GetObjectByID(GetId() + 10)) {
            sign->SetVisible(true);
        }
        if (const Ostrel::ref_ptr<IGameObject> cover = level->GetObjectByID(GetId() + 6)) {
            cover->SetVisible(false);
        }
    }
    CGradkaBase::OnBuy();
}

void CKXGradka::Serialize(Ostrel::CArchive& archive)
{
    if (archive.IsWriting()) {
        CGradkaBase::Serialize(archive);
        ChunkIO::BeginPlain(archive, kStageChunkId);
        archive.SerializeInt(m_stage);
        archive.SerializeInt(m_crop);
        ChunkIO::SerializeFloat(archive, m_elapsed);
        archive.SerializeInt(m_waterings);
        ChunkIO::SerializeFloat(archive, m_growthTime);
        archive.EndChunk();
        return;
    }
    // A refused record leaves the started bed as it was, its cells included.
    const std::vector<CGradkaCell> before = GetCells();
    try {
        CGradkaBase::Serialize(archive);
        const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kStageChunkId);
        // Everything is read into locals and checked before any member is assigned, so a bad value
        // cannot leave the bed with half a record. A crop of -1 is accepted, as that is a bed
        // without one.
        const int32_t stage = archive.ReadInt32();
        const int32_t crop = archive.ReadInt32();
        float elapsed = 0.0f;
        ChunkIO::SerializeFloat(archive, elapsed);
        const int32_t waterings = archive.ReadInt32();
        float growthTime = 0.0f;
        ChunkIO::SerializeFloat(archive, growthTime);
        chunk.Check(archive);
        if (stage < kEmpty || stage > kRipe) {
            Ostrel::ThrowException("CKXGradka: the saved stage %d is not a stage", stage);
        }
        if (crop != -1 && (crop < 0 || crop >= CFoodTables::FOOD_RECORD_COUNT)) {
            Ostrel::ThrowException("CKXGradka: the saved crop %d is not a food item", crop);
        }
        if (!std::isfinite(growthTime) || growthTime < 0.0f) {
            Ostrel::ThrowException("CKXGradka: the saved growth time is not a time");
        }
        if (!std::isfinite(elapsed)) {
            Ostrel::ThrowException("CKXGradka: the saved elapsed time is not a time");
        }
        m_stage = stage;
        m_crop = crop;
        m_elapsed = elapsed;
        m_waterings = waterings;
        m_growthTime = growthTime;
    } catch (...) {
        std::vector<CGradkaCell>& cells = GetCells();
        // The base class has already rebuilt and filled the cells by the time a later check fails,
        // so the copy is put back before the exception goes on. It is used only if it matches the
        // current layout's cell count.
        if (cells.size() == before.size()) {
            cells = before;
        }
        throw;
    }
}

// --- The bed that does not grow ------------------------------------------------------------------

int32_t CGradkaFast::GetCropKind() const
{
    // Any id other than the corn bed's counts as sunflowers.
    return GetId() == GRADKA_CORN ? EFoodItem::FOOD_CORN : EFoodItem::FOOD_SUNFLOWER;
}

int32_t CGradkaFast::GetCountPerIter() const
{
    return GetCropKind() == EFoodItem::FOOD_CORN ? CDef::Get(KXDef::COUNT_PER_ITER_CORN).intValue : 1;
}

void CGradkaFast::Start()
{
    CGradkaBase::Start();
    for (CGradkaCell& cell : GetCells()) {
        cell.crops = 0;
    }
}

bool CGradkaFast::UseByUnit(Ostrel::ref_ptr<IGameObject> /*villager*/, int32_t /*x*/, int32_t /*y*/)
{
    // Refuses the villager, so dropping one here assigns no pattern.
    return false;
}

// --- Registration --------------------------------------------------------------------------------

void RegisterGradkaClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CKXGradka>("KXObjects::CKXGradka");
    // The registered base is CGamePlaceObject; the CGradkaBase level in between is not named to
    // the reflection system. The same holds for the other bed class.
    RegisterBase<CKXGradka, CGamePlaceObject>();
    AddDefaultConstructor<CKXGradka>();
}

void RegisterGradkaFastClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CGradkaFast>("KXObjects::CGradkaFast");
    RegisterBase<CGradkaFast, CGamePlaceObject>();
    AddDefaultConstructor<CGradkaFast>();
}

} // namespace KXObjects
