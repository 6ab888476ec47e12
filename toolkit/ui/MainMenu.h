#pragma once

#include "toolkit/ui/Component.h"
#include "toolkit/ui/Signal.h"

#include <vector>

namespace pqv::ui {

class MenuItem;

// The menu bar of a form. Its shortcuts are tried before the focused control sees a key: the first item
// with the shortcut runs its click when it is enabled and the key is consumed; a disabled item lets the
// key go on to the control.
class MainMenu : public Component {
public:
    MainMenu() = default;
    ~MainMenu() override;

    const std::vector<MenuItem*>& items() const { return m_items; }
    void add(MenuItem& item);
    void insert(int index, MenuItem& item);
    void remove(MenuItem& item);

    MenuItem* findShortCut(int shortCut) const;
    // Runs the item of the shortcut when it is enabled; true when the key was consumed.
    bool dispatchShortCut(int shortCut);

    // Heard when the items or any item's caption, flags or shortcut change.
    Signal<MainMenu&> changed;

private:
    friend class MenuItem;

    std::vector<MenuItem*> m_items;
};

} // namespace pqv::ui
