#pragma once

// Services of other subsystems that the application frame drives and owns. Each is created by
// its subsystem's start-up step; an application without it runs on without it.
namespace Ostrel {

// The GUI controls manager.
class IFrameControls {
public:
    virtual ~IFrameControls() = default;

    // Copies the keyboard and mouse states and turns key and button edges into control messages.
    virtual void PollInput() = 0;
    virtual void DispatchQueuedMessages() = 0;
    // Advances the controls' timers and animations (seconds).
    virtual void Update(float time, float step) = 0;
    // Destroys the root desktop when it is alive; the manager is deleted next.
    virtual void DestroyRootDesktop() = 0;
};

// The controls builder; deleting it releases what it holds.
class IControlsBuilder {
public:
    virtual ~IControlsBuilder() = default;
};

// The particle effects' file manager with its particle library.
class IParticleFiles {
public:
    virtual ~IParticleFiles() = default;

    // Releases the effects' textures and the particle library; the manager is deleted next.
    virtual void ReleaseResources() = 0;
    // The file manager's report of the files in use.
    virtual void ReportObjects() const = 0;
};

// The application's sample bank ("xml/sounds.xml").
class ISoundBank {
public:
    virtual ~ISoundBank() = default;

    virtual void StopAll() = 0;
};

} // namespace Ostrel
