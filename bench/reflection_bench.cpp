// The cost of going through the reflection registry against the plain language operations it
// stands for: a number conversion, a pointer upcast over three levels, and creating an object by
// its registered name.

#include "engine/reflection/ClassRegistration.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/StartupRegistration.h"
#include "engine/reflection/TypeInfo.h"

#include <benchmark/benchmark.h>

namespace BenchSamples {

class CBase {
public:
    virtual ~CBase() = default;
    int base = 1;
};

class CMiddle : public CBase {
public:
    int middle = 2;
};

class CLeaf : public CMiddle {
public:
    int leaf = 3;
};

} // namespace BenchSamples

namespace Ostrel::Reflection {

using namespace BenchSamples;

template <>
CTypeInfo** RegisterClass<CBase>()
{
    CTypeInfo** type = InitClass<CBase>("BenchSamples::CBase");
    AddDefaultConstructor<CBase>();
    return type;
}

template <>
CTypeInfo** RegisterClass<CMiddle>()
{
    CTypeInfo** type = InitClass<CMiddle>("BenchSamples::CMiddle");
    RegisterBase<CMiddle, CBase>();
    AddDefaultConstructor<CMiddle>();
    return type;
}

template <>
CTypeInfo** RegisterClass<CLeaf>()
{
    CTypeInfo** type = InitClass<CLeaf>("BenchSamples::CLeaf");
    RegisterBase<CLeaf, CMiddle>();
    AddDefaultConstructor<CLeaf>();
    return type;
}

} // namespace Ostrel::Reflection

namespace {

using namespace Ostrel::Reflection;
using namespace BenchSamples;

void EnsureRegistered()
{
    static const bool registered = [] {
        static constexpr SStartupRegistration kSamples[] = {
            {"BenchSamples::CBase", &RegisterClassRoutine<CBase>},
            {"BenchSamples::CMiddle", &RegisterClassRoutine<CMiddle>},
            {"BenchSamples::CLeaf", &RegisterClassRoutine<CLeaf>},
        };
        RegisterValueTypes();
        RunStartupRegistrations(kSamples);
        return true;
    }();
    static_cast<void>(registered);
}

void BM_ConvertToIntToFloat(benchmark::State& state)
{
    EnsureRegistered();
    CTypeInfo* floatType = CReflection::GetTypeInfo(typeid(float));
    const CValue value = MakeValue(12345);
    for (auto _ : state) {
        CValue converted = value.ConvertTo(floatType);
        benchmark::DoNotOptimize(converted.Get<float>());
    }
}
BENCHMARK(BM_ConvertToIntToFloat);

void BM_StaticCastIntToFloat(benchmark::State& state)
{
    int number = 12345;
    for (auto _ : state) {
        benchmark::DoNotOptimize(number);
        float converted = static_cast<float>(number);
        benchmark::DoNotOptimize(converted);
    }
}
BENCHMARK(BM_StaticCastIntToFloat);

void BM_ConvertToUpcastThreeLevels(benchmark::State& state)
{
    EnsureRegistered();
    CTypeInfo* baseType = CReflection::GetTypeInfo(typeid(CBase*));
    CLeaf leaf;
    const CValue value = MakeValue(&leaf);
    for (auto _ : state) {
        CValue converted = value.ConvertTo(baseType);
        benchmark::DoNotOptimize(converted.Get<CBase*>());
    }
}
BENCHMARK(BM_ConvertToUpcastThreeLevels);

void BM_StaticCastUpcastThreeLevels(benchmark::State& state)
{
    CLeaf leaf;
    CLeaf* pointer = &leaf;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pointer);
        CBase* base = static_cast<CBase*>(pointer);
        benchmark::DoNotOptimize(base);
    }
}
BENCHMARK(BM_StaticCastUpcastThreeLevels);

void BM_CreateInstanceByName(benchmark::State& state)
{
    EnsureRegistered();
    CReflection* registry = CReflection::Instance();
    for (auto _ : state) {
        CTypeInfo* type = registry->FindType("BenchSamples::CLeaf");
        CValue created = type->CreateInstance();
        CLeaf* leaf = created.Get<CLeaf*>();
        benchmark::DoNotOptimize(leaf);
        delete leaf;
    }
}
BENCHMARK(BM_CreateInstanceByName);

void BM_NewObject(benchmark::State& state)
{
    for (auto _ : state) {
        CLeaf* leaf = new CLeaf();
        benchmark::DoNotOptimize(leaf);
        delete leaf;
    }
}
BENCHMARK(BM_NewObject);

} // namespace
