#include "engine/foundation/Thread.h"

#include "engine/foundation/Exception.h"

namespace Ostrel::Thread {

namespace {

// Drops the running thread's weak reference however the callback ends.
class CWeakReferenceRelease {
public:
    explicit CWeakReferenceRelease(CThread::CThreadData* data) noexcept
        : m_data(data)
    {
    }
    CWeakReferenceRelease(const CWeakReferenceRelease&) = delete;
    CWeakReferenceRelease& operator=(const CWeakReferenceRelease&) = delete;
    ~CWeakReferenceRelease() { m_data->ReleaseWeakRef(); }

private:
    CThread::CThreadData* m_data;
};

} // namespace

CThread::CThreadData::CThreadData(Callback callback, void* userData) noexcept
    : m_callback(callback)
    , m_userData(userData)
{
}

CThread::CThreadData::~CThreadData()
{
    m_userData = nullptr;
}

void CThread::CThreadData::Run() const
{
    m_callback(m_userData);
}

CThread::CThread(StartFunction start) noexcept
    : m_start(start)
{
}

CThread::~CThread()
{
    Join();
}

void CThread::Create(Callback callback, void* userData)
{
    m_thread.Detach();
    m_data = new CThreadData(callback, userData);
    // The thread's weak reference is taken before it starts, so that the data outlives the
    // start even when this object lets go of it at once.
    m_data->AddWeakRef();
    if (!m_start(m_thread, &RunThread, m_data.get())) {
        m_data->ReleaseWeakRef();
        m_data.reset();
        throw CException("CThread::Create() : FAILED");
    }
}

void CThread::Join()
{
    m_thread.Join();
    m_data.reset();
}

bool CThread::StartNativeThread(Platform::CNativeThread& thread, Platform::ThreadEntry entry,
                                void* argument)
{
    return thread.Start(entry, argument);
}

void CThread::RunThread(void* argument)
{
    auto* data = static_cast<CThreadData*>(argument);
    const CWeakReferenceRelease release(data);
    data->Run();
}

} // namespace Ostrel::Thread
