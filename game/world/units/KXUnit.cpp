#include "game/world/units/KXUnit.h"

#include <algorithm>
#include <cmath>

#include "engine/reflection/ClassRegistration.h"
#include "engine/sprite/Sprite.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/Telegram.h"

namespace {

// A standing villager's box over its feet.
constexpr int32_t kBoundsHalfWidth = 20;
constexpr int32_t kBoundsHeight = 90;
// Calendar units in a year.
constexpr float kCalendarPerYear = 10.0f;
// Activities of a villager that is gone: it takes no more orders.
constexpr int32_t kActivityGone = 8;
constexpr int32_t kActivityGoneAway = 9;

} // namespace

CKXUnit::CKXUnit(CKXLevel* level, bool customer)
    : KXObjects::CKXBaseUnit(level), CTimedStates(kTimedStateCount)
{
    SetKind(customer ? KIND_CUSTOMER : KIND_UNIT);
}

void CKXUnit::ChangeNeed(int32_t need, float amount) noexcept
{
    if (ValidNeed(need)) {
        float& value = m_needs[static_cast<size_t>(need)];
        value = std::clamp(value + amount, 0.0f, 1.0f);
    }
}

void CKXUnit::ChangeNeed(int32_t need, float amount, bool allowAboveOne) noexcept
{
    if (!allowAboveOne) {
        ChangeNeed(need, amount);
    } else if (ValidNeed(need)) {
        float& value = m_needs[static_cast<size_t>(need)];
        value = std::max(value + amount, 0.0f);
    }
}

void CKXUnit::SetAge(float years) noexcept
{
    CKXLevel* level = GetLevel();
    const float calendar = level != nullptr ? level->GetDateTime().GetCalendar() : 0.0f;
    m_birth = calendar - kCalendarPerYear * years;
}

float CKXUnit::GetAge() const noexcept
{
    CKXLevel* level = GetLevel();
    const float calendar = level != nullptr ? level->GetDateTime().GetCalendar() : 0.0f;
    return (calendar - m_birth) / kCalendarPerYear;
}

int32_t CKXUnit::GetSkill(int32_t skill) const noexcept
{
    return skill >= 0 && skill < kSkillCount ? m_skills[static_cast<size_t>(skill)] : 0;
}

void CKXUnit::AddSkill(int32_t skill, int32_t amount) noexcept
{
    if (skill < 0 || skill >= kSkillCount) {
        return;
    }
    int32_t& value = m_skills[static_cast<size_t>(skill)];
    const int64_t sum = int64_t{value} + amount;
    value = static_cast<int32_t>(std::clamp<int64_t>(sum, 0, INT32_MAX));
}

void CKXUnit::PlaceAt(Ostrel::Geometry::CVector2 point)
{
    CKXBaseUnit::PlaceAt(point);
    m_walkX = point.x;
    m_walkY = point.y;
    UpdateBounds();
}

void CKXUnit::UpdateBounds()
{
    const Ostrel::Geometry::CVector2 position = GetPosition();
    const auto x = static_cast<int32_t>(std::lround(position.x));
    const auto y = static_cast<int32_t>(std::lround(position.y));
    SetBounds({x - kBoundsHalfWidth, y - kBoundsHeight, x + kBoundsHalfWidth, y});
}

void CKXUnit::SetHeading(float angle, bool snap)
{
    CKXBaseUnit::SetHeading(angle, snap);
    m_direction = {std::sin(angle), -std::cos(angle)};
    if (snap) {
        m_headings.assign(1, m_direction);
    }
}

void CKXUnit::ResetHeadings(Ostrel::Geometry::CVector2 facing)
{
    m_facing = facing;
    m_headings.assign(1, facing);
}

void CKXUnit::SetPattern(KXPatterns::CBasePattern* pattern, bool /*noteWork*/, bool atOnce)
{
    std::unique_ptr<KXPatterns::CBasePattern, KXCommands::SCommandRelease> given(pattern);
    if (GetActivity() == kActivityGone || GetActivity() == kActivityGoneAway) {
        KXObjects::CKXBaseUnit::CancelCommand();
        return;
    }
    CancelCommand();
    if (given == nullptr) {
        return;
    }
    m_patternDelay = given->GetPatternId() == m_lastDroppedPattern || atOnce ? 0.0f : kPatternDelay;
    given->SetUnit(this);
    m_requested = std::move(given);
}

void CKXUnit::SetWaitingPattern(int32_t levelEvent, float wait)
{
    SetPattern(new KXPatterns::WaitingPtr(levelEvent, wait), true, true);
}

void CKXUnit::CancelCommand()
{
    if (const auto* pattern = dynamic_cast<const KXPatterns::CBasePattern*>(GetCommand())) {
        m_lastDroppedPattern = pattern->GetPatternId();
    }
    KXObjects::CKXBaseUnit::CancelCommand();
}

void CKXUnit::Update(float dt, float t)
{
    const bool gone = GetActivity() == kActivityGone || GetActivity() == kActivityGoneAway;
    const bool hadCommand = GetCommand() != nullptr;
    // A villager follows its orders also while it is not shown.
    if (IsVisible()) {
        KXObjects::CKXBaseUnit::Update(dt, t);
    } else if (!gone) {
        UpdateCommand(dt, t);
    }
    if (gone || hadCommand || m_requested == nullptr) {
        return;
    }
    m_patternDelay -= dt;
    if (m_patternDelay < 0.0f) {
        m_patternDelay = 0.0f;
        SetCommand(m_requested.release());
    }
}

bool CKXUnit::HandleTelegram(KXObjects::CTelegram* telegram)
{
    if (KXObjects::CKXBaseUnit::HandleTelegram(telegram)) {
        return true;
    }
    if (telegram->GetId() == KXObjects::ETelegramID::CANCEL_COMMAND) {
        CancelCommand();
    }
    // Stand-in: the villagers complete this with the wishes and the rest of the villager's telegrams.
    return KXObjects::CKXBaseUnit::HandleTelegram(telegram);
}

void CKXUnit::OnShutdown()
{
    SetActivity(kActivityGone);
    CancelCommand();
    m_requested.reset();
    KXObjects::CKXBaseUnit::OnShutdown();
}

void CKXUnit::Draw()
{
    CKXLevel* level = GetLevel();
    Ostrel::Graphics::CSprite* shadow = KXData::GetCachedSprite(0);
    if (level == nullptr || shadow == nullptr) {
        return;
    }
    const Ostrel::Geometry::CVector2 position = GetPosition();
    const Ostrel::Geometry::CPoint feet = level->MapToScreen(static_cast<int32_t>(std::lround(position.x)),
                                                             static_cast<int32_t>(std::lround(position.y)));
    shadow->DrawAt(static_cast<float>(feet.x), static_cast<float>(feet.y));
}

namespace Ostrel::Reflection {

template <>
CTypeInfo** RegisterClass<CKXUnit>()
{
    using T = CKXUnit;
    CTypeInfo** type = InitClass<T>("KXObjects::CKXUnit");
    RegisterBase<T, KXObjects::IGameObject>();
    AddDefaultConstructor<T>();
    return type;
}

} // namespace Ostrel::Reflection

void RegisterUnitClass()
{
    Ostrel::Reflection::RegisterClass<CKXUnit>();
}
