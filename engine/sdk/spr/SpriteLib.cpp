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
    if (sprite == m_Sprite) {
        sprite = nullptr;
    }
}

void CSprSpritesCheckSpriteUseVisitor::Visit(CSprSprite*& sprite, ISprSpritesContainer* /*holder*/)
{
    if (sprite == m_Sprite) {
        m_Found = true;
    }
}

void CSprSpritesRemoveSpriteFileVisitor::Visit(CSprSprite*& sprite, ISprSpritesContainer* /*holder*/)
{
    if (sprite != nullptr && sprite->GetFile() == m_File) {
        sprite = nullptr;
    }
}

// ---- CSprTexture ----

bool CSprTexture::SetImage(const void* /*pixels*/, int32_t width, int32_t height)
{
    m_Width = width;
    m_Height = height;
    m_Loaded = true;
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
    if (CSpriteLibDoc* document = DocumentOf(m_File)) {
        document->ForgetSprite(this);
        document->OnSpriteDeleted(this);
        CSprSpritesRemoveSpriteVisitor visitor(this);
        document->VisitSprites(visitor);
    }
}

void CSprSprite::SetTexture(std::unique_ptr<CSprTexture> texture)
{
    m_Texture = std::move(texture);
}

void CSprSprite::Serialize(CArchive& archive)
{
    if (archive.IsWriting()) {
        archive.BeginChunk(CFileChunk(CSprSpriteLib::SPRITE_CHUNK_ID, CSprSpriteLib::SPRITE_CHUNK_VERSION));
        WriteWord(archive, static_cast<int32_t>(m_Id));
        archive.WriteString(m_Name);
        WriteWord(archive, 0);
        WriteWord(archive, 0);
        WriteWord(archive, m_ValueA);
        WriteWord(archive, m_ValueB);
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
    m_Id = Reading::ReadUInt32(archive);
    if (CSpriteLibDoc* document = DocumentOf(m_File)) {
        document->GetSpriteIdMap()[static_cast<int32_t>(m_Id)] = this;
    }
    m_Name = Reading::ReadString(archive);
    Reading::ReadUInt32(archive);
    Reading::ReadUInt32(archive);
    m_ValueA = Reading::ReadInt32(archive);
    m_ValueB = Reading::ReadInt32(archive);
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
    while (!m_Sprites.empty()) {
        CSprSprite* sprite = m_Sprites.front();
        m_Sprites.erase(m_Sprites.begin());
        delete sprite;
    }
    m_Document = nullptr;
    m_OwnedDocument.reset();
}

void CSprSpriteFile::DeleteSprite(CSprSprite* sprite)
{
    const auto entry = std::find(m_Sprites.begin(), m_Sprites.end(), sprite);
    if (entry != m_Sprites.end()) {
        m_Sprites.erase(entry);
        delete sprite;
    }
}

bool CSprSpriteFile::AddImageSprite(const char* imageFile)
{
    std::unique_ptr<CSprTexture> texture = m_Library->NewTexture(this);
    if (!texture->Load(imageFile)) {
        return false;
    }
    std::unique_ptr<CSprSprite> sprite = m_Library->NewSprite(this);
    sprite->SetTexture(std::move(texture));
    sprite->SetName(AnimSDK::GetFileTitle(imageFile));
    m_Sprites.push_back(sprite.release());
    return true;
}

void CSprSpriteFile::EnsureLoaded()
{
    LoadSpriteFile(m_Name.c_str(), true, true);
}

void CSprSpriteFile::LoadSpriteFile(const char* path, bool loadImages, bool dropImages)
{
    if (m_Document != nullptr) {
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
    m_OwnedDocument = std::move(document);
    BindSprites(m_OwnedDocument.get());

    Ostrel::CStringBase warning;
    CSpriteLibDoc* libraryDocument = DocumentOf(this);
    for (size_t i = 0; i < m_Sprites.size();) {
        CSprSprite* sprite = m_Sprites[i];
        if (sprite->GetDocumentSprite() != nullptr) {
            ++i;
            continue;
        }
        CSprSpritesCheckSpriteUseVisitor use(sprite);
        if (libraryDocument != nullptr) {
            libraryDocument->VisitSprites(use);
        }
        if (use.m_Found) {
            Ostrel::CStringBase line;
            Ostrel::StringFormat(line, "Can't find sprite '%s', empty assigned.", sprite->GetName().c_str());
            warning += line;
            warning += libraryDocument->DescribeSpriteUse(sprite);
            warning += "\r\n";
            ++i;
        } else {
            m_Sprites.erase(m_Sprites.begin() + static_cast<std::ptrdiff_t>(i));
            delete sprite;
        }
    }
    if (!warning.IsEmpty() && libraryDocument != nullptr) {
        libraryDocument->Report(warning.c_str());
    }
}

void CSprSpriteFile::BindSprites(AnimSDK::CSprFile* document)
{
    m_Document = document;
    if (document == nullptr) {
        return;
    }
    // The first library sprite of each name, as FindSprite would give it, without a walk per name.
    std::unordered_map<Ostrel::CString, CSprSprite*> byName;
    byName.reserve(m_Sprites.size());
    for (CSprSprite* sprite : m_Sprites) {
        byName.emplace(sprite->GetName(), sprite);
    }
    for (int i = 0; i < document->GetSpriteCount(); ++i) {
        AnimSDK::CAnimSprite& documentSprite = document->GetSprite(i);
        CSprSprite*& sprite = byName[documentSprite.m_Name];
        if (sprite == nullptr) {
            sprite = m_Library->NewSprite(this).release();
            m_Sprites.push_back(sprite);
        }
        sprite->SetDocumentSprite(&documentSprite);
        sprite->SetName(documentSprite.m_Name);
    }
}

CSprSprite* CSprSpriteFile::FindSprite(const char* name) const
{
    for (CSprSprite* sprite : m_Sprites) {
        if (sprite->GetName() == (name != nullptr ? name : "")) {
            return sprite;
        }
    }
    return nullptr;
}

void CSprSpriteFile::Serialize(CArchive& archive)
{
    // Writing only: reading a record is the library's, which must undo a record read part-way.
    archive.WriteString(m_Name);
    WriteWord(archive, static_cast<int32_t>(m_Sprites.size()));
    for (CSprSprite* sprite : m_Sprites) {
        sprite->Serialize(archive);
    }
}

// ---- CSprSpriteLib ----

CSprSpriteLib::~CSprSpriteLib()
{
    while (!m_Files.empty()) {
        CSprSpriteFile* file = m_Files.front();
        m_Files.erase(m_Files.begin());
        delete file;
    }
}

void CSprSpriteLib::LoadAll()
{
    for (size_t i = 0; i < m_Files.size(); ++i) {
        try {
            m_Files[i]->EnsureLoaded();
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
    for (CSprSpriteFile* file : m_Files) {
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
    m_Files.push_back(file.get());
    return file.release();
}

void CSprSpriteLib::RemoveSpriteFile(CSprSpriteFile* file)
{
    const auto entry = std::find(m_Files.begin(), m_Files.end(), file);
    if (entry != m_Files.end()) {
        m_Files.erase(entry);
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
    for (CSprSpriteFile* file : m_Files) {
        for (CSprSprite* sprite : file->GetSprites()) {
            sprite->m_Id = nextId++;
        }
    }
    archive.BeginChunk(CFileChunk(CHUNK_ID, CHUNK_VERSION));
    WriteWord(archive, static_cast<int32_t>(m_Files.size()));
    for (CSprSpriteFile* file : m_Files) {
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
    if (m_Document != nullptr) {
        m_Document->GetSpriteIdMap().clear();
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
            if (m_Document != nullptr) {
                m_Document->RedirectSpriteIds(file.get(), existing);
            }
            DeleteSpriteFile(file.release());
        } else {
            kept.push_back(file.get());
            m_Files.push_back(file.release());
        }
    }
    for (size_t i = 0; i < m_Files.size();) {
        CSprSpriteFile* file = m_Files[i];
        if (std::find(kept.begin(), kept.end(), file) == kept.end()) {
            m_Files.erase(m_Files.begin() + static_cast<std::ptrdiff_t>(i));
            DeleteSpriteFile(file);
        } else {
            ++i;
        }
    }
}

} // namespace SprSDK
