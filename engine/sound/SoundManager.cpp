#include "engine/sound/SoundManager.h"

#include "engine/sound/LockScope_local.h"
#include "engine/sound/SoundDriver.h"

namespace Ostrel::Sound {

namespace {

// Holds the driver's lock for a scope.
class CSoundDriverLockScope {
public:
    CSoundDriverLockScope() { LockSoundDriver(); }
    ~CSoundDriverLockScope() { UnlockSoundDriver(); }
    CSoundDriverLockScope(const CSoundDriverLockScope&) = delete;
    CSoundDriverLockScope& operator=(const CSoundDriverLockScope&) = delete;
};

} // namespace

CSoundManager& CSoundManager::GetInstance()
{
    static CSoundManager instance;
    return instance;
}

CSoundManager::CSoundManager()
{
    // The instance holds a reference to itself: a counted reference taken and dropped by a user
    // must never delete it.
    AddRef();
    m_categoryVolumes.fill(1.0f);
}

CSoundManager::~CSoundManager() = default;

bool CSoundManager::Init()
{
    m_sampleManager = new CSampleManager(this);
    return true;
}

float CSoundManager::GetCategoryVolume(int category) const noexcept
{
    if (category < 0 || category >= SOUND_CATEGORY_COUNT) {
        return 1.0f;
    }
    return m_categoryVolumes[category];
}

void CSoundManager::SetCategoryVolume(int category, float volume) noexcept
{
    if (category >= 0 && category < SOUND_CATEGORY_COUNT) {
        m_categoryVolumes[category] = volume;
    }
}

void CSoundManager::RefreshVolume(int category)
{
    CSoundDriverLockScope driverScope;
    ref_ptr<CSampleManager> manager = m_sampleManager;
    if (manager == nullptr) {
        return;
    }
    CLockScope registryScope(manager->GetLock());
    for (int i = 0; i < manager->GetSampleCount(); ++i) {
        CSampleImpl& impl = *manager->GetSampleAt(i)->GetImpl();
        if (impl.GetCategory() != category) {
            continue;
        }
        for (int b = 0; b < impl.GetBufferCount(); ++b) {
            CBuffer& buffer = *impl.GetBuffer(b);
            buffer.SetVolume(buffer.GetPlayParams().volume);
        }
    }
}

void LockSoundDriver()
{
    if (CSoundDriver* driver = CSoundManager::GetInstance().GetDriver()) {
        driver->Lock();
    }
}

void UnlockSoundDriver()
{
    if (CSoundDriver* driver = CSoundManager::GetInstance().GetDriver()) {
        driver->Unlock();
    }
}

} // namespace Ostrel::Sound
