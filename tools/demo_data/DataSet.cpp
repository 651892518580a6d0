#include "tools/demo_data/DataSet.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace DemoData {

void CDataSet::Add(const std::string& name, CBytes bytes)
{
    if (!m_files.emplace(name, std::move(bytes)).second) {
        throw CGenerationError(name, "made twice");
    }
}

void CDataSet::Add(const std::string& name, const std::string& text)
{
    Add(name, CBytes(text.begin(), text.end()));
}

const CBytes& CDataSet::Get(const std::string& name) const
{
    const auto found = m_files.find(name);
    if (found == m_files.end()) {
        throw CGenerationError(name, "not generated");
    }
    return found->second;
}

void CDataSet::WriteTo(const std::string& folder) const
{
    for (const auto& [name, bytes] : m_files) {
        const std::filesystem::path path = std::filesystem::path(folder) / name;
        std::filesystem::create_directories(path.parent_path());
        if (!WriteWholeFile(path.string(), bytes)) {
            throw CGenerationError(name, "cannot be written to '" + path.string() + "'");
        }
    }
}

uint64_t HashBytes(const CBytes& bytes) noexcept
{
    uint64_t hash = 0xCBF29CE484222325ull;
    for (const uint8_t byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001B3ull;
    }
    return hash;
}

std::string MakeManifest(const std::map<std::string, CBytes>& files)
{
    std::string text;
    char line[64];
    for (const auto& [name, bytes] : files) {
        std::snprintf(line, sizeof(line), " %zu %016" PRIx64 "\n", bytes.size(), HashBytes(bytes));
        text += name;
        text += line;
    }
    return text;
}

bool WriteWholeFile(const std::string& path, const CBytes& bytes)
{
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return stream.good();
}

CBytes ReadWholeFile(const std::string& path)
{
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        throw CGenerationError(path, "cannot be read");
    }
    return CBytes(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

std::string EscapeXml(const std::string& text)
{
    std::string result;
    for (const char character : text) {
        switch (character) {
        case '&':
            result += "&amp;";
            break;
        case '<':
            result += "&lt;";
            break;
        case '>':
            result += "&gt;";
            break;
        case '"':
            result += "&quot;";
            break;
        default:
            result += character;
        }
    }
    return result;
}

} // namespace DemoData
