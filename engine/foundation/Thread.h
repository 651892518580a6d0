#pragma once

#include "engine/foundation/RefCounted.h"
#include "platform/Threading.h"

namespace Ostrel::Thread {

// A thread that runs one callback. The callback's data is counted: the starting object holds it
// strongly and the running thread weakly, so whichever lets go last frees it.
class CThread {
public:
    using Callback = void (*)(void* userData);
    // How a system thread is started; replaceable so that a refusal by the system can be seen.
    using StartFunction = bool (*)(Platform::CNativeThread& thread, Platform::ThreadEntry entry,
                                   void* argument);

    class CThreadData : public CThreadSafeReferenced {
    public:
        CThreadData(Callback callback, void* userData) noexcept;
        ~CThreadData() override;

        void Run() const;

    private:
        Callback m_callback;
        void* m_userData;
    };

    explicit CThread(StartFunction start = &StartNativeThread) noexcept;
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;
    // A thread must not outlive the object that started it: it is waited for.
    ~CThread();

    // Starts a thread on callback(userData). A thread started before runs on to its end on its
    // own. Throws CException when the system refuses the thread.
    void Create(Callback callback, void* userData);
    // Waits without limit for the thread to end and lets go of its data.
    void Join();

    const ref_ptr<CThreadData>& GetThreadData() const noexcept { return m_data; }

private:
    static bool StartNativeThread(Platform::CNativeThread& thread, Platform::ThreadEntry entry,
                                  void* argument);
    static void RunThread(void* argument);

    StartFunction m_start;
    ref_ptr<CThreadData> m_data;
    Platform::CNativeThread m_thread;
};

} // namespace Ostrel::Thread
