#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/foundation/Log.h"

namespace Ostrel::Graphics::Testing {

// Sends the log to a file of its own for the life of the object; Lines() closes it and answers its
// lines without time stamps and indentation.
class CLogCapture {
public:
    CLogCapture()
    {
        static int s_captureNumber = 0;
        m_path = (std::filesystem::temp_directory_path() / ("ostrel_graphics_test_" + std::to_string(getpid()) + "_" +
                                                            std::to_string(++s_captureNumber) + ".log"))
                     .string();
        CLog* log = CLog::GetInstance();
        log->SetLevel(CLog::kDefaultLevel);
        m_open = log->Open(m_path.c_str(), false, false);
    }

    ~CLogCapture()
    {
        if (m_open) {
            CLog::GetInstance()->Close();
        }
        std::remove(m_path.c_str());
    }

    CLogCapture(const CLogCapture&) = delete;
    CLogCapture& operator=(const CLogCapture&) = delete;

    std::vector<std::string> Lines()
    {
        if (m_open) {
            CLog::GetInstance()->Close();
            m_open = false;
        }
        std::vector<std::string> lines;
        std::ifstream file(m_path);
        std::string line;
        while (std::getline(file, line)) {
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

private:
    std::string m_path;
    bool m_open = false;
};

} // namespace Ostrel::Graphics::Testing
