#pragma once

#include <memory>

#include "engine/foundation/File.h"
#include "engine/foundation/Lock.h"
#include "engine/foundation/ObjectManager.h"
#include "engine/foundation/RefCounted.h"
#include "engine/sound/Sample.h"
#include "engine/sound/SampleDecoder.h"
#include "engine/sound/SampleDecoderBase.h"

// The registry of all loaded samples, keyed by normalised file name with a use count, so that two
// users of one file share one sample. It creates samples through the driver and loads their
// buffers at once or later, from the loading screen.
namespace Ostrel::Sound {

class CSoundManager;

// Counted across threads: the music tick on the sound thread asks the sound manager for it while the
// main thread's delayed loaders hold and drop it.
class CSampleManager final : public CThreadSafeReferenced, public CDelayedLoadingObjectManager<CSampleBase> {
public:
    explicit CSampleManager(CSoundManager* owner) noexcept : m_owner(owner) {}

    // The registered sample of that name (any case, either slash), or null.
    ref_ptr<CSample> Find(const char* name);
    // As Find; a missing sample throws CException "Couln't find Sample file '%s'".
    ref_ptr<CSample> Get(const char* name);
    // Drops one use; the last use removes the sample from the registry.
    void Release(CSampleBase* sample);
    // The index-th registered sample in registry order, or null.
    ref_ptr<CSample> GetSampleAt(int index);
    int GetSampleCount();

    // The sample of that file, registered once more when it exists already (its settings are then
    // not changed); otherwise built through the driver with its delays and minimum duration, and
    // given its buffers at once unless `delayed`. Null without a driver. Throws CException
    // "ERROR: Can't Create Sample \"%s\"" when the driver cannot make its buffers.
    ref_ptr<CSample> CreateSample(const char* name, int count, int category, bool delayed, double preDelay,
                                  double postDelay, double minDuration);

    // A loader that gives the buffers to the samples created delayed, one sample per item.
    ref_ptr<IDelayedLoader> CreateDelayedLoader() override;

    // Finds the sample's file (as named, or with ".ogg" or ".wav" added) and appends its decoder
    // to the chain. A file found nowhere gives an unopened WAVE decoder, so the sample stays silent.
    static void CreateSampleDecoder(CSampleDecoder& chain, const char* name);
    // A new, unopened decoder for the format of an open file, told by its first four bytes.
    // Throws CException "ERROR: Can't Read Sample File Format Index" for a file shorter than four
    // bytes and "ERROR: Can't determine Sample file format" for one neither RIFF nor Ogg.
    static std::unique_ptr<CSampleDecoderBase> ProbeSampleFormat(CAbstractFile& file);

    CSoundManager* GetOwner() const noexcept { return m_owner; }
    // Guards the registry. Taken after the driver lock when both are held, never before it.
    CLock& GetLock() noexcept { return m_lock; }

private:
    CLock m_lock;
    CSoundManager* m_owner;
};

// Creates the buffers of delayed samples from the application's loading loop.
class CSampleDelayedLoader final : public IDelayedLoader {
public:
    explicit CSampleDelayedLoader(CSampleManager* manager) : m_manager(manager) {}

    // The samples not yet loaded, counted at the first call and answered the same afterwards.
    int GetCount() override;
    // Loads the first sample not yet loaded; the index is not needed.
    void LoadItem(int index) override;

private:
    ref_ptr<CSampleManager> m_manager;
    int m_count = -1;
};

} // namespace Ostrel::Sound
