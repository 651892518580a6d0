#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace OstrelTest {

class CScratchFolder;

// Sends every level of the engine log to a file while it lives; the file is reopened for each
// line, so that the text can be read at any time.
class CLogCapture {
public:
    // A file of its own in the temporary folder, removed afterwards.
    CLogCapture();
    // "capture.log" in a folder that the test owns.
    explicit CLogCapture(const std::filesystem::path& folder);
    explicit CLogCapture(const CScratchFolder& folder);
    ~CLogCapture();
    CLogCapture(const CLogCapture&) = delete;
    CLogCapture& operator=(const CLogCapture&) = delete;

    std::string Text() const;
    bool Contains(const std::string& text) const;
    int Count(const std::string& text) const;
    // Stops the capture and answers its lines without time stamps and section indentation.
    std::vector<std::string> Lines();

private:
    void Start();
    void Stop();

    std::filesystem::path m_path;
    bool m_ownsFile = false;
    bool m_open = false;
};

} // namespace OstrelTest
