/*
 * Grows a crop piece by piece on a place object and shows it as one fruit sprite whose frame
 * follows how full the crop is. Start must run first: it makes sure the host has a crop, binds the
 * sprite, sets the limit and creates the balloon. After that Update turns elapsed time into
 * pieces, Draw picks the frame and OnHover puts the count into the balloon. The count lives in the
 * host's crop and the strategy keeps only its timer, while the CropGrowth functions hold no state
 * of their own.
 */
#include "game/world/farm/StrategyGrowBase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/place/PlaceViews.h"
#include "engine/sprite/Sprite.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/GamePlaceObject.h"
#include "game/world/objects/ObjectAttachments.h"

namespace {

namespace ChunkIO = KXCommands::ChunkIO;
using PlaceObject = Ostrel::Graphics::PlaceFile::CPlaceObject;

constexpr int32_t kSpriteKind = 1;

// Returns the first match among the group's direct members; groups inside the group are not
// searched. Null means the host has no group or no such sprite, and Start then leaves the shape
// unbound, so Draw shows nothing.
PlaceObject* FindFruits(PlaceObject* group)
{
    if (group == nullptr || group->GetObject() == nullptr || !group->GetObject()->IsGroup()) {
        return nullptr;
    }
    for (const PlaceSDK::CPlaceObject* member : group->GetObject()->GetChildren()) {
        if (member->GetKind() == kSpriteKind && Ostrel::Graphics::PlaceFile::PlaceNamesMatch(member->m_name, "FRUITS")) {
            return PlaceObject::ViewOf(member);
        }
    }
    return nullptr;
}

} // namespace

void CStrategyGrowBase::Serialize(Ostrel::CArchive& archive)
{
    // The chunk carries no fields; derived classes write their own chunk after it.
    Ostrel::CFileChunkEx chunk(archive, kSaveChunkId, 0);
}

// --- The one-sprite strategy ---------------------------------------------------------------------

void CStrategyOneSpriteGrow::Update(float dt, float /*time*/)
{
    KXObjects::CKXBaseCrop* crop = GetHost() != nullptr ? GetHost()->GetCrop() : nullptr;
    // Step stands first so that the timer runs even while the host has no crop; a piece that falls
    // due then is lost.
    if (CropGrowth::Step(m_timer, dt, m_growthTime, m_maximum) && crop != nullptr) {
        crop->current = CropGrowth::AddPiece(crop->current, crop->maximum);
    }
}

void CStrategyOneSpriteGrow::OnHover(bool /*dragging*/)
{
    if (GetHost() == nullptr || GetHost()->GetCrop() == nullptr) {
        return;
    }
    // Large enough for any 32-bit number with its sign and end mark, 12 characters at most.
    char text[16];
    std::snprintf(text, sizeof(text), "%i", GetHost()->GetCrop()->current);
    CropGrowth::SetBalloonText(*GetHost(), text);
}

void CStrategyOneSpriteGrow::Draw()
{
    KXObjects::CGamePlaceObject* host = GetHost();
    if (host == nullptr || host->GetCrop() == nullptr || !m_fruitShape.IsBound() || m_fruitShape.IsEmpty()) {
        return;
    }
    const int32_t frames = CropGrowth::FrameCountOf(m_fruitShape.GetSprite());
    const int32_t frame = CropGrowth::FruitFrame(host->GetCrop()->current, host->GetCrop()->maximum, frames);
    // A negative frame means there is no fruit to show, as with an empty crop.
    if (frame < 0) {
        return;
    }
    float dx = 0.0f;
    float dy = 0.0f;
    CropGrowth::CameraOffset(host->GetLevel(), dx, dy);
    m_fruitShape.SetFrame(frame);
    m_fruitShape.Draw(1.0f, dx, dy);
}

void CStrategyOneSpriteGrow::Start()
{
    KXObjects::CGamePlaceObject* host = GetHost();
    if (host == nullptr) {
        return;
    }
    // An existing crop is kept, so its count survives and is only brought into range below.
    if (host->GetCrop() == nullptr) {
        host->InitCrops();
    }
    if (PlaceObject* fruits = FindFruits(host->GetPlaceObject())) {
        m_fruitShape.Bind(fruits);
    }
    KXObjects::CKXBaseCrop* crop = host->GetCrop();
    crop->maximum = m_maximum;
    // Raised to zero first and limited second: with a maximum of 10, a count of -3 becomes 0 and
    // 12 becomes 10.
    crop->current = std::max(crop->current, 0);
    crop->current = std::min(crop->current, m_maximum);
    // The text starts empty; OnHover fills it in.
    CropGrowth::MakeCropBalloon(*host, m_foodItem, "");
}

// Stores only the time towards the next piece; the number of pieces is not part of this chunk.
void CStrategyOneSpriteGrow::Serialize(Ostrel::CArchive& archive)
{
    CStrategyGrowBase::Serialize(archive);
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kTimerChunkId);
        ChunkIO::SerializeFloat(archive, m_timer);
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kTimerChunkId);
    float timer = 0.0f;
    ChunkIO::SerializeFloat(archive, timer);
    chunk.Check(archive);
    // A damaged timer would never reach a period again.
    m_timer = std::isfinite(timer) ? timer : 0.0f;
}

// --- Shared steps --------------------------------------------------------------------------------

namespace CropGrowth {

// One piece falls due every growthTime / maximum seconds: 60 seconds for 12 pieces make a period
// of 5. A timer of 4 with a dt of 2 reaches 6, so the call returns true and carries 1 over. A call
// yields one piece at most; after a long dt the surplus stays in the timer and later calls pay it
// out one by one.
bool Step(float& timer, float dt, float growthTime, int32_t maximum)
{
    timer += dt;
    // Guards the division, and the negated test also catches a NaN growth time. The timer has
    // already moved on by then.
    if (maximum <= 0 || !(growthTime > 0.0f) || !std::isfinite(growthTime)) {
        return false;
    }
    const float rest = timer - growthTime / static_cast<float>(maximum);
    if (rest < 0.0f) {
        return false;
    }
    timer = rest;
    return true;
}

// A maximum of zero or less means no upper limit.
int32_t AddPiece(int32_t count, int32_t maximum)
{
    ++count;
    return maximum > 0 && count > maximum ? maximum : count;
}

// Frame 0 is the full crop and later frames show less fruit. With 4 frames, 10 of 10 gives 0, 5 of
// 10 gives 2 and 1 of 10 gives 3.6, cut to 3. An empty crop gives 4, which is past the last frame
// and so becomes -1.
int32_t FruitFrame(int32_t count, int32_t maximum, int32_t frames)
{
    if (maximum <= 0) {
        return -1;
    }
    const float frame = (1.0f - static_cast<float>(count) / static_cast<float>(maximum)) * static_cast<float>(frames);
    const int32_t index = static_cast<int32_t>(std::trunc(frame));
    return index >= 0 && index < frames ? index : -1;
}

int32_t FrameCountOf(const Ostrel::Graphics::CSprite* sprite)
{
    // At least 1, so that FruitFrame still shows frame 0 for any crop that is partly filled.
    return sprite != nullptr ? std::max(sprite->GetFrameCount(), 1) : 1;
}

// An item outside the food table gets the placeholder icon. The result can be null, when there is
// no level data or the placeholder cannot be loaded.
Ostrel::Graphics::CSprite* CropIcon(CKXLevel* level, int32_t foodItem)
{
    const CFoodTables& tables = GetFoodTables();
    if (foodItem >= 0 && static_cast<size_t>(foodItem) < tables.foodItems.size()) {
        return tables.foodItems[static_cast<size_t>(foodItem)].icon;
    }
    KXData::CKXData* data = level != nullptr ? level->GetData() : nullptr;
    if (data == nullptr) {
        return nullptr;
    }
    try {
        // An engine exception raised here ends as a warning and a null icon, so it does not break
        // off the Start that asked for the balloon.
        return data->GetSprFile("spr/product_icons.spr")->GetSprite("food_not_found", true);
    } catch (const Ostrel::CException& exception) {
        Ostrel::LogError("WARNING: no icon for food item %d: %s", foodItem, exception.What());
        return nullptr;
    }
}

void MakeCropBalloon(KXObjects::IGameObject& object, int32_t foodItem, const char* text)
{
    const auto balloon =
        KXObjects::Balloons::MakeSpriteBalloon(object.GetLevel(), CropIcon(object.GetLevel(), foodItem));
    balloon->SetText(text);
    object.SetBalloon(balloon);
}

// Also makes the balloon visible, and does nothing for an object that has none.
void SetBalloonText(KXObjects::IGameObject& object, const char* text)
{
    const auto balloon = object.GetBalloon();
    if (balloon == nullptr) {
        return;
    }
    balloon->SetText(text);
    balloon->visible = true;
}

// Shift from world to screen: a camera at (100, 40) gives dx -100 and dy the top bar's height less
// 40. Without a level both are zero.
void CameraOffset(const CKXLevel* level, float& dx, float& dy)
{
    dx = level != nullptr ? -static_cast<float>(level->GetCameraX()) : 0.0f;
    dy = level != nullptr ? static_cast<float>(CKXLevel::kTopBarHeight - level->GetCameraY()) : 0.0f;
}

} // namespace CropGrowth
