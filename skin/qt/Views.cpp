/*
 * Picks, for a model control, the view object that draws it in Qt. The choice is a run of
 * dynamic_cast tests on the control's runtime type: the first that fits builds the view from the
 * form view and the control, cast to its own kind. A class derived from a listed kind thus gets
 * that kind's view, and the order of the tests decides for a control that fits two of them. A
 * control that fits none gets a bare widget, so the result is never null.
 */
#include "skin/qt/Views.h"

#include "skin/qt/ButtonView.h"
#include "skin/qt/ChartView.h"
#include "skin/qt/CheckListView.h"
#include "skin/qt/DataTextView.h"
#include "skin/qt/EditView.h"
#include "skin/qt/GridView.h"
#include "skin/qt/GroupBoxView.h"
#include "skin/qt/LabelView.h"
#include "skin/qt/LineChartView.h"
#include "skin/qt/MemoView.h"
#include "skin/qt/NavigatorView.h"
#include "skin/qt/PageControlView.h"
#include "skin/qt/PanelView.h"
#include "skin/qt/QrCodeView.h"
#include "skin/qt/ScrollBoxView.h"
#include "skin/qt/TabSheetView.h"

#include "toolkit/ui/Button.h"
#include "toolkit/ui/Chart.h"
#include "toolkit/ui/CheckBox.h"
#include "toolkit/ui/CheckListBox.h"
#include "toolkit/ui/DBGrid.h"
#include "toolkit/ui/DBNavigator.h"
#include "toolkit/ui/DBText.h"
#include "toolkit/ui/GroupBox.h"
#include "toolkit/ui/Label.h"
#include "toolkit/ui/LineChart.h"
#include "toolkit/ui/Memo.h"
#include "toolkit/ui/PageControl.h"
#include "toolkit/ui/Panel.h"
#include "toolkit/ui/QrCode.h"
#include "toolkit/ui/RadioButton.h"
#include "toolkit/ui/ScrollBox.h"
#include "toolkit/ui/SpeedButton.h"
#include "toolkit/ui/TabSheet.h"

#include <QWidget>

namespace pqv::skin {

namespace {

// A control of a kind without a view of its own: an area for its children.
class ContainerView : public ControlView {
public:
    ContainerView(FormView& form, ui::Control& control)
        : ControlView(form, control) {
        // Nothing of ControlView is overridden here, so the plain widget lives by the base class's
        // behaviour alone.
        setWidget(new QWidget);
    }
};

} // namespace

// The caller owns the view. A new kind must be tested above any listed kind it derives from, or
// the base's test takes it first and its own line is never reached.
std::unique_ptr<ControlView> makeView(FormView& form, ui::Control& control) {
    if (auto* chart = dynamic_cast<ui::Chart*>(&control))
        return std::make_unique<ChartView>(form, *chart);
    if (auto* chart = dynamic_cast<ui::LineChart*>(&control))
        return std::make_unique<LineChartView>(form, *chart);
    if (auto* list = dynamic_cast<ui::CheckListBox*>(&control))
        return std::make_unique<CheckListView>(form, *list);
    if (auto* grid = dynamic_cast<ui::DBGrid*>(&control))
        return std::make_unique<GridView>(form, *grid);
    // Stands before the CustomEdit test, so a control that is both gets the memo's view and not
    // the edit's.
    if (auto* memo = dynamic_cast<ui::Memo*>(&control))
        return std::make_unique<MemoView>(form, *memo);
    // The test is on CustomEdit and not on a finished edit class, so whatever derives from it
    // shares EditView.
    if (auto* edit = dynamic_cast<ui::CustomEdit*>(&control))
        return std::make_unique<EditView>(form, *edit);
    // This test and the next three all end in ButtonView; each casts to its own kind so that the
    // constructor receives the control as that kind.
    if (auto* button = dynamic_cast<ui::SpeedButton*>(&control))
        return std::make_unique<ButtonView>(form, *button);
    if (auto* button = dynamic_cast<ui::Button*>(&control))
        return std::make_unique<ButtonView>(form, *button);
    if (auto* box = dynamic_cast<ui::CheckBox*>(&control))
        return std::make_unique<ButtonView>(form, *box);
    if (auto* radio = dynamic_cast<ui::RadioButton*>(&control))
        return std::make_unique<ButtonView>(form, *radio);
    if (auto* code = dynamic_cast<ui::QrCode*>(&control))
        return std::make_unique<QrCodeView>(form, *code);
    if (auto* label = dynamic_cast<ui::Label*>(&control))
        return std::make_unique<LabelView>(form, *label);
    if (auto* text = dynamic_cast<ui::DBText*>(&control))
        return std::make_unique<DataTextView>(form, *text);
    if (auto* navigator = dynamic_cast<ui::DBNavigator*>(&control))
        return std::make_unique<NavigatorView>(form, *navigator);
    if (auto* pages = dynamic_cast<ui::PageControl*>(&control))
        return std::make_unique<PageControlView>(form, *pages);
    if (auto* page = dynamic_cast<ui::TabSheet*>(&control))
        return std::make_unique<TabSheetView>(form, *page);
    if (auto* box = dynamic_cast<ui::GroupBox*>(&control))
        return std::make_unique<GroupBoxView>(form, *box);
    if (auto* box = dynamic_cast<ui::ScrollBox*>(&control))
        return std::make_unique<ScrollBoxView>(form, *box);
    if (auto* panel = dynamic_cast<ui::Panel*>(&control))
        return std::make_unique<PanelView>(form, *panel);
    // Reached when every cast gave null; the control is passed on uncast, as nothing is known of
    // its kind.
    return std::make_unique<ContainerView>(form, control);
}

} // namespace pqv::skin
