#include "engine/sdk/spr/SpriteLib.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/foundation/Log.h"
#include "engine/image/BitmapIO.h"
#include "engine/sdk/anim/AnimBitmap.h"
#include "engine/sdk/anim/AnimSprite.h"
#include "engine/sdk/anim/SprDocument.h"
#include "engine/sdk/anim/SprPath.h"
#include "engine/sdk/base/ChunkReading.h"
#include "engine/sdk/base/PlaceException.h"

namespace SprSDK {

namespace {

using Ostrel::CArchive;
using Ostrel::CFileChunk;
namespace Reading = Ostrel::ChunkReading;

// The least a file record and a sprite chunk take: a one-byte empty name and the words after it.
constexpr int64_t MIN_FILE_RECORD_BYTES = 1 + 4;
constexpr int64_t MIN_SPRITE_CHUNK_BYTES = CFileChunk::HEADER_SIZE + 4 + 1 + 6 * 4;

void WriteWord(CArchive& archive, int32_t value)
{
    archive.Write(&value, sizeof(value));
}

// A count of items of at least `itemBytes` each, all of which must fit in the rest of the chunk
// (and of the stream) before anything is made for them.
uint32_t ReadCount(CArchive& archive, int64_t chunkEnd, int64_t itemBytes)
{
    const uint32_t count = Reading::ReadUInt32(archive);
    const int64_t left = std::min(archive.GetBytesLeft(), chunkEnd - archive.GetStream().Tell());
    const int64_t needed = int64_t{count} * itemBytes;
    if (needed > left) {
        Reading::ThrowShortRead(needed, std::max<int64_t>(left, 0));
    }
    return count;
}

CSpriteLibDoc* DocumentOf(const CSprSpriteFile* file)
{
    return file != nullptr && file->GetLibrary() != nullptr ? file->GetLibrary()->GetDocument() : nullptr;
}

} // namespace

// ---- visitors ----

void CSprSpritesRemoveSpriteVisitor::Visit(CSprSprite*& sprite, ISprSpritesContainer* /*holder*/)
{
    if (sprite == m_sprite) {
        sprite = nullptr;
    }
}

void CSprSpritesCheckSpriteUseVisitor::Visit(CSprSprite*& sprite, ISprSpritesContainer* /*holder*/)
{
    if (sprite == m_sprite) {
        m_found = true;
    }
}

void CSprSpritesRemoveSpriteFileVisitor::Visit(CSprSprite*& sprite, ISprSpritesContainer* /*holder*/)
{
    if (sprite != nullptr && sprite->GetFile() == m_file) {
        sprite = nullptr;
    }
}

// ---- CSprTexture ----

bool CSprTexture::SetImage(const void* /*pixels*/, int32_t width, int32_t height)
{
    m_Width = width;
    m_Height = height;
    m_loaded = true;
    return true;
}

bool CSprTexture::Load(const char* file)
{
    Ostrel::CFile input;
    if (file == nullptr || !input.Open(file)) {
        return false;
    }
    const int size = input.GetSize();
    if (size <= 0) {
        return false;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (input.Read(bytes.data(), size) != size) {
        return false;
    }
    Ostrel::CBitmapIO image;
    if (!image.LoadFromMemory(bytes.data(), bytes.size(), false, 0)) {
        return false;
    }
    return SetImage(image.GetPixels(), image.GetWidth(), image.GetHeight());
}

// ---- CSprSprite ----

CSprSprite::~CSprSprite()
{
    if (CSpriteLibDoc* document = DocumentOf(m_file)) {
        document->ForgetSprite(this);
        document->OnSpriteDeleted(this);
        CSprSpritesRemoveSpriteVisitor visitor(this);
        document->VisitSprites(visitor);
    }
}

void CSprSprite::SetTexture(std::unique_ptr<CSprTexture> texture)
{
    m_texture = std::move(texture);
}

void CSprSprite::Serialize(CArchive& archive)
{
    if (archive.IsWriting()) {
        archive.BeginChunk(CFileChunk(CSprSpriteLib::SPRITE_CHUNK_ID, CSprSpriteLib::SPRITE_CHUNK_VERSION));
        WriteWord(archive, static_cast<int32_t>(m_id));
        archive.WriteString(m_name);
        WriteWord(archive, 0);
        WriteWord(archive, 0);
        WriteWord(archive, m_valueA);
        WriteWord(archive, m_valueB);
        WriteWord(archive, 0);
        WriteWord(archive, 0);
        archive.EndChunk();
        return;
    }
    CFileChunk chunk;
    if (!archive.ReadChunkHeader(chunk, 0)) {
        Reading::ThrowShortRead(CFileChunk::HEADER_SIZE, archive.GetBytesLeft());
    }
    if (chunk.GetId() != CSprSpriteLib::SPRITE_CHUNK_ID) {
        throw PlaceSDK::CPlaceException("Chunk ID Error");
    }
    m_id = Reading::ReadUInt32(archive);
    if (CSpriteLibDoc* document = DocumentOf(m_file)) {
        document->GetSpriteIdMap()[static_cast<int32_t>(m_id)] = this;
    }
    m_name = Reading::ReadString(archive);
    Reading::ReadUInt32(archive);
    Reading::ReadUInt32(archive);
    m_valueA = Reading::ReadInt32(archive);
    m_valueB = Reading::ReadInt32(archive);
    Reading::ReadUInt32(archive);
    Reading::ReadUInt32(archive);
}

// ---- CSprSpriteFile ----

CSprSpriteFile::~CSprSpriteFile()
{
    if (CSpriteLibDoc* document = DocumentOf(this)) {
        CSprSpritesRemoveSpriteFileVisitor visitor(this);
        document->VisitSprites(visitor);
        document->OnSpriteFileRemoved(this);
    }
    DeleteSprites();
}

void CSprSpriteFile::DeleteSprites()
{
    // Each destructor may still look the file up, so the list shrinks from the front as it goes.
    while (!m_sprites.empty()) {
        CSprSprite* sprite = m_sprites.front();
        m_sprites.erase(m_sprites.begin());
        delete sprite;
    }
    m_document = nullptr;
    m_ownedDocument.reset();
}

void CSprSpriteFile::DeleteSprite(CSprSprite* sprite)
{
    const auto entry = std::find(m_sprites.begin(), m_sprites.end(), sprite);
    if (entry != m_sprites.end()) {
        m_sprites.erase(entry);
        delete sprite;
    }
}

bool CSprSpriteFile::AddImageSprite(const char* imageFile)
{
    std::unique_ptr<CSprTexture> texture = m_library->NewTexture(this);
    if (!texture->Load(imageFile)) {
        return false;
    }
    std::unique_ptr<CSprSprite> sprite = m_library->NewSprite(this);
    sprite->SetTexture(std::move(texture));
    sprite->SetName(AnimSDK::GetFileTitle(imageFile));
    m_sprites.push_back(sprite.release());
    return true;
}

void CSprSpriteFile::EnsureLoaded()
{
    LoadSpriteFile(m_name.c_str(), true, true);
}

void CSprSpriteFile::LoadSpriteFile(const char* path, bool loadImages, bool dropImages)
{
    if (m_document != nullptr) {
        return;
    }
    Ostrel::CFile file;
    if (path == nullptr || !file.Open(path)) {
        Ostrel::CStringBase text;
        Ostrel::StringFormat(text, "LoadSpriteFile: Can't open '%s'", path != nullptr ? path : "");
        throw PlaceSDK::CPlaceException(text);
    }
    LoadDocument(file, loadImages, dropImages);
    file.Close();
}

std::unique_ptr<AnimSDK::CSprFile> CSprSpriteFile::CreateDocument(const Ostrel::CString& name)
{
    return std::make_unique<AnimSDK::CSprFile>(name);
}

void CSprSpriteFile::LoadDocument(Ostrel::CAbstractFile& file, bool loadImages, bool dropImages)
{
    file.Seek(0, SEEK_SET);
    CArchive archive(file, false);
    std::unique_ptr<AnimSDK::CSprFile> document = CreateDocument(Ostrel::CString());
    try {
        document->Load(archive);
        if (loadImages) {
            document->LoadImages(file);
        }
        if (dropImages) {
            for (int i = 0; i < document->GetBitmapCount(); ++i) {
                document->GetBitmap(i)->ReleaseImage();
            }
        }
    } catch (const Ostrel::CException& error) {
        throw Ostrel::CException(error.GetMessage());
    }
    m_ownedDocument = std::move(document);
    BindSprites(m_ownedDocument.get());

    Ostrel::CStringBase warning;
    CSpriteLibDoc* libraryDocument = DocumentOf(this);
    for (size_t i = 0; i < m_sprites.size();) {
        CSprSprite* sprite = m_sprites[i];
        if (sprite->GetDocumentSprite() != nullptr) {
            ++i;
            continue;
        }
        CSprSpritesCheckSpriteUseVisitor use(sprite);
        if (libraryDocument != nullptr) {
            libraryDocument->VisitSprites(use);
        }
        if (use.m_found) {
            Ostrel::CStringBase line;
            Ostrel::StringFormat(line, "Can't find sprite '%s', empty assigned.", sprite->GetName().c_str());
            warning += line;
            warning += libraryDocument->DescribeSpriteUse(sprite);
            warning += "\r\n";
            ++i;
        } else {
            m_sprites.erase(m_sprites.begin() + static_cast<std::ptrdiff_t>(i));
            delete sprite;
        }
    }
    if (!warning.IsEmpty() && libraryDocument != nullptr) {
        libraryDocument->Report(warning.c_str());
    }
}

void CSprSpriteFile::BindSprites(AnimSDK::CSprFile* document)
{
    m_document = document;
    if (document == nullptr) {
        return;
    }
    // The first library sprite of each name, as FindSprite would give it, without a walk per name.
    std::unordered_map<Ostrel::CString, CSprSprite*> byName;
    byName.reserve(m_sprites.size());
    for (CSprSprite* sprite : m_sprites) {
        byName.emplace(sprite->GetName(), sprite);
    }
    for (int i = 0; i < document->GetSpriteCount(); ++i) {
        AnimSDK::CAnimSprite& documentSprite = document->GetSprite(i);
        CSprSprite*& sprite = byName[documentSprite.m_name];
        if (sprite == nullptr) {
            sprite = m_library->NewSprite(this).release();
            m_sprites.push_back(sprite);
        }
        sprite->SetDocumentSprite(&documentSprite);
        sprite->SetName(documentSprite.m_name);
    }
}

CSprSprite* CSprSpriteFile::FindSprite(const char* name) const
{
    for (CSprSprite* sprite : m_sprites) {
        if (sprite->GetName() == (name != nullptr ? name : "")) {
            return sprite;
        }
    }
    return nullptr;
}

void CSprSpriteFile::Serialize(CArchive& archive)
{
    // Writing only: reading a record is the library's, which must undo a record read part-way.
    archive.WriteString(m_name);
    WriteWord(archive, static_cast<int32_t>(m_sprites.size()));
    for (CSprSprite* sprite : m_sprites) {
        sprite->Serialize(archive);
    }
}

// ---- CSprSpriteLib ----

CSprSpriteLib::~CSprSpriteLib()
{
    while (!m_files.empty()) {
        CSprSpriteFile* file = m_files.front();
        m_files.erase(m_files.begin());
        delete file;
    }
}

void CSprSpriteLib::LoadAll()
{
    for (size_t i = 0; i < m_files.size(); ++i) {
        try {
            m_files[i]->EnsureLoaded();
        } catch (const Ostrel::CException& error) {
            Report(error.GetMessage().c_str());
        }
    }
}

std::unique_ptr<CSprTexture> CSprSpriteLib::NewTexture(void* owner)
{
    return std::make_unique<CSprTexture>(owner);
}

std::unique_ptr<CSprSpriteFile> CSprSpriteLib::NewSpriteFile()
{
    return std::make_unique<CSprSpriteFile>(this);
}

std::unique_ptr<CSprSprite> CSprSpriteLib::NewSprite(CSprSpriteFile* file)
{
    return std::make_unique<CSprSprite>(file);
}

void CSprSpriteLib::DeleteSpriteFile(CSprSpriteFile* file)
{
    delete file;
}

void CSprSpriteLib::Report(const char* text)
{
    Ostrel::LogError("%s", text);
}

CSprSpriteFile* CSprSpriteLib::FindSpriteFile(const char* name) const
{
    for (CSprSpriteFile* file : m_files) {
        if (file->GetName() == (name != nullptr ? name : "")) {
            return file;
        }
    }
    return nullptr;
}

CSprSpriteFile* CSprSpriteLib::AddSpriteFile(const char* name)
{
    std::unique_ptr<CSprSpriteFile> file = NewSpriteFile();
    file->SetName(name != nullptr ? name : "");
    m_files.push_back(file.get());
    return file.release();
}

void CSprSpriteLib::RemoveSpriteFile(CSprSpriteFile* file)
{
    const auto entry = std::find(m_files.begin(), m_files.end(), file);
    if (entry != m_files.end()) {
        m_files.erase(entry);
        DeleteSpriteFile(file);
    }
}

void CSprSpriteLib::Serialize(CArchive& archive)
{
    if (archive.IsWriting()) {
        Write(archive);
    } else {
        Read(archive);
    }
}

void CSprSpriteLib::Write(CArchive& archive)
{
    uint32_t nextId = 1;
    for (CSprSpriteFile* file : m_files) {
        for (CSprSprite* sprite : file->GetSprites()) {
            sprite->m_id = nextId++;
        }
    }
    archive.BeginChunk(CFileChunk(CHUNK_ID, CHUNK_VERSION));
    WriteWord(archive, static_cast<int32_t>(m_files.size()));
    for (CSprSpriteFile* file : m_files) {
        file->Serialize(archive);
    }
    archive.EndChunk();
}

void CSprSpriteLib::ReadSprite(CArchive& archive, CSprSprite& sprite, int64_t /*chunkEnd*/)
{
    sprite.Serialize(archive);
}

void CSprSpriteLib::ReadFileRecord(CArchive& archive, CSprSpriteFile& file, int64_t chunkEnd)
{
    file.SetName(Reading::ReadString(archive));
    const uint32_t count = ReadCount(archive, chunkEnd, MIN_SPRITE_CHUNK_BYTES);
    for (uint32_t i = 0; i < count; ++i) {
        std::unique_ptr<CSprSprite> sprite = NewSprite(&file);
        CSprSprite* held = sprite.get();
        file.GetSprites().push_back(sprite.release());
        ReadSprite(archive, *held, chunkEnd);
    }
}

void CSprSpriteLib::Read(CArchive& archive)
{
    CFileChunk chunk;
    if (!archive.ReadChunkHeader(chunk, 0) || chunk.GetId() != CHUNK_ID) {
        throw PlaceSDK::CPlaceException();
    }
    const int64_t chunkEnd = chunk.GetEnd();
    if (m_document != nullptr) {
        m_document->GetSpriteIdMap().clear();
    }
    const uint32_t count = ReadCount(archive, chunkEnd, MIN_FILE_RECORD_BYTES);
    std::vector<CSprSpriteFile*> kept;
    for (uint32_t i = 0; i < count; ++i) {
        std::unique_ptr<CSprSpriteFile> file = NewSpriteFile();
        try {
            ReadFileRecord(archive, *file, chunkEnd);
        } catch (...) {
            // The sprites read so far leave the id map as they go.
            DeleteSpriteFile(file.release());
            throw;
        }
        CSprSpriteFile* existing = FindSpriteFile(file->GetName().c_str());
        if (existing != nullptr) {
            kept.push_back(existing);
            if (m_document != nullptr) {
                m_document->RedirectSpriteIds(file.get(), existing);
            }
            DeleteSpriteFile(file.release());
        } else {
            kept.push_back(file.get());
            m_files.push_back(file.release());
        }
    }
    for (size_t i = 0; i < m_files.size();) {
        CSprSpriteFile* file = m_files[i];
        if (std::find(kept.begin(), kept.end(), file) == kept.end()) {
            m_files.erase(m_files.begin() + static_cast<std::ptrdiff_t>(i));
            DeleteSpriteFile(file);
        } else {
            ++i;
        }
    }
}

} // namespace SprSDK
