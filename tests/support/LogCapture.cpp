#include "tests/support/LogCapture.h"

#include <unistd.h>

#include <sstream>

#include "engine/foundation/Log.h"
#include "tests/support/ScratchFolder.h"

namespace OstrelTest {

CLogCapture::CLogCapture() : m_ownsFile(true)
{
    static int s_captureNumber = 0;
    m_path = std::filesystem::temp_directory_path() /
             ("ostrel_log_" + std::to_string(::getpid()) + "_" + std::to_string(++s_captureNumber) + ".log");
    std::filesystem::remove(m_path);
    Start();
}

CLogCapture::CLogCapture(const std::filesystem::path& folder) : m_path(folder / "capture.log")
{
    Start();
}

CLogCapture::CLogCapture(const CScratchFolder& folder) : CLogCapture(folder.Path()) {}

CLogCapture::~CLogCapture()
{
    Stop();
    if (m_ownsFile) {
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
    }
}

void CLogCapture::Start()
{
    Ostrel::CLog* log = Ostrel::CLog::GetInstance();
    log->SetLevel(Ostrel::CLog::kDefaultLevel);
    m_open = log->Open(m_path.c_str(), true, false);
}

void CLogCapture::Stop()
{
    if (m_open) {
        Ostrel::CLog::GetInstance()->Close();
        m_open = false;
    }
}

std::string CLogCapture::Text() const
{
    return ReadText(m_path);
}

bool CLogCapture::Contains(const std::string& text) const
{
    return Text().find(text) != std::string::npos;
}

int CLogCapture::Count(const std::string& text) const
{
    const std::string log = Text();
    int count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
        ++count;
    }
    return count;
}

std::vector<std::string> CLogCapture::Lines()
{
    Stop();
    std::vector<std::string> lines;
    std::istringstream text(Text());
    std::string line;
    while (std::getline(text, line)) {
        // "[hh:mm:ss] " then four spaces per open section.
        if (line.size() >= 11 && line[0] == '[' && line[3] == ':' && line[9] == ']') {
            line.erase(0, 11);
        }
        const size_t indent = line.find_first_not_of(' ');
        line.erase(0, indent == std::string::npos ? line.size() : indent);
        lines.push_back(line);
    }
    return lines;
}

} // namespace OstrelTest
