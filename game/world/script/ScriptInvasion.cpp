/*
 * Carries out script commands that set a level manager to work on worms, moles, event trash or
 * lost objects, and ties the command's task to that manager. The constructors read the XML
 * attributes and report bad ones while the script is being read; Start does the work later, in the
 * running level. Start gives the manager its work before wrapping it in a CTaskObjectWatcher. The
 * worm, mole and trash managers are looked up in the level by fixed object ids, while the
 * lost-objects search creates its own manager and adds it to the level.
 */
#include "game/world/script/ScriptInvasion.h"

#include "engine/foundation/Archive.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/XmlNode.h"
#include "engine/place/PlaceFile.h"
#include "game/menu/MenuState.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/decor/LostObjectsMgr.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/script/CommandTable.h"
#include "game/world/script/ScriptDesktop.h"
#include "game/world/script/XMLScript.h"
#include "game/world/tasks/KXTaskManager.h"
#include "game/world/tasks/TaskKinds.h"

namespace KXXMLScript {

namespace {

namespace ChunkIO = KXCommands::ChunkIO;
using TaskRef = Ostrel::ref_ptr<KXTasks::CTaskBase>;

// The name when the level's layout has a layer of that name, else empty.
std::string FindLayoutLayer(const CKXLevel* level, const Ostrel::CString& name)
{
    Ostrel::Graphics::PlaceFile::CPlaceFile* layout = level != nullptr ? level->GetLevelMap() : nullptr;
    // No layout, an empty name and an unknown layer all come back as the same empty string, which
    // Start later takes to mean that there is no layer to use.
    if (name.IsEmpty() || layout == nullptr || layout->FindLayer(name.c_str()) == nullptr) {
        return {};
    }
    return name.c_str();
}

// A command without a script has no desktop. Callers must handle null: CanStart then sees nothing
// to wait for, and Start opens no counter.
IScriptDesktop* DesktopOf(const CBaseCmd& command)
{
    return command.GetScript() != nullptr ? command.GetScript()->GetDesktop() : nullptr;
}

// The manager object of the fixed id while it lives; null with a warning otherwise, since a task
// on a missing manager would never be done and would hold the script for good.
Ostrel::ref_ptr<KXObjects::IGameObject> FindManagerObject(const CBaseCmd& command, int32_t id)
{
    Ostrel::ref_ptr<KXObjects::IGameObject> object =
        command.GetLevel() != nullptr ? command.GetLevel()->GetObjectByID(id) : nullptr;
    // An object that is found but has no references left counts as missing too, and so does the
    // lookup of a command without a level. Callers get one null to test and must then leave the
    // command without a task.
    if (object == nullptr || object->GetRefCount() <= 0) {
        Ostrel::LogMessage("WARNING: script command '%s' (line %i): level object %i not found, no task given",
                           FindCommandName(command.GetType()), command.GetLine(), id);
        return nullptr;
    }
    return object;
}

// Makes the watcher task for the object and hands it to the command. The command's text is passed
// on only when there is one, and before SetTask, so the command receives a task that is already
// filled in.
void GiveWatcher(CBaseCmd& command, const Ostrel::ref_ptr<KXObjects::IGameObject>& object)
{
    const TaskRef task(new KXTasks::CTaskObjectWatcher(command.GetLevel(), object));
    if (!command.GetText().IsEmpty()) {
        task->SetText(command.GetText().c_str());
    }
    command.SetTask(task);
}

} // namespace

// --- invaders

InvadersCmd::InvadersCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : CBaseCmd(element, parent)
{
    if (element == nullptr) {
        return;
    }
    m_count = OptionalInt(*element, "count", m_count);
    m_speed = OptionalFloat(*element, "speed", m_speed);
    m_type = OptionalInt(*element, "type", m_type);
    // Rejecting the type here lets Start pass it to the worm manager without another check: 0, 1
    // and 2 go through, while -1 or 3 stops the reading of the script.
    if (m_type < 0 || m_type > 2) {
        ThrowScriptError(element->GetLine(), "Worms Type is Invalid!");
    }
}

int32_t InvadersCmd::CounterState() const
{
    return SHOW_WORMS_COUNTER_DLG;
}

// Open dialogs hold an invasion back. Once a modal or busy state is set, the answer rests on
// CounterState, which is virtual: an open worm counter lets more worms in, but it does not let
// moles in.
bool InvadersCmd::CanStart()
{
    const IScriptDesktop* desktop = DesktopOf(*this);
    if (desktop == nullptr) {
        return true;
    }
    if (!desktop->HasAnyMenuState(MODAL_MENU_STATES) && !desktop->HasAnyMenuState(BUSY_MENU_STATES)) {
        return true;
    }
    // A running invasion of the same kind takes the newcomers on.
    return desktop->HasMenuState(CounterState());
}

void InvadersCmd::Start()
{
    if (KXObjects::IWormManager* worms = GetLevel() != nullptr ? GetLevel()->GetWormManager() : nullptr) {
        worms->WormsAppear(m_count, m_speed, m_type);
    }
    // The worms are sent before the watcher is made, so the task begins on a manager that already
    // has its invasion. If the manager object is missing, the command gets no task, yet the
    // counter is still pushed below.
    if (const Ostrel::ref_ptr<KXObjects::IGameObject> manager = FindManagerObject(*this, WORM_MANAGER)) {
        GiveWatcher(*this, manager);
    }
    if (IScriptDesktop* desktop = DesktopOf(*this)) {
        desktop->PushAndApplyMenuState(CounterState());
    }
}

void InvadersCmd::Serialize(Ostrel::CArchive& archive)
{
    CBaseCmd::Serialize(archive);
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kInvadersChunk);
        archive.EndChunk();
        return;
    }
    // Nothing is read from the chunk, but its end must still be reached so that the archive stands
    // at the next record.
    ChunkIO::SkipToEnd(archive, ChunkIO::ReadPlain(archive, kInvadersChunk));
}

// --- mole

MoleInvadersCmd::MoleInvadersCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : InvadersCmd(element, parent)
{
}

int32_t MoleInvadersCmd::CounterState() const
{
    return SHOW_MOLE_COUNTER_DLG;
}

// Only the count is used here. The base constructor still reads "speed" and "type", so a mole
// command with a type outside 0..2 fails to load as well.
void MoleInvadersCmd::Start()
{
    if (KXObjects::IMoleManager* moles = GetLevel() != nullptr ? GetLevel()->GetMoleManager() : nullptr) {
        moles->AddMoles(m_count);
    }
    if (const Ostrel::ref_ptr<KXObjects::IGameObject> manager = FindManagerObject(*this, MOLE_MANAGER)) {
        GiveWatcher(*this, manager);
    }
    if (IScriptDesktop* desktop = DesktopOf(*this)) {
        desktop->PushAndApplyMenuState(CounterState());
    }
}

// --- clean_trash

CleanTrashCmd::CleanTrashCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : CBaseCmd(element, parent)
{
    if (element == nullptr) {
        return;
    }
    const Ostrel::CString layer = element->GetAttributes().GetValue("layer");
    m_layer = FindLayoutLayer(GetLevel(), layer);
    if (m_layer.empty() && !layer.IsEmpty()) {
        // Not an error for the script, which drops its random trash all the same; but the layer
        // never reaches the trash manager, so it is said here.
        Ostrel::LogMessage("WARNING: clean_trash (line %i): the layout has no layer '%s'; only random trash is dropped",
                           element->GetLine(), layer.c_str());
    }
    m_count = OptionalInt(*element, "count", m_count);
    m_createTask = OptionalBool(*element, "create_task", m_createTask);
    // A task_ID refers to the task this command would make. With "create_task" off there will be
    // none, so the contradiction is reported while the script is read.
    if (!m_createTask && !GetTaskId().IsEmpty()) {
        ThrowScriptError(element->GetLine(), "task_ID not needed here! because \"create_task\"=false");
    }
}

void CleanTrashCmd::Start()
{
    if (KXObjects::IEventTrashManager* trash = GetLevel() != nullptr ? GetLevel()->GetEventTrashManager() : nullptr) {
        if (!m_layer.empty()) {
            trash->DropTrashOnLayer(m_layer.c_str());
        }
        // The default count of -1 gives no passes, so a command that names just a layer drops no
        // random trash; a count of 3 gives three drops.
        for (int32_t drop = 0; drop < m_count; ++drop) {
            trash->DropRandomTrash();
        }
    }
    if (!m_createTask) {
        return;
    }
    // Follows the same steps as GiveWatcher, written out because the localized description has to
    // be set on the task before the command receives it.
    if (const Ostrel::ref_ptr<KXObjects::IGameObject> manager = FindManagerObject(*this, EVENT_TRASH_MANAGER)) {
        const TaskRef task(new KXTasks::CTaskObjectWatcher(GetLevel(), manager));
        if (!GetText().IsEmpty()) {
            task->SetText(GetText().c_str());
        }
        task->SetDescription(CKXLocaleManager::GetInstance().GetString("TASK_TRASH_CLEAN_DESC").c_str());
        SetTask(task);
    }
}

// --- find_task

FindLostObjectCmd::FindLostObjectCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent)
    : BaseTaskCmd(element, parent)
{
    if (element == nullptr) {
        return;
    }
    const Ostrel::CString layer = element->GetAttributes().GetValue("layer");
    m_layer = FindLayoutLayer(GetLevel(), layer);
    // Unlike clean_trash, this warns for an absent attribute too, because a search has no random
    // objects to fall back on.
    if (m_layer.empty()) {
        // The search still gets its task, which the empty manager reports done.
        Ostrel::LogMessage("WARNING: find_task (line %i): the layout has no layer '%s'; no lost objects are placed",
                           element->GetLine(), layer.c_str());
    }
    m_count = OptionalInt(*element, "count", m_count);
    m_item = ReadFoodItemAttribute(*element, "item");
}

FindLostObjectCmd::~FindLostObjectCmd() = default;

KXObjects::CLostObjectsMgr* FindLostObjectCmd::GetManager() const noexcept
{
    return dynamic_cast<KXObjects::CLostObjectsMgr*>(m_manager.get());
}

// Builds the manager, adds it to the level and then fills it. The item kind is set before
// SpawnFromLayer, so it is in place when the objects are made, and the watcher comes last, once
// the manager has something to watch.
void FindLostObjectCmd::Start()
{
    CKXLevel* level = GetLevel();
    if (level == nullptr) {
        return;
    }
    const Ostrel::ref_ptr<KXObjects::CLostObjectsMgr> manager(new KXObjects::CLostObjectsMgr());
    m_manager = manager;
    manager->Init(level, nullptr, 0);
    manager->Start();
    manager->SetItem(m_item);
    level->AddObject(m_manager);
    if (!m_layer.empty()) {
        manager->SpawnFromLayer(m_layer, m_count);
    }
    GiveWatcher(*this, m_manager);
}

void FindLostObjectCmd::Cleanup()
{
    m_manager = nullptr;
    BaseTaskCmd::Cleanup();
}

void FindLostObjectCmd::Serialize(Ostrel::CArchive& archive)
{
    BaseTaskCmd::Serialize(archive);
    CKXLevel* level = GetLevel();
    if (archive.IsWriting()) {
        // The chunk is written even without a level, in which case it stays empty. The reader
        // tells the two cases apart by the bytes left in it, so the record keeps the same outer
        // shape.
        ChunkIO::BeginPlain(archive, kManagerChunk);
        if (level != nullptr) {
            level->SerializeObjectPtr(archive, m_manager);
        }
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kManagerChunk);
    const Ostrel::ref_ptr<KXObjects::IGameObject> restored =
        level != nullptr && ChunkIO::BytesLeftIn(archive, chunk) > 0 ? level->SerializeObjectPtr(archive, nullptr)
                                                                     : nullptr;
    // Only a lost-objects manager is taken: a save naming another object leaves none.
    m_manager = dynamic_cast<KXObjects::CLostObjectsMgr*>(restored.get()) != nullptr ? restored : nullptr;
    ChunkIO::SkipToEnd(archive, chunk);
}

} // namespace KXXMLScript
