/*
 * Ties the sprite files of a layout document to engine files that the library's local manager
 * loads. LoadAll hands each unbound file to BindSpriteFile, which loads the engine file and then
 * looks up a CSprite for each sprite by name. The New methods create the derived types that the
 * static_casts here count on. Each library sprite owns its CSprite through a raw pointer, which
 * has to be deleted while the engine file is still held.
 */
#include "engine/sprite/SprSDKSpriteLib.h"

namespace Ostrel::Graphics::SprFile {

CSprSDKSpriteFile::~CSprSDKSpriteFile()
{
    ReleaseSprites();
    m_engineFile.reset();
}

void CSprSDKSpriteFile::ReleaseSprites() noexcept
{
    for (SprSDK::CSprSprite* sprite : GetSprites()) {
        auto* engineSprite = static_cast<CSprSDKSprite*>(sprite);
        // A CSprite that outlived its file was already deleted by it; the file is still held here.
        delete engineSprite->m_sprite;
        // Makes a second call harmless: DeleteSpriteFile releases the sprites and the destructor
        // then does so again.
        engineSprite->m_sprite = nullptr;
    }
}

CSprSDKSpriteLib::CSprSDKSpriteLib(CGraphics& graphics) : m_localManager(graphics) {}

CSprSDKSpriteLib::~CSprSDKSpriteLib()
{
    m_localManager.ReleaseAll();
}

void CSprSDKSpriteLib::LoadAll(bool delayed)
{
    // The loop walks a copy, so a change to the library's list during a load cannot invalidate it.
    const std::vector<SprSDK::CSprSpriteFile*> files = GetFiles();
    for (SprSDK::CSprSpriteFile* file : files) {
        auto* engineFile = static_cast<CSprSDKSpriteFile*>(file);
        if (engineFile->GetEngineFile() == nullptr) {
            BindSpriteFile(*engineFile, engineFile->GetName().c_str(), delayed);
        }
    }
}

void CSprSDKSpriteLib::BindSpriteFile(CSprSDKSpriteFile& file, const char* name, bool delayed)
{
    // Loading comes first: if it throws, the file keeps its old engine file and sprites.
    ref_ptr<CSprFile> loaded = m_localManager.LoadSprFile(name, delayed);
    if (file.m_engineFile) {
        file.ReleaseSprites();
        m_localManager.RemoveSprFile(file.m_engineFile.get());
    }
    file.m_engineFile = loaded;
    file.BindSprites(&loaded->GetDocument());
    for (SprSDK::CSprSprite* sprite : file.GetSprites()) {
        auto* engineSprite = static_cast<CSprSDKSprite*>(sprite);
        if (CSpriteRecord* record = loaded->FindSpriteRecord(sprite->GetName().c_str())) {
            engineSprite->m_sprite = loaded->CreateSprite(*record);
        }
    }
}

std::unique_ptr<SprSDK::CSprTexture> CSprSDKSpriteLib::NewTexture(void* owner)
{
    return std::make_unique<CSprSDKTexture>(owner);
}

std::unique_ptr<SprSDK::CSprSpriteFile> CSprSDKSpriteLib::NewSpriteFile()
{
    return std::make_unique<CSprSDKSpriteFile>(this);
}

std::unique_ptr<SprSDK::CSprSprite> CSprSDKSpriteLib::NewSprite(SprSDK::CSprSpriteFile* file)
{
    return std::make_unique<CSprSDKSprite>(file);
}

void CSprSDKSpriteLib::DeleteSpriteFile(SprSDK::CSprSpriteFile* file)
{
    auto* engineFile = static_cast<CSprSDKSpriteFile*>(file);
    if (engineFile != nullptr && engineFile->GetEngineFile() != nullptr) {
        // The file's own reference keeps the engine file alive through the removal, until the
        // delete below drops it.
        engineFile->ReleaseSprites();
        m_localManager.RemoveSprFile(engineFile->GetEngineFile());
    }
    delete file;
}

} // namespace Ostrel::Graphics::SprFile
