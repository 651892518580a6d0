/*
 * Keeps a list of birds that fly in straight lines over the map. Update counts down to the next
 * bird, spawns it through two EdgePoint draws, moves each bird once per call and drops those that
 * have arrived. Draw keeps no animation state of its own: RowOf and FrameOf work out row,
 * mirroring and frame from a bird's position, target and age. Start has to run before the first
 * Update, because it decides through m_grounded whether birds may spawn at all.
 */
#include "game/world/farm/KXBirdsFly.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Random.h"
#include "engine/place/PlaceFile.h"
#include "engine/reflection/ClassRegistration.h"
#include "engine/sprite/SprFile.h"
#include "engine/sprite/Sprite.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"

namespace KXObjects {

namespace {

namespace ChunkIO = KXCommands::ChunkIO;

// Half a turn, the largest absolute heading atan2 returns, times this factor is about 4, so each
// sprite row covers an eighth of a turn.
constexpr float kRowsPerRadian = 1.2732396f;
constexpr float kFramesPerSecond = 7.0f;
constexpr int32_t kFramesPerRow = 10;

struct SEdgeRange {
    int32_t lowX, highX, lowY, highY;
};

// The index is the edge number EdgePoint draws, so the order must stay left, top, right, bottom.
// The high ends are exclusive, and each must be greater than its low end because the difference is
// used as a divisor.
constexpr SEdgeRange kEdges[4] = {
    {-100, -50, 0, CKXBirdsFly::kMapHeight},
    {0, CKXBirdsFly::kMapWidth, -100, -50},
    {CKXBirdsFly::kMapWidth + 50, CKXBirdsFly::kMapWidth + 100, 0, CKXBirdsFly::kMapHeight},
    {0, CKXBirdsFly::kMapWidth, CKXBirdsFly::kMapHeight + 50, CKXBirdsFly::kMapHeight + 100},
};

} // namespace

CKXBirdsFly::CKXBirdsFly()
{
    SetVisible(true);
    SetHoverAble(false);
}

void CKXBirdsFly::UpdateBounds()
{
    SetBounds({0, 0, kMapWidth, kMapHeight});
}

void CKXBirdsFly::UpdateSortKey()
{
    SetSortKey(kSortKey);
}

// The rectangle is ignored because birds start and end outside the map, beyond the bounds
// UpdateBounds sets.
bool CKXBirdsFly::IntersectsRect(const SObjectRect& /*rect*/) const
{
    return true;
}

bool CKXBirdsFly::UseByUnit(Ostrel::ref_ptr<IGameObject> /*villager*/, int32_t /*x*/, int32_t /*y*/)
{
    return true;
}

void CKXBirdsFly::Start()
{
    CKXLevel* level = GetLevel();
    Ostrel::Graphics::PlaceFile::CPlaceFile* map = level != nullptr ? level->GetLevelMap() : nullptr;
    if (map == nullptr) {
        UpdateBounds();
        return;
    }
    m_layer = map->FindLayer(kLayerName);
    if (m_layer == nullptr) {
        // The level keeps loading: birds are scenery, and a map without their layer gets none.
        m_grounded = true;
        Ostrel::LogError("WARNING: Can't find layer '%s' in place file '%s': no birds fly", kLayerName,
                         map->GetFileName().c_str());
        return;
    }
    UpdateBounds();
}

Ostrel::Geometry::CPoint CKXBirdsFly::EdgePoint(int32_t excluded, int32_t* edgeOut)
{
    Ostrel::CRandomGenerator& random = Ostrel::GetRandomGenerator();
    int32_t edge = 0;
    // Two random bits give an edge from 0 to 3, drawn again while it is the excluded one. With -1
    // no edge matches, so the first draw stands.
    do {
        edge = static_cast<int32_t>(random.Next() & 3u);
    } while (edge == excluded);
    const SEdgeRange& range = kEdges[edge];
    const auto draw = [&random](int32_t low, int32_t high) {
        // The low end can come up, the high end cannot. For -100 to -50 the span is 50, so a
        // random 1234 gives 1234 % 50 = 34 and the result -66.
        return low + static_cast<int32_t>(random.Next() % static_cast<uint32_t>(high - low));
    };
    const int32_t x = draw(range.lowX, range.highX);
    const int32_t y = draw(range.lowY, range.highY);
    if (edgeOut != nullptr) {
        *edgeOut = edge;
    }
    return {x, y};
}

// The start may lie on any edge. Its number is then excluded for the target, so a bird never flies
// along the edge it came from.
void CKXBirdsFly::SpawnBird()
{
    int32_t edge = -1;
    const Ostrel::Geometry::CPoint start = EdgePoint(-1, &edge);
    const Ostrel::Geometry::CPoint target = EdgePoint(edge);
    StBird bird;
    bird.level = GetLevel();
    bird.x = static_cast<float>(start.x);
    bird.y = static_cast<float>(start.y);
    bird.targetX = static_cast<float>(target.x);
    bird.targetY = static_cast<float>(target.y);
    m_birds.push_back(bird);
}

// At 110 pixels per second and dt 0.1 the step is 11. A target 100 pixels to the right moves x by
// 11 * 100 / 100 = 11, which leaves 89 and returns false. Arrival means less than about 4.5 pixels
// left, the root of kArrivedSquared.
bool CKXBirdsFly::MoveBird(StBird& bird, float dt) noexcept
{
    bird.age += dt;
    const float dx = bird.targetX - bird.x;
    const float dy = bird.targetY - bird.y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    const float step = kSpeed * dt;
    // This test also takes a bird already on its target, where the distance is zero, before the
    // division below is reached.
    if (step >= distance) {
        bird.x = bird.targetX;
        bird.y = bird.targetY;
    } else if (distance > std::numeric_limits<float>::min()) {
        bird.x += step * dx / distance;
        bird.y += step * dy / distance;
    }
    const float rx = bird.targetX - bird.x;
    const float ry = bird.targetY - bird.y;
    return rx * rx + ry * ry < kArrivedSquared;
}

void CKXBirdsFly::Update(float dt, float /*time*/)
{
    m_countdown -= dt;
    // The countdown starts at zero, so the first Update with a positive dt already spawns a bird.
    // On a map without the layer the countdown keeps falling, but nothing spawns.
    if (m_countdown < 0.0f && !m_grounded) {
        SpawnBird();
        // The remainder runs from 0 to 115, so the next bird comes after 5 to 120 whole seconds.
        m_countdown = 5.0f + static_cast<float>(Ostrel::GetRandomGenerator().Next() % 116u);
    }
    // A bird spawned above takes its first step in this same call.
    std::erase_if(m_birds, [dt](StBird& bird) { return MoveBird(bird, dt); });
}

int32_t CKXBirdsFly::RowOf(const StBird& bird, bool* mirrored) noexcept
{
    // With dx first and dy negated, zero points up the screen, positive is right and negative is
    // left. A target 100 right and 50 up gives atan2(100, 50), about 1.107, times 1.273 is 1.41,
    // so row 1. The same flight to the left gives -1.107: row 1 again, but mirrored.
    const float heading = std::atan2(bird.targetX - bird.x, -(bird.targetY - bird.y));
    if (mirrored != nullptr) {
        *mirrored = heading < 0.0f;
    }
    const int32_t row = static_cast<int32_t>(std::floor(std::fabs(heading) * kRowsPerRadian));
    // A heading straight down multiplies out to about 4, one past the last row.
    return row >= 4 ? 3 : row;
}

int32_t CKXBirdsFly::FrameOf(const StBird& bird) noexcept
{
    // Ten frames repeat at seven per second. At age 2.0 the beat is 14 % 10 = 4, and in row 1 the
    // frame is 4 + 10 = 14.
    const int32_t beat = static_cast<int32_t>(bird.age * kFramesPerSecond) % kFramesPerRow;
    return beat + RowOf(bird) * kFramesPerRow;
}

void CKXBirdsFly::Draw()
{
    CKXLevel* level = GetLevel();
    KXData::CKXData* data = level != nullptr ? level->GetData() : nullptr;
    if (data == nullptr || m_birds.empty()) {
        return;
    }
    Ostrel::Graphics::SprFile::CSprFile* animals = data->GetSprFile(kSpriteFile);
    if (animals == nullptr) {
        return;
    }
    // These offsets turn map coordinates into screen coordinates; the vertical one also moves the
    // picture down by the height of the top bar.
    const float cameraX = -static_cast<float>(level->GetCameraX());
    const float cameraY = static_cast<float>(CKXLevel::kTopBarHeight - level->GetCameraY());
    for (const StBird& bird : m_birds) {
        char name[16];
        std::snprintf(name, sizeof(name), "bird_%i", bird.kind);
        Ostrel::Graphics::CSprite* body = animals->GetSprite(name, true);
        Ostrel::Graphics::CSprite* shadow = animals->GetSprite("bird_1_shadow", true);
        bool mirrored = false;
        RowOf(bird, &mirrored);
        const int32_t frame = FrameOf(bird);
        const float x = cameraX + bird.x;
        const float y = cameraY + bird.y;
        // Body and shadow share one frame and one mirroring, so the shadow's wings beat in time
        // with the bird.
        const auto drawAt = [mirrored, frame](Ostrel::Graphics::CSprite* sprite, float px, float py) {
            sprite->SetFrameIndex(frame);
            Ostrel::Graphics::CSpriteDrawItem item = sprite->GetDefaultItem();
            item.x = px;
            item.y = py;
            if (mirrored) {
                item.flags |= Ostrel::Graphics::SpriteMirrorX;
            }
            sprite->DrawItem(nullptr, item);
        };
        drawAt(body, x, y);
        drawAt(shadow, x + kShadowDx, y + kShadowDy);
    }
}

void CKXBirdsFly::Serialize(Ostrel::CArchive& archive)
{
    IGameObject::Serialize(archive);
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kSaveChunkId);
        archive.EndChunk();
        return;
    }
    // Whatever the chunk holds is skipped. Birds in flight are dropped and the countdown goes back
    // to zero, so a new bird starts with the next Update unless the map has no layer for them.
    ChunkIO::SkipToEnd(archive, ChunkIO::ReadPlain(archive, kSaveChunkId, "KXBirdsFly:: Serialize Error"));
    m_birds.clear();
    m_countdown = 0.0f;
}

void RegisterBirdsFlyClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CKXBirdsFly>("KXObjects::CKXBirdsFly");
    RegisterBase<CKXBirdsFly, IGameObject>();
    AddDefaultConstructor<CKXBirdsFly>();
}

} // namespace KXObjects
