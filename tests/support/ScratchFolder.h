#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Files of the tests: a private folder for each test and whole-file reads and writes.
namespace OstrelTest {

std::vector<uint8_t> Bytes(const std::string& text);
std::string ReadText(const std::filesystem::path& path);
// Both make the parent folders first.
void WriteText(const std::filesystem::path& path, const std::string& text);
void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

// A folder of its own for the running test (named after the process, the suite and the test),
// readable by its owner only, emptied on creation and removed afterwards.
class CScratchFolder {
public:
    CScratchFolder();
    ~CScratchFolder();
    CScratchFolder(const CScratchFolder&) = delete;
    CScratchFolder& operator=(const CScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

} // namespace OstrelTest
