#pragma once

#include "toolkit/ui/Control.h"

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace pqv::data {
class DataSource;
}

namespace pqv::ui {

enum class NavigateButton { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };

// Buttons that move through a data source's data set and edit it. A click on a button runs beforeAction
// (raising cancels the action and onButtonClick), then the button's action on the data set (Delete asks
// OK/Cancel first while confirmDelete is on), then onButtonClick, which sees the result. The buttons are
// enabled by the data set's state: First and Prior off at the beginning, Next and Last off at the end,
// Post and Cancel only while editing, Edit off while editing, Insert, Delete and Edit off when the data
// set cannot be modified, Delete off when it is empty. Its buttons do not take the focus.
class DBNavigator : public Control {
public:
    DBNavigator();
    ~DBNavigator() override;

    data::DataSource* dataSource() const;
    void setDataSource(data::DataSource* source);

    const std::set<NavigateButton>& visibleButtons() const { return m_visibleButtons; }
    void setVisibleButtons(std::set<NavigateButton> buttons);
    bool confirmDelete() const { return m_confirmDelete; }
    void setConfirmDelete(bool confirm) { m_confirmDelete = confirm; }

    bool buttonEnabled(NavigateButton button) const;

    std::function<void(Control& sender, NavigateButton button)> beforeAction;
    // The navigator's click event: runs after the button's action.
    std::function<void(Control& sender, NavigateButton button)> onButtonClick;

private:
    class Link;
    friend class UserInput;
    void clickButtonByUser(NavigateButton button);

    std::unique_ptr<Link> m_link;
    std::set<NavigateButton> m_visibleButtons;
    bool m_confirmDelete = true;
};

// "First", "Prior"... as scripts write the buttons.
std::string navigateButtonName(NavigateButton button);
bool navigateButtonFromName(std::string_view name, NavigateButton& button);

} // namespace pqv::ui
