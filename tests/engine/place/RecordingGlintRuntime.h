#pragma once

// A stand-in of the particle runtime that writes every call particle objects make into one log,
// so that tests see the calls, their order and their arguments.

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/particles/GlintException.h"
#include "engine/particles/GlintFile.h"
#include "engine/particles/ParticleFiles.h"

namespace PlaceFileTest {

struct SRuntimeRecord {
    std::vector<std::string> calls;
    // Particles every instance reports.
    int particles = 0;
    int created = 0;
    int destroyed = 0;

    void Add(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        char text[256];
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(text, sizeof(text), format, arguments);
        va_end(arguments);
        calls.emplace_back(text);
    }

    std::vector<std::string> Take() { return std::exchange(calls, {}); }
};

class CRecordingEmitter final : public GlintParticles::IGlintParticleEmitter {
public:
    CRecordingEmitter(SRuntimeRecord& record, float radius) : m_record(record), m_radius(radius) {}
    ~CRecordingEmitter() override { ++m_record.destroyed; }

    void Move(float time, float dt) override { m_record.Add("Move(%g, %g)", time, dt); }
    void KillParticles() override { m_record.Add("KillParticles"); }
    int Render(int /*count*/, bool /*randomSubset*/) override { return Render(); }
    int Render() override
    {
        m_record.Add("Render");
        return m_record.particles;
    }
    void Update(float time, float dt, float x, float y, float z, bool emit) override
    {
        m_record.Add("Update(%g, %g, %g, %g, %g, %d)", time, dt, x, y, z, emit ? 1 : 0);
    }
    void Update(float /*time*/, float /*dt*/) override {}
    bool Is3D() const override { return false; }
    const char* GetName() const override { return nullptr; }
    void SetRotation(const float[3][4]) override {}
    void SetTransform(const float[3][4]) override {}
    void SetWind(float, float, float) override {}
    void GetWind(float*, float*, float*) const override {}
    void SetColorScale(float red, float green, float blue, float alpha) override
    {
        m_record.Add("SetColorScale(%g, %g, %g, %g)", red, green, blue, alpha);
    }
    void GetColorScale(float*, float*, float*, float*) const override {}
    void SetTintColor(float red, float green, float blue, float alpha) override
    {
        m_record.Add("SetTintColor(%.3f, %.3f, %.3f, %.3f)", red, green, blue, alpha);
    }
    void GetTintColor(float*, float*, float*, float*) const override {}
    bool HasParticles() const override { return m_record.particles > 0; }
    int GetNumParticles() const override { return m_record.particles; }
    void SetCreationCallback(GlintParticles::GlintCreationCallback callback, void* /*user*/) override
    {
        m_record.Add("SetCreationCallback(%s)", callback != nullptr ? "set" : "none");
    }
    void SetScale(float) override {}
    float GetScale() const override { return 1.0f; }
    void SetOffset(float x, float y, float z) override { m_record.Add("SetOffset(%g, %g, %g)", x, y, z); }
    void GetOffset(float*, float*, float*) const override {}
    float GetBoundingRadius() const override { return m_radius; }
    bool HasAgelessLayer() const override { return false; }
    void SetUserInt(int) override {}
    int GetUserInt() const override { return 0; }
    void AddUserValue(int) override {}

private:
    SRuntimeRecord& m_record;
    float m_radius;
};

// One emitter definition "spark" of radius 40.
class CRecordingGlintFile final : public GlintParticles::IGlintFile {
public:
    explicit CRecordingGlintFile(SRuntimeRecord& record) : m_record(record), m_template(record, 40.0f) {}

    void CreateTextures() override {}
    void DestroyTextures() override {}
    std::unique_ptr<GlintParticles::IGlintParticleEmitter> CreateEmitter(const char* name) override
    {
        if (std::string(name) != "spark") {
            throw GlintParticles::CGlintException(std::string("Can't find Emitter '") + name + "'");
        }
        ++m_record.created;
        return std::make_unique<CRecordingEmitter>(m_record, 40.0f);
    }
    int GetNumEmitters() const override { return 1; }
    GlintParticles::IGlintParticleEmitter* FindEmitter(const char* name) const override
    {
        return std::string(name) == "spark" ? const_cast<CRecordingEmitter*>(&m_template) : nullptr;
    }
    GlintParticles::IGlintParticleEmitter* GetEmitter(int index) const override
    {
        return index == 0 ? const_cast<CRecordingEmitter*>(&m_template) : nullptr;
    }
    void RestoreTextures() override {}

private:
    SRuntimeRecord& m_record;
    CRecordingEmitter m_template;
};

inline Ostrel::ref_ptr<Ostrel::Particles::CGlintFile> MakeRecordingEngineFile(SRuntimeRecord& record)
{
    return Ostrel::ref_ptr<Ostrel::Particles::CGlintFile>(
        new Ostrel::Particles::CGlintFile("fx/recording.pfx", std::make_unique<CRecordingGlintFile>(record)));
}

} // namespace PlaceFileTest
