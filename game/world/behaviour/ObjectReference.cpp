#include "game/world/behaviour/ObjectReference.h"

#include <string>
#include <typeinfo>

#include "engine/foundation/Archive.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/TypeInfo.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/level/KXLevel.h"

namespace KXCommands {

namespace {

constexpr int32_t kObjectPtrChunkId = 0xBA12;

Ostrel::CString ClassNameOf(const KXObjects::IGameObject* object)
{
    Ostrel::Reflection::CReflection* registry = Ostrel::Reflection::CReflection::Instance();
    const Ostrel::Reflection::CTypeInfo* type =
        object != nullptr && registry != nullptr ? registry->FindTypeInfo(typeid(*object)) : nullptr;
    if (type == nullptr) {
        return Ostrel::CString();
    }
    const std::string name = type->namespaceName.empty() ? type->name : type->namespaceName + "::" + type->name;
    return Ostrel::CString(name.c_str());
}

} // namespace

int32_t SerializeObjectPtr(Ostrel::CArchive& archive, CKXLevel* level, int32_t objectId)
{
    if (archive.IsWriting()) {
        const Ostrel::ref_ptr<KXObjects::IGameObject> object =
            level != nullptr ? level->GetObjectByID(objectId) : nullptr;
        ChunkIO::BeginPlain(archive, kObjectPtrChunkId);
        archive.WriteString(ClassNameOf(object.get()));
        archive.SerializeInt(objectId);
        archive.EndChunk();
        return objectId;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kObjectPtrChunkId);
    Ostrel::CString className;
    archive.ReadString(className);
    const int32_t id = archive.ReadInt32();
    chunk.Check(archive);
    return id;
}

} // namespace KXCommands
