#pragma once

namespace pqv::ui {

// The role a command control may have on its form: the default command, which Enter presses, and the
// cancel command, which Escape presses (see Form::dialogKey). Push buttons and speed buttons have it.
class DialogCommand {
public:
    bool isDefault() const { return m_default; }
    void setDefault(bool isDefault) {
        if (isDefault == m_default)
            return;
        m_default = isDefault;
        roleChanged();
    }
    bool isCancel() const { return m_cancel; }
    void setCancel(bool isCancel) {
        if (isCancel == m_cancel)
            return;
        m_cancel = isCancel;
        roleChanged();
    }

protected:
    DialogCommand() = default;
    virtual ~DialogCommand() = default;
    DialogCommand(const DialogCommand&) = default;
    DialogCommand& operator=(const DialogCommand&) = default;
    // Heard when the role changes (a default push button is drawn as such).
    virtual void roleChanged() {}

private:
    bool m_default = false;
    bool m_cancel = false;
};

} // namespace pqv::ui
