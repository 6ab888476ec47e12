/*
 * Keeps a tree of named components in which the owner holds each one through a unique_ptr. adopt()
 * is the way in, for create() as well, and checks the name. Destruction runs in a fixed order:
 * observers are told, the component leaves the owner's list, then it is deleted.
 */
#include "toolkit/ui/Component.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace pqv::ui {

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The casts matter: std::tolower is undefined for negative char values, which accented
        // letters can give.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

Component::Component(std::string name)
    : m_name(std::move(name)) {}

Component::~Component() {
    destroyComponents();
    // Covers a component that no owner destroyed. The derived parts are already gone by now, which
    // is why owners notify before deleting.
    notifyDestroying();
}

void Component::notifyDestroying() {
    if (m_destroyNotified)
        return;
    // Set before notifying, so neither a handler nor the destructor can announce the component
    // again.
    m_destroyNotified = true;
    destroying.notify(*this);
}

void Component::setName(std::string name) {
    if (m_owner && !name.empty()) {
        Component* other = m_owner->findComponent(name);
        // Finding itself is allowed, so a component may change just the case of its name. Empty
        // names skip the check, and many components may have none.
        if (other && other != this)
            throw std::invalid_argument("Já existe um componente chamado \"" + name + "\".");
    }
    m_name = std::move(name);
}

Component& Component::adopt(std::unique_ptr<Component> component, std::string name) {
    if (!component)
        throw std::invalid_argument("Componente nulo.");
    // When this raises, the component passed in is destroyed with the parameter.
    if (!name.empty() && findComponent(name))
        throw std::invalid_argument("Já existe um componente chamado \"" + name + "\".");
    component->m_name = std::move(name);
    component->m_owner = this;
    m_components.push_back(std::move(component));
    return *m_components.back();
}

void Component::destroyComponent(Component& component) {
    auto it = std::find_if(m_components.begin(), m_components.end(),
                           [&](const auto& owned) { return owned.get() == &component; });
    if (it == m_components.end())
        throw std::invalid_argument("O componente \"" + component.name() + "\" não pertence a \"" + m_name +
                                    "\".");
    component.notifyDestroying();
    std::unique_ptr<Component> doomed = std::move(*it);
    // The entry goes before the object, so code run by the destructor no longer finds the
    // component in its owner.
    m_components.erase(it);
    doomed.reset();
}

void Component::destroyComponents() {
    // Tested afresh each round, so components added during the destruction are destroyed too.
    while (!m_components.empty()) {
        Component& last = *m_components.back();
        last.notifyDestroying();
        std::unique_ptr<Component> doomed = std::move(m_components.back());
        m_components.pop_back();
        doomed.reset();
    }
}

std::vector<Component*> Component::components() const {
    // A copy of the list, so callers may add or destroy components while walking it, though a
    // pointer to a destroyed one stays in the copy.
    std::vector<Component*> result;
    result.reserve(m_components.size());
    for (const auto& component : m_components)
        result.push_back(component.get());
    return result;
}

Component* Component::findComponent(std::string_view name) const {
    if (name.empty())
        return nullptr;
    for (const auto& component : m_components) {
        if (sameName(component->m_name, name))
            return component.get();
    }
    return nullptr;
}

} // namespace pqv::ui
