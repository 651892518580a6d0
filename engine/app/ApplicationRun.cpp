#include <cstdlib>
#include <exception>

#include "engine/app/Application.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/particles/GlintException.h"
#include "platform/MessageBox.h"

namespace Ostrel {

namespace {

// An exception without a message still ends the program as a failure, with a readable line.
const char* NonEmptyText(const char* text)
{
    return text != nullptr && text[0] != '\0' ? text : "(no message)";
}

} // namespace

bool CApplication::Run()
{
    if (!CanRun()) {
        return false;
    }
    ResolveDataFolder();
    if (m_loggingOn) {
        if (CLog* log = CLog::GetInstance()) {
            log->Open(m_logPath.c_str(), false, m_logAppend);
        }
    }
    // Classes are registered before anything can create one by name; a clash of names stops the
    // start like any other failure of it.
    if (Guard([this] {
            RunRegistrationLists(GetStartupRegistrations());
            Create();
        })) {
        ShutdownAfterFailure();
        FatalError();
        return false;
    }
    Guard([this] { Execute(); });
    if (!m_errorText.IsEmpty()) {
        ShutdownAfterFailure();
        FatalError();
    } else if (Guard([this] { Destroy(); })) {
        ShutdownAfterFailure();
        FatalError();
    }
    if (CLog* log = CLog::GetInstance()) {
        log->Close();
    }
    return true;
}

std::vector<StartupRegistrationList> CApplication::GetStartupRegistrations() const
{
    const std::span<const StartupRegistrationList> engine = GetEngineRegistrationLists();
    return {engine.begin(), engine.end()};
}

bool CApplication::Guard(const std::function<void()>& operation)
{
    try {
        operation();
        return false;
    } catch (const CException& exception) {
        RecordError(exception.What());
    } catch (const GlintParticles::CGlintException& exception) {
        RecordError(NonEmptyText(exception.GetMessage()));
    } catch (const std::exception& exception) {
        RecordError(NonEmptyText(exception.what()));
    } catch (...) {
        m_errorText = UNHANDLED_EXCEPTION_TEXT;
        CLog::PrintLine("%s", UNHANDLED_EXCEPTION_TEXT);
    }
    return true;
}

void CApplication::RecordError(const char* text)
{
    CLog::PrintLine("EXCEPTION FOUND: %s", text);
    m_errorText = text;
}

void CApplication::ShutdownAfterFailure()
{
    // The first failure is the one the player is shown; one during the clean-up is only logged.
    const CString firstError = m_errorText;
    Guard([this] { Shutdown(false); });
    m_errorText = firstError;
}

void CApplication::FatalError()
{
    if (m_errorText.IsEmpty()) {
        return;
    }
    // The process ends without running destructors: the log's file is closed first so that the
    // lines before the box are on the disk.
    if (CLog* log = CLog::GetInstance()) {
        log->Close();
    }
    Platform::ShowErrorMessageBox(FATAL_ERROR_CAPTION, m_errorText.c_str());
    std::_Exit(1);
}

} // namespace Ostrel
