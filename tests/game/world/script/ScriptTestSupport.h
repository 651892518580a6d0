#pragma once

// Helpers of the script tests: a script read from text through the data files, and a command that
// runs for a given number of updates and records its calls.

#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "engine/foundation/XmlNode.h"
#include "game/world/script/ScriptCommand.h"
#include "game/world/script/XMLScript.h"
#include "game/world/tasks/TaskBase.h"
#include "tests/support/FileSystemRoot.h"
#include "tests/support/ScratchFolder.h"

namespace ScriptTest {

// Writes the text as "tasks.xml" of a scratch data folder and loads it into `script`.
inline void LoadText(KXXMLScript::CXMLScript& script, const std::string& text)
{
    const OstrelTest::CScratchFolder folder;
    const OstrelTest::CFileSystemRoot root(folder.Path());
    OstrelTest::WriteBytes(folder / "tasks.xml", OstrelTest::Bytes(text));
    script.LoadFile("tasks.xml");
}

// "<level><script>" + body + "</script></level>".
inline std::string Script(const std::string& body)
{
    return "<level><script>" + body + "</script></level>";
}

// Runs for `updates` updates (0: ends in its first); starts only once `gate` is true; writes
// "<name>:<event>" into the shared journal.
class CTickCmd : public KXXMLScript::CBaseCmd {
public:
    CTickCmd(KXXMLScript::CCommandBlock* parent, std::string name, int updates, std::vector<std::string>& journal,
             const Ostrel::CXMLNode* element = nullptr)
        : CBaseCmd(element, parent), m_name(std::move(name)), m_updates(updates), m_journal(journal)
    {
        SetType(74);
    }

    void Start() override { m_journal.push_back(m_name + ":start"); }
    bool CanStart() override { return gate; }
    bool Update(float) override
    {
        m_journal.push_back(m_name + ":update");
        return ++m_done <= m_updates;
    }
    void OnFinish() override { m_journal.push_back(m_name + ":finish"); }

    bool gate = true;

private:
    std::string m_name;
    int m_updates;
    int m_done = 0;
    std::vector<std::string>& m_journal;
};

// An element "var" with the attributes given as name, value, ..., at line 1.
inline std::unique_ptr<Ostrel::CXMLNode> Element(std::vector<const char*> attributes)
{
    auto element = std::make_unique<Ostrel::CXMLNode>();
    element->SetName(Ostrel::CString("var"));
    attributes.push_back(nullptr);
    element->SetParsedAttributes(attributes.data());
    element->SetPosition(1, 0);
    return element;
}

// Each is one save or load pass, which starts with no task met yet, as the level's do.
inline std::vector<uint8_t> Save(KXXMLScript::CBaseCmd& command)
{
    KXTasks::CTaskBase::ClearSerializedTasks();
    Ostrel::CMemoryFile file;
    Ostrel::CArchive archive(file, true);
    command.Serialize(archive);
    return {file.GetBuffer(), file.GetBuffer() + file.GetSize()};
}

inline void Restore(KXXMLScript::CBaseCmd& command, const std::vector<uint8_t>& bytes)
{
    KXTasks::CTaskBase::ClearSerializedTasks();
    Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
    Ostrel::CArchive archive(file, false);
    command.Serialize(archive);
}

} // namespace ScriptTest
