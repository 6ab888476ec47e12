/*
 * Shows a model check list in a Qt list and turns clicks on its boxes into toggles in the model.
 * Filling the list and setting marks run inside a SyncScope, so the itemChanged signals they raise
 * are dropped. A signal outside such a scope is the user's click: its mark is first put back, then
 * the toggle is sent on.
 */
#include "skin/qt/CheckListView.h"

#include "skin/qt/Texts.h"

#include "toolkit/ui/CheckListBox.h"
#include "toolkit/ui/UserInput.h"

#include <QListWidget>

namespace pqv::skin {

CheckListView::CheckListView(FormView& form, ui::CheckListBox& list)
    : ControlView(form, list)
    , m_list(list)
    , m_widget(new QListWidget) {
    m_widget->setSelectionMode(QAbstractItemView::NoSelection);
    m_widget->setWordWrap(true);
    QObject::connect(m_widget, &QListWidget::itemChanged, m_widget, [this](QListWidgetItem* item) {
        if (syncing() || !attached())
            return;
        const int index = m_widget->row(item);
        // What Qt turned over by itself goes back to the model's mark; the model decides.
        syncChecked();
        input().toggleCheck(m_list, index);
    });
    setWidget(m_widget);
}

void CheckListView::syncItems() {
    SyncScope scope(*this);
    m_widget->clear();
    for (const std::string& item : m_list.items()) {
        auto* entry = new QListWidgetItem(toQString(item), m_widget);
        entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    }
    syncChecked();
}

void CheckListView::syncChecked() {
    SyncScope scope(*this);
    // The smaller count covers a widget and model that differ for a moment: with 5 entries and 3
    // items, rows 0 to 2 are set.
    const int count = std::min(m_widget->count(), static_cast<int>(m_list.items().size()));
    for (int index = 0; index < count; ++index)
        m_widget->item(index)->setCheckState(m_list.checked(index) ? Qt::Checked : Qt::Unchecked);
}

} // namespace pqv::skin
