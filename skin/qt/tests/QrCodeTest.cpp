// The QR code drawn on a real widget: the modules libqrencode makes for the text, black squares on white
// with a quiet zone, drawn again when the text changes.
#include "SkinFixture.h"

#include "toolkit/ui/QrCode.h"

#include <qrencode.h>
#include <zbar.h>

#include <gmock/gmock.h>

#include <QImage>

#include <memory>

namespace pqv::skin::test {
namespace {

class QrForm : public ui::Form {
public:
    QrForm() {
        setBounds({ 0, 0, 320, 320 });
        code.setParent(this);
        code.setBounds({ 10, 10, 230, 230 });
    }
    ui::QrCode& code = create<ui::QrCode>("qrcLink");
};

// The modules as libqrencode itself gives them, row by row.
std::vector<std::vector<bool>> referenceModules(const std::string& text) {
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M), &QRcode_free);
    EXPECT_NE(code, nullptr);
    std::vector<std::vector<bool>> rows(static_cast<std::size_t>(code->width));
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            rows[static_cast<std::size_t>(y)].push_back((code->data[y * code->width + x] & 1) != 0);
    return rows;
}

bool isBlack(QRgb pixel) {
    return qGray(pixel) < 64;
}

// Reads the modules back from the drawing: the black area's box is the code without its quiet zone.
struct ReadBack {
    std::vector<std::vector<bool>> modules;
    int module = 0;
    int left = 0, top = 0, right = 0, bottom = 0; // white margins in pixels
};

ReadBack readBack(const QImage& image, int size) {
    int minX = image.width(), minY = image.height(), maxX = -1, maxY = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (isBlack(image.pixel(x, y))) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    ReadBack read;
    if (maxX < 0)
        return read;
    // Every code has finder patterns in three corners, so the black box is the whole code.
    read.module = (maxX - minX + 1) / size;
    EXPECT_EQ((maxX - minX + 1) % size, 0);
    EXPECT_EQ(maxY - minY + 1, maxX - minX + 1);
    read.left = minX;
    read.top = minY;
    read.right = image.width() - 1 - maxX;
    read.bottom = image.height() - 1 - maxY;
    for (int y = 0; y < size; ++y) {
        read.modules.emplace_back();
        for (int x = 0; x < size; ++x)
            read.modules.back().push_back(isBlack(image.pixel(minX + x * read.module + read.module / 2,
                                                              minY + y * read.module + read.module / 2)));
    }
    return read;
}

// What a QR reader (zbar) reads in the picture: the text of each code it finds.
std::vector<std::string> decoded(const QImage& picture) {
    const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
    std::vector<unsigned char> pixels;
    for (int y = 0; y < gray.height(); ++y)
        pixels.insert(pixels.end(), gray.constScanLine(y), gray.constScanLine(y) + gray.width());
    const std::unique_ptr<zbar::zbar_image_scanner_t, decltype(&zbar::zbar_image_scanner_destroy)> scanner(
        zbar::zbar_image_scanner_create(), &zbar::zbar_image_scanner_destroy);
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    const std::unique_ptr<zbar::zbar_image_t, decltype(&zbar::zbar_image_destroy)> image(
        zbar::zbar_image_create(), &zbar::zbar_image_destroy);
    zbar::zbar_image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(image.get(), static_cast<unsigned>(gray.width()),
                              static_cast<unsigned>(gray.height()));
    zbar::zbar_image_set_data(image.get(), pixels.data(), pixels.size(), nullptr);
    std::vector<std::string> texts;
    if (zbar::zbar_scan_image(scanner.get(), image.get()) <= 0)
        return texts;
    for (const zbar::zbar_symbol_t* symbol = zbar::zbar_image_first_symbol(image.get()); symbol;
         symbol = zbar::zbar_symbol_next(symbol))
        texts.emplace_back(zbar::zbar_symbol_get_data(symbol));
    return texts;
}

using QrCodeTest = SkinFixture;

TEST_F(QrCodeTest, AReaderDecodesTheDrawnCodeAsTheLink) {
    QrForm& form = shownForm<QrForm>("frmQr");
    const std::string link =
        "https://pesquisa.example.com.br/pesquisa/q9X2bN0v-7aYc3LrTe1WmPz5KdHs8UfGjQo4iRl6Vtw";
    app.dispatch([&] { form.code.setText(link); });
    settle();
    EXPECT_THAT(decoded(widgetOf(form.code)->grab().toImage()), ::testing::ElementsAre(link));
}

TEST_F(QrCodeTest, TheDrawnModulesAreLibqrencodesWithAQuietZoneAndFollowTheText) {
    QrForm& form = shownForm<QrForm>("frmQr");
    const std::string links[] = {
        "https://pesquisa.example.com.br/pesquisa/q9X2bN0v-7aYc3LrTe1WmPz5KdHs8UfGjQo4iRl6Vtw",
        "https://pesquisa.example.com.br/pesquisa/AbCdEfGhIjKlMnOpQrStUvWxYz0123456789-_abcde",
    };
    for (const std::string& link : links) {
        SCOPED_TRACE(link);
        app.dispatch([&] { form.code.setText(link); });
        settle();
        QWidget* widget = widgetOf(form.code);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->size(), QSize(230, 230));
        const QImage image = widget->grab().toImage();

        const std::vector<std::vector<bool>> expected = referenceModules(link);
        const auto size = static_cast<int>(expected.size());
        const ReadBack drawn = readBack(image, size);
        ASSERT_GE(drawn.module, 1);
        EXPECT_EQ(drawn.modules, expected);
        // At least four white modules on every side, and the code as large as that leaves room for.
        for (int margin : { drawn.left, drawn.top, drawn.right, drawn.bottom })
            EXPECT_GE(margin, 4 * drawn.module);
        EXPECT_EQ(drawn.module, 230 / (size + 8));
    }
}

TEST_F(QrCodeTest, AnEmptyTextDrawsOnlyWhite) {
    QrForm& form = shownForm<QrForm>("frmQr");
    settle();
    const QImage image = widgetOf(form.code)->grab().toImage();
    EXPECT_EQ(readBack(image, 1).module, 0);
}

} // namespace
} // namespace pqv::skin::test
