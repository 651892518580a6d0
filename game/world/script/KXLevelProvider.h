#pragma once

#include "game/world/objects/GameObject.h"

namespace KXObjects {

// The receiver and sender of level-wide telegrams: it hands every telegram to the level.
class CKXLevelProvider : public IGameObject {
public:
    CKXLevelProvider() = default;
    bool HandleTelegram(CTelegram* telegram) override;
};

// The level script's object in the registry: telegrams sent to it are offered to the script's
// command tree.
class CXMLScriptProvider : public IGameObject {
public:
    CXMLScriptProvider() = default;
    bool HandleTelegram(CTelegram* telegram) override;
};

// Their start-up registration routines, each with IGameObject as the base.
void RegisterLevelProviderClass();
void RegisterScriptProviderClass();

} // namespace KXObjects
