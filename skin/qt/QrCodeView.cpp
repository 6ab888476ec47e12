/*
 * Turns the text of a QR code control into modules with libqrencode and paints them in a plain Qt
 * widget. When the text changes, syncText() encodes it again into m_modules and asks the widget
 * for a repaint. The widget holds a reference to that same member, so the new modules need no
 * handing over. An empty text gives size 0, which paints as a white area.
 */
#include "skin/qt/QrCodeView.h"

#include "toolkit/ui/QrCode.h"

#include <qrencode.h>

#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace pqv::skin {

namespace {

// The widget draws the modules its view holds, white around them.
class QrCodeWidget : public QWidget {
public:
    explicit QrCodeWidget(const QrModules& modules)
        : m_modules(modules) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        if (m_modules.size == 0)
            return;
        const int across = m_modules.size + 2 * QrCodeView::quietZone;
        // Whole-pixel modules: 21 modules need 29 across with the quiet zone, so a 300 x 200
        // widget gets 200 / 29 = 6 pixels each, starting at left 87 and top 37.
        const int module = std::max(1, std::min(width(), height()) / across);
        const int left = (width() - m_modules.size * module) / 2;
        const int top = (height() - m_modules.size * module) / 2;
        for (int y = 0; y < m_modules.size; ++y)
            for (int x = 0; x < m_modules.size; ++x)
                if (m_modules.isDark(x, y))
                    painter.fillRect(left + x * module, top + y * module, module, module, Qt::black);
    }

private:
    const QrModules& m_modules;
};

} // namespace

QrCodeView::QrCodeView(FormView& form, ui::QrCode& code)
    : ControlView(form, code)
    , m_code(code) {
    setWidget(new QrCodeWidget(m_modules));
}

QrModules QrCodeView::encode(const std::string& text) {
    if (text.empty())
        return {};
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code)
        throw std::runtime_error(std::string("Não foi possível desenhar o código QR: ") +
                                 std::strerror(errno));
    QrModules modules;
    modules.size = code->width;
    modules.dark.resize(static_cast<std::size_t>(code->width) * static_cast<std::size_t>(code->width));
    // libqrencode keeps one byte per module, and only its lowest bit tells dark from light.
    for (std::size_t i = 0; i < modules.dark.size(); ++i)
        modules.dark[i] = (code->data[i] & 1) != 0;
    return modules;
}

void QrCodeView::syncText() {
    m_modules = encode(m_code.text());
    if (widget())
        widget()->update();
}

} // namespace pqv::skin
