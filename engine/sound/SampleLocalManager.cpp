/*
 * Keeps one holder's list of samples in step with the use counts in the shared registry. A load
 * takes a use there and lists the sample here; the release walks the list and gives the uses back.
 * The sample manager is asked for anew in each call, since the owner may have none.
 */
#include "engine/sound/SampleLocalManager.h"

#include <vector>

#include "engine/foundation/Exception.h"
#include "engine/sound/SampleManager.h"
#include "engine/sound/SoundManager.h"

namespace Ostrel::Sound {

CSampleLocalManager::~CSampleLocalManager()
{
    ReleaseAll();
}

ref_ptr<CSample> CSampleLocalManager::LoadSample(const char* name, int count, int category, double preDelay,
                                                 double postDelay, double minDuration, bool delayed)
{
    ref_ptr<CSampleManager> manager = m_owner->GetSampleManager();
    if (manager == nullptr) {
        return nullptr;
    }
    ref_ptr<CSample> sample = manager->CreateSample(name, count, category, delayed, preDelay, postDelay, minDuration);
    if (sample != nullptr) {
        AddObject(sample.get());
    }
    return sample;
}

ref_ptr<CSample> CSampleLocalManager::GetSample(const char* name)
{
    ref_ptr<CSampleManager> manager = m_owner->GetSampleManager();
    if (manager == nullptr) {
        ThrowException("Couln't find Sample file '%s'", name);
    }
    ref_ptr<CSample> sample = manager->Get(name);
    if (!Contains(sample.get())) {
        ThrowException("Couldn't find Sample file '%s'", name);
    }
    return sample;
}

void CSampleLocalManager::ReleaseAll()
{
    // The loop runs over its own copy of the references: RemoveObject changes the list, and the
    // copy keeps a sample alive after the registry drops it.
    const std::vector<ref_ptr<CSampleBase>> uses = GetUses();
    ref_ptr<CSampleManager> manager = m_owner->GetSampleManager();
    for (const ref_ptr<CSampleBase>& sample : uses) {
        // Without a manager there is no use to give back, but the list is still emptied.
        if (manager != nullptr) {
            manager->Release(sample.get());
        }
        RemoveObject(sample.get());
    }
}

} // namespace Ostrel::Sound
