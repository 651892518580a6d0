#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/foundation/RefCounted.h"
#include "game/world/objects/UserData.h"
#include "game/world/script/ScriptCommand.h"
#include "game/world/script/ScriptDesktop.h"
#include "game/world/script/ScriptExpression.h"

class CKXLevel;

namespace KXXMLScript {

// The runtime of one level script: the root block of the command tree read from the script file,
// the formula parser, the named variables and the once-only keys; one step per frame, and its
// state in a saved game.
class CXMLScript : public CCommandBlock {
public:
    static constexpr int32_t kScriptChunk = 0xCED0;
    static constexpr int32_t kOnceFlagChunk = 0x0C15;
    // The top-level block the delayed commands go into.
    static constexpr const char* kDelayedBlockId = "__DELAYED_COMMANDS__";

    CXMLScript();
    ~CXMLScript() override;

    // The level the commands act on; null for a script run without one. Set before loading.
    void Bind(CKXLevel* level) noexcept { BindScript(this, level); }
    void SetDesktop(IScriptDesktop* desktop) noexcept { m_desktop = desktop; }
    IScriptDesktop* GetDesktop() const noexcept { return m_desktop; }

    // Reads the file through the data files and builds the command tree. Throws CException
    // "XMLScript: Can't open File `%s`", "XMLScrit: Parse Error", "XMLScript: <script> tag Not
    // Found", and the commands' script errors ("ScriptError:%i - ...").
    void LoadFile(const char* fileName);
    bool IsLoaded() const noexcept { return m_loaded; }

    // One step of the whole tree: E_MONEY and E_TP from the level, then the root block.
    bool Update(float dt) override;

    // A null value or one without a kind removes the name.
    void SetVariable(const std::string& name, Ostrel::ref_ptr<KXObjects::CUserData> value);
    Ostrel::ref_ptr<KXObjects::CUserData> FindVariable(const std::string& name) const;
    bool HasVariable(const std::string& name) const { return m_variables.contains(name); }
    size_t GetVariableCount() const noexcept { return m_variables.size(); }

    void SetOnceFlag(uint32_t key, bool used) { m_onceFlags[key] = used; }
    bool IsOnceFlagUsed(uint32_t key) const
    {
        const auto found = m_onceFlags.find(key);
        return found != m_onceFlags.end() && found->second;
    }
    size_t GetOnceFlagCount() const noexcept { return m_onceFlags.size(); }

    // The top-level child with the delayed commands' id, or null.
    CBaseCmd* FindDelayedBlock() const;

    // Releases the parser and the variables, then tears the tree down.
    void Finish() override;

    // Chunk 0xCED0: the variables in name order, the once-only keys, then the root block. Reading
    // keeps what it could read: an error inside the root block's record is logged and the rest of
    // the chunk skipped.
    void Serialize(Ostrel::CArchive& archive) override;
    // The last read skipped the root block's record: the save that held it is damaged.
    bool WasPartlyRead() const noexcept { return m_partlyRead; }

    CScriptParser& GetParser();

    // The commands the "sub" elements have put into the tree since the file began to be read,
    // with `count` more added; the sub refuses what would pass its bound.
    size_t AddInsertedCommands(size_t count) noexcept { return m_insertedCommands += count; }

private:
    IScriptDesktop* m_desktop = nullptr;
    bool m_loaded = false;
    size_t m_insertedCommands = 0;
    bool m_partlyRead = false;
    std::map<std::string, Ostrel::ref_ptr<KXObjects::CUserData>> m_variables;
    std::unique_ptr<CScriptParser> m_parser;
    // Ordered by key, so that a save writes them in the same order every time.
    std::map<uint32_t, bool> m_onceFlags;
};

} // namespace KXXMLScript

using KXXMLScript::CXMLScript;
