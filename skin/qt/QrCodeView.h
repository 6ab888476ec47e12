#pragma once

#include "skin/qt/ControlView.h"

#include <string>
#include <vector>

namespace pqv::ui {
class QrCode;
}

namespace pqv::skin {

// The modules of a QR code as libqrencode makes them: `size` x `size`, row by row, true for a dark module.
struct QrModules {
    int size = 0;
    std::vector<bool> dark;

    bool isDark(int x, int y) const { return dark[static_cast<std::size_t>(y * size + x)]; }
};

// A QR code control: the model's text encoded by libqrencode (8-bit data, error correction level M, the
// smallest version that holds it) and drawn as black squares on white, centred, with a quiet zone of four
// modules on every side, the modules as large as the control's bounds allow in whole pixels.
class QrCodeView : public ControlView {
public:
    QrCodeView(FormView& form, ui::QrCode& code);

    // The modules of the text; none (size 0) for an empty text. A text libqrencode cannot encode raises.
    static QrModules encode(const std::string& text);
    // The width of the quiet zone, in modules.
    static constexpr int quietZone = 4;

    const QrModules& modules() const { return m_modules; }

protected:
    void syncText() override;

private:
    ui::QrCode& m_code;
    QrModules m_modules;
};

} // namespace pqv::skin
