/*
 * Drives the hens' walking, pecking and egg laying. The patterns queue commands when they start,
 * and the commands then set the chick's animation mode and frames until their Update returns
 * false. Pecking takes its frames from a layout scene's animated value, while nesting counts down
 * a timer and then lays the egg. Commands that animate a chick hold a reference to it from Start
 * and test it again before use.
 */
#include "game/world/farm/ChickenPatterns.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/Random.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceFileManager.h"
#include "engine/place/SceneObject.h"
#include "engine/scene/Scene.h"
#include "game/world/behaviour/MovementCommands.h"
#include "game/world/farm/KXChick.h"
#include "game/world/farm/KXEgg.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/PositionSets.h"
#include "game/world/level/SoundID.h"

namespace KXCommands {

namespace {

Ostrel::ref_ptr<KXObjects::CKXChick> ChickOf(const CBaseComand& command)
{
    // The result is null when the command's unit is missing or is not a chick, which IsLiveChick
    // then catches.
    return Ostrel::ref_ptr<KXObjects::CKXChick>(dynamic_cast<KXObjects::CKXChick*>(command.GetUnit().get()));
}

bool IsLiveChick(const Ostrel::ref_ptr<KXObjects::CKXChick>& chick)
{
    return chick != nullptr && chick->GetRefCount() > 0;
}

CGameObjectTarget PointTarget(Ostrel::Geometry::CPoint point)
{
    return CGameObjectTarget(static_cast<float>(point.x), static_cast<float>(point.y));
}

} // namespace

// --- ChickenKluvCmd ------------------------------------------------------------------------------

ChickenKluvCmd::~ChickenKluvCmd() = default;

int32_t ChickenKluvCmd::PeckFrameOf(float value) noexcept
{
    // Scales the value by 0.36: 30 gives 10.8 and so frame 10, before the cap at the row's last
    // frame.
    const float frame = std::floor(value * 9.0f * 4.0f * 0.01f);
    // Written as a negation so that NaN ends up at frame 0 along with negative values. Together
    // with the cap below, this keeps the integer conversion within range.
    if (!(frame >= 0.0f)) {
        return 0;
    }
    return frame >= static_cast<float>(KXObjects::CKXChick::kFramesPerRow - 1)
               ? KXObjects::CKXChick::kFramesPerRow - 1
               : static_cast<int32_t>(frame);
}

void ChickenKluvCmd::Start()
{
    CBaseComand::Start();
    m_chick = ChickOf(*this);
    CKXLevel* level = GetLevel();
    const KXData::CKXData* data = level != nullptr ? level->GetData() : nullptr;
    // Without the layout (a level that loads no data) the peck is over at once.
    if (data == nullptr || data->GetPlaceFileManager() == nullptr) {
        return;
    }
    // If the place file is not found, the scene stays unset and the first Update ends the command,
    // just as without a layout.
    if (Ostrel::Graphics::PlaceFile::CPlaceFile* file = data->GetPlaceFileManager()->GetPlaceFile(kPlaceFile)) {
        m_scene = file->CreateScenecObject(kSceneName);
    }
}

bool ChickenKluvCmd::Update(float dt, float /*t*/)
{
    if (m_scene == nullptr || m_scene->m_placeFile == nullptr) {
        return false;
    }
    m_scene->m_time += dt;
    // The scene is moved to the new time first, so the value read below belongs to this update. If
    // the sub-scene is of another type, the value counts as 0.
    m_scene->m_placeFile->AnimateSubScene(m_scene->m_index, m_scene->m_time);
    const auto* values = dynamic_cast<const Ostrel::Scene::CSceneObject*>(m_scene->m_subScene.get());
    if (IsLiveChick(m_chick)) {
        m_chick->SetAnimationMode(KXObjects::CKXChick::MODE_PECK);
        m_chick->SetPeckFrame(PeckFrameOf(values != nullptr ? values->GetFloatValue() : 0.0f));
    }
    const double end = m_scene->m_subScene != nullptr ? m_scene->m_subScene->GetLength() : 0.0;
    // A missing sub-scene has length 0, so the command ends at once instead of pecking forever.
    return m_scene->m_time < end;
}

void ChickenKluvCmd::Stop()
{
    if (IsLiveChick(m_chick)) {
        // Only the frame is reset and the mode stays at pecking. ChickenKluvingPtr therefore
        // queues a ChickenStayCmd next, which makes the chick stand.
        m_chick->SetPeckFrame(KXObjects::CKXChick::kRestingPeckFrame);
    }
    m_scene = nullptr;
    CBaseComand::Stop();
}

// --- ChickenStayCmd ------------------------------------------------------------------------------

void ChickenStayCmd::Start()
{
    CBaseComand::Start();
    if (const Ostrel::ref_ptr<KXObjects::CKXChick> chick = ChickOf(*this); IsLiveChick(chick)) {
        chick->SetAnimationMode(KXObjects::CKXChick::MODE_STAND);
    }
}

// --- ChickinNestEgg ------------------------------------------------------------------------------

void ChickinNestEgg::Start()
{
    CBaseComand::Start();
    m_chick = ChickOf(*this);
    // The countdown is refilled on each start, so a restarted command sits for the full time
    // again.
    m_sitTimer = kSitSeconds;
}

bool ChickinNestEgg::Update(float dt, float /*t*/)
{
    if (!IsLiveChick(m_chick)) {
        return false;
    }
    m_chick->SetAnimationMode(KXObjects::CKXChick::MODE_BROOD);
    m_sitTimer -= dt;
    // The egg comes only once the timer is below 0, so a timer at exactly 0 sits for one more
    // update. Returning false right after laying keeps it to one egg per run.
    if (!(m_sitTimer < 0.0f)) {
        return true;
    }
    m_chick->LayEgg();
    if (CKXLevel* level = m_chick->GetLevel()) {
        level->PlayLoopedSound(KXData::CHICKEN_EGG, CGameObjectTarget(m_chick.get(), 0, 0), 0, false);
    }
    return false;
}

void ChickinNestEgg::Stop()
{
    if (IsLiveChick(m_chick)) {
        m_chick->SetAnimationMode(KXObjects::CKXChick::MODE_STAND);
    }
    CBaseComand::Stop();
}

} // namespace KXCommands

namespace KXPatterns {

// --- ChickenWalkPtr ------------------------------------------------------------------------------

void ChickenWalkPtr::Start()
{
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit();
    if (unit == nullptr) {
        return;
    }
    // Each magnitude runs from kMinStep to kMinStep + kStepRange - 1. With a minimum of 20 and a
    // range of 30, for example, a draw of 65 would give 20 + 5 = 25. An odd later draw turns the
    // sign. Reordering the draws would change the walks that a given seed produces.
    Ostrel::CRandomGenerator& random = Ostrel::GetRandomGenerator();
    // The draws in their fixed order: both magnitudes, then both signs.
    int32_t dx = kMinStep + static_cast<int32_t>(random.Next() % static_cast<uint32_t>(kStepRange));
    int32_t dy = kMinStep + static_cast<int32_t>(random.Next() % static_cast<uint32_t>(kStepRange));
    if ((random.Next() & 1u) != 0) {
        dx = -dx;
    }
    if ((random.Next() & 1u) != 0) {
        dy = -dy;
    }
    const Ostrel::Geometry::CPoint at = unit->GetLocation();
    AddCommand(new KXCommands::MoveCmd(KXCommands::PointTarget({at.x + dx, at.y + dy}), false));
    AddCommand(new KXCommands::ChickenStayCmd());
}

// --- ChickenKluvingPtr ---------------------------------------------------------------------------

void ChickenKluvingPtr::Start()
{
    AddCommand(new KXCommands::ChickenKluvCmd());
    AddCommand(new KXCommands::ChickenStayCmd());
}

// --- ChinckenNestingEggPtr -----------------------------------------------------------------------

void ChinckenNestingEggPtr::Start()
{
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit();
    CKXLevel* level = GetPatternLevel();
    KXObjects::CKXEggManager* manager = KXObjects::FindEggManager(level);
    // Without a unit, a manager with nesting areas or a position manager, no command is queued.
    // The order matters: the manager is tested before its areas are asked for, and the position
    // set is dereferenced only after this check.
    if (unit == nullptr || manager == nullptr || !manager->HasNestingAreas() || level->GetRandomPosManager() == nullptr) {
        return;
    }
    const Ostrel::Geometry::CPoint start = unit->GetLocation();
    const Ostrel::Geometry::CPoint nest =
        level->GetRandomPosManager()->GetNearestPosition(*manager->GetPositionSet(), start.x, start.y);
    const float dx = static_cast<float>(nest.x - start.x);
    const float dy = static_cast<float>(nest.y - start.y);
    const float distance = std::sqrt(dx * dx + dy * dy);
    if (distance > kDirectDistance) {
        // The stages lie about 1 / kStageFactor apart whatever the distance. If distance times
        // kStageFactor is 4, the step is 0.25 and the stops fall at 0.25, 0.5 and 0.75 of the way.
        // The nest itself is left to the final move.
        const float step = 1.0f / (distance * kStageFactor);
        if (step < 1.0f) {
            for (float f = step; f < 1.0f; f += step) {
                // Each stage is measured from the start, not from the stage before, so cutting off
                // fractions does not add up. From x 100 with dx -50, the stage at 0.25 lies at 100
                // - 12 = 88.
                const Ostrel::Geometry::CPoint stage{start.x + static_cast<int32_t>(dx * f),
                                                     start.y + static_cast<int32_t>(dy * f)};
                AddCommand(new KXCommands::MoveCmd(KXCommands::PointTarget(stage), false));
                AddCommand(new KXCommands::ChickenKluvCmd());
            }
        }
    }
    // The last move goes to the exact nest position, which makes up for the rounded stages. A hen
    // within kDirectDistance gets only this move, with no pecking stops.
    AddCommand(new KXCommands::MoveCmd(KXCommands::PointTarget(nest), false));
    AddCommand(new KXCommands::ChickenStayCmd());
    AddCommand(new KXCommands::ChickinNestEgg());
}

} // namespace KXPatterns
