#pragma once

#include "engine/foundation/ObjectManager.h"
#include "engine/foundation/RefCounted.h"
#include "engine/sound/Sample.h"

// The samples one holder (a bank part, the bank itself) uses, given back to the registry together.
namespace Ostrel::Sound {

class CSoundManager;

class CSampleLocalManager final : public CReferenced, public CLocalObjectManager<CSampleBase> {
public:
    explicit CSampleLocalManager(CSoundManager* owner) noexcept : m_owner(owner) {}
    ~CSampleLocalManager() override;

    // Creates (or shares) the sample through the sample manager and lists it here. Null, and
    // nothing listed, without a driver.
    ref_ptr<CSample> LoadSample(const char* name, int count, int category, double preDelay, double postDelay,
                                double minDuration, bool delayed);
    // The registered sample of that name, which must be one of this holder's: an unregistered name
    // throws CException "Couln't find Sample file '%s'", one that is not listed here
    // "Couldn't find Sample file '%s'".
    ref_ptr<CSample> GetSample(const char* name);
    // Gives every use back to the sample manager and empties the lists.
    void ReleaseAll();

    CSoundManager* GetOwner() const noexcept { return m_owner; }

private:
    CSoundManager* m_owner;
};

} // namespace Ostrel::Sound
