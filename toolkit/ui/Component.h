#pragma once

#include "toolkit/ui/Signal.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pqv::ui {

// A named part of a screen. A component owns the components created through it and destroys them with
// itself; an owned component is found by its name (case-insensitive, as the original platform does).
// A form owns every component of the screen, so form.findComponent("sbtFiltro") finds any of them.
class Component {
public:
    explicit Component(std::string name = {});
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    const std::string& name() const { return m_name; }
    // Raises when the owner already holds another component of that name.
    void setName(std::string name);
    Component* owner() const { return m_owner; }

    // Creates a component of type T owned by this one and gives it the name.
    template <typename T, typename... Args>
    T& create(std::string name, Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& result = *component;
        adopt(std::move(component), std::move(name));
        return result;
    }
    // Takes ownership of a component created elsewhere.
    Component& adopt(std::unique_ptr<Component> component, std::string name);
    // Destroys an owned component now; observers hear `destroying` first.
    void destroyComponent(Component& component);

    std::vector<Component*> components() const;
    Component* findComponent(std::string_view name) const;
    template <typename T>
    T* findComponent(std::string_view name) const {
        return dynamic_cast<T*>(findComponent(name));
    }

    // Heard once, just before the component is destroyed by its owner (the skin drops its widget).
    Signal<Component&> destroying;

protected:
    // Destroys the owned components, newest first. Classes whose owned components refer back to them
    // (a form) call it at the start of their destructor, while they are still whole.
    void destroyComponents();

private:
    void notifyDestroying();

    std::string m_name;
    Component* m_owner = nullptr;
    std::vector<std::unique_ptr<Component>> m_components;
    bool m_destroyNotified = false;
};

bool sameName(std::string_view a, std::string_view b);

} // namespace pqv::ui
