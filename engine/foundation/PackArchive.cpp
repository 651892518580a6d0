#include "engine/foundation/PackArchive.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/PackTables.h"

namespace Ostrel {

namespace {

char NormalizeNameCharacter(char character)
{
    if (character == '\\') {
        return '/';
    }
    if (character >= 'A' && character <= 'Z') {
        return static_cast<char>(character - 'A' + 'a');
    }
    return character;
}

} // namespace

bool CPakFile::Open(const char* path)
{
    LogDetailText("Opening '%s' : ", path);
    FILE* stream = std::fopen(path, "rb");
    if (stream == nullptr) {
        LogErrorNoTime("Can't open PAK-file");
        return false;
    }
    LogDetailLineNoTime("OK");
    CStdioFile file(stream);
    const bool read = ReadHeader(file);
    file.Close();
    if (read) {
        m_path = path;
    }
    return read;
}

bool CPakFile::ReadHeader(CAbstractFile& file)
{
    m_entries.clear();
    m_lookup.clear();
    LogDetailText("Reading header : ");
    uint8_t header[HEADER_SIZE] = {};
    if (file.Read(header, HEADER_SIZE) != HEADER_SIZE || ReadLittleEndian32(header) != MAGIC) {
        LogErrorNoTime("Wrong pak file ID");
        return false;
    }
    m_version = ReadLittleEndian32(header + 4);
    m_flags = ReadLittleEndian32(header + 8);
    const auto count = static_cast<int32_t>(ReadLittleEndian32(header + 12));
    if (count < 0) {
        LogErrorNoTime("Invalid number of files");
        return false;
    }
    LogDetailLineNoTime("Found %d file(s), Version 0x%08x", count, m_version);

    // The index must fit the file before it is read: 73 bytes a file over a count from the file
    // could otherwise ask for gigabytes, or overflow 32 bits.
    const int64_t archiveSize = file.GetSize();
    const int64_t dataStart = HEADER_SIZE + int64_t{ENTRY_SIZE} * count;
    if (archiveSize < 0 || dataStart > archiveSize || !ReadIndex(file, count)) {
        LogError("Corrupted file index!");
        m_entries.clear();
        return false;
    }
    LogWriteLine("Data started at offset : %d", static_cast<int>(dataStart));
    LogWriteLine("Total PAK file size : %d", static_cast<int>(archiveSize));
    if (!CheckIndex(dataStart, archiveSize)) {
        LogError("Corrupted file index!");
        m_entries.clear();
        m_lookup.clear();
        return false;
    }
    return true;
}

bool CPakFile::ReadIndex(CAbstractFile& file, int32_t count)
{
    const int length = ENTRY_SIZE * count;
    std::vector<uint8_t> index(static_cast<size_t>(length));
    if (length > 0 && file.Read(index.data(), length) != length) {
        return false;
    }
    if ((m_flags & FLAG_TRANSFORMED_INDEX) != 0) {
        TransformIndex(index.data(), length);
    }
    m_entries.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* bytes = index.data() + static_cast<size_t>(i) * ENTRY_SIZE;
        SPakEntry& entry = m_entries[static_cast<size_t>(i)];
        std::memcpy(entry.name, bytes, NAME_FIELD_SIZE);
        entry.offset = static_cast<int32_t>(ReadLittleEndian32(bytes + NAME_FIELD_SIZE));
        entry.size = static_cast<int32_t>(ReadLittleEndian32(bytes + NAME_FIELD_SIZE + 4));
    }
    return true;
}

bool CPakFile::CheckIndex(int64_t dataStart, int64_t archiveSize)
{
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const SPakEntry& entry = m_entries[i];
        // A name without its terminator, or contents outside the archive, would read past the
        // entry or expose other entries' bytes. No name is written empty or with control
        // characters: an index with one has been damaged, and its other entries cannot be trusted.
        const char* terminator = std::find(entry.name, entry.name + NAME_FIELD_SIZE, '\0');
        if (terminator == entry.name || terminator == entry.name + NAME_FIELD_SIZE
            || !IsPrintableEntryName(std::string_view(entry.name, static_cast<size_t>(terminator - entry.name)))) {
            return false;
        }
        if (entry.offset < dataStart || entry.offset > archiveSize || entry.size < 0
            || int64_t{entry.offset} + entry.size > archiveSize) {
            return false;
        }
        char normalized[NAME_FIELD_SIZE];
        const int length = NormalizeEntryName(entry.name, normalized);
        m_lookup.try_emplace(std::string(normalized, static_cast<size_t>(length)), static_cast<int>(i));
    }
    return true;
}

bool CPakFile::IsPrintableEntryName(std::string_view name) noexcept
{
    for (const char character : name) {
        const auto byte = static_cast<unsigned char>(character);
        if (byte < 0x20 || byte == 0x7F) {
            return false;
        }
    }
    return true;
}

int CPakFile::NormalizeEntryName(const char* name, char (&normalized)[NAME_FIELD_SIZE]) noexcept
{
    int length = 0;
    for (; name[length] != 0; ++length) {
        if (length == MAX_NAME_LENGTH) {
            return -1;
        }
        normalized[length] = NormalizeNameCharacter(name[length]);
    }
    normalized[length] = 0;
    return length;
}

int CPakFile::FindEntry(const char* name) const
{
    char normalized[NAME_FIELD_SIZE];
    const int length = name != nullptr ? NormalizeEntryName(name, normalized) : -1;
    if (length < 0) {
        return -1;
    }
    const auto found = m_lookup.find(std::string_view(normalized, static_cast<size_t>(length)));
    return found == m_lookup.end() ? -1 : found->second;
}

bool CPakFile::OpenEntry(CFile& file, int index) const
{
    if (index < 0 || index >= GetCount() || m_path.IsEmpty()) {
        return false;
    }
    FILE* stream = std::fopen(m_path.c_str(), "rb");
    if (stream == nullptr) {
        return false;
    }
    const SPakEntry& entry = GetEntry(index);
    try {
        file.AttachPakEntry(stream, entry.offset, entry.size, (m_flags & FLAG_SUBSTITUTED_CONTENTS) != 0);
    } catch (const CException& exception) {
        // The archive changed on disk after it was mounted.
        LogError("WARNING: %s", exception.What());
        return false;
    }
    return true;
}

void CPakFile::TransformIndex(uint8_t* bytes, int length) noexcept
{
    auto low = static_cast<uint8_t>(length - PackTables::INDEX_TRANSFORM_OFFSET);
    uint8_t high = PackTables::INDEX_TRANSFORM_SEED_H;
    uint8_t mix = PackTables::INDEX_TRANSFORM_SEED_B;
    for (int i = 0; i < length; ++i) {
        const auto carry = static_cast<uint8_t>(mix + low);
        mix = static_cast<uint8_t>(mix + carry);
        const auto key = static_cast<uint8_t>(carry ^ static_cast<uint8_t>(mix + high));
        bytes[i] ^= key;
        high = key;
        low = carry;
    }
}

} // namespace Ostrel
