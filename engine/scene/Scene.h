#pragma once

// Scenes: the animated content of one layout. A scene owns an ordered list of sub-scenes (named
// groups of animatables with a length in seconds) and one time range that turns the time a caller
// asks for into the local time at which the sub-scenes are evaluated.

#include <cstdint>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"
#include "engine/reflection/Geometry.h"
#include "engine/scene/Animatable.h"

namespace Ostrel::Scene {

class CScene;

enum ETimeRangeMode : int32_t {
    TIME_FORWARD = 0,
    TIME_BACKWARD = 1,
    TIME_PINGPONG = 2,
};

// The end a backward range counts down from when it does not wrap.
inline constexpr double INFINITE_RANGE_END = 2147483392.0;

struct CSubSceneTimeRange {
    // The last time given to SetTime, and what it mapped to.
    double time = 0.0;
    float speed = 1.0f;
    double start = 0.0;
    double end = 100.0;
    int32_t mode = TIME_FORWARD;
    double mapped = 0.0;
    // No wrapping.
    bool infinite = false;

    // Speed, wrap inside [start, end], direction, then down to a hundredth of a second.
    double MapTime(double time) const;
};

class CSubSceneBase : public CAnimatable {
public:
    CSubSceneBase();
    // The target is not used: the reflected constructor takes one.
    explicit CSubSceneBase(IAnimatableTarget* target);

    CStringBase GetDisplayName() const override;
    bool Serialize(CArchive& archive, int32_t version) override;

    // Null when the name is empty.
    virtual const char* GetName() const;
    virtual void SetName(const char* name);

    // Duration in seconds.
    double GetLength() const { return m_length; }
    void SetLength(double length) { m_length = length; }
    bool GetSubSceneFlag() const { return m_subSceneFlag; }
    void SetSubSceneFlag(bool flag) { m_subSceneFlag = flag; }

private:
    CStringBase m_name;
    bool m_subSceneFlag = true;
    double m_length = 10.0;
};

// A sub-scene whose sub-animatables are its children: place objects, controllers or any other
// animatable.
class CSubScene : public CSubSceneBase {
public:
    CSubScene();
    explicit CSubScene(IAnimatableTarget* target);
    ~CSubScene() override;

    // Message 16 from a child evaluates it again at the scene's time (RefreshChild).
    int32_t NotifyRefChanged(CReferenceTarget* source, int32_t message) override;
    void ReleaseSubAnims() override;
    bool Serialize(CArchive& archive, int32_t version) override;
    int32_t GetNumParams() const override;
    ref_ptr<CAnimatable> GetSubAnim(int32_t index) const override;
    CStringBase GetParamName(int32_t index) const override;
    void RemoveParamController(int32_t index) override;
    // Replaces child i without reference bookkeeping.
    void SetParamController(CAnimatable* object, int32_t index) override;

    // False for a null child, one already present, or one that would close a cycle.
    bool AddChild(CAnimatable* child);
    // Nothing when the index is out of range.
    void RemoveChild(int32_t index);
    int32_t IndexOfChild(const CReferenceTarget* child) const;
    int32_t GetNumChildren() const { return static_cast<int32_t>(m_children.size()); }

    // Evaluates the child that changed (all alive children when it is not alive) again at the
    // current time of the first dependent that is a scene; nothing when there is none.
    void RefreshChild(CReferenceTarget* source);
    // The first dependent that is a scene, or null.
    CScene* FindScene() const;

private:
    std::vector<ref_ptr<CAnimatable>> m_children;
};

// A sub-scene that carries one value of each basic kind for game code to read; the five values
// are its parameters.
class CSceneObject : public CSubSceneBase {
public:
    CSceneObject();
    explicit CSceneObject(IAnimatableTarget* target);

    bool Serialize(CArchive& archive, int32_t version) override;
    // The class name of the parameter's controller when it has one, else the property's name.
    CStringBase GetParamName(int32_t index) const override;

    float GetFloatValue() const { return m_floatValue; }
    void SetFloatValue(float value) { m_floatValue = value; }
    Geometry::CVector2 GetVector2Value() const { return m_vector2Value; }
    void SetVector2Value(Geometry::CVector2 value) { m_vector2Value = value; }
    Geometry::CVector3 GetVector3Value() const { return m_vector3Value; }
    void SetVector3Value(Geometry::CVector3 value) { m_vector3Value = value; }
    Geometry::CVector4 GetVector4Value() const { return m_vector4Value; }
    void SetVector4Value(Geometry::CVector4 value) { m_vector4Value = value; }
    CStringBase GetStringValue() const { return m_stringValue; }
    void SetStringValue(CStringBase value) { m_stringValue = value; }

private:
    float m_floatValue = 0.0f;
    Geometry::CVector2 m_vector2Value{};
    Geometry::CVector3 m_vector3Value{};
    Geometry::CVector4 m_vector4Value{};
    CStringBase m_stringValue;
};

class CScene : public CAnimatable {
public:
    CScene();
    ~CScene() override;

    // The animatable handling, then always REF_CONTINUE.
    int32_t NotifyRefChanged(CReferenceTarget* source, int32_t message) override;
    void ReleaseSubAnims() override;
    CStringBase GetDisplayName() const override;
    int32_t GetNumParams() const override;
    ref_ptr<CAnimatable> GetSubAnim(int32_t index) const override;
    CStringBase GetParamName(int32_t index) const override;
    void RemoveParamController(int32_t index) override;
    bool CanRenameSubAnim(int32_t index) const override;
    // Renames sub-scene i unless another sub-scene bears the name.
    void RenameSubAnim(int32_t index, const char* name) override;

    // Stores the time, maps it and updates sub-scene `which`, or all of them when it is negative.
    virtual void SetTime(double time, int32_t which);
    // Null when the name is empty.
    virtual const char* GetName() const;
    virtual void SetName(const char* name);
    using CAnimatable::Serialize;
    // The scene chunk; Serialize (archive, version) stays the animatable chunk.
    virtual bool Serialize(CArchive& archive);

    // False for null, a sub-scene already present, or one that would close a cycle.
    bool AddSubScene(CSubSceneBase* subScene);
    // Nothing when the index is out of range.
    void RemoveSubScene(int32_t index);
    int32_t IndexOfSubScene(const CReferenceTarget* subScene) const;
    int32_t GetNumSubScenes() const { return static_cast<int32_t>(m_subScenes.size()); }
    // Null when the index is out of range.
    ref_ptr<CSubSceneBase> GetSubScene(int32_t index) const;
    // The first sub-scene whose name equals `name` byte for byte; null for null or when none.
    ref_ptr<CSubSceneBase> FindSubScene(const char* name) const;
    // Evaluates every sub-scene's children again at time 0.
    void ResetSubScenes();

    // How long sub-scene i plays: its length divided by the range's speed; infinite at speed 0,
    // -1.0 when the index is out of range.
    double GetSubSceneDurationByIndex(int32_t index) const;
    // The same for the sub-scene of that name; 0.0 with a warning when no sub-scene bears it.
    static double GetSubSceneDuration(const CScene* scene, const char* name);

    CSubSceneTimeRange& GetTimeRange() { return m_timeRange; }
    const CSubSceneTimeRange& GetTimeRange() const { return m_timeRange; }

private:
    void ReadSubScenes(CArchive& archive, int32_t version);

    std::vector<ref_ptr<CSubSceneBase>> m_subScenes;
    CStringBase m_name;
    CSubSceneTimeRange m_timeRange;
};

} // namespace Ostrel::Scene
