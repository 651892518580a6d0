#include "game/world/farm/KXKorovnik.h"

#include "engine/reflection/ClassRegistration.h"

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
    return true;
}

void RegisterKorovnikClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CKXKorovnik>("KXObjects::CKXKorovnik");
    RegisterBase<CKXKorovnik, IGameObject>();
    AddDefaultConstructor<CKXKorovnik>();
}

} // namespace KXObjects
