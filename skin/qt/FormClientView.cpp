/*
 * Builds the plain widget of the form's client area and hands changes of the form's caption,
 * visibility, items, window state and bounds to the owning FormView, which applies them to the
 * window.
 */
#include "skin/qt/FormClientView.h"

#include "skin/qt/FormView.h"

#include "toolkit/ui/Form.h"

#include <QWidget>

namespace pqv::skin {

FormClientView::FormClientView(FormView& form, ui::Form& model)
    : ControlView(form, model) {
    auto* client = new QWidget;
    client->setAutoFillBackground(true);
    setWidget(client);
    client->setObjectName(QStringLiteral("client"));
    client->setFocusPolicy(Qt::NoFocus);
}

void FormClientView::syncCaption() {
    formView().captionChanged();
}

void FormClientView::syncVisible() {
    formView().visibleChanged();
}

void FormClientView::syncItems() {
    // A form's items are its main menu.
    formView().menuChanged();
}

void FormClientView::syncWindow() {
    formView().windowChanged();
}

void FormClientView::syncGeometry() {
    formView().geometryChanged();
}

} // namespace pqv::skin
