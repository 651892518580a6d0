#pragma once

#include <string>

// One running copy of the program per user: an exclusive lock on a file in the user's runtime
// folder. The system drops the lock when the process ends in any way, so a crashed copy never
// blocks the next start.
namespace Ostrel::Platform {

// The user's runtime folder: XDG_RUNTIME_DIR when it is a folder of this user, else a private
// folder of this user in the temporary folder (created with mode 0700). Empty when neither is
// usable.
std::string GetRuntimeFolder();

class CSingleInstanceLock {
public:
    enum class EResult {
        Acquired,
        // Another process holds the lock.
        HeldElsewhere,
        // The lock file could not be made or locked; the reason is in the error text.
        Failed,
    };

    CSingleInstanceLock() = default;
    CSingleInstanceLock(const CSingleInstanceLock&) = delete;
    CSingleInstanceLock& operator=(const CSingleInstanceLock&) = delete;
    ~CSingleInstanceLock();

    // Takes the lock called `name` (a '/' in it becomes '_') and keeps it until Release.
    EResult Acquire(const std::string& name, std::string& error);
    void Release();
    bool IsHeld() const noexcept { return m_descriptor >= 0; }

private:
    int m_descriptor = -1;
};

} // namespace Ostrel::Platform
