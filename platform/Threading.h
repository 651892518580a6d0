#pragma once

#include <pthread.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

// Threads, a recursive mutex and an auto-reset event of the operating system.
namespace Ostrel::Platform {

using ThreadEntry = void (*)(void* argument);

// One system thread. A thread still running when its object goes is waited for first.
class CNativeThread {
public:
    CNativeThread() = default;
    CNativeThread(const CNativeThread&) = delete;
    CNativeThread& operator=(const CNativeThread&) = delete;
    ~CNativeThread();

    // Runs entry(argument) on a new thread at once; false when the system refuses a thread or
    // this object already has one.
    bool Start(ThreadEntry entry, void* argument) noexcept;
    // Waits without limit for the thread to end; nothing when there is none.
    void Join() noexcept;
    // Lets the thread run on to its end on its own.
    void Detach() noexcept;
    bool HasThread() const noexcept;

private:
    std::thread m_thread;
};

// Priority changes are a privilege of the system here; callers still pair a raise with a restore.
using ThreadPriority = int;
ThreadPriority RaiseThreadPriority();
void RestoreThreadPriority(ThreadPriority previous);

// A mutex that the owning thread may take again; every take needs its own release.
class CRecursiveMutex {
public:
    CRecursiveMutex();
    CRecursiveMutex(const CRecursiveMutex&) = delete;
    CRecursiveMutex& operator=(const CRecursiveMutex&) = delete;
    ~CRecursiveMutex();

    void Lock() noexcept;
    // False when the calling thread does not hold the mutex.
    bool Unlock() noexcept;

private:
    pthread_mutex_t m_mutex;
};

// An event that stays signalled until one wait consumes it.
class CAutoResetEvent {
public:
    static constexpr uint32_t kWaitForever = UINT32_MAX;

    void Set();
    void Reset();
    // True when the event was signalled within the time-out; a time-out of 0 only looks.
    bool Wait(uint32_t timeoutMilliseconds);

private:
    std::mutex m_mutex;
    std::condition_variable m_signal;
    bool m_signalled = false;
};

} // namespace Ostrel::Platform
