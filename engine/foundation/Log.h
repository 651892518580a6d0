#pragma once

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/foundation/Lock.h"
#include "engine/foundation/Platform.h"
#include "engine/foundation/String.h"

namespace Ostrel {

// The one text log of a run. A message of level L is written only when L is at most the level
// filter; lines between a section's opening and closing tags are indented by four spaces per
// open section. Every write holds the log's lock, so lines of different threads never interleave.
class CLog {
public:
    static constexpr int kDefaultLevel = 255;

    // The log, created on first use; none once it has been destroyed at exit.
    static CLog* GetInstance();

    struct SDeleter {
        void operator()(CLog* log) const;
    };
    // A log of its own beside the one log, with its defaults and no file until it is opened.
    static std::unique_ptr<CLog, SDeleter> CreateSeparate();

    CLog(const CLog&) = delete;
    CLog& operator=(const CLog&) = delete;

    // Opens the file (appending or truncating). No path turns logging off and succeeds; a file
    // that does not open leaves the log disabled and returns false. In reopen-per-write mode the
    // file is opened, appended to and closed for every message.
    bool Open(const char* path, bool reopenPerWrite, bool append);
    void Close();
    void SetReopenPerWrite(bool reopenPerWrite);

    void SetLevel(int level) { m_level.store(level, std::memory_order_relaxed); }
    int GetLevel() const { return m_level.load(std::memory_order_relaxed); }

    // With a time stamp, no newline added.
    void WriteV(int level, const char* format, va_list arguments) OSTREL_PRINTF_FORMAT(3, 0);
    // With a time stamp and a newline.
    void WriteLineV(int level, const char* format, va_list arguments) OSTREL_PRINTF_FORMAT(3, 0);
    // No time stamp, no newline added.
    void WriteNoTimeV(int level, const char* format, va_list arguments) OSTREL_PRINTF_FORMAT(3, 0);
    // No time stamp, a newline added.
    void WriteLineNoTimeV(int level, const char* format, va_list arguments) OSTREL_PRINTF_FORMAT(3, 0);

    // Level 0 with a time stamp, as a line and as plain text, to the one log (nothing once it is
    // gone at exit).
    static void PrintLine(const char* format, ...) OSTREL_PRINTF_FORMAT(1, 2);
    static void Printf(const char* format, ...) OSTREL_PRINTF_FORMAT(1, 2);

    // Closes the innermost section; its closing tag is written when the filter is at least `level`.
    void EndSection(int level);

private:
    friend class CLogProxy;

    CLog() = default;
    ~CLog();

    void BeginSection(const CStringBase& name);
    void Write(int level, bool addNewline, bool stamp, const char* format, va_list arguments)
        OSTREL_PRINTF_FORMAT(5, 0);
    void WriteLocked(bool addNewline, bool stamp, const char* format, va_list arguments)
        OSTREL_PRINTF_FORMAT(4, 0);
    void WriteLockedF(const char* format, ...) OSTREL_PRINTF_FORMAT(2, 3);
    void Flush(bool stamp, size_t length);
    void WriteTimeStamp();
    void CloseLocked();

    CLock m_lock;
    bool m_reopenPerWrite = false;
    std::FILE* m_file = nullptr;
    CStringBase m_path;
    std::atomic<int> m_level{kDefaultLevel};
    int m_sectionDepth = 0;
    std::vector<CStringBase> m_sectionNames;
    bool m_disabled = true;
    std::unique_ptr<char[]> m_buffer;
    int m_bufferSize = 0;
};

// A module's handle to the log; creating one creates the log.
class CLogProxy {
public:
    CLogProxy() : m_log(CLog::GetInstance()) {}

    CLog* GetLog() const { return m_log; }

    // Writes "[name]" (when the filter is above 1) and indents what follows.
    void BeginSection(const CStringBase& name);
    void EndSection(int level);

private:
    CLog* m_log;
};

// The shared proxy, created on first use; none once it has been destroyed at exit.
CLogProxy* GetLogProxy();

// A log section for the length of a scope, closed also when an exception leaves it; its closing
// tag is written when the filter is at least `closeLevel`.
class CLogSection {
public:
    CLogSection(const CStringBase& name, int closeLevel) : m_closeLevel(closeLevel)
    {
        if (CLogProxy* proxy = GetLogProxy()) {
            proxy->BeginSection(name);
        }
    }
    ~CLogSection()
    {
        if (CLogProxy* proxy = GetLogProxy()) {
            proxy->EndSection(m_closeLevel);
        }
    }
    CLogSection(const CLogSection&) = delete;
    CLogSection& operator=(const CLogSection&) = delete;

private:
    int m_closeLevel;
};

// The three channels: errors and warnings (level 0), progress messages (level 1) and details
// (level 2).
void LogError(const char* format, ...) OSTREL_PRINTF_FORMAT(1, 2);
// Finishes a line that a detail text began.
void LogErrorNoTime(const char* format, ...) OSTREL_PRINTF_FORMAT(1, 2);
void LogMessage(const char* format, ...) OSTREL_PRINTF_FORMAT(1, 2);
void LogWriteLine(const char* format, ...) OSTREL_PRINTF_FORMAT(1, 2);
void LogDetailText(const char* format, ...) OSTREL_PRINTF_FORMAT(1, 2);
void LogDetailLineNoTime(const char* format, ...) OSTREL_PRINTF_FORMAT(1, 2);

} // namespace Ostrel
