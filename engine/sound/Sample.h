#pragma once

#include <memory>

#include "engine/foundation/ObjectManager.h"
#include "engine/sound/SampleImpl.h"

// A sample: a sound file by its normalised name, with the driver's sample that plays it. Samples
// are shared through the sample manager's registry. The music tick takes and drops references on
// the sound thread while the main thread copies them, so the counts are atomic.
namespace Ostrel::Sound {

class CSampleBase : public CThreadSafeManagedObject {
public:
    // The name is kept normalised (lower case, slashes): it is the registry key.
    explicit CSampleBase(const char* fileName);
};

class CSample final : public CSampleBase {
public:
    // Takes the driver's sample and becomes its owner.
    CSample(const char* fileName, std::unique_ptr<CSampleImpl> implementation);
    ~CSample() override;

    CSampleImpl* GetImpl() const noexcept { return m_implementation.get(); }

    // True when some buffer is not stopped.
    bool IsPlaying();
    void Stop();
    // Without locking: the service thread calls it with the driver lock held.
    void SetDuckLevel(float level);
    // Fills each streamed buffer's ring from the start, so that it plays at once.
    void PrepareStreams();

private:
    std::unique_ptr<CSampleImpl> m_implementation;
};

} // namespace Ostrel::Sound
