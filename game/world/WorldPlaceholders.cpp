// The classes the level creates by name whose own code has not landed yet. Each is a game object
// that says once in the log that it is a placeholder and otherwise does nothing; the subsystem
// that brings the real class removes its row here.

#include <array>
#include <atomic>
#include <cstddef>

#include "engine/foundation/Log.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/world/objects/GameObject.h"

namespace {

// Stand-in: each row is replaced by its subsystem's real class.
constexpr std::array kPlaceholderNames = {
    // The level's managers.
    "KXObjects::CKXTrashManager",
    "KXObjects::CKXWormManager",
    "KXObjects::CKXEventTrashManager",
    "CKXHintTwistManager",
    "KXObjects::CLotteryTicketManager",
    "KXObjects::CVitrazhOnMapManager",
    "KXObjects::CKXIllness",
    "KXObjects::CHiddenCollections",
    "KXObjects::CHiddenButterfly",
    "KXObjects::CHiddenCoins",
    "KXObjects::CKXEggManager",
    "KXObjects::CKXBirdsFly",
    "KXObjects::CCustomerManager",
    "KXObjects::CKXMushroomManager",
    "KXObjects::CKXMoleManager",
};

template <size_t Index>
class CPlaceholderObject final : public KXObjects::IGameObject {
public:
    void Start() override
    {
        static std::atomic<bool> s_reported{false};
        if (!s_reported.exchange(true)) {
            Ostrel::LogMessage("%s is a placeholder: it does nothing yet", kPlaceholderNames[Index]);
        }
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

template <size_t... Indices>
constexpr auto MakeRows(std::index_sequence<Indices...>)
{
    return std::array<Ostrel::Reflection::SStartupRegistration, sizeof...(Indices)>{
        Ostrel::Reflection::SStartupRegistration{kPlaceholderNames[Indices], &RegisterPlaceholder<Indices>}...};
}

constexpr auto kPlaceholderRows = MakeRows(std::make_index_sequence<kPlaceholderNames.size()>{});

} // namespace

namespace KXObjects {

std::span<const Ostrel::Reflection::SStartupRegistration> GetPlaceholderTypeRegistrations()
{
    return kPlaceholderRows;
}

std::span<const char* const> GetPlaceholderClassNames()
{
    return kPlaceholderNames;
}

} // namespace KXObjects
