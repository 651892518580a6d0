#include "engine/sprite/SprSDKSpriteLib.h"

namespace Ostrel::Graphics::SprFile {

CSprSDKSpriteFile::~CSprSDKSpriteFile()
{
    ReleaseSprites();
    m_EngineFile.reset();
}

void CSprSDKSpriteFile::ReleaseSprites() noexcept
{
    for (SprSDK::CSprSprite* sprite : GetSprites()) {
        auto* engineSprite = static_cast<CSprSDKSprite*>(sprite);
        // A CSprite that outlived its file was already deleted by it; the file is still held here.
        delete engineSprite->m_Sprite;
        engineSprite->m_Sprite = nullptr;
    }
}

CSprSDKSpriteLib::CSprSDKSpriteLib(CGraphics& graphics) : m_LocalManager(graphics) {}

CSprSDKSpriteLib::~CSprSDKSpriteLib()
{
    m_LocalManager.ReleaseAll();
}

void CSprSDKSpriteLib::LoadAll(bool delayed)
{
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
    ref_ptr<CSprFile> loaded = m_LocalManager.LoadSprFile(name, delayed);
    if (file.m_EngineFile) {
        file.ReleaseSprites();
        m_LocalManager.RemoveSprFile(file.m_EngineFile.get());
    }
    file.m_EngineFile = loaded;
    file.BindSprites(&loaded->GetDocument());
    for (SprSDK::CSprSprite* sprite : file.GetSprites()) {
        auto* engineSprite = static_cast<CSprSDKSprite*>(sprite);
        if (CSpriteRecord* record = loaded->FindSpriteRecord(sprite->GetName().c_str())) {
            engineSprite->m_Sprite = loaded->CreateSprite(*record);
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
        engineFile->ReleaseSprites();
        m_LocalManager.RemoveSprFile(engineFile->GetEngineFile());
    }
    delete file;
}

} // namespace Ostrel::Graphics::SprFile
