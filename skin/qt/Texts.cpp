/*
 * Converts texts between the model's UTF-8 and QString, and reads the "&" marks of captions.
 * withoutAccelerator and acceleratorOf both step over "&&" as a pair, so they agree on what is a
 * mark.
 */
#include "skin/qt/Texts.h"

namespace pqv::skin {

QString toQString(std::string_view text) {
    // The size is passed because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string toUtf8(const QString& text) {
    return text.toStdString();
}

QString withoutAccelerator(std::string_view caption) {
    const QString text = toQString(caption);
    QString result;
    result.reserve(text.size());
    // "P&&D &Novo" becomes "P&D Novo"; a single "&" at the end is dropped.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&') {
                result += u'&';
                ++i;
            }
            continue;
        }
        result += text[i];
    }
    return result;
}

QChar acceleratorOf(std::string_view caption) {
    const QString text = toQString(caption);
    // Stops one short of the end, as a mark needs a letter after it. "P&&D &novo" gives 'N'.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] == u'&') {
            ++i;
            continue;
        }
        return text[i + 1].toUpper();
    }
    return QChar();
}

} // namespace pqv::skin
