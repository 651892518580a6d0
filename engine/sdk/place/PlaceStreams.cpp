#include "engine/sdk/place/PlaceStreams_local.h"

#include "engine/sdk/base/ChunkReading.h"
#include "engine/sdk/base/PlaceException.h"
#include "engine/sdk/place/PlaceDoc.h"
#include "engine/sdk/place/PlaceObjects.h"

namespace PlaceSDK {

using Ostrel::CFileChunk;

CPlaceReader::CPlaceReader(Ostrel::CArchive& archive) : m_archive(archive)
{
    m_limits.push_back(archive.GetStream().GetSize());
}

int64_t CPlaceReader::GetPosition() const
{
    return m_archive.GetStream().Tell();
}

int64_t CPlaceReader::GetBytesLeft() const
{
    const int64_t left = GetLimit() - GetPosition();
    return left > 0 ? left : 0;
}

bool CPlaceReader::TryReadHeader(CFileChunk& chunk)
{
    if (GetBytesLeft() < CFileChunk::HEADER_SIZE) {
        return false;
    }
    return m_archive.ReadChunkHeader(chunk, 0);
}

void CPlaceReader::ReadHeader(CFileChunk& chunk)
{
    if (!TryReadHeader(chunk)) {
        Ostrel::ChunkReading::ThrowShortRead(CFileChunk::HEADER_SIZE, GetBytesLeft());
    }
}

void CPlaceReader::Enter(const CFileChunk& chunk, const char* record)
{
    if (chunk.GetSize() < 0 || chunk.GetEnd() > GetLimit()) {
        throw CPlaceException(Ostrel::FormatString("%s: chunk of %d bytes where %lld are left", record,
                                                   chunk.GetSize(), static_cast<long long>(GetLimit() - GetPosition())));
    }
    m_limits.push_back(chunk.GetEnd());
}

void CPlaceReader::Leave(const char* record)
{
    if (GetPosition() > GetLimit()) {
        throw CPlaceException(Ostrel::FormatString("%s: record runs past the end of its chunk", record));
    }
    if (m_limits.size() > 1) {
        m_limits.pop_back();
    }
}

void CPlaceReader::CheckWithin(const char* record) const
{
    if (GetPosition() > GetLimit()) {
        throw CPlaceException(Ostrel::FormatString("%s: record runs past the end of its chunk", record));
    }
}

void CPlaceReader::SkipTo(const CFileChunk& chunk, const char* record)
{
    const int64_t end = chunk.GetEnd();
    if (chunk.GetSize() < 0 || end < GetPosition() || end > GetLimit()) {
        throw CPlaceException(Ostrel::FormatString("%s: chunk of %d bytes where %lld are left", record,
                                                   chunk.GetSize(), static_cast<long long>(GetLimit() - GetPosition())));
    }
    m_archive.GetStream().Seek(static_cast<int>(end), Ostrel::SEEK_ORIGIN_BEGIN);
}

uint32_t CPlaceReader::ReadCount(int64_t minimumItemBytes, const char* record)
{
    const int32_t count = ReadInt();
    const int64_t left = GetBytesLeft();
    if (count < 0 || int64_t{count} * minimumItemBytes > left) {
        throw CPlaceException(
            Ostrel::FormatString("%s: count %d does not fit in the %lld bytes left", record, count,
                                 static_cast<long long>(left)));
    }
    return static_cast<uint32_t>(count);
}

int32_t CPlaceReader::ReadInt()
{
    int32_t value = 0;
    m_archive.Read(&value, sizeof(value));
    return value;
}

uint32_t CPlaceReader::ReadUInt()
{
    uint32_t value = 0;
    m_archive.Read(&value, sizeof(value));
    return value;
}

float CPlaceReader::ReadFloat()
{
    float value = 0.0f;
    m_archive.Read(&value, sizeof(value));
    return value;
}

bool CPlaceReader::ReadByteBool()
{
    bool value = false;
    m_archive.ReadBool(value);
    return value;
}

Ostrel::CString CPlaceReader::ReadString(const char* record)
{
    // The archive bounds the allocation by the stream; the chunk bounds the text.
    Ostrel::CString text;
    m_archive.ReadString(text);
    if (GetPosition() > GetLimit()) {
        throw CPlaceException(Ostrel::FormatString("%s: text runs past the end of its chunk", record));
    }
    return text;
}

void CPlaceReader::EnterGroup()
{
    if (m_groupDepth >= MAX_GROUP_DEPTH) {
        throw CPlaceException(Ostrel::FormatString("Group: nested deeper than %d levels", MAX_GROUP_DEPTH));
    }
    ++m_groupDepth;
}

uint32_t CPlaceWriter::IdOf(const CPlaceObject* object)
{
    if (object == nullptr) {
        return 0;
    }
    if (m_ids == EIds::Document) {
        if (object->GetSavedId() == 0) {
            throw CPlaceException(Ostrel::FormatString(
                "Object '%s' has no saved id: save its document before writing it on its own", object->m_name.c_str()));
        }
        return static_cast<uint32_t>(object->GetSavedId());
    }
    const auto [entry, added] = m_objectIds.try_emplace(object, 0);
    if (added) {
        entry->second = static_cast<uint32_t>(m_objectIds.size());
    }
    return entry->second;
}

uint32_t CPlaceWriter::IdOf(const CPlaceLayer* layer)
{
    if (layer == nullptr) {
        return 0;
    }
    if (m_ids == EIds::Document) {
        if (layer->GetSavedId() == 0) {
            throw CPlaceException(Ostrel::FormatString(
                "Layer '%s' has no saved id: save its document before writing it on its own", layer->m_name.c_str()));
        }
        return static_cast<uint32_t>(layer->GetSavedId());
    }
    const auto [entry, added] = m_layerIds.try_emplace(layer, 0);
    if (added) {
        entry->second = static_cast<uint32_t>(m_layerIds.size());
    }
    return entry->second;
}

} // namespace PlaceSDK
