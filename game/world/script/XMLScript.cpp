/*
 * Runs a level script from loading to saved game. LoadFile turns the script element of an XML file
 * into the tree of commands beneath this root block, and Update then steps that tree once per
 * call. Commands share state through the script: the named variables, the once-only keys and the
 * parser, which Update feeds with the level's money and techpoints. Serialize stores variables,
 * keys and command states in one chunk and must read them back in the order they were written.
 */
#include "game/world/script/XMLScript.h"

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/XmlFile.h"
#include "engine/foundation/XmlNode.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/level/KXLevel.h"
#include "game/world/script/CommandTable.h"

namespace KXXMLScript {

namespace ChunkIO = KXCommands::ChunkIO;

namespace {
// A variable is at least its name's length and its kind; a once-only entry a chunk header, its
// key and its byte.
constexpr int64_t kVariableBytes = 5;
constexpr int64_t kOnceFlagBytes = Ostrel::CFileChunk::HEADER_SIZE + 5;

// An engine string whose length must fit what is left of the chunk before anything is allocated.
void ReadStringInChunk(Ostrel::CArchive& archive, const Ostrel::CFileChunk& chunk, Ostrel::CString& text)
{
    // Peeks at the length without using it up. One byte holds lengths up to 254; 0xFF says that a
    // 16-bit length follows, and a 16-bit value above 0xFFFD says that a 32-bit one follows that.
    // A text of 300 characters thus has 0xFF, then 300.
    Ostrel::CAbstractFile& stream = archive.GetStream();
    const int start = stream.Tell();
    uint8_t shortLength = 0;
    archive.Read(&shortLength, 1);
    int64_t length = shortLength;
    if (shortLength == 0xFF) {
        length = archive.ReadUInt16();
        if (length > 0xFFFD) {
            length = archive.ReadUInt32();
        }
    }
    const int64_t left = ChunkIO::BytesLeftIn(archive, chunk);
    if (length > left) {
        Ostrel::ThrowShortRead(length, left);
    }
    // ReadString decodes the length prefix itself, so the stream must stand at the prefix again.
    stream.Seek(start, Ostrel::SEEK_ORIGIN_BEGIN);
    archive.ReadString(text);
}
} // namespace

// The root has neither element nor parent and is its own script. The level stays null until Bind
// is called.
CXMLScript::CXMLScript() : CCommandBlock(nullptr, nullptr), m_parser(std::make_unique<CScriptParser>())
{
    SetType(kScriptCommandId);
    BindScript(this, nullptr);
}

CXMLScript::~CXMLScript()
{
    // Called here because the base destructor can no longer reach this class's override, and the
    // parser and variables are still alive at this point.
    Finish();
}

void CXMLScript::LoadFile(const char* fileName)
{
    // Cleared first and set again only after ReadCommands returns, so an exception on the way
    // leaves IsLoaded() false. Variables and once-only keys are not touched by a load.
    m_loaded = false;
    m_insertedCommands = 0;
    ReleaseChildren();
    const char* name = fileName != nullptr ? fileName : "";
    Ostrel::CFile file;
    if (!file.Open(name)) {
        Ostrel::ThrowException("XMLScript: Can't open File `%s`", name);
    }
    Ostrel::CXMLFile document;
    if (!document.TryParse(file) || document.GetRoot() == nullptr) {
        Ostrel::ThrowException("XMLScrit: Parse Error");
    }
    const Ostrel::CXMLNode* script = document.GetRoot()->FindChild("script");
    if (script == nullptr) {
        Ostrel::ThrowException("XMLScript: <script> tag Not Found");
    }
    ReadCommands(*script);
    m_loaded = true;
}

bool CXMLScript::Update(float dt)
{
    // The values go to the parser before the tree runs, so formulas worked out during this step
    // see the current ones. Without a level the parser is left as it is.
    if (CKXLevel* level = GetLevel()) {
        GetParser().SetLevelValues(static_cast<float>(level->GetMoney()), level->GetTechpoints());
    }
    return CCommandBlock::Update(dt);
}

void CXMLScript::SetVariable(const std::string& name, Ostrel::ref_ptr<KXObjects::CUserData> value)
{
    // Presence in the map is what HasVariable reports, so a variable that holds false still
    // exists. Keeping empty values out of the map is what makes that test meaningful.
    if (value != nullptr && value->GetKind() != KXObjects::CUserData::kNone) {
        m_variables[name] = std::move(value);
    } else {
        m_variables.erase(name);
    }
}

Ostrel::ref_ptr<KXObjects::CUserData> CXMLScript::FindVariable(const std::string& name) const
{
    const auto found = m_variables.find(name);
    return found != m_variables.end() ? found->second : nullptr;
}

CBaseCmd* CXMLScript::FindDelayedBlock() const
{
    // Looks at direct children only, and the first match wins; a block of that id nested deeper is
    // not found.
    for (size_t i = 0; i < GetChildCount(); ++i) {
        if (GetChild(i)->GetId() == kDelayedBlockId) {
            return GetChild(i);
        }
    }
    return nullptr;
}

void CXMLScript::Finish()
{
    m_parser.reset();
    m_variables.clear();
    CCommandBlock::Finish();
}

CScriptParser& CXMLScript::GetParser()
{
    // A script torn down and used again gets a fresh parser.
    if (m_parser == nullptr) {
        m_parser = std::make_unique<CScriptParser>();
    }
    return *m_parser;
}

void CXMLScript::Serialize(Ostrel::CArchive& archive)
{
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kScriptChunk);
        int32_t count = static_cast<int32_t>(m_variables.size());
        archive.SerializeInt(count);
        for (const auto& [name, value] : m_variables) {
            archive.WriteText(name.c_str());
            // A null entry is written as an empty value, so that the number of records still
            // agrees with the count written before them. The reading side drops values without a
            // kind.
            KXObjects::CUserData empty;
            (value != nullptr ? *value : empty).Serialize(archive);
        }
        int32_t onceCount = static_cast<int32_t>(m_onceFlags.size());
        archive.SerializeInt(onceCount);
        for (const auto& [key, used] : m_onceFlags) {
            ChunkIO::BeginPlain(archive, kOnceFlagChunk);
            // The archive takes signed integers; the cast back on reading restores the key. Key
            // 0x80000001 is stored as -2147483647 and comes back unchanged.
            int32_t stored = static_cast<int32_t>(key);
            archive.SerializeInt(stored);
            bool flag = used;
            ChunkIO::SerializeByte(archive, flag);
            archive.EndChunk();
        }
        CCommandBlock::Serialize(archive);
        archive.EndChunk();
        return;
    }
    m_partlyRead = false;
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kScriptChunk);
    const int32_t count = ChunkIO::ReadCount(archive, chunk, kVariableBytes);
    for (int32_t i = 0; i < count; ++i) {
        Ostrel::CString name;
        ReadStringInChunk(archive, chunk, name);
        const Ostrel::ref_ptr<KXObjects::CUserData> value(new KXObjects::CUserData);
        value->Serialize(archive);
        // The value reads its own fields without knowing this chunk's end, so the position is
        // checked afterwards. Three bytes too far gives -3 here, reported as 3 bytes wanted and 0
        // left.
        if (ChunkIO::BytesLeftIn(archive, chunk) < 0) {
            Ostrel::ThrowShortRead(-ChunkIO::BytesLeftIn(archive, chunk), 0);
        }
        if (value->GetKind() != KXObjects::CUserData::kNone) {
            m_variables[name.c_str()] = value;
        }
    }
    const int32_t onceCount = ChunkIO::ReadCount(archive, chunk, kOnceFlagBytes);
    // The saved keys replace the present ones as a whole.
    m_onceFlags.clear();
    for (int32_t i = 0; i < onceCount; ++i) {
        const Ostrel::CFileChunk entry = ChunkIO::ReadPlain(archive, kOnceFlagChunk);
        const uint32_t key = static_cast<uint32_t>(archive.ReadInt32());
        bool used = false;
        ChunkIO::SerializeByte(archive, used);
        m_onceFlags[key] = used;
        ChunkIO::SkipToEnd(archive, entry);
    }
    // Only the command tree may fail without failing the load: by now variables and keys are
    // complete. An error raised before this point goes on to the caller.
    try {
        CCommandBlock::Serialize(archive);
    } catch (const Ostrel::CException& error) {
        Ostrel::LogMessage("WARNING: the script's command states were not restored: %s", error.What());
        m_partlyRead = true;
    }
    // Needed after a failed tree above all, where the stream stands somewhere inside the record;
    // whatever follows the chunk in the save must be read from its end.
    ChunkIO::SkipToEnd(archive, chunk);
}

} // namespace KXXMLScript
