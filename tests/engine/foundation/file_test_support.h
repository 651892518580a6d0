#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/foundation/Log.h"

// Helpers of the file, pack and archive tests: a scratch folder and a log captured to a file.
namespace OstrelTest {

inline std::vector<uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream output(path, std::ios::binary);
    output.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream input(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
}

// A folder of its own for each test, removed afterwards.
class CScratchFolder {
public:
    CScratchFolder()
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        m_path = std::filesystem::temp_directory_path()
            / ("ostrel_files_" + std::to_string(::getpid()) + "_" + test->test_suite_name() + "_" + test->name());
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~CScratchFolder() { std::filesystem::remove_all(m_path); }
    CScratchFolder(const CScratchFolder&) = delete;
    CScratchFolder& operator=(const CScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

// Sends the engine log to a file of the scratch folder while it lives.
class CLogCapture {
public:
    explicit CLogCapture(const CScratchFolder& folder) : m_path(folder / "capture.log")
    {
        Ostrel::CLog::GetInstance()->SetLevel(Ostrel::CLog::kDefaultLevel);
        Ostrel::CLog::GetInstance()->Open(m_path.c_str(), true, false);
    }
    ~CLogCapture() { Ostrel::CLog::GetInstance()->Open(nullptr, false, false); }
    CLogCapture(const CLogCapture&) = delete;
    CLogCapture& operator=(const CLogCapture&) = delete;

    std::string Text() const { return ReadText(m_path); }
    bool Contains(const std::string& text) const { return Text().find(text) != std::string::npos; }

private:
    std::filesystem::path m_path;
};

} // namespace OstrelTest
