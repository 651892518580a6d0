#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "fuzz/file_system_root.h"
#include "fuzz/memory_path.h"
#include "game/world/script/XMLScript.h"
#include "game/world/tasks/TaskBase.h"

// The level script's reader: the bytes as a script file opened by name from the data folder, and
// as the script's save record read into a small script. Whatever the input, a script that loads
// saves a record that reads back into a script loaded from the same file to the same bytes, and a
// record read into a script (whole or in part) saves, reads back and saves again unchanged. Shared
// by the libFuzzer target and the test that replays its corpus.
namespace OstrelFuzz {

// The script a record is read into: commands of both kinds of key, ids and types to match.
inline constexpr char kRecordScript[] =
    "<level><script><var name='a' id='one' set='1'/><var name='b' only_once_id='3' add='exp:round(2, 5)'/>"
    "<var name='c' id='one' wait_for_apply='no'/></script></level>";

inline std::vector<uint8_t> SaveScriptRecord(CXMLScript& script)
{
    // Each record is one pass, which starts with no task met yet, as the level's saves do.
    KXTasks::CTaskBase::ClearSerializedTasks();
    Ostrel::CMemoryFile file;
    Ostrel::CArchive archive(file, true);
    script.Serialize(archive);
    return {file.GetBuffer(), file.GetBuffer() + file.GetSize()};
}

// Loads the named file into a script; false when the reader refuses it.
inline bool LoadScriptFile(CXMLScript& script, const char* name)
{
    try {
        script.LoadFile(name);
        return true;
    } catch (const Ostrel::CException&) {
        return false;
    }
}

// Reads the bytes as a record into the script; false when the record is refused.
inline bool ReadScriptRecord(CXMLScript& script, const uint8_t* data, size_t size)
{
    KXTasks::CTaskBase::ClearSerializedTasks();
    Ostrel::CMemoryFile file(data, static_cast<int>(size));
    Ostrel::CArchive archive(file, false);
    try {
        script.Serialize(archive);
        return true;
    } catch (const Ostrel::CException&) {
        return false;
    }
}

// The saved record of `script` read into a fresh script of the same file saves the same bytes.
inline void CheckRecordRoundTrip(CXMLScript& script, const char* name)
{
    const std::vector<uint8_t> saved = SaveScriptRecord(script);
    CXMLScript fresh;
    if (!LoadScriptFile(fresh, name) || !ReadScriptRecord(fresh, saved.data(), saved.size()) ||
        SaveScriptRecord(fresh) != saved) {
        std::abort();
    }
}

inline int RunScriptInput(const uint8_t* data, size_t size)
{
    {
        const CMemoryPath bytes(data, size);
        const CFuzzFileSystemRoot root(bytes);
        CXMLScript script;
        if (root.IsReady() && LoadScriptFile(script, root.GetName().c_str())) {
            try {
                script.Update(0.1f);
            } catch (const Ostrel::CException&) {
                // A formula that fails at run time stops the game's update; the record stays whole.
            }
            CheckRecordRoundTrip(script, root.GetName().c_str());
        }
    }
    {
        const CMemoryPath file(reinterpret_cast<const uint8_t*>(kRecordScript), sizeof(kRecordScript) - 1);
        const CFuzzFileSystemRoot root(file);
        CXMLScript script;
        if (!root.IsReady() || !LoadScriptFile(script, root.GetName().c_str())) {
            std::abort();
        }
        ReadScriptRecord(script, data, size);
        CheckRecordRoundTrip(script, root.GetName().c_str());
    }
    return 0;
}

} // namespace OstrelFuzz
