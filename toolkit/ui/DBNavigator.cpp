/*
 * Drives a data set from a row of buttons and tells observers when the buttons' availability may
 * have changed. Availability is not stored: buttonEnabled() works it out from the link, the data
 * set and its state on each call, and clickButtonByUser() asks it again before acting. The link's
 * notifications therefore only have to announce a change, and observers can ask afresh.
 */
#include "toolkit/ui/DBNavigator.h"

#include "toolkit/data/DataLink.h"
#include "toolkit/data/DataSet.h"
#include "toolkit/data/DataSource.h"
#include "toolkit/ui/Dialogs.h"
#include "toolkit/ui/ModalResult.h"

#include <array>

namespace pqv::ui {

using data::DataSetState;

namespace {
// Both arrays follow the order of the enum, since a button's value is its index into buttonNames
// and a matching name's index picks from allButtons. A new button needs an entry at the same place
// in each.
constexpr std::array allButtons { NavigateButton::First,  NavigateButton::Prior,  NavigateButton::Next,
                                  NavigateButton::Last,   NavigateButton::Insert, NavigateButton::Delete,
                                  NavigateButton::Edit,   NavigateButton::Post,   NavigateButton::Cancel,
                                  NavigateButton::Refresh };
constexpr std::array buttonNames { "First",  "Prior", "Next", "Last",   "Insert",
                                   "Delete", "Edit",  "Post", "Cancel", "Refresh" };
} // namespace

std::string navigateButtonName(NavigateButton button) {
    return buttonNames[static_cast<std::size_t>(button)];
}

// Leaves button untouched when no name matches.
bool navigateButtonFromName(std::string_view name, NavigateButton& button) {
    for (std::size_t i = 0; i < allButtons.size(); ++i) {
        if (sameName(buttonNames[i], name)) {
            button = allButtons[i];
            return true;
        }
    }
    return false;
}

class DBNavigator::Link : public data::DataLink {
public:
    explicit Link(DBNavigator& navigator)
        : m_navigator(navigator) {}
    void stateChanged() override { m_navigator.changed.notify(m_navigator, ControlChange::Options); }
    // The value of a single field plays no part in buttonEnabled(), so only a notification without
    // a field is passed on.
    void dataChanged(data::Field* field) override {
        if (!field)
            m_navigator.changed.notify(m_navigator, ControlChange::Options);
    }

private:
    DBNavigator& m_navigator;
};

DBNavigator::DBNavigator()
    : m_link(std::make_unique<Link>(*this))
    , m_visibleButtons(allButtons.begin(), allButtons.end()) {
    setTabStop(false);
}

DBNavigator::~DBNavigator() = default;

data::DataSource* DBNavigator::dataSource() const {
    return m_link->dataSource();
}

void DBNavigator::setDataSource(data::DataSource* source) {
    m_link->setDataSource(source);
    notifyChanged(ControlChange::Options);
}

void DBNavigator::setVisibleButtons(std::set<NavigateButton> buttons) {
    m_visibleButtons = std::move(buttons);
    notifyChanged(ControlChange::Items);
}

bool DBNavigator::buttonEnabled(NavigateButton button) const {
    data::DataSet* set = m_link->dataSet();
    if (!m_link->active() || !set)
        return false;
    const DataSetState state = dataSource()->state();
    const bool editing = state == DataSetState::Edit || state == DataSetState::Insert;
    const bool canModify = !set->readOnly();
    switch (button) {
    case NavigateButton::First:
    case NavigateButton::Prior:
        return !set->bof();
    case NavigateButton::Next:
    case NavigateButton::Last:
        return !set->eof();
    // Insert stays available during an edit and in an empty data set, while Delete needs a row to
    // remove.
    case NavigateButton::Insert:
        return canModify;
    case NavigateButton::Delete:
        return canModify && !set->isEmpty();
    case NavigateButton::Edit:
        return canModify && !editing;
    case NavigateButton::Post:
    case NavigateButton::Cancel:
        return canModify && editing;
    case NavigateButton::Refresh:
        return true;
    }
    return false;
}

void DBNavigator::clickButtonByUser(NavigateButton button) {
    // A hidden or disabled button does nothing, and not even beforeAction runs.
    if (!m_visibleButtons.count(button) || !buttonEnabled(button))
        return;
    if (beforeAction)
        beforeAction(*this, button);
    // Fetched after beforeAction, so the action goes to the data set that is linked once the
    // handler has returned.
    data::DataSet* set = m_link->dataSet();
    switch (button) {
    case NavigateButton::First:
        set->first();
        break;
    case NavigateButton::Prior:
        set->prior();
        break;
    case NavigateButton::Next:
        set->next();
        break;
    case NavigateButton::Last:
        set->last();
        break;
    case NavigateButton::Insert:
        set->insert();
        break;
    case NavigateButton::Delete:
        // With confirmation off, the short circuit skips the question. A declined question leaves
        // the row alone but onButtonClick still runs, whereas an exception from the data set skips
        // it.
        if (!m_confirmDelete || messageDlg("Excluir registro?", MessageKind::Confirmation,
                                           { MessageButton::Ok, MessageButton::Cancel }) == ModalResult::Ok)
            set->deleteRecord();
        break;
    case NavigateButton::Edit:
        set->edit();
        break;
    case NavigateButton::Post:
        set->post();
        break;
    case NavigateButton::Cancel:
        set->cancel();
        break;
    case NavigateButton::Refresh:
        // An in-memory data set has nothing to read again.
        break;
    }
    if (onButtonClick)
        onButtonClick(*this, button);
}

} // namespace pqv::ui
