// The task classes in the reflection registry. A save stores each task under its class's name and
// loading creates it again by that name with the level alone; the kinds name CTaskBase as their
// only base, so a conversion between two kinds goes through CTaskBase*.
#include "engine/reflection/ClassRegistration.h"
#include "game/world/level/KXLevel.h"
#include "game/world/tasks/TaskKinds.h"

namespace Ostrel::Reflection {

namespace {

// Enters one task class in the registry and hands back what InitClass returned. The three steps
// are the same for every kind, so the macro below adds only the class and its name.
template <typename T>
CTypeInfo** RegisterTask(const char* name)
{
    CTypeInfo** type = InitClass<T>(name);
    // The test is made at compile time. For CTaskBase the call drops out altogether, so the base
    // does not name itself as its own base.
    if constexpr (!std::is_same_v<T, KXTasks::CTaskBase>) {
        RegisterBase<T, KXTasks::CTaskBase>();
    }
    AddConstructor<T, CKXLevel*>("pLevel");
    return type;
}

} // namespace

// Specialises RegisterClass for one kind and builds the name from the macro's argument: CTaskList
// gives "KXTasks::" and "CTaskList", which the compiler joins into "KXTasks::CTaskList". Renaming
// a class therefore changes the name it is registered under, and saves that hold the old name no
// longer match it.
#define OSTREL_REGISTER_TASK(Class)                                                                                   \
    template <>                                                                                                       \
    CTypeInfo** RegisterClass<KXTasks::Class>()                                                                       \
    {                                                                                                                 \
        return RegisterTask<KXTasks::Class>("KXTasks::" #Class);                                                      \
    }

// C++ wants an explicit specialisation declared before the first use that would instantiate the
// template, so this list stands ahead of the table that takes the routines' addresses.
OSTREL_REGISTER_TASK(CTaskBase)
OSTREL_REGISTER_TASK(CKXBuildTask)
OSTREL_REGISTER_TASK(CKXBuyTask)
OSTREL_REGISTER_TASK(CSubTaskFoodItem)
OSTREL_REGISTER_TASK(CSellFoodTask)
OSTREL_REGISTER_TASK(CTaskEarnMoney)
OSTREL_REGISTER_TASK(CTaskEarnTechPoints)
OSTREL_REGISTER_TASK(CTaskList)
OSTREL_REGISTER_TASK(CTaskObjectWatcher)
OSTREL_REGISTER_TASK(FoodContractTask)
OSTREL_REGISTER_TASK(TaskCollectFood)
OSTREL_REGISTER_TASK(CPickFoodTask)
OSTREL_REGISTER_TASK(CTaskOnTrigger)
OSTREL_REGISTER_TASK(CMarketTask)
OSTREL_REGISTER_TASK(CFireDownTask)
OSTREL_REGISTER_TASK(TaskCookFood)

#undef OSTREL_REGISTER_TASK

} // namespace Ostrel::Reflection

namespace KXTasks {

// The span looks into a static array, so it stays valid after the call and callers may keep it.
std::span<const Ostrel::Reflection::SStartupRegistration> GetTaskTypeRegistrations()
{
    using Ostrel::Reflection::RegisterClassRoutine;
    // The names are typed out a second time here and nothing compares them with the macro's. A new
    // kind needs a line in the list above and a row here, spelled alike.
    static const Ostrel::Reflection::SStartupRegistration kRegistrations[] = {
        {"KXTasks::CTaskBase", &RegisterClassRoutine<CTaskBase>},
        {"KXTasks::CKXBuildTask", &RegisterClassRoutine<CKXBuildTask>},
        {"KXTasks::CKXBuyTask", &RegisterClassRoutine<CKXBuyTask>},
        {"KXTasks::CSubTaskFoodItem", &RegisterClassRoutine<CSubTaskFoodItem>},
        {"KXTasks::CSellFoodTask", &RegisterClassRoutine<CSellFoodTask>},
        {"KXTasks::CTaskEarnMoney", &RegisterClassRoutine<CTaskEarnMoney>},
        {"KXTasks::CTaskEarnTechPoints", &RegisterClassRoutine<CTaskEarnTechPoints>},
        {"KXTasks::CTaskList", &RegisterClassRoutine<CTaskList>},
        {"KXTasks::CTaskObjectWatcher", &RegisterClassRoutine<CTaskObjectWatcher>},
        {"KXTasks::FoodContractTask", &RegisterClassRoutine<FoodContractTask>},
        {"KXTasks::TaskCollectFood", &RegisterClassRoutine<TaskCollectFood>},
        {"KXTasks::CPickFoodTask", &RegisterClassRoutine<CPickFoodTask>},
        {"KXTasks::CTaskOnTrigger", &RegisterClassRoutine<CTaskOnTrigger>},
        {"KXTasks::CMarketTask", &RegisterClassRoutine<CMarketTask>},
        {"KXTasks::CFireDownTask", &RegisterClassRoutine<CFireDownTask>},
        {"KXTasks::TaskCookFood", &RegisterClassRoutine<TaskCookFood>},
    };
    return kRegistrations;
}

} // namespace KXTasks
