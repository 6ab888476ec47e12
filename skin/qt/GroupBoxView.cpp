/*
 * Shows a group box's caption and gives out the area for aligned children as the widget style
 * measures it.
 */
#include "skin/qt/GroupBoxView.h"

#include "skin/qt/Texts.h"

#include "toolkit/ui/GroupBox.h"

#include <QGroupBox>
#include <QStyle>
#include <QStyleOptionGroupBox>

namespace pqv::skin {

namespace {

// initStyleOption() is protected in QGroupBox, so the measuring has to happen in a subclass.
class GroupBoxWidget : public QGroupBox {
public:
    QRect contentsArea() const {
        QStyleOptionGroupBox option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, this);
    }
};

} // namespace

GroupBoxView::GroupBoxView(FormView& form, ui::GroupBox& box)
    : ControlView(form, box)
    , m_model(box)
    , m_box(new GroupBoxWidget) {
    setWidget(m_box);
}

QRect GroupBoxView::alignArea() const {
    // The cast holds because the constructor makes m_box a GroupBoxWidget.
    return static_cast<GroupBoxWidget*>(m_box)->contentsArea();
}

void GroupBoxView::syncCaption() {
    m_box->setTitle(toQString(m_model.caption()));
}

} // namespace pqv::skin
