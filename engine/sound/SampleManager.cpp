/*
 * Registers samples by name under the registry lock and builds new ones through the driver.
 * Creation looks the name up under the lock, leaves it while the driver does its work, and takes
 * it again to register the result. A sample created delayed is registered without being marked
 * loaded, and the delayed loader later finds it by that missing mark, one sample per call.
 */
#include "engine/sound/SampleManager.h"

#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/sound/LockScope_local.h"
#include "engine/sound/SoundDriver.h"
#include "engine/sound/SoundManager.h"

namespace Ostrel::Sound {

namespace {

// The registry holds nothing but samples.
ref_ptr<CSample> AsSample(ref_ptr<CSampleBase> sample)
{
    // A null reference stays null through the cast, so callers can test the result.
    return ref_ptr<CSample>(static_cast<CSample*>(sample.get()));
}

} // namespace

ref_ptr<CSample> CSampleManager::Find(const char* name)
{
    CLockScope scope(m_lock);
    return AsSample(CObjectManager::Find(name));
}

ref_ptr<CSample> CSampleManager::Get(const char* name)
{
    ref_ptr<CSample> sample = Find(name);
    if (sample == nullptr) {
        ThrowException("Couln't find Sample file '%s'", name);
    }
    return sample;
}

void CSampleManager::Release(CSampleBase* sample)
{
    CLockScope scope(m_lock);
    Unregister(sample);
}

ref_ptr<CSample> CSampleManager::GetSampleAt(int index)
{
    CLockScope scope(m_lock);
    return AsSample(GetObjectAt(index));
}

int CSampleManager::GetSampleCount()
{
    CLockScope scope(m_lock);
    return GetCount();
}

ref_ptr<CSample> CSampleManager::CreateSample(const char* name, int count, int category, bool delayed,
                                              double preDelay, double postDelay, double minDuration)
{
    CSoundDriver* driver = m_owner->GetDriver();
    if (driver == nullptr) {
        return nullptr;
    }
    {
        // This scope ends before the driver is used, because the driver lock may not be taken
        // while the registry's is held.
        CLockScope scope(m_lock);
        ref_ptr<CSample> existing = AsSample(CObjectManager::Find(name));
        if (existing != nullptr) {
            LogMessage("Duplicate Sample FileName Found: \"%s\"", name);
            // Registering again adds a use, so the sample stays until this caller has released it
            // too.
            Register(existing.get());
            return existing;
        }
    }
    LogWriteLine("Create Sample: \"%s\"", name);
    std::unique_ptr<CSampleImpl> implementation = driver->CreateSample();
    // The call order matters: the leading delay goes in before the file is opened, the trailing
    // one after it.
    if (preDelay != 0.0) {
        implementation->AddDelay(preDelay);
    }
    implementation->Open(name);
    if (postDelay != 0.0) {
        implementation->AddDelay(postDelay);
    }
    if (minDuration != 0.0) {
        implementation->AddMinDuration(minDuration);
    }
    ref_ptr<CSample> sample(new CSample(name, std::move(implementation)));
    // The sample now owns the implementation and the local pointer is empty, so it is reached
    // through the sample from here on.
    CSampleImpl& impl = *sample->GetImpl();
    if (!impl.SetBufferCount(count, category)) {
        // Thrown before Register, so a failed sample never enters the registry.
        ThrowException("ERROR: Can't Create Sample \"%s\"", name);
    }
    if (!delayed) {
        impl.CreateBuffers();
        impl.SetLoaded(true);
    }
    CLockScope scope(m_lock);
    Register(sample.get());
    return sample;
}

ref_ptr<IDelayedLoader> CSampleManager::CreateDelayedLoader()
{
    return ref_ptr<IDelayedLoader>(new CSampleDelayedLoader(this));
}

int CSampleDelayedLoader::GetCount()
{
    // Counted once because LoadItem lowers the number of unloaded samples: with three pending, the
    // answer stays 3 after the first is loaded.
    if (m_count < 0) {
        // GetSampleCount and GetSampleAt take this lock again, so it has to be re-entrant. Holding
        // it over the whole loop keeps the indices steady.
        CLockScope scope(m_manager->GetLock());
        m_count = 0;
        for (int i = 0; i < m_manager->GetSampleCount(); ++i) {
            if (!m_manager->GetSampleAt(i)->GetImpl()->IsLoaded()) {
                ++m_count;
            }
        }
    }
    return m_count;
}

// Each call searches from the start; the sample loaded by the call before is marked and passed
// over. With nothing pending it does nothing.
void CSampleDelayedLoader::LoadItem(int /*index*/)
{
    ref_ptr<CSample> pending;
    {
        CLockScope scope(m_manager->GetLock());
        for (int i = 0; i < m_manager->GetSampleCount() && pending == nullptr; ++i) {
            ref_ptr<CSample> sample = m_manager->GetSampleAt(i);
            if (!sample->GetImpl()->IsLoaded()) {
                pending = sample;
            }
        }
    }
    // The buffers are made outside the registry's lock: making them takes the driver lock, which
    // comes first.
    if (pending != nullptr) {
        pending->GetImpl()->CreateBuffers();
        pending->GetImpl()->SetLoaded(true);
    }
}

} // namespace Ostrel::Sound
