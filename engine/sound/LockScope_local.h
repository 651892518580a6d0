#pragma once

// Holds a lock (anything with Lock and Unlock: the engine lock, a driver, a buffer) for a scope.
namespace Ostrel::Sound {

template <typename LockableT>
class CLockScope {
public:
    explicit CLockScope(LockableT& lockable) : m_lockable(lockable) { m_lockable.Lock(); }
    ~CLockScope() { m_lockable.Unlock(); }
    CLockScope(const CLockScope&) = delete;
    CLockScope& operator=(const CLockScope&) = delete;

private:
    LockableT& m_lockable;
};

} // namespace Ostrel::Sound
