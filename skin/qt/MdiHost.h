#pragma once

class QMdiSubWindow;
class QWidget;

namespace pqv::skin {

class FormView;

// The main window that holds the multiple-document children (the host's). The skin hands it the frame of
// each child form; the host wraps it in a sub-window and merges the child's menus into its menu bar while
// the child is active.
class MdiHost {
public:
    virtual ~MdiHost() = default;

    // Puts the frame of a child form into a new sub-window of the area and returns the sub-window.
    virtual QMdiSubWindow* addMdiChild(FormView& view, QWidget* frame) = 0;
    // The child's menus were built again (view.menuActions() has changed).
    virtual void mdiChildMenusChanged(FormView& view) = 0;
    // The child goes away: its menus leave the menu bar; the skin deletes the sub-window.
    virtual void removeMdiChild(FormView& view) = 0;
    // Makes the child's sub-window the active one and brings it to the front.
    virtual void activateMdiChild(FormView& view) = 0;
};

} // namespace pqv::skin
