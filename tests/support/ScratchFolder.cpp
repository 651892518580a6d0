#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

namespace OstrelTest {

std::vector<uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream input(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
}

namespace {

// A scratch folder links to files of the demo data set; a file written there replaces its link
// and never writes through it into the data set.
void PrepareTarget(const std::filesystem::path& path)
{
    std::filesystem::create_directories(path.parent_path());
    if (std::filesystem::is_symlink(path)) {
        std::filesystem::remove(path);
    }
}

} // namespace

void WriteText(const std::filesystem::path& path, const std::string& text)
{
    PrepareTarget(path);
    std::ofstream output(path, std::ios::binary);
    output << text;
}

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    PrepareTarget(path);
    std::ofstream output(path, std::ios::binary);
    output.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

CScratchFolder::CScratchFolder()
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test != nullptr ? std::string(test->test_suite_name()) + "_" + test->name() : "outside_tests";
    // Parameterised tests have slashes in their names.
    for (char& character : name) {
        if (character == '/') {
            character = '_';
        }
    }
    m_path = std::filesystem::temp_directory_path() / ("ostrel_" + std::to_string(::getpid()) + "_" + name);
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all);
}

CScratchFolder::~CScratchFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

} // namespace OstrelTest
