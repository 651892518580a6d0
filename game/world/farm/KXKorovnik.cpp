#include "game/world/farm/KXKorovnik.h"

#include "engine/reflection/ClassRegistration.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"

namespace KXObjects {

bool CKXKorovnik::AddCow()
{
    if (m_cowCount >= kCowPlaces) {
        return false;
    }
    ++m_cowCount;
    for (int32_t place = 0; place < kCowPlaces; ++place) {
        m_occupied[place] = place < m_cowCount;
    }
    if (CKXLevel* level = GetLevel()) {
        level->SetEventFlag(ELevelEvent::IS_COW_IN_KOROVNIK, 1);
    }
    return true;
}

Ostrel::Geometry::CPoint CKXKorovnik::GetCowPlacePoint(Ostrel::CRandomGenerator& random) const
{
    if (m_cowPlacePoints.empty()) {
        return {0, 0};
    }
    if (m_cowPlacePoints.size() == 1) {
        return m_cowPlacePoints.front();
    }
    return m_cowPlacePoints[random.Next() % m_cowPlacePoints.size()];
}

void RegisterKorovnikClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CKXKorovnik>("KXObjects::CKXKorovnik");
    RegisterBase<CKXKorovnik, IGameObject>();
    AddDefaultConstructor<CKXKorovnik>();
}

} // namespace KXObjects
