// The classes the level creates by name whose own code has not landed yet. Each is a game object
// that says once in the log that it is a placeholder and otherwise does nothing; the subsystem
// that brings the real class removes its row here.

#include <array>
#include <atomic>
#include <cstddef>
#include <string_view>
#include <type_traits>

#include "engine/foundation/Log.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/world/buildings/KXBuilding.h"
#include "game/world/objects/GameObject.h"
#include "game/world/objects/GamePlaceObject.h"

namespace {

// Stand-in: each row is replaced by its subsystem's real class.
constexpr std::array<const char*, 0> kPlaceholderNames = {};

// Classes the level map's layer "Objects" names: placed objects that draw their states and take no
// part in the game.
// Stand-in: each row is replaced by its subsystem's real class.
constexpr std::array<const char*, 0> kPlacedPlaceholderNames = {};

// The placed placeholders that are buildings, so that the script's building conditions see them.
constexpr bool IsBuildingPlaceholder(size_t /*index*/)
{
    return false;
}

// The placed placeholders whose real class keeps a crop counter: their layouts' "crops" fill it, and
// their save records carry it.
constexpr bool HasCropCounter(size_t /*index*/)
{
    return false;
}

template <size_t Index>
using PlacedBase = std::conditional_t<IsBuildingPlaceholder(Index), KXObjects::CKXBuilding, KXObjects::CGamePlaceObject>;

// Every placeholder name, managers first.
constexpr auto kAllPlaceholderNames = [] {
    std::array<const char*, kPlaceholderNames.size() + kPlacedPlaceholderNames.size()> names{};
    size_t at = 0;
    for (const char* name : kPlaceholderNames) {
        names[at++] = name;
    }
    for (const char* name : kPlacedPlaceholderNames) {
        names[at++] = name;
    }
    return names;
}();

void ReportOnce(std::atomic<bool>& reported, const char* name)
{
    if (!reported.exchange(true)) {
        Ostrel::LogMessage("%s is a placeholder: it does nothing yet", name);
    }
}

template <size_t Index>
class CPlaceholderObject final : public KXObjects::IGameObject {
public:
    void Start() override
    {
        static std::atomic<bool> s_reported{false};
        ReportOnce(s_reported, kPlaceholderNames[Index]);
    }
};

template <size_t Index>
class CPlacedPlaceholderObject final : public PlacedBase<Index> {
public:
    CPlacedPlaceholderObject()
    {
        if constexpr (HasCropCounter(Index)) {
            this->InitCrops();
        }
    }

    void Start() override
    {
        static std::atomic<bool> s_reported{false};
        ReportOnce(s_reported, kPlacedPlaceholderNames[Index]);
    }
};

template <size_t Index>
void RegisterPlaceholder()
{
    using namespace Ostrel::Reflection;
    using T = CPlaceholderObject<Index>;
    InitClass<T>(kPlaceholderNames[Index]);
    RegisterBase<T, KXObjects::IGameObject>();
    AddDefaultConstructor<T>();
}

template <size_t Index>
void RegisterPlacedPlaceholder()
{
    using namespace Ostrel::Reflection;
    using T = CPlacedPlaceholderObject<Index>;
    InitClass<T>(kPlacedPlaceholderNames[Index]);
    if constexpr (IsBuildingPlaceholder(Index)) {
        RegisterBase<T, KXObjects::CKXBuilding>();
        RegisterBase<T, KXObjects::CGamePlaceObject>();
    }
    RegisterBase<T, KXObjects::IGameObject>();
    AddDefaultConstructor<T>();
}

template <size_t... Indices, size_t... PlacedIndices>
constexpr auto MakeRows(std::index_sequence<Indices...>, std::index_sequence<PlacedIndices...>)
{
    return std::array<Ostrel::Reflection::SStartupRegistration, sizeof...(Indices) + sizeof...(PlacedIndices)>{
        Ostrel::Reflection::SStartupRegistration{kPlaceholderNames[Indices], &RegisterPlaceholder<Indices>}...,
        Ostrel::Reflection::SStartupRegistration{kPlacedPlaceholderNames[PlacedIndices],
                                                 &RegisterPlacedPlaceholder<PlacedIndices>}...};
}

constexpr auto kPlaceholderRows = MakeRows(std::make_index_sequence<kPlaceholderNames.size()>{},
                                           std::make_index_sequence<kPlacedPlaceholderNames.size()>{});

} // namespace

namespace KXObjects {

std::span<const Ostrel::Reflection::SStartupRegistration> GetPlaceholderTypeRegistrations()
{
    return kPlaceholderRows;
}

std::span<const char* const> GetPlaceholderClassNames()
{
    return kAllPlaceholderNames;
}

} // namespace KXObjects
