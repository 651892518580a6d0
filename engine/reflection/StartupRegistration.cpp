/*
 * Runs lists of registration routines and joins the three value-type parts into one list.
 * RegisterValueTypes ties the two together.
 */
#include "engine/reflection/StartupRegistration.h"

#include <vector>

#include "engine/foundation/Log.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/Registration_local.h"

namespace Ostrel::Reflection {

void RunStartupRegistrations(std::span<const SStartupRegistration> registrations)
{
    CReflection::Instance();
    for (const SStartupRegistration& registration : registrations) {
        try {
            registration.routine();
        } catch (...) {
            LogError("Start-up registration of '%s' failed", registration.name);
            // Rethrowing ends the run: later entries are not called, and what earlier ones
            // registered is not undone here.
            throw;
        }
    }
}

std::span<const SStartupRegistration> GetValueTypeRegistrations()
{
    // Built on the first call and kept, since the returned span points into it. It holds 5 + 18 +
    // 11 = 34 entries.
    static const std::vector<SStartupRegistration> registrations = [] {
        std::vector<SStartupRegistration> all;
        for (const auto part : {Detail::GetGeometryTypeRegistrations(),
                                Detail::GetBuiltinTypeRegistrations(),
                                Detail::GetBuiltinConversionRegistrations()}) {
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    }();
    return registrations;
}

void RegisterValueTypes()
{
    RunStartupRegistrations(GetValueTypeRegistrations());
}

} // namespace Ostrel::Reflection
