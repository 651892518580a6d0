#include "game/app/generated/GeneratedSceneClasses.h"

namespace __SceneGeneratedCode {

namespace {

template <typename Class>
void RegisterOnce()
{
    static bool registered = false;
    if (!registered) {
        Ostrel::Graphics::PlaceFile::CSceneGeneratedClass::Register(&Class::GetInstance());
        registered = true;
    }
}

} // namespace

t132& t132::GetInstance()
{
    static t132 instance;
    return instance;
}

t160& t160::GetInstance()
{
    static t160 instance;
    return instance;
}

t192& t192::GetInstance()
{
    static t192 instance;
    return instance;
}

t201& t201::GetInstance()
{
    static t201 instance;
    return instance;
}

t231& t231::GetInstance()
{
    static t231 instance;
    return instance;
}

t278& t278::GetInstance()
{
    static t278 instance;
    return instance;
}

t336& t336::GetInstance()
{
    static t336 instance;
    return instance;
}

std::span<const Ostrel::Reflection::SStartupRegistration> GetGeneratedSceneClassRegistrations()
{
    static const Ostrel::Reflection::SStartupRegistration registrations[] = {
        {"__SceneGeneratedCode::t132", &RegisterOnce<t132>}, {"__SceneGeneratedCode::t160", &RegisterOnce<t160>},
        {"__SceneGeneratedCode::t192", &RegisterOnce<t192>}, {"__SceneGeneratedCode::t201", &RegisterOnce<t201>},
        {"__SceneGeneratedCode::t231", &RegisterOnce<t231>}, {"__SceneGeneratedCode::t278", &RegisterOnce<t278>},
        {"__SceneGeneratedCode::t336", &RegisterOnce<t336>},
    };
    return registrations;
}

} // namespace __SceneGeneratedCode
