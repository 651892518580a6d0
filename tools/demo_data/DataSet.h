#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

// The files of the generated data set, by their names inside it, and what is made of them.
namespace DemoData {

using CBytes = std::vector<uint8_t>;

// A generated file the engine's readers would refuse: the message names the file.
class CGenerationError : public std::runtime_error {
public:
    CGenerationError(const std::string& file, const std::string& message)
        : std::runtime_error(file + ": " + message), m_file(file)
    {
    }
    const std::string& GetFile() const noexcept { return m_file; }

private:
    std::string m_file;
};

class CDataSet {
public:
    // Names use forward slashes; one name once.
    void Add(const std::string& name, CBytes bytes);
    void Add(const std::string& name, const std::string& text);
    bool Has(const std::string& name) const { return m_files.contains(name); }
    const CBytes& Get(const std::string& name) const;
    // In name order.
    const std::map<std::string, CBytes>& GetFiles() const noexcept { return m_files; }

    // Writes every file under `folder`, making the folders on the way.
    void WriteTo(const std::string& folder) const;

private:
    std::map<std::string, CBytes> m_files;
};

// 64-bit FNV-1a, as the manifest prints it.
uint64_t HashBytes(const CBytes& bytes) noexcept;
// "name size hash" lines, one per file, in name order.
std::string MakeManifest(const std::map<std::string, CBytes>& files);

bool WriteWholeFile(const std::string& path, const CBytes& bytes);
CBytes ReadWholeFile(const std::string& path);

// Escapes &, <, > and " for XML attributes and text.
std::string EscapeXml(const std::string& text);

} // namespace DemoData
