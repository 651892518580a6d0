#include "tests/support/TestPaths.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <string>

namespace OstrelTest {

const char* TestPath(const char* relativeToTestPrograms)
{
    static std::mutex mutex;
    // A map keeps each text in place while others are added.
    static std::map<std::string, std::string> resolved;
    const std::lock_guard<std::mutex> lock(mutex);
    auto found = resolved.find(relativeToTestPrograms);
    if (found == resolved.end()) {
        const std::filesystem::path programs = std::filesystem::read_symlink("/proc/self/exe").parent_path();
        const std::filesystem::path path = (programs / relativeToTestPrograms).lexically_normal();
        std::string text = path.string();
        // "a/b/.." normalises to "a/"; the paths keep the form an absolute definition had.
        while (text.size() > 1 && text.back() == '/') {
            text.pop_back();
        }
        found = resolved.emplace(relativeToTestPrograms, std::move(text)).first;
    }
    return found->second.c_str();
}

} // namespace OstrelTest
