/*
 * Wraps a joinable thread, a recursive mutex and an auto-reset event over the standard library and
 * pthreads. The thread is started once and must be joined or detached before it can start again;
 * the event passes one flag between threads under its mutex.
 */
#include "platform/Threading.h"

#include <chrono>
#include <system_error>

namespace Ostrel::Platform {

CNativeThread::~CNativeThread()
{
    // Destroying a std::thread that is still joinable would end the program.
    Join();
}

bool CNativeThread::Start(ThreadEntry entry, void* argument) noexcept
{
    // A thread that has finished but was not joined still counts as joinable, so Start refuses
    // until Join or Detach is called.
    if (m_thread.joinable()) {
        return false;
    }
    try {
        m_thread = std::thread(entry, argument);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void CNativeThread::Join() noexcept
{
    if (m_thread.joinable()) {
        try {
            m_thread.join();
        } catch (const std::system_error&) {
            // Only a thread joining itself gets here: it cannot wait for its own end.
            m_thread.detach();
        }
    }
}

void CNativeThread::Detach() noexcept
{
    if (m_thread.joinable()) {
        m_thread.detach();
    }
}

bool CNativeThread::HasThread() const noexcept
{
    return m_thread.joinable();
}

ThreadPriority RaiseThreadPriority()
{
    return 0;
}

void RestoreThreadPriority(ThreadPriority /*previous*/)
{
}

CRecursiveMutex::CRecursiveMutex()
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    const int result = pthread_mutex_init(&m_mutex, &attributes);
    // Destroyed before the result is checked, so the throw leaves nothing behind.
    pthread_mutexattr_destroy(&attributes);
    if (result != 0) {
        throw std::system_error(result, std::generic_category(), "pthread_mutex_init");
    }
}

CRecursiveMutex::~CRecursiveMutex()
{
    pthread_mutex_destroy(&m_mutex);
}

void CRecursiveMutex::Lock() noexcept
{
    // The owner may lock again, and needs one Unlock for each Lock before another thread can
    // enter.
    pthread_mutex_lock(&m_mutex);
}

bool CRecursiveMutex::Unlock() noexcept
{
    // A recursive mutex checks its owner: a thread that does not hold it gets EPERM.
    return pthread_mutex_unlock(&m_mutex) == 0;
}

void CAutoResetEvent::Set()
{
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        m_signalled = true;
    }
    // Notified after the guard is gone, so the woken thread need not wait for the mutex. Two calls
    // before a Wait still release only one waiter, as the flag does not count.
    m_signal.notify_one();
}

void CAutoResetEvent::Reset()
{
    const std::lock_guard<std::mutex> guard(m_mutex);
    m_signalled = false;
}

bool CAutoResetEvent::Wait(uint32_t timeoutMilliseconds)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto isSignalled = [this] { return m_signalled; };
    // The predicate covers spurious wakeups and a Set that came before the Wait. A timeout of 0
    // just tests the flag.
    if (timeoutMilliseconds == kWaitForever) {
        m_signal.wait(lock, isSignalled);
    } else if (!m_signal.wait_for(lock, std::chrono::milliseconds(timeoutMilliseconds), isSignalled)) {
        return false;
    }
    // Cleared under the same lock that saw it set, so one Set lets one waiter through.
    m_signalled = false;
    return true;
}

} // namespace Ostrel::Platform
