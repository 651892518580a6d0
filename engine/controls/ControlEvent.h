#pragma once

#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/foundation/RefCounted.h"

// Handlers attached to a control from outside; the control's base handlers fire them.
namespace Ostrel::Controls {

class CEventControlParams {
public:
    virtual ~CEventControlParams() = default;
};

class CMouseEventControlParams : public CEventControlParams {
public:
    CMouseEventControlParams(int32_t mouseX, int32_t mouseY, int32_t hitCode, int32_t eventFlags) noexcept
        : x(mouseX), y(mouseY), hit(hitCode), flags(eventFlags)
    {
    }

    int32_t x = 0;
    int32_t y = 0;
    int32_t hit = 0;
    int32_t flags = 0;
};

template <typename TSender, typename TParams>
class IControlEventHandler {
public:
    virtual bool Invoke(const ref_ptr<TSender>& sender, TParams& params) = 0;
    virtual ~IControlEventHandler() = default;
    virtual bool IsSame(const IControlEventHandler& other) const = 0;
};

// An object and one of its member functions, called with the sender (the parameters stay behind).
template <typename TObject, typename TSender, typename TParams>
class CEventHandlerFunc final : public IControlEventHandler<TSender, TParams> {
public:
    using Method = bool (TObject::*)(const ref_ptr<TSender>& sender);

    CEventHandlerFunc(TObject* object, Method method) noexcept : m_object(object), m_method(method) {}

    bool Invoke(const ref_ptr<TSender>& sender, TParams& /*params*/) override { return (m_object->*m_method)(sender); }
    bool IsSame(const IControlEventHandler<TSender, TParams>& other) const override
    {
        if (typeid(other) != typeid(*this)) {
            return false;
        }
        const auto& same = static_cast<const CEventHandlerFunc&>(other);
        return same.m_object == m_object && same.m_method == m_method;
    }

private:
    TObject* m_object;
    Method m_method;
};

template <typename TSender, typename TParams>
class CControlEvent {
public:
    CControlEvent() = default;
    CControlEvent(const CControlEvent&) = delete;
    CControlEvent& operator=(const CControlEvent&) = delete;
    ~CControlEvent()
    {
        while (!m_handlers.empty()) {
            m_handlers.pop_back();
        }
    }

    // A pair already subscribed is not added again. Handlers stay until the control goes.
    template <typename TObject>
    void Subscribe(TObject* object, typename CEventHandlerFunc<TObject, TSender, TParams>::Method method)
    {
        auto handler = std::make_unique<CEventHandlerFunc<TObject, TSender, TParams>>(object, method);
        for (const auto& existing : m_handlers) {
            if (existing->IsSame(*handler)) {
                return;
            }
        }
        m_handlers.push_back(std::move(handler));
    }

    // Removes the pair when it is subscribed, so that an object going before the control can
    // leave the list.
    template <typename TObject>
    void Unsubscribe(TObject* object, typename CEventHandlerFunc<TObject, TSender, TParams>::Method method)
    {
        const CEventHandlerFunc<TObject, TSender, TParams> handler(object, method);
        for (auto it = m_handlers.begin(); it != m_handlers.end(); ++it) {
            if ((*it)->IsSame(handler)) {
                m_handlers.erase(it);
                return;
            }
        }
    }

    // Calls every handler in subscription order, also those added while firing; true when any
    // answered true.
    bool Fire(const ref_ptr<TSender>& sender, TParams& params)
    {
        bool handled = false;
        for (size_t index = 0; index < m_handlers.size(); ++index) {
            IControlEventHandler<TSender, TParams>* handler = m_handlers[index].get();
            handled = handler->Invoke(sender, params) || handled;
        }
        return handled;
    }

    size_t GetHandlerCount() const noexcept { return m_handlers.size(); }

private:
    std::vector<std::unique_ptr<IControlEventHandler<TSender, TParams>>> m_handlers;
};

} // namespace Ostrel::Controls
