/*
 * Enters the sample hierarchy into the reflection registry, once per process: the value types
 * first, then the classes with their bases, constructors, methods and properties. A base is
 * initialised before the class that names it in RegisterBase, and a class is initialised before
 * anything is added to its record.
 */
#include "reflection_samples.h"

#include "value_types.h"

#include "engine/foundation/String.h"
#include "engine/reflection/ClassRegistration.h"
#include "engine/reflection/Constructor.h"
#include "engine/reflection/Method.h"
#include "engine/reflection/ReflectionReflector.h"

#include <memory>
#include <string>

using namespace Ostrel::Reflection;

namespace Samples {

namespace {
void RegisterHierarchy()
{
    InitClass<CAnimal>("Samples::CAnimal", true);
    CReflector<CAnimal>::s_type->AddAttribute(std::make_unique<CLegsAttribute>(4));

    InitClass<CMammal>("Samples::CMammal");
    RegisterBase<CMammal, CAnimal>();
    AddDefaultConstructor<CMammal>();
    AddProperty<CMammal>("Weight", &CMammal::GetWeight, &CMammal::SetWeight);

    InitClass<IWalker>("Samples::IWalker", true);

    InitClass<CDog>("Samples::CDog");
    RegisterBase<CDog, CMammal>();
    RegisterBase<CDog, IWalker>();
    AddDefaultConstructor<CDog>();
    AddConstructor<CDog, float>("weight");
    CReflector<CDog>::AddMethod(std::make_unique<CMethodInfo0<CDog, int>>("Bark", &CDog::Bark));
    CReflector<CDog>::AddMethod(std::make_unique<CMethodInfo0<CDog, int>>("GetBarks", &CDog::GetBarks));
    CReflector<CDog>::AddMethod(std::make_unique<CMethodInfo1<CDog, int, int>>("Walk",
        ParameterList{CParameterInfo("steps", CReflection::GetTypeInfo(typeid(int)))}, &CDog::Walk, nullptr));
    AddProperty<CDog>("Name", &CDog::GetName, &CDog::SetName);

    InitClass<CCat>("Samples::CCat");
    RegisterBase<CCat, CMammal>();
    AddDefaultConstructor<CCat>();

    InitClass<CKennel>("Samples::CKennel");
    AddDefaultConstructor<CKennel>();

    // CPlainPoint has no virtual function; it is entered through CReflector::Init instead of
    // InitClass, and its constructor is pushed into the record directly.
    CReflector<CPlainPoint>::Init("Samples::CPlainPoint");
    CReflector<CPlainPoint>::s_type->constructors.push_back(
        std::make_unique<CConstructorInfo0<CPlainPoint, CValueInstanceCreator<CPlainPoint>>>());
}
} // namespace

void RegisterSamples()
{
    static bool registered = false;
    // The flag is set before the work starts, so a call made while registration is still running
    // returns at once.
    if (!registered) {
        registered = true;
        Ostrel::Reflection::Testing::EnsureValueTypesRegistered();
        RegisterHierarchy();
    }
}

} // namespace Samples
