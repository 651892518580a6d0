#include "engine/foundation/PackWriter.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "engine/foundation/PackArchive.h"
#include "engine/foundation/PackTables.h"

namespace Ostrel {

namespace {

void PutLittleEndian32(uint8_t* bytes, uint32_t value)
{
    bytes[0] = static_cast<uint8_t>(value);
    bytes[1] = static_cast<uint8_t>(value >> 8);
    bytes[2] = static_cast<uint8_t>(value >> 16);
    bytes[3] = static_cast<uint8_t>(value >> 24);
}

bool WriteAll(CAbstractFile& output, const uint8_t* bytes, size_t count)
{
    constexpr size_t BLOCK_SIZE = 1 << 20;
    while (count > 0) {
        const int block = static_cast<int>(std::min(count, BLOCK_SIZE));
        if (output.Write(bytes, block) != block) {
            return false;
        }
        bytes += block;
        count -= static_cast<size_t>(block);
    }
    return true;
}

} // namespace

bool CPakWriter::AddFile(const std::string& name, std::vector<uint8_t> contents)
{
    char normalized[CPakFile::NAME_FIELD_SIZE];
    // A zero byte, like any control character, would not survive the index.
    if (!CPakFile::IsPrintableEntryName(name) || !IsSafeRelativeName(name.c_str())
        || CPakFile::NormalizeEntryName(name.c_str(), normalized) < 0) {
        return false;
    }
    if (!m_names.insert(normalized).second) {
        return false;
    }
    m_files.push_back({name, std::move(contents)});
    return true;
}

bool CPakWriter::Write(CAbstractFile& output) const
{
    const int64_t indexSize = int64_t{CPakFile::ENTRY_SIZE} * static_cast<int64_t>(m_files.size());
    int64_t offset = CPakFile::HEADER_SIZE + indexSize;
    std::vector<uint8_t> index(static_cast<size_t>(indexSize), 0);
    for (size_t i = 0; i < m_files.size(); ++i) {
        const SFile& file = m_files[i];
        const auto size = static_cast<int64_t>(file.contents.size());
        if (offset + size > INT_MAX) {
            return false;
        }
        uint8_t* entry = index.data() + i * CPakFile::ENTRY_SIZE;
        std::memcpy(entry, file.name.data(), file.name.size());
        PutLittleEndian32(entry + CPakFile::NAME_FIELD_SIZE, static_cast<uint32_t>(offset));
        PutLittleEndian32(entry + CPakFile::NAME_FIELD_SIZE + 4, static_cast<uint32_t>(size));
        offset += size;
    }
    if ((m_flags & CPakFile::FLAG_TRANSFORMED_INDEX) != 0) {
        CPakFile::TransformIndex(index.data(), static_cast<int>(index.size()));
    }

    uint8_t header[CPakFile::HEADER_SIZE];
    PutLittleEndian32(header, CPakFile::MAGIC);
    PutLittleEndian32(header + 4, m_version);
    PutLittleEndian32(header + 8, m_flags);
    PutLittleEndian32(header + 12, static_cast<uint32_t>(m_files.size()));
    if (!WriteAll(output, header, sizeof(header)) || !WriteAll(output, index.data(), index.size())) {
        return false;
    }
    const bool substitute = (m_flags & CPakFile::FLAG_SUBSTITUTED_CONTENTS) != 0;
    for (const SFile& file : m_files) {
        if (!substitute) {
            if (!WriteAll(output, file.contents.data(), file.contents.size())) {
                return false;
            }
            continue;
        }
        std::vector<uint8_t> stored(file.contents.size());
        for (size_t i = 0; i < stored.size(); ++i) {
            stored[i] = PackTables::SUBSTITUTE[file.contents[i]];
        }
        if (!WriteAll(output, stored.data(), stored.size())) {
            return false;
        }
    }
    return true;
}

bool CPakWriter::WriteFile(const char* path) const
{
    CStdioFile output;
    if (!output.Open(path, "wb")) {
        return false;
    }
    const bool written = Write(output) && std::fflush(output.GetStream()) == 0;
    output.Close();
    if (!written) {
        std::remove(path);
    }
    return written;
}

} // namespace Ostrel
