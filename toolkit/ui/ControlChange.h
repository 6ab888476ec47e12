#pragma once

namespace pqv::ui {

// What changed on a control, as its `changed` signal tells observers (the Qt skin redraws that part).
enum class ControlChange {
    Caption,    // caption or title
    Text,       // edited text, caret or selection
    Enabled,    // own enabled flag
    Visible,    // own visible flag, or a page shown or hidden
    Geometry,   // bounds or align
    Appearance, // colour, font, hint, glyph, border
    TabOrder,   // tab stop or tab order
    Parent,     // parent or children
    Checked,    // check box, radio button, menu item check mark
    Focus,      // the form's focused control
    Items,      // menu items, pick list, grid columns
    Rows,       // the rows shown by a data-aware control, or their contents
    Current,    // current row or selected column of a grid
    ActivePage, // page control's active page
    Options,    // grid options, read-only flags, edit mask, maximum length, shortcut
    Window,     // form window state, style, modal state
};

} // namespace pqv::ui
