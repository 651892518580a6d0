/*
 * Runs one child picked at random from a block and expands labelled script sections into the block
 * that refers to them. RandomCmd picks evenly among the children allowed at that moment, while
 * VariantRandom picks by weight and starts its child at once. After that both share RandomCmd's
 * Update, Cleanup and saving, which work from the chosen index, with -1 meaning no choice.
 * Sub-block insertion happens entirely while the script is read and is guarded against endless and
 * explosive growth.
 */
#include "game/world/script/ScriptRandom.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <strings.h>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Random.h"
#include "engine/foundation/XmlNode.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/script/CommandTable.h"
#include "game/world/script/XMLScript.h"

namespace KXXMLScript {

namespace ChunkIO = KXCommands::ChunkIO;

namespace {

constexpr int32_t kVariantCommandId = 75;
constexpr const char* kNoChoiceMessage = "XMLScript: Random Variant Initialize: return: -1";

} // namespace

int32_t PickWeightedRandomIndex(std::span<const SWeightedIndex> weights, uint32_t draw) noexcept
{
    // The sum is kept in 64 bits so that large weights do not overflow it. A sum of 0 or less
    // offers nothing to pick and also must not reach the modulo below.
    int64_t sum = 0;
    for (const SWeightedIndex& entry : weights) {
        sum += entry.weight;
    }
    if (sum <= 0) {
        return -1;
    }
    // The draw becomes a point within the sum, and each weight is taken off until the point falls
    // below zero. With weights 2, 3 and 5 a draw of 17 gives 7, then 5, 2 and -3, so the third
    // entry is picked. An entry of weight 0 cannot move the point and is never picked.
    int64_t rest = static_cast<int64_t>(draw % static_cast<uint64_t>(sum));
    for (const SWeightedIndex& entry : weights) {
        rest -= entry.weight;
        if (rest < 0) {
            return entry.index;
        }
    }
    return -1;
}

// --- RandomCmd

RandomCmd::RandomCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent, SNoChildren)
    : CCommandBlock(element, parent)
{
}

// Reading the children is kept out of the delegated constructor so that VariantRandom can check
// its elements before commands are made from them.
RandomCmd::RandomCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent)
    : RandomCmd(element, parent, SNoChildren{})
{
    if (element != nullptr) {
        ReadCommands(*element);
    }
}

// Only picks; the child itself is started by Update. The list holds positions within the block,
// not a shortened numbering: if children 0 and 2 are allowed, the draw yields 0 or 2. With none
// allowed, -1 makes Update finish at once.
void RandomCmd::Start()
{
    std::vector<int32_t> allowed;
    for (size_t i = 0; i < GetChildCount(); ++i) {
        if (GetChild(i)->IsAllowed()) {
            allowed.push_back(static_cast<int32_t>(i));
        }
    }
    m_chosen = allowed.empty() ? -1 : allowed[Ostrel::GetRandomGenerator().Next() % allowed.size()];
}

// Clearing the started mark keeps Cleanup from ending the same child twice and lets a later round
// start it afresh.
void RandomCmd::EndChosen(CBaseCmd& child)
{
    EndChild(child);
    child.SetStarted(false);
}

bool RandomCmd::Update(float dt)
{
    // The index is raised to 0 just for the lookup, since -1 cast to size_t would be a huge
    // number; the test below still uses the real value.
    CBaseCmd* child = GetChild(static_cast<size_t>(std::max(m_chosen, 0)));
    if (m_chosen < 0 || child == nullptr) {
        return false;
    }
    if (!child->IsStarted()) {
        // Returning false finishes the command, returning true keeps it waiting. A child that is
        // no longer allowed is given up, while one that merely cannot start yet is tried again on
        // the next update.
        if (!child->IsAllowed()) {
            return false;
        }
        if (!child->CanStart()) {
            return true;
        }
        StartChild(*child);
    }
    if (child->Update(dt)) {
        return true;
    }
    EndChosen(*child);
    return false;
}

void RandomCmd::Cleanup()
{
    // A child still running when the command is cut short has to be ended here. One that Update
    // has already ended is no longer marked as started and is passed over.
    CBaseCmd* child = m_chosen >= 0 ? GetChild(static_cast<size_t>(m_chosen)) : nullptr;
    if (child != nullptr && child->IsStarted()) {
        EndChosen(*child);
    }
    m_chosen = -1;
}

void RandomCmd::Reset()
{
    m_chosen = -1;
    CCommandBlock::Reset();
}

void RandomCmd::Serialize(Ostrel::CArchive& archive)
{
    // Calls the CBaseCmd version, not the block's, and adds the choice itself: the chosen index,
    // the child count and, nested inside, the record of the chosen child alone.
    CBaseCmd::Serialize(archive);
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kChoiceChunk);
        archive.SerializeInt(m_chosen);
        int32_t count = static_cast<int32_t>(GetChildCount());
        archive.SerializeInt(count);
        if (CBaseCmd* child = m_chosen >= 0 ? GetChild(static_cast<size_t>(m_chosen)) : nullptr) {
            ChunkIO::BeginPlain(archive, kChildChunk);
            child->Serialize(archive);
            archive.EndChunk();
        }
        archive.EndChunk();
        return;
    }
    try {
        ReadChoice(archive);
    } catch (const Ostrel::CException&) {
        // A record that does not fit leaves the command as it was made.
        Reset();
        SetElapsed(0.0f);
        throw;
    }
}

void RandomCmd::ReadChoice(Ostrel::CArchive& archive)
{
    const Ostrel::CFileChunk choice = ChunkIO::ReadPlain(archive, kChoiceChunk);
    const int32_t chosen = archive.ReadInt32();
    const int32_t savedCount = archive.ReadInt32();
    // The choice stays -1 until the child has been restored completely, so a failure on the way
    // cannot leave an index pointing to a half-read child.
    m_chosen = -1;
    if (chosen >= 0 && chosen < savedCount) {
        const Ostrel::CFileChunk nested = ChunkIO::ReadPlain(archive, kChildChunk);
        // Thrown outside the inner try on purpose: a nested chunk reaching past its parent means
        // that the record itself is broken, so the error goes up to Serialize instead of being
        // taken for a changed script.
        if (nested.GetEnd() > choice.GetEnd()) {
            Ostrel::ThrowException("FileChunk::Check : ERROR");
        }
        try {
            CBaseCmd* child = GetChild(static_cast<size_t>(chosen));
            if (child == nullptr) {
                throw Ostrel::CException();
            }
            child->Serialize(archive);
            m_chosen = chosen;
        } catch (const Ostrel::CException&) {
            // The random block changed since the save: no choice rather than a wrong one.
            Ostrel::CAbstractFile& stream = archive.GetStream();
            // The failed child may have stopped anywhere in its record, so the stream is moved to
            // the end of the nested chunk before reading goes on.
            stream.Seek(static_cast<int>(nested.GetEnd()), Ostrel::SEEK_ORIGIN_BEGIN);
        }
    }
    ChunkIO::SkipToEnd(archive, choice);
}

// --- VariantRandom

VariantRandom::VariantRandom(const Ostrel::CXMLNode* element, CCommandBlock* parent)
    : RandomCmd(element, parent, SNoChildren{})
{
    if (element == nullptr) {
        return;
    }
    if (element->GetChildren().empty()) {
        ThrowScriptError(element->GetLine(), "XMLScript: Variant Random has No Childs");
    }
    // The elements are checked before ReadCommands, so a wrong tag is reported with its own line
    // and no commands are made from the block.
    for (const Ostrel::CXMLChild& child : element->GetChildren()) {
        if (child->GetName() != "variant") {
            ThrowScriptError(child->GetLine(), "XMLScript: Variant Random Bad Variant Case");
        }
    }
    ReadCommands(*element);
    int64_t sum = 0;
    for (size_t i = 0; i < GetChildCount(); ++i) {
        const auto* variant = dynamic_cast<const VariantCase*>(GetChild(i));
        const int32_t weight = variant != nullptr ? variant->GetWeight() : 0;
        // The child's position travels with its weight, so the picked index can be used directly
        // with GetChild.
        m_weights.push_back({weight, static_cast<int32_t>(i)});
        sum += weight;
    }
    // Found here rather than at the first start, where it would stop the running game.
    if (sum <= 0) {
        ThrowScriptError(element->GetLine(), "%s", kNoChoiceMessage);
    }
}

void VariantRandom::Start()
{
    m_chosen = PickWeightedRandomIndex(m_weights, Ostrel::GetRandomGenerator().Next());
    CBaseCmd* chosen = m_chosen >= 0 ? GetChild(static_cast<size_t>(m_chosen)) : nullptr;
    if (chosen == nullptr) {
        m_chosen = -1;
        Ostrel::ThrowException("%s", kNoChoiceMessage);
    }
    // Started here instead of in Update, so the child does not pass the IsAllowed and CanStart
    // tests there. The once flag and the started mark are therefore set by hand; without the mark,
    // Update would start the child a second time.
    chosen->Start();
    if (chosen->GetOnlyOnceId() != 0 && GetScript() != nullptr) {
        GetScript()->SetOnceFlag(chosen->GetOnlyOnceId(), true);
    }
    chosen->SetStarted(true);
}

// --- VariantCase

VariantCase::VariantCase(const Ostrel::CXMLNode* element, CCommandBlock* parent) : CCommandBlock(element, parent)
{
    if (element == nullptr) {
        return;
    }
    const Ostrel::CXMLAttrList& attributes = element->GetAttributes();
    m_weight = attributes[static_cast<size_t>(attributes.GetIndex("var"))].GetIntValue();
    ReadCommands(*element);
}

// --- InsertSubBlockCmd

namespace {

std::string Lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The labels whose sections are being inserted, innermost last: a section that reaches its own
// label again would insert itself without end.
thread_local std::vector<std::string> t_inserting;

// Holds a label on the list for as long as its section is being read. The destructor also takes it
// off when reading throws, so a failed script leaves no label behind to block the next one.
class CInsertingLabel {
public:
    explicit CInsertingLabel(std::string label) { t_inserting.push_back(std::move(label)); }
    ~CInsertingLabel() { t_inserting.pop_back(); }
    CInsertingLabel(const CInsertingLabel&) = delete;
    CInsertingLabel& operator=(const CInsertingLabel&) = delete;
};

// Every element below the section, nested ones included: the commands inserting it makes.
size_t CountElements(const Ostrel::CXMLNode& section)
{
    // Walks the tree with its own list instead of recursion, so deep nesting does not use up the
    // call stack. The section itself is not counted: two children, one of which has a child of its
    // own, make 3.
    size_t count = 0;
    std::vector<const Ostrel::CXMLNode*> pending = {&section};
    while (!pending.empty()) {
        const Ostrel::CXMLNode* node = pending.back();
        pending.pop_back();
        for (const Ostrel::CXMLChild& child : node->GetChildren()) {
            ++count;
            pending.push_back(child.get());
        }
    }
    return count;
}

} // namespace

InsertSubBlockCmd::InsertSubBlockCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent)
    : CBaseCmd(element, parent)
{
    if (element == nullptr) {
        return;
    }
    const std::string label = element->GetAttributes().GetValue("label").c_str();
    if (label.empty()) {
        ThrowScriptError(element->GetLine(), "sub_block - label: NOT DEFINED");
    }
    // Sections are direct children of the topmost element, so the search climbs there first,
    // however deeply this command is nested.
    const Ostrel::CXMLNode* top = element;
    while (top->GetParent() != nullptr) {
        top = top->GetParent();
    }
    std::vector<const Ostrel::CXMLNode*> sections;
    for (const Ostrel::CXMLChild& child : top->GetChildren()) {
        if (child->GetName() == "sub_script") {
            sections.push_back(child.get());
        }
    }
    if (sections.empty()) {
        ThrowScriptError(element->GetLine(), "<sub_script> Not Found After <script>");
    }
    const std::string key = Lowered(label);
    // The loop does not stop at the first match: sections sharing a label, compared without regard
    // to case, are inserted one after another in file order.
    for (const Ostrel::CXMLNode* section : sections) {
        if (strcasecmp(section->GetAttributes().GetValue("label").c_str(), label.c_str()) != 0) {
            continue;
        }
        if (parent == nullptr) {
            ThrowScriptError(element->GetLine(), "<sub> must be in block-base parent tag");
        }
        if (std::find(t_inserting.begin(), t_inserting.end(), key) != t_inserting.end()) {
            ThrowScriptError(element->GetLine(), "<sub> label '%s' inserts itself", label.c_str());
        }
        // Sections that use the next label twice double the script with each step: a few lines of
        // file would make millions of commands, so the whole script's insertions are bounded.
        CXMLScript* script = parent->GetScript();
        // The count is added before the section is read, so the limit stops the script before
        // those commands are made. Nested insertions add their own counts when their turn comes.
        if (script != nullptr && script->AddInsertedCommands(CountElements(*section)) > kMaxInsertedCommands) {
            ThrowScriptError(element->GetLine(), "<sub> label '%s' inserts more than %zu commands into the script",
                             label.c_str(), kMaxInsertedCommands);
        }
        const CInsertingLabel inserting(key);
        // The section is read into the parent, so its commands join the surrounding block instead
        // of belonging to this command. Nested insertions run inside this call, while the label
        // above is still listed.
        parent->ReadCommands(*section);
    }
}

} // namespace KXXMLScript
