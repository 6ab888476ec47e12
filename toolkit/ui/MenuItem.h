#pragma once

#include "toolkit/ui/Component.h"
#include "toolkit/ui/Signal.h"

#include <functional>
#include <string>
#include <vector>

namespace pqv::ui {

class MainMenu;

// An entry of a main menu: a caption with an "&" accelerator ("-" makes a separator), a shortcut (see
// Key.h: Ctrl+L = 16460), enabled and checked flags and a click event. The check mark is drawn only; it
// does not toggle by itself. A disabled item (or one under a disabled item) ignores clicks and shortcuts.
class MenuItem : public Component {
public:
    MenuItem() = default;
    ~MenuItem() override;

    const std::string& caption() const { return m_caption; }
    void setCaption(std::string caption);
    bool isSeparator() const { return m_caption == "-"; }
    int shortCut() const { return m_shortCut; }
    void setShortCut(int shortCut);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool checked() const { return m_checked; }
    void setChecked(bool checked);
    bool visible() const { return m_visible; }
    void setVisible(bool visible);
    const std::string& hint() const { return m_hint; }
    void setHint(std::string hint);
    bool isEnabledInTree() const;

    MenuItem* parentItem() const { return m_parentItem; }
    MainMenu* menu() const;
    const std::vector<MenuItem*>& items() const { return m_items; }
    // Puts a sub-item at the end (or at `index`).
    void add(MenuItem& item);
    void insert(int index, MenuItem& item);
    void remove(MenuItem& item);

    // Runs the click event, as code does.
    void click();

    std::function<void(MenuItem& sender)> onClick;
    Signal<MenuItem&> changed;

private:
    friend class MainMenu;
    void detach();
    void notifyChanged();

    std::string m_caption;
    std::string m_hint;
    int m_shortCut = 0;
    bool m_enabled = true;
    bool m_checked = false;
    bool m_visible = true;
    MenuItem* m_parentItem = nullptr;
    MainMenu* m_menu = nullptr; // set on top-level items
    std::vector<MenuItem*> m_items;
};

} // namespace pqv::ui
