#include "engine/foundation/Log.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "platform/Time.h"

namespace Ostrel {

namespace {

constexpr int kFirstBufferSize = 1024;
constexpr int64_t kLargestBufferSize = INT32_MAX;
// The first attempt tells the length the message needs; the second one fits it. The bound only
// stops a message whose arguments change between the two attempts.
constexpr int kFormatAttempts = 4;
constexpr const char* kSectionIndent = "    ";

constinit std::atomic<bool> g_logDestroyed{false};
constinit std::atomic<bool> g_logProxyDestroyed{false};

class CLockGuard {
public:
    explicit CLockGuard(CLock& lock) : m_lock(lock) { m_lock.Lock(); }
    ~CLockGuard() { m_lock.Unlock(); }
    CLockGuard(const CLockGuard&) = delete;
    CLockGuard& operator=(const CLockGuard&) = delete;

private:
    CLock& m_lock;
};

} // namespace

CLog* CLog::GetInstance()
{
    if (g_logDestroyed.load(std::memory_order_acquire)) {
        return nullptr;
    }
    struct SInstance {
        CLog log;
        ~SInstance() { g_logDestroyed.store(true, std::memory_order_release); }
    };
    static SInstance instance;
    return &instance.log;
}

void CLog::SDeleter::operator()(CLog* log) const
{
    delete log;
}

std::unique_ptr<CLog, CLog::SDeleter> CLog::CreateSeparate()
{
    return std::unique_ptr<CLog, SDeleter>(new CLog());
}

CLog::~CLog()
{
    Close();
}

bool CLog::Open(const char* path, bool reopenPerWrite, bool append)
{
    CLockGuard guard(m_lock);
    CloseLocked();
    m_sectionDepth = 0;
    m_path = path;
    m_reopenPerWrite = reopenPerWrite;
    if (m_path.IsEmpty()) {
        return true;
    }
    m_file = std::fopen(m_path.c_str(), append ? "a" : "w");
    if (m_file == nullptr) {
        return false;
    }
    if (m_reopenPerWrite) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_bufferSize = kFirstBufferSize;
    m_buffer = std::make_unique<char[]>(static_cast<size_t>(m_bufferSize));
    m_disabled = false;
    return true;
}

void CLog::Close()
{
    CLockGuard guard(m_lock);
    CloseLocked();
}

void CLog::CloseLocked()
{
    m_sectionNames.clear();
    m_buffer.reset();
    m_bufferSize = 0;
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_disabled = true;
}

void CLog::SetReopenPerWrite(bool reopenPerWrite)
{
    CLockGuard guard(m_lock);
    m_reopenPerWrite = reopenPerWrite;
    if (m_disabled) {
        return;
    }
    if (reopenPerWrite && m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    } else if (!reopenPerWrite && m_file == nullptr) {
        m_file = std::fopen(m_path.c_str(), "a");
        m_disabled = m_file == nullptr;
    }
}

void CLog::WriteV(int level, const char* format, va_list arguments)
{
    Write(level, false, true, format, arguments);
}

void CLog::WriteLineV(int level, const char* format, va_list arguments)
{
    Write(level, true, true, format, arguments);
}

void CLog::WriteNoTimeV(int level, const char* format, va_list arguments)
{
    Write(level, false, false, format, arguments);
}

void CLog::WriteLineNoTimeV(int level, const char* format, va_list arguments)
{
    Write(level, true, false, format, arguments);
}

void CLog::PrintLine(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    if (CLog* log = GetInstance()) {
        log->WriteLineV(0, format, arguments);
    }
    va_end(arguments);
}

void CLog::Printf(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    if (CLog* log = GetInstance()) {
        log->WriteV(0, format, arguments);
    }
    va_end(arguments);
}

void CLog::Write(int level, bool addNewline, bool stamp, const char* format, va_list arguments)
{
    if (level > GetLevel()) {
        return;
    }
    CLockGuard guard(m_lock);
    WriteLocked(addNewline, stamp, format, arguments);
}

void CLog::WriteLockedF(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    WriteLocked(false, true, format, arguments);
    va_end(arguments);
}

void CLog::WriteLocked(bool addNewline, bool stamp, const char* format, va_list arguments)
{
    if (m_disabled || m_buffer == nullptr || format == nullptr) {
        return;
    }
    // Room for the terminator, and for the newline of the line writers.
    const int reserved = addNewline ? 2 : 1;
    for (int attempt = 0; attempt < kFormatAttempts; ++attempt) {
        va_list attemptArguments;
        va_copy(attemptArguments, arguments);
        const int room = m_bufferSize - reserved;
        const int count = std::vsnprintf(m_buffer.get(), static_cast<size_t>(room), format, attemptArguments);
        va_end(attemptArguments);
        if (count < 0) {
            return;
        }
        if (count < room) {
            size_t length = static_cast<size_t>(count);
            if (addNewline) {
                m_buffer[length++] = '\n';
                m_buffer[length] = 0;
            }
            Flush(stamp, length);
            return;
        }
        int64_t grown = m_bufferSize;
        while (grown - reserved <= count) {
            grown *= 2;
        }
        if (grown > kLargestBufferSize) {
            return;
        }
        m_buffer = std::make_unique<char[]>(static_cast<size_t>(grown));
        m_bufferSize = static_cast<int>(grown);
    }
}

void CLog::Flush(bool stamp, size_t length)
{
    if (m_reopenPerWrite && m_file == nullptr) {
        m_file = std::fopen(m_path.c_str(), "a");
    }
    if (m_file == nullptr) {
        return;
    }
    std::string_view text(m_buffer.get(), length);
    for (;;) {
        const size_t newline = text.find('\n');
        const bool moreFollows = newline != std::string_view::npos && newline + 1 < text.size();
        const size_t pieceLength = moreFollows ? newline + 1 : text.size();
        if (stamp) {
            WriteTimeStamp();
        }
        std::fwrite(text.data(), 1, pieceLength, m_file);
        if (!moreFollows) {
            break;
        }
        text.remove_prefix(pieceLength);
    }
    if (m_reopenPerWrite) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

void CLog::WriteTimeStamp()
{
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    Platform::GetLocalTime(hours, minutes, seconds);
    std::fprintf(m_file, "[%02d:%02d:%02d] ", hours, minutes, seconds);
    for (int depth = 0; depth < m_sectionDepth; ++depth) {
        std::fputs(kSectionIndent, m_file);
    }
}

void CLog::BeginSection(const CStringBase& name)
{
    CLockGuard guard(m_lock);
    if (m_disabled) {
        return;
    }
    m_sectionNames.push_back(name);
    if (GetLevel() > 1) {
        WriteLockedF("[%s]\n", name.c_str());
    }
    ++m_sectionDepth;
}

void CLog::EndSection(int level)
{
    CLockGuard guard(m_lock);
    if (m_disabled || m_sectionNames.empty()) {
        return;
    }
    const CStringBase name = m_sectionNames.back();
    m_sectionNames.pop_back();
    --m_sectionDepth;
    if (GetLevel() >= level) {
        WriteLockedF("[/%s]\n", name.c_str());
    }
}

void CLogProxy::BeginSection(const CStringBase& name)
{
    if (m_log != nullptr) {
        m_log->BeginSection(name);
    }
}

void CLogProxy::EndSection(int level)
{
    if (m_log != nullptr) {
        m_log->EndSection(level);
    }
}

CLogProxy* GetLogProxy()
{
    if (g_logProxyDestroyed.load(std::memory_order_acquire)) {
        return nullptr;
    }
    struct SInstance {
        CLogProxy proxy;
        ~SInstance() { g_logProxyDestroyed.store(true, std::memory_order_release); }
    };
    static SInstance instance;
    return &instance.proxy;
}

namespace {

using LogWriter = void (CLog::*)(int level, const char* format, va_list arguments);

void WriteToChannel(LogWriter writer, int level, const char* format, va_list arguments) OSTREL_PRINTF_FORMAT(3, 0);

void WriteToChannel(LogWriter writer, int level, const char* format, va_list arguments)
{
    CLogProxy* proxy = GetLogProxy();
    CLog* log = proxy == nullptr ? nullptr : proxy->GetLog();
    if (log != nullptr) {
        (log->*writer)(level, format, arguments);
    }
}

} // namespace

#define OSTREL_LOG_CHANNEL(function, writer, level)              \
    void function(const char* format, ...)                       \
    {                                                             \
        va_list arguments;                                        \
        va_start(arguments, format);                              \
        WriteToChannel(&CLog::writer, level, format, arguments);  \
        va_end(arguments);                                        \
    }

OSTREL_LOG_CHANNEL(LogError, WriteLineV, 0)
OSTREL_LOG_CHANNEL(LogErrorNoTime, WriteLineNoTimeV, 0)
OSTREL_LOG_CHANNEL(LogMessage, WriteLineV, 1)
OSTREL_LOG_CHANNEL(LogWriteLine, WriteLineV, 2)
OSTREL_LOG_CHANNEL(LogDetailText, WriteV, 2)
OSTREL_LOG_CHANNEL(LogDetailLineNoTime, WriteLineNoTimeV, 2)

#undef OSTREL_LOG_CHANNEL

} // namespace Ostrel
