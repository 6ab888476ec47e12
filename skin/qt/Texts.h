#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace pqv::skin {

// Model texts are UTF-8; line breaks inside them are "\r\n".
QString toQString(std::string_view text);
std::string toUtf8(const QString& text);

// A caption with its "&" accelerator as plain text: "&Item posicionado" → "Item posicionado", "&&" → "&".
QString withoutAccelerator(std::string_view caption);
// The accelerator letter of a caption ('I' for "&Item posicionado"), or a null character.
QChar acceleratorOf(std::string_view caption);

} // namespace pqv::skin
