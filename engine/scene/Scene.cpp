#include "engine/scene/Scene.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/foundation/Log.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/scene/UpdateFlag_local.h"

namespace Ostrel::Scene {

namespace {

// A null name and an empty one are the same: no name.
bool SameName(const char* left, const char* right)
{
    const char* a = left != nullptr ? left : "";
    const char* b = right != nullptr ? right : "";
    return std::strcmp(a, b) == 0;
}

template <typename T>
int32_t IndexOf(const std::vector<ref_ptr<T>>& list, const CReferenceTarget* object)
{
    for (size_t index = 0; index < list.size(); ++index) {
        if (list[index].get() == object) {
            return static_cast<int32_t>(index);
        }
    }
    return -1;
}

template <typename T>
bool InRange(const std::vector<T>& list, int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < list.size();
}

} // namespace

CScene::CScene() : m_name("Default Scene") {}

CScene::~CScene()
{
    while (!m_subScenes.empty()) {
        RemoveSubScene(0);
    }
}

int32_t CScene::NotifyRefChanged(CReferenceTarget* source, int32_t message)
{
    CAnimatable::NotifyRefChanged(source, message);
    return REF_CONTINUE;
}

void CScene::ReleaseSubAnims()
{
    while (!m_subScenes.empty()) {
        RemoveSubScene(0);
    }
    CAnimatable::ReleaseSubAnims();
}

CStringBase CScene::GetDisplayName() const
{
    return m_name;
}

int32_t CScene::GetNumParams() const
{
    return GetNumSubScenes();
}

ref_ptr<CAnimatable> CScene::GetSubAnim(int32_t index) const
{
    return GetSubScene(index);
}

CStringBase CScene::GetParamName(int32_t index) const
{
    const ref_ptr<CSubSceneBase> subScene = GetSubScene(index);
    return subScene ? CStringBase(subScene->GetName()) : CStringBase();
}

void CScene::RemoveParamController(int32_t index)
{
    RemoveSubScene(index);
}

bool CScene::CanRenameSubAnim(int32_t index) const
{
    return InRange(m_subScenes, index);
}

void CScene::RenameSubAnim(int32_t index, const char* name)
{
    if (!InRange(m_subScenes, index)) {
        return;
    }
    for (size_t other = 0; other < m_subScenes.size(); ++other) {
        if (static_cast<int32_t>(other) != index && SameName(m_subScenes[other]->GetName(), name)) {
            return;
        }
    }
    const bool unnamed = name == nullptr || *name == '\0';
    m_subScenes[static_cast<size_t>(index)]->SetName(unnamed ? nullptr : name);
}

void CScene::SetTime(double time, int32_t which)
{
    m_timeRange.time = time;
    m_timeRange.mapped = m_timeRange.MapTime(time);
    const double mapped = m_timeRange.mapped;
    if (which < 0) {
        for (size_t index = 0; index < m_subScenes.size(); ++index) {
            const ref_ptr<CSubSceneBase> subScene = m_subScenes[index];
            if (IsAlive(subScene.get())) {
                subScene->Update(mapped);
            }
        }
    } else if (const ref_ptr<CSubSceneBase> subScene = GetSubScene(which); IsAlive(subScene.get())) {
        subScene->Update(mapped);
    }
}

const char* CScene::GetName() const
{
    return m_name.IsEmpty() ? nullptr : m_name.c_str();
}

void CScene::SetName(const char* name)
{
    m_name = name;
}

bool CScene::AddSubScene(CSubSceneBase* subScene)
{
    if (subScene == nullptr || IndexOfSubScene(subScene) >= 0 || WouldCloseCycle(subScene)) {
        return false;
    }
    m_subScenes.emplace_back(subScene);
    AddReference(subScene, 0);
    subScene->NotifyDependents(REFMSG_ATTACHED, true);
    return true;
}

void CScene::RemoveSubScene(int32_t index)
{
    if (!InRange(m_subScenes, index)) {
        return;
    }
    const ref_ptr<CSubSceneBase> subScene = m_subScenes[static_cast<size_t>(index)];
    m_subScenes.erase(m_subScenes.begin() + index);
    if (!RemoveReference(subScene.get())) {
        subScene->ReleaseSubAnims();
    }
    NotifyDependents(REFMSG_REMOVED, true);
}

int32_t CScene::IndexOfSubScene(const CReferenceTarget* subScene) const
{
    return IndexOf(m_subScenes, subScene);
}

ref_ptr<CSubSceneBase> CScene::GetSubScene(int32_t index) const
{
    return InRange(m_subScenes, index) ? m_subScenes[static_cast<size_t>(index)] : nullptr;
}

ref_ptr<CSubSceneBase> CScene::FindSubScene(const char* name) const
{
    if (name == nullptr) {
        return nullptr;
    }
    for (const ref_ptr<CSubSceneBase>& subScene : m_subScenes) {
        const char* subSceneName = subScene->GetName();
        if (subSceneName != nullptr && std::strcmp(subSceneName, name) == 0) {
            return subScene;
        }
    }
    return nullptr;
}

void CScene::ResetSubScenes()
{
    for (size_t index = 0; index < m_subScenes.size(); ++index) {
        if (IsUpdateFlagSet()) {
            continue;
        }
        const ref_ptr<CSubSceneBase> subScene = m_subScenes[index];
        const CUpdateFlagScope updating;
        m_timeRange.time = 0.0;
        m_timeRange.mapped = m_timeRange.MapTime(0.0);
        subScene->UpdateSubAnims(0.0);
    }
}

double CScene::GetSubSceneDurationByIndex(int32_t index) const
{
    const ref_ptr<CSubSceneBase> subScene = GetSubScene(index);
    if (!subScene) {
        return -1.0;
    }
    if (m_timeRange.speed == 0.0f) {
        return std::numeric_limits<double>::infinity();
    }
    return subScene->GetLength() / static_cast<double>(m_timeRange.speed);
}

double CScene::GetSubSceneDuration(const CScene* scene, const char* name)
{
    const int32_t index = scene != nullptr ? scene->IndexOfSubScene(scene->FindSubScene(name).get()) : -1;
    if (index < 0) {
        LogError("WARNING: Scene '%s' has no sub-scene named '%s'",
            scene != nullptr ? scene->GetDisplayName().c_str() : "", name != nullptr ? name : "");
        return 0.0;
    }
    return scene->GetSubSceneDurationByIndex(index);
}

CSubSceneBase::CSubSceneBase() : m_name("SubScene1") {}

CSubSceneBase::CSubSceneBase(IAnimatableTarget* /*target*/) : CSubSceneBase() {}

CStringBase CSubSceneBase::GetDisplayName() const
{
    return m_name;
}

const char* CSubSceneBase::GetName() const
{
    return m_name.IsEmpty() ? nullptr : m_name.c_str();
}

void CSubSceneBase::SetName(const char* name)
{
    m_name = name;
}

CSubScene::CSubScene() = default;

CSubScene::CSubScene(IAnimatableTarget* target) : CSubSceneBase(target) {}

CSubScene::~CSubScene() = default;

int32_t CSubScene::NotifyRefChanged(CReferenceTarget* source, int32_t message)
{
    CAnimatable::NotifyRefChanged(source, message);
    if (message == REFMSG_CHANGED) {
        RefreshChild(source);
    }
    return REF_CONTINUE;
}

void CSubScene::ReleaseSubAnims()
{
    while (!m_children.empty()) {
        RemoveChild(0);
    }
    CAnimatable::ReleaseSubAnims();
}

int32_t CSubScene::GetNumParams() const
{
    return GetNumChildren();
}

ref_ptr<CAnimatable> CSubScene::GetSubAnim(int32_t index) const
{
    return InRange(m_children, index) ? m_children[static_cast<size_t>(index)] : nullptr;
}

CStringBase CSubScene::GetParamName(int32_t index) const
{
    const ref_ptr<CAnimatable> child = GetSubAnim(index);
    return child ? child->GetDisplayName() : CStringBase();
}

void CSubScene::RemoveParamController(int32_t index)
{
    RemoveChild(index);
}

void CSubScene::SetParamController(CAnimatable* object, int32_t index)
{
    if (InRange(m_children, index)) {
        m_children[static_cast<size_t>(index)] = object;
    }
}

bool CSubScene::AddChild(CAnimatable* child)
{
    if (child == nullptr || IndexOfChild(child) >= 0 || WouldCloseCycle(child)) {
        return false;
    }
    m_children.emplace_back(child);
    AddReference(child, 0);
    child->NotifyDependents(REFMSG_ATTACHED, true);
    return true;
}

void CSubScene::RemoveChild(int32_t index)
{
    if (!InRange(m_children, index)) {
        return;
    }
    const ref_ptr<CAnimatable> child = m_children[static_cast<size_t>(index)];
    m_children.erase(m_children.begin() + index);
    NotifyDependents(REFMSG_REMOVED, true);
    child->RemoveDependent(this);
    if (child->GetNumDependents() == 0) {
        child->ReleaseSubAnims();
    }
}

int32_t CSubScene::IndexOfChild(const CReferenceTarget* child) const
{
    return IndexOf(m_children, child);
}

CScene* CSubScene::FindScene() const
{
    for (int32_t index = 0; index < GetNumDependents(); ++index) {
        if (auto* scene = dynamic_cast<CScene*>(GetDependent(index).get())) {
            return scene;
        }
    }
    return nullptr;
}

void CSubScene::RefreshChild(CReferenceTarget* source)
{
    const CScene* scene = FindScene();
    if (scene == nullptr || IsUpdateFlagSet()) {
        return;
    }
    const double now = scene->GetTimeRange().mapped;
    const CUpdateFlagScope updating;
    if (IsAlive(source)) {
        if (auto* animatable = dynamic_cast<CAnimatable*>(source)) {
            const ref_ptr<CAnimatable> held = animatable;
            held->Update(now);
        }
        return;
    }
    for (size_t index = 0; index < m_children.size(); ++index) {
        const ref_ptr<CAnimatable> child = m_children[index];
        if (IsAlive(child.get())) {
            child->Update(now);
        }
    }
}

CSceneObject::CSceneObject()
{
    SetName("SceneObject");
    SetTarget(Reflection::MakeValue<CSceneObject*>(this));
    BuildParams();
}

CSceneObject::CSceneObject(IAnimatableTarget* /*target*/) : CSceneObject() {}

CStringBase CSceneObject::GetParamName(int32_t index) const
{
    const ref_ptr<CAnimatable> controller = GetParamController(index);
    if (IsAlive(controller.get())) {
        return controller->GetClassName();
    }
    return CAnimatable::GetParamName(index);
}

} // namespace Ostrel::Scene
