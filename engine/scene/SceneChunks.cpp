#include "engine/scene/SceneChunks.h"

#include <cmath>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/reflection/Member.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/TypeInfo.h"
#include "engine/scene/ClassDir.h"
#include "engine/scene/Controller.h"
#include "engine/scene/CurveLists.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneAttributes.h"
#include "engine/scene/StdController.h"

namespace Ostrel::Scene {

using Reflection::CPropertyInfo;
using Reflection::CReflection;
using Reflection::CTypeInfo;

namespace {

constexpr const char* NULL_RECORD = "NULL";
constexpr const char* SCENE_ERROR = "Scene.h serialization error: File ID Wrong or Old File Version";
constexpr const char* SUB_SCENE_ERROR = "SubScene serialization error";
// The smallest stored parameter entry: an empty name and a "NULL" record, each with its one-byte
// length prefix.
constexpr int64_t MIN_PARAM_ENTRY_BYTES = 1 + 1 + 4;
// The smallest stored animatable record: "NULL".
constexpr int64_t MIN_RECORD_BYTES = 1 + 4;

// The scene context of the archive. Outside any scene pass, a stand-alone one for the lifetime of
// this object: nested records find it on the archive.
class CContextOf {
public:
    explicit CContextOf(CArchive& archive) : m_context(dynamic_cast<CSceneArchiveContext*>(archive.GetContext()))
    {
        if (m_context == nullptr) {
            m_own.emplace(CClassDir::GetInstance()->GetSharedObjects());
            m_context = &*m_own;
            m_scope.emplace(archive, m_context);
        }
    }
    CContextOf(const CContextOf&) = delete;
    CContextOf& operator=(const CContextOf&) = delete;

    CSceneArchiveContext& Get() const noexcept { return *m_context; }

private:
    CSceneArchiveContext* m_context;
    std::optional<CSceneArchiveContext> m_own;
    std::optional<CArchiveContextScope> m_scope;
};

class CRecordDepthGuard {
public:
    explicit CRecordDepthGuard(CSceneArchiveContext& context) : m_context(context)
    {
        if (m_context.m_recordDepth >= MAX_RECORD_DEPTH) {
            ThrowException("Scene serialization error: records nested deeper than %d", MAX_RECORD_DEPTH);
        }
        ++m_context.m_recordDepth;
    }
    ~CRecordDepthGuard() { --m_context.m_recordDepth; }
    CRecordDepthGuard(const CRecordDepthGuard&) = delete;
    CRecordDepthGuard& operator=(const CRecordDepthGuard&) = delete;

private:
    CSceneArchiveContext& m_context;
};

[[noreturn]] void ThrowShortRead(int64_t wanted, int64_t available)
{
    ThrowException("Serialization ERROR: Cannot write %d bytes, %d readed", static_cast<int>(wanted),
        static_cast<int>(available));
}

[[noreturn]] void ThrowEmpty()
{
    throw CException(CStringBase());
}

void ReadHeader(CArchive& archive, CFileChunk& chunk)
{
    if (!archive.ReadChunkHeader(chunk, 0)) {
        ThrowShortRead(CFileChunk::HEADER_SIZE, archive.GetBytesLeft());
    }
}

// A header of the given id, else CException with an empty text.
void ReadChunkOrEmptyError(CArchive& archive, CFileChunk& chunk, int32_t id)
{
    ReadHeader(archive, chunk);
    if (chunk.GetId() != id) {
        ThrowEmpty();
    }
}

// A count of items taking at least `minimumItemBytes` each, checked against the bytes left.
int32_t ReadCount(CArchive& archive, int64_t minimumItemBytes)
{
    const uint32_t count = archive.ReadUInt32();
    const int64_t needed = int64_t{count} * minimumItemBytes;
    if (needed > archive.GetBytesLeft()) {
        ThrowShortRead(needed, archive.GetBytesLeft());
    }
    return static_cast<int32_t>(count);
}

int32_t ReadInt(CArchive& archive)
{
    int32_t value = 0;
    archive.Read(&value, sizeof(value));
    return value;
}

void SerializeDouble(CArchive& archive, double& value)
{
    if (archive.IsWriting()) {
        archive.Write(&value, sizeof(value));
    } else {
        archive.Read(&value, sizeof(value));
    }
}

void SerializeFloat(CArchive& archive, float& value)
{
    if (archive.IsWriting()) {
        archive.Write(&value, sizeof(value));
    } else {
        archive.Read(&value, sizeof(value));
    }
}

void WriteByte(CArchive& archive, bool value)
{
    const uint8_t byte = value ? 1 : 0;
    archive.Write(&byte, 1);
}

uint8_t ReadByte(CArchive& archive)
{
    uint8_t byte = 0;
    archive.Read(&byte, 1);
    return byte;
}

CString ReadString(CArchive& archive)
{
    CString text;
    archive.ReadString(text);
    return text;
}

CTypeInfo* RuntimeType(const CAnimatable& object)
{
    return CReflection::GetTypeInfo(typeid(object));
}

CString RuntimeClassName(const CAnimatable& object)
{
    const CTypeInfo* type = RuntimeType(object);
    if (!type->registered) {
        ThrowException("Scene serialization error: class '%s' is not registered", typeid(object).name());
    }
    return CString(type->GetFullName().c_str());
}

// The value type the controller's class declares; null when it declares none.
const CTypeInfo* DeclaredValueType(const CAnimatable& controller)
{
    const IValueTypeAttribute* attribute = FindValueTypeAttribute(RuntimeType(controller));
    return attribute != nullptr ? attribute->GetValueType() : nullptr;
}

// Whether the controller's values can be written to a property of that type.
bool ControllerFitsProperty(const CAnimatable& controller, const CPropertyInfo& property)
{
    CTypeInfo* valueType = const_cast<CTypeInfo*>(DeclaredValueType(controller));
    CTypeInfo* propertyType = property.GetValueType();
    if (valueType == nullptr || valueType == propertyType) {
        return valueType != nullptr;
    }
    std::vector<Reflection::CConverter*> route;
    return CReflection::Instance()->FindConversionPath(valueType, propertyType, route);
}

[[noreturn]] void ThrowCycle(const CAnimatable& object)
{
    ThrowException("Scene serialization error: object %d would animate itself", object.GetObjectId());
}

// A scene pass over the archive: the context attached to it when that one is free, else one of its
// own attached for the pass. Objects created while a scene is read are released when the read fails
// (see CSceneArchiveContext::EndPass).
class CScenePass {
public:
    explicit CScenePass(CArchive& archive) : m_exceptions(std::uncaught_exceptions())
    {
        auto* attached = dynamic_cast<CSceneArchiveContext*>(archive.GetContext());
        if (attached != nullptr && !attached->IsStandAlone() && !attached->IsInPass()) {
            m_context = attached;
        } else {
            m_own.emplace();
            m_context = &*m_own;
            m_scope.emplace(archive, m_context);
        }
        m_context->BeginPass();
    }
    ~CScenePass() { m_context->EndPass(std::uncaught_exceptions() > m_exceptions); }
    CScenePass(const CScenePass&) = delete;
    CScenePass& operator=(const CScenePass&) = delete;

    CSceneArchiveContext& Get() const noexcept { return *m_context; }

private:
    int m_exceptions;
    CSceneArchiveContext* m_context = nullptr;
    std::optional<CSceneArchiveContext> m_own;
    std::optional<CArchiveContextScope> m_scope;
};

bool RegisterShared(CSceneArchiveContext& context, CAnimatable& object)
{
    return context.GetSharedObjects().Register(object.GetObjectId(), &object);
}

// The legacy parameter block of an animatable: controllers stored by property name of a named
// class. Controllers that fit no property, or whose value type is not the property's, are dropped.
void ReadLegacyParams(CArchive& archive, int32_t version, CAnimatable& object)
{
    CFileChunk chunk;
    ReadExpectedChunk(archive, chunk, CHUNK_LEGACY_PARAMS);
    if ((ReadByte(archive) & 1) == 0) {
        return;
    }
    const CString className = ReadString(archive);
    const CTypeInfo* type = CReflection::Instance()->FindType(className.c_str());
    std::vector<CPropertyInfo*> properties;
    if (type != nullptr) {
        type->CollectProperties(properties);
    }
    const int32_t count = ReadCount(archive, MIN_PARAM_ENTRY_BYTES);
    for (int32_t i = 0; i < count; ++i) {
        const CString name = ReadString(archive);
        CPropertyInfo* property = nullptr;
        for (CPropertyInfo* candidate : properties) {
            if (candidate->GetName() == name.c_str()) {
                property = candidate;
                break;
            }
        }
        ref_ptr<CAnimatable> controller = SerializeAnimatableRef(archive, version, true);
        if (property == nullptr) {
            continue;
        }
        if (CReferenceTarget::IsAlive(controller.get()) && DeclaredValueType(*controller) != property->GetValueType()) {
            controller = nullptr;
        }
        const int32_t index = object.FindParamIndexByDesc(property);
        const bool linked = index < 0 ? object.AppendParam(controller.get(), property)
                                      : object.SetParamControllerAt(controller.get(), index);
        if (!linked) {
            ThrowCycle(object);
        }
    }
}

void SerializeTimeRange(CArchive& archive, CSubSceneTimeRange& range)
{
    if (archive.IsWriting()) {
        CFileChunkEx chunk(archive, CHUNK_TIME_RANGE, 257);
        SerializeDouble(archive, range.start);
        SerializeDouble(archive, range.end);
        SerializeFloat(archive, range.speed);
        archive.SerializeInt(range.mode);
        archive.SerializeIntValue(range.infinite ? 1 : 0);
        return;
    }
    CFileChunk chunk;
    ReadExpectedChunk(archive, chunk, CHUNK_TIME_RANGE);
    CSubSceneTimeRange read = range;
    SerializeDouble(archive, read.start);
    SerializeDouble(archive, read.end);
    SerializeFloat(archive, read.speed);
    read.mode = ReadInt(archive);
    read.infinite = ReadInt(archive) != 0;
    if (!std::isfinite(read.start) || !std::isfinite(read.end) || !std::isfinite(read.speed)) {
        ThrowException("Scene serialization error: time range is not finite");
    }
    range.start = read.start;
    range.end = read.end;
    range.speed = read.speed;
    range.mode = read.mode;
    range.infinite = read.infinite;
}

// One child of a sub-scene stored before children were animatable records.
void ReadLegacyChild(CArchive& archive, int32_t version, CSubScene& subScene)
{
    ReadString(archive);
    ReadInt(archive);
    CFileChunk chunk;
    ReadExpectedChunk(archive, chunk, CHUNK_ANIMATABLE);
    ReadInt(archive);
    ReadExpectedChunk(archive, chunk, CHUNK_LEGACY_PARAMS);
    ReadByte(archive);
    const CString className = ReadString(archive);
    const int32_t count = ReadCount(archive, MIN_PARAM_ENTRY_BYTES);
    std::vector<std::pair<CString, ref_ptr<CAnimatable>>> controllers;
    for (int32_t i = 0; i < count; ++i) {
        CString name = ReadString(archive);
        controllers.emplace_back(std::move(name), SerializeAnimatableRef(archive, version, true));
    }
    ReadExpectedChunk(archive, chunk, CHUNK_LEGACY_OBJECT);
    CTypeInfo* type = CReflection::Instance()->FindType(className.c_str());
    if (type == nullptr) {
        ThrowException("Scene serialization error: unknown class '%s'", className.c_str());
    }
    const ref_ptr<CAnimatable> object = CreateAnimatable(type);
    if (object == nullptr) {
        ThrowException("Scene serialization error: class '%s' cannot be created", className.c_str());
    }
    CContextOf(archive).Get().TrackCreated(object);
    object->Serialize(archive, version);
    for (const auto& [name, controller] : controllers) {
        if (!CReferenceTarget::IsAlive(controller.get())) {
            continue;
        }
        const int32_t index = object->FindParam(name.c_str());
        if (index >= 0 && !object->SetParamControllerAt(controller.get(), index)) {
            ThrowCycle(*object);
        }
    }
    if (!subScene.AddChild(object.get()) && subScene.WouldCloseCycle(object.get())) {
        ThrowCycle(*object);
    }
}

} // namespace

void CSceneArchiveContext::BeginPass()
{
    m_shared->Clear();
    m_created.clear();
    m_recordDepth = 0;
    m_inPass = true;
}

void CSceneArchiveContext::EndPass(bool failed)
{
    if (failed) {
        ReleaseCreatedSince(0);
    } else {
        ReleaseOrphans();
    }
    m_created.clear();
    m_inPass = false;
    m_shared->Clear();
}

void CSceneArchiveContext::TrackCreated(const ref_ptr<CAnimatable>& object)
{
    if (m_inPass) {
        m_created.push_back(object);
    }
}

void CSceneArchiveContext::ReleaseCreatedSince(size_t mark)
{
    while (m_created.size() > mark) {
        const ref_ptr<CAnimatable> object = std::move(m_created.back());
        m_created.pop_back();
        if (m_shared->Find(object->GetObjectId()) == object) {
            m_shared->Remove(object->GetObjectId());
        }
        object->ReleaseSubAnims();
        object->DeleteAllRefs();
    }
}

// Objects read but installed nowhere (dropped controllers, records whose name matched no
// parameter) have no dependent; releasing them may leave others without one in turn.
void CSceneArchiveContext::ReleaseOrphans()
{
    for (bool released = true; released;) {
        released = false;
        for (ref_ptr<CAnimatable>& object : m_created) {
            if (object != nullptr && object->GetNumDependents() == 0) {
                const ref_ptr<CAnimatable> orphan = std::move(object);
                orphan->ReleaseSubAnims();
                orphan->DeleteAllRefs();
                released = true;
            }
        }
    }
}

void ReadExpectedChunk(CArchive& archive, CFileChunk& chunk, int32_t id)
{
    ReadHeader(archive, chunk);
    if (chunk.GetId() != id) {
        ThrowException("Wrong Chunk ID. Expected '%i', Receive: '%i'", id, chunk.GetId());
    }
    if (chunk.GetSize() < 0 || chunk.GetSize() > archive.GetBytesLeft()) {
        ThrowException("FileChunk::Check : ERROR");
    }
}

ref_ptr<CAnimatable> SerializeAnimatableRef(CArchive& archive, int32_t version, bool shared)
{
    const CContextOf context(archive);
    const CRecordDepthGuard depth(context.Get());
    const CString className = ReadString(archive);
    if (className == NULL_RECORD) {
        return nullptr;
    }
    CTypeInfo* type = CReflection::Instance()->FindType(className.c_str());
    if (type == nullptr) {
        ThrowException("Scene serialization error: unknown class '%s'", className.c_str());
    }
    const int32_t id = ReadInt(archive);
    if (shared) {
        ref_ptr<CAnimatable> found = context.Get().GetSharedObjects().Find(id);
        if (CReferenceTarget::IsAlive(found.get()) && RuntimeType(*found) == type) {
            return found;
        }
    }
    ref_ptr<CAnimatable> object = CreateAnimatable(type);
    if (object == nullptr) {
        ThrowException("Scene serialization error: class '%s' cannot be created", className.c_str());
    }
    context.Get().TrackCreated(object);
    object->SetObjectId(id);
    object->Serialize(archive, version);
    return object;
}

void WriteAnimatableRef(CArchive& archive, CAnimatable* object, int32_t version)
{
    if (!CReferenceTarget::IsAlive(object)) {
        archive.WriteText(NULL_RECORD);
        return;
    }
    object->Serialize(archive, version);
}

bool CAnimatable::Serialize(CArchive& archive, int32_t version)
{
    const CContextOf context(archive);
    if (archive.IsWriting()) {
        const CString className = RuntimeClassName(*this);
        archive.WriteString(className);
        if (RegisterShared(context.Get(), *this)) {
            archive.SerializeIntValue(m_objectId);
            return false;
        }
        archive.SerializeIntValue(m_objectId);
        CFileChunkEx chunk(archive, CHUNK_ANIMATABLE, 258);
        archive.SerializeIntValue(static_cast<int32_t>((static_cast<uint32_t>(m_flags) & 0x7FFFFFFFu)
                                                       | (m_enabled ? 0u : 0x80000000u)));
        archive.WriteString(className);
        int32_t alive = 0;
        for (const SParam& param : m_params) {
            alive += IsAlive(param.controller.get()) ? 1 : 0;
        }
        archive.SerializeIntValue(alive);
        for (const SParam& param : m_params) {
            if (!IsAlive(param.controller.get())) {
                continue;
            }
            archive.WriteText(param.desc != nullptr ? param.desc->GetName().c_str() : "");
            param.controller->Serialize(archive, version);
        }
        return true;
    }

    if (RegisterShared(context.Get(), *this)) {
        return false;
    }
    CFileChunk chunk;
    ReadChunkOrEmptyError(archive, chunk, CHUNK_ANIMATABLE);
    const uint32_t word = archive.ReadUInt32();
    m_enabled = (word & 0x80000000u) == 0;
    m_flags = static_cast<int32_t>(word & 0x7FFFFFFFu);
    if (chunk.GetVersion() >= 258) {
        ReadString(archive);
        const int32_t count = ReadCount(archive, MIN_PARAM_ENTRY_BYTES);
        for (int32_t i = 0; i < count; ++i) {
            const CString name = ReadString(archive);
            const ref_ptr<CAnimatable> controller = SerializeAnimatableRef(archive, version, true);
            const int32_t index = FindParamByPropertyName(name.c_str());
            if (index < 0) {
                continue;
            }
            const CPropertyInfo* property = GetParamDesc(index);
            if (IsAlive(controller.get()) && property != nullptr && !ControllerFitsProperty(*controller, *property)) {
                LogError("WARNING: controller '%s' cannot animate '%s' of object %d; dropped",
                    RuntimeType(*controller)->GetFullName().c_str(), name.c_str(), m_objectId);
                continue;
            }
            if (!SetParamControllerAt(controller.get(), index)) {
                ThrowCycle(*this);
            }
        }
        return true;
    }
    if (dynamic_cast<CSubScene*>(this) == nullptr && dynamic_cast<CEaseCurveList*>(this) == nullptr
        && dynamic_cast<CMultCurveList*>(this) == nullptr) {
        ReadLegacyParams(archive, version, *this);
    }
    return true;
}

bool CController::Serialize(CArchive& archive, int32_t version)
{
    if (!CAnimatable::Serialize(archive, version)) {
        return false;
    }
    if (archive.IsWriting()) {
        CFileChunkEx chunk(archive, CHUNK_CONTROLLER, 1);
        archive.SerializeInt(m_ortBefore);
        archive.SerializeInt(m_ortAfter);
        return true;
    }
    CFileChunk chunk;
    ReadChunkOrEmptyError(archive, chunk, CHUNK_CONTROLLER);
    m_ortBefore = ReadInt(archive);
    m_ortAfter = ReadInt(archive);
    return true;
}

bool CStdController::Serialize(CArchive& archive, int32_t version)
{
    if (!CController::Serialize(archive, version)) {
        return false;
    }
    if (archive.IsWriting()) {
        if (!IsAlive(m_easeCurves.get()) || !IsAlive(m_multCurves.get())) {
            ReplaceCurveLists(IsAlive(m_easeCurves.get()) ? m_easeCurves : ref_ptr<CEaseCurveList>(new CEaseCurveList()),
                IsAlive(m_multCurves.get()) ? m_multCurves : ref_ptr<CMultCurveList>(new CMultCurveList()));
        }
        CFileChunkEx chunk(archive, CHUNK_STD_CONTROLLER, 257);
        m_easeCurves->Serialize(archive, version);
        m_multCurves->Serialize(archive, version);
        return true;
    }
    CFileChunk chunk;
    ReadExpectedChunk(archive, chunk, CHUNK_STD_CONTROLLER);
    ReplaceCurveLists(nullptr, nullptr);
    const CContextOf context(archive);
    const size_t mark = context.Get().GetCreatedCount();
    try {
        ref_ptr<CAnimatable> ease = SerializeAnimatableRef(archive, version, false);
        ref_ptr<CAnimatable> mult = SerializeAnimatableRef(archive, version, false);
        ReplaceCurveLists(ref_ptr<CEaseCurveList>(dynamic_cast<CEaseCurveList*>(ease.get())),
            ref_ptr<CMultCurveList>(dynamic_cast<CMultCurveList*>(mult.get())));
    } catch (const CException&) {
        // The chunk's size was checked against the stream when its header was read. Lists that
        // ran past its end leave nothing to go on with: going back would read bytes twice.
        if (archive.GetStream().Tell() > chunk.GetEnd()) {
            throw;
        }
        context.Get().ReleaseCreatedSince(mark);
        ReplaceCurveLists(ref_ptr<CEaseCurveList>(new CEaseCurveList()), ref_ptr<CMultCurveList>(new CMultCurveList()));
        archive.GetStream().Seek(static_cast<int>(chunk.GetEnd()), SEEK_ORIGIN_BEGIN);
    }
    return true;
}

bool CCurveList::SerializeCurves(CArchive& archive, int32_t version, int32_t chunkId)
{
    if (!CAnimatable::Serialize(archive, version)) {
        return false;
    }
    if (archive.IsWriting()) {
        CFileChunkEx chunk(archive, chunkId, 257);
        archive.SerializeIntValue(GetNumCurves());
        for (const ref_ptr<CController>& curve : m_curves) {
            WriteAnimatableRef(archive, curve.get(), version);
        }
        return true;
    }
    CFileChunk chunk;
    ReadExpectedChunk(archive, chunk, chunkId);
    const int32_t count = ReadCount(archive, MIN_RECORD_BYTES);
    for (int32_t i = 0; i < count; ++i) {
        const ref_ptr<CAnimatable> curve = SerializeAnimatableRef(archive, version, true);
        if (curve == nullptr) {
            continue;
        }
        auto* controller = dynamic_cast<CController*>(curve.get());
        if (controller == nullptr || !AddCurve(ref_ptr<CController>(controller))) {
            ThrowCycle(*this);
        }
    }
    return true;
}

bool CEaseCurveList::Serialize(CArchive& archive, int32_t version)
{
    return SerializeCurves(archive, version, CHUNK_EASE_CURVES);
}

bool CMultCurveList::Serialize(CArchive& archive, int32_t version)
{
    return SerializeCurves(archive, version, CHUNK_MULT_CURVES);
}

bool CSubSceneBase::Serialize(CArchive& archive, int32_t version)
{
    if (!CAnimatable::Serialize(archive, version)) {
        return false;
    }
    if (archive.IsWriting()) {
        CFileChunkEx chunk(archive, CHUNK_SUB_SCENE_BASE, 0);
        archive.WriteString(m_name);
        SerializeDouble(archive, m_length);
        WriteByte(archive, m_subSceneFlag);
        return true;
    }
    CFileChunk chunk;
    ReadHeader(archive, chunk);
    if (chunk.GetId() == CHUNK_SUB_SCENE_BASE) {
        m_name = ReadString(archive);
        SerializeDouble(archive, m_length);
        m_subSceneFlag = ReadByte(archive) != 0;
    } else if (chunk.GetId() == CHUNK_SUB_SCENE) {
        m_name = ReadString(archive);
        ReadInt(archive);
        SerializeDouble(archive, m_length);
        m_subSceneFlag = (ReadInt(archive) & 1) != 0;
    }
    chunk.Check(archive);
    return true;
}

bool CSubScene::Serialize(CArchive& archive, int32_t version)
{
    if (archive.IsWriting()) {
        if (!CSubSceneBase::Serialize(archive, version)) {
            return false;
        }
        CFileChunkEx chunk(archive, CHUNK_SUB_SCENE, 263);
        archive.SerializeIntValue(GetNumChildren());
        for (const ref_ptr<CAnimatable>& child : m_children) {
            WriteAnimatableRef(archive, child.get(), version);
        }
        return true;
    }

    while (!m_children.empty()) {
        RemoveChild(0);
    }
    if (version >= 260) {
        const bool first = version >= 262 ? CSubSceneBase::Serialize(archive, version)
                                          : CAnimatable::Serialize(archive, version);
        if (!first) {
            return false;
        }
    }
    CFileChunk chunk(CHUNK_SUB_SCENE, 257);
    const bool hasHeader = version > 258;
    if (hasHeader) {
        ReadHeader(archive, chunk);
        if (chunk.GetId() != CHUNK_SUB_SCENE) {
            ThrowException("%s", SUB_SCENE_ERROR);
        }
    }
    const int32_t chunkVersion = chunk.GetVersion();
    if (hasHeader && chunkVersion <= 262) {
        if (chunkVersion == 261 || chunkVersion == 262) {
            CAnimatable::Serialize(archive, version);
        }
        const CString name = ReadString(archive);
        SetName(name.IsEmpty() ? nullptr : name.c_str());
    }
    const int32_t count = ReadCount(archive, MIN_RECORD_BYTES);
    if (chunkVersion <= 262) {
        if (chunkVersion >= 259) {
            double length = 0.0;
            SerializeDouble(archive, length);
            SetLength(length);
        }
        if (chunkVersion >= 260) {
            SetSubSceneFlag((ReadInt(archive) & 1) != 0);
        }
    }
    if (chunkVersion >= 262) {
        for (int32_t i = 0; i < count; ++i) {
            const ref_ptr<CAnimatable> child = SerializeAnimatableRef(archive, version, true);
            if (IsAlive(child.get()) && !AddChild(child.get()) && WouldCloseCycle(child.get())) {
                ThrowCycle(*child);
            }
        }
        chunk.Check(archive);
        return true;
    }
    for (int32_t i = 0; i < count; ++i) {
        ReadLegacyChild(archive, version, *this);
    }
    return true;
}

bool CSceneObject::Serialize(CArchive& archive, int32_t version)
{
    if (!CSubSceneBase::Serialize(archive, version)) {
        return false;
    }
    if (archive.IsWriting()) {
        const CFileChunkEx chunk(archive, CHUNK_SCENE_OBJECT, 1);
        return true;
    }
    CFileChunk chunk;
    ReadChunkOrEmptyError(archive, chunk, CHUNK_SCENE_OBJECT);
    return true;
}

bool CScene::Serialize(CArchive& archive)
{
    const CScenePass pass(archive);
    if (archive.IsWriting()) {
        CFileChunkEx chunk(archive, CHUNK_SCENE, SCENE_VERSION);
        archive.WriteString(m_name);
        SerializeTimeRange(archive, m_timeRange);
        archive.SerializeIntValue(GetObjectIdCounter());
        archive.SerializeIntValue(GetNumSubScenes());
        for (const ref_ptr<CSubSceneBase>& subScene : m_subScenes) {
            if (!IsAlive(subScene.get())) {
                ThrowException("Scene serialization error: a sub-scene is gone");
            }
            subScene->Serialize(archive, SCENE_VERSION);
        }
        return true;
    }

    CFileChunk chunk;
    if (!archive.ReadChunkHeader(chunk, 0) || chunk.GetId() != CHUNK_SCENE
        || chunk.GetVersion() < OLDEST_SCENE_VERSION) {
        ThrowException("%s", SCENE_ERROR);
    }
    const int32_t version = chunk.GetVersion();
    m_name = ReadString(archive);
    SerializeTimeRange(archive, m_timeRange);
    if (version >= 258) {
        const uint32_t stored = archive.ReadUInt32();
        RaiseObjectIdCounter(stored);
    }
    while (GetNumSubScenes() > 0) {
        RemoveSubScene(0);
    }
    try {
        ReadSubScenes(archive, version);
    } catch (...) {
        // A refused file leaves no half-read sub-scene behind.
        while (GetNumSubScenes() > 0) {
            RemoveSubScene(0);
        }
        throw;
    }
    return true;
}

void CScene::ReadSubScenes(CArchive& archive, int32_t version)
{
    if (version <= 258) {
        const ref_ptr<CSubScene> subScene(new CSubScene());
        CContextOf(archive).Get().TrackCreated(subScene);
        subScene->SetName("SubScene1");
        AddSubScene(subScene.get());
        subScene->Serialize(archive, version);
        return;
    }
    const int32_t count = ReadCount(archive, version == 259 ? CFileChunk::HEADER_SIZE : MIN_RECORD_BYTES);
    for (int32_t i = 0; i < count; ++i) {
        if (version == 259) {
            const ref_ptr<CSubScene> subScene(new CSubScene());
            CContextOf(archive).Get().TrackCreated(subScene);
            subScene->Serialize(archive, version);
            AddSubScene(subScene.get());
            continue;
        }
        const ref_ptr<CAnimatable> record = SerializeAnimatableRef(archive, version, true);
        if (record == nullptr) {
            continue;
        }
        auto* subScene = dynamic_cast<CSubSceneBase*>(record.get());
        if (subScene == nullptr) {
            ThrowException("Scene serialization error: object %d is no sub-scene", record->GetObjectId());
        }
        if (!AddSubScene(subScene) && WouldCloseCycle(subScene)) {
            ThrowCycle(*subScene);
        }
    }
}

} // namespace Ostrel::Scene
