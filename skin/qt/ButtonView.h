#pragma once

#include "skin/qt/ControlView.h"

class QAbstractButton;

namespace pqv::ui {
class Button;
class CheckBox;
class RadioButton;
class SpeedButton;
} // namespace pqv::ui

namespace pqv::skin {

// Push buttons, toolbar buttons, check boxes and radio buttons: a Qt button whose click is the model's
// click (UserInput::click). The checked state is always the model's: what Qt toggles by itself on a
// click is put back from the model afterwards.
class ButtonView : public ControlView {
public:
    ButtonView(FormView& form, ui::Button& button);
    ButtonView(FormView& form, ui::SpeedButton& button);
    ButtonView(FormView& form, ui::CheckBox& box);
    ButtonView(FormView& form, ui::RadioButton& button);

protected:
    void syncCaption() override;
    void syncChecked() override;
    void syncAppearance() override;

private:
    void connectClick();
    void clicked();

    QAbstractButton* m_button = nullptr;
    ui::SpeedButton* m_speedButton = nullptr;
    ui::CheckBox* m_checkBox = nullptr;
    ui::RadioButton* m_radioButton = nullptr;
};

} // namespace pqv::skin
