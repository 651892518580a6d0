#include "game/world/script/KXLevelProvider.h"

#include "engine/reflection/ClassRegistration.h"
#include "game/world/level/KXLevel.h"
#include "game/world/script/XMLScript.h"

namespace KXObjects {

bool CKXLevelProvider::HandleTelegram(CTelegram* telegram)
{
    CKXLevel* level = GetLevel();
    return level != nullptr && level->HandleTelegram(telegram);
}

bool CXMLScriptProvider::HandleTelegram(CTelegram* telegram)
{
    CKXLevel* level = GetLevel();
    CXMLScript* script = level != nullptr ? level->GetScript() : nullptr;
    return script != nullptr && script->HandleTelegram(telegram);
}

} // namespace KXObjects

namespace Ostrel::Reflection {

template <>
CTypeInfo** RegisterClass<KXObjects::CKXLevelProvider>()
{
    using T = KXObjects::CKXLevelProvider;
    CTypeInfo** type = InitClass<T>("KXObjects::CKXLevelProvider");
    RegisterBase<T, KXObjects::IGameObject>();
    AddDefaultConstructor<T>();
    return type;
}

template <>
CTypeInfo** RegisterClass<KXObjects::CXMLScriptProvider>()
{
    using T = KXObjects::CXMLScriptProvider;
    CTypeInfo** type = InitClass<T>("KXObjects::CXMLScriptProvider");
    RegisterBase<T, KXObjects::IGameObject>();
    AddDefaultConstructor<T>();
    return type;
}

} // namespace Ostrel::Reflection

namespace KXObjects {

void RegisterLevelProviderClass()
{
    Ostrel::Reflection::RegisterClass<CKXLevelProvider>();
}

void RegisterScriptProviderClass()
{
    Ostrel::Reflection::RegisterClass<CXMLScriptProvider>();
}

} // namespace KXObjects
