#pragma once

#include "engine/foundation/RefCounted.h"
#include "engine/sdk/spr/SpriteLib.h"
#include "engine/sprite/SprFile.h"
#include "engine/sprite/SprFileManager.h"
#include "engine/sprite/Sprite.h"

// The sprite library of a layout document as the engine draws it: its `.spr` files come through a
// sprite-file set of its own, and each library sprite gets a CSprite of its own.
namespace Ostrel::Graphics::SprFile {

class CSprSDKTexture : public SprSDK::CSprTexture {
public:
    using SprSDK::CSprTexture::CSprTexture;
    uint32_t m_handle = 0;
};

class CSprSDKSprite : public SprSDK::CSprSprite {
public:
    using SprSDK::CSprSprite::CSprSprite;
    // Null while unbound and for a name that the engine file lacks.
    CSprite* GetSprite() const noexcept { return m_sprite; }

private:
    friend class CSprSDKSpriteLib;
    friend class CSprSDKSpriteFile;
    CSprite* m_sprite = nullptr;
};

class CSprSDKSpriteFile : public SprSDK::CSprSpriteFile {
public:
    using SprSDK::CSprSpriteFile::CSprSpriteFile;
    // Gives the sprites' CSprites back to the engine file and drops it before the sprites go.
    ~CSprSDKSpriteFile() override;

    CSprFile* GetEngineFile() const noexcept { return m_engineFile.get(); }

private:
    friend class CSprSDKSpriteLib;
    void ReleaseSprites() noexcept;

    ref_ptr<CSprFile> m_engineFile;
};

class CSprSDKSpriteLib : public SprSDK::CSprSpriteLib {
public:
    explicit CSprSDKSpriteLib(CGraphics& graphics);
    ~CSprSDKSpriteLib() override;

    // Loads every file not loaded yet, now or behind the loading screen. The engine file's
    // exception passes on.
    void LoadAll() override { LoadAll(false); }
    void LoadAll(bool delayed);
    void BindSpriteFile(CSprSDKSpriteFile& file, const char* name, bool delayed);

    std::unique_ptr<SprSDK::CSprTexture> NewTexture(void* owner) override;
    std::unique_ptr<SprSDK::CSprSpriteFile> NewSpriteFile() override;
    std::unique_ptr<SprSDK::CSprSprite> NewSprite(SprSDK::CSprSpriteFile* file) override;
    void DeleteSpriteFile(SprSDK::CSprSpriteFile* file) override;

    CSprFileLocalManager& GetLocalManager() noexcept { return m_localManager; }

private:
    CSprFileLocalManager m_localManager;
};

} // namespace Ostrel::Graphics::SprFile
