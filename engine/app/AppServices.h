#pragma once

// Services of other subsystems that the application frame drives and owns. Each is created by
// its subsystem's start-up step; an application without it runs on without it.
namespace Ostrel {

namespace Controls {
class CControlsBuilder;
class CControlsManager;
}

// The GUI controls manager.
class IFrameControls {
public:
    virtual ~IFrameControls() = default;

    // Copies the keyboard and mouse states and the queued key events, and turns key and button
    // edges into control messages; they are delivered by the next Update.
    virtual void PollInput() = 0;
    // Advances the controls' timers and animations (seconds) and delivers the queued messages.
    virtual void Update(float time, float step) = 0;
    // The mouse left the window: a live capture holder loses the capture, cancelled.
    virtual void CancelCapture() = 0;
    // Destroys the root desktop when it is alive; the manager is deleted next.
    virtual void DestroyRootDesktop() = 0;
    // For the screens, which draw the tree.
    virtual Controls::CControlsManager* GetManager() = 0;
};

// The controls builder; deleting it releases what it holds.
class IControlsBuilder {
public:
    virtual ~IControlsBuilder() = default;

    // The builder that makes controls from layout layers; null for a stand-in.
    virtual Controls::CControlsBuilder* GetBuilder() { return nullptr; }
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

} // namespace Ostrel
