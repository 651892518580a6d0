#pragma once

// The demo level's script seen by its chapters: one outer block whose children are one block per
// chapter, run in turn. Runs on the demo data wait on a chapter, not on the whole script, since
// later chapters follow every one of them.

#include <string>

#include "game/world/script/ScriptCommand.h"
#include "game/world/script/ScriptFlow.h"
#include "game/world/script/XMLScript.h"

namespace ScreenTest {

// The demo's outer block; null before the script is read.
inline const KXXMLScript::CCommandSequence* DemoStory(const KXXMLScript::CXMLScript& script)
{
    return script.GetChildCount() > 0 ? dynamic_cast<const KXXMLScript::CCommandSequence*>(script.GetChild(0))
                                      : nullptr;
}

// Whether the story has run through the chapter. A sequence keeps no record of the children before
// the current one (a save holds only its index), so the index says it, also after a load.
inline bool DemoChapterFinished(const KXXMLScript::CXMLScript& script, const char* id)
{
    const KXXMLScript::CCommandSequence* story = DemoStory(script);
    for (size_t i = 0; story != nullptr && i < story->GetChildCount(); ++i) {
        if (std::string(story->GetChild(i)->GetId().c_str()) == id) {
            return story->IsAtEnd() ? story->GetIndex() >= 0 : static_cast<int32_t>(i) < story->GetIndex();
        }
    }
    return false;
}

// The id of the chapter the story is at, or "the end" past its last one.
inline std::string CurrentDemoChapter(const KXXMLScript::CXMLScript& script)
{
    const KXXMLScript::CCommandSequence* story = DemoStory(script);
    if (story == nullptr || story->IsAtEnd()) {
        return "the end";
    }
    return story->GetChild(static_cast<size_t>(story->GetIndex()))->GetId().c_str();
}

// The command the story waits on: the current child of the current chapter, down through nested
// blocks (a goal command is a sequence of its own, of its introduction); null at the end.
inline const KXXMLScript::CBaseCmd* CurrentDemoCommand(const KXXMLScript::CXMLScript& script)
{
    const KXXMLScript::CBaseCmd* command = DemoStory(script);
    while (const auto* block = dynamic_cast<const KXXMLScript::CmdBlock*>(command)) {
        command = block->IsAtEnd() ? nullptr : block->GetChild(static_cast<size_t>(block->GetIndex()));
    }
    return command;
}

} // namespace ScreenTest
