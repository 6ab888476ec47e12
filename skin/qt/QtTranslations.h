#pragma once

class QCoreApplication;

namespace pqv::skin {

// Puts Qt's own texts (an edit's context menu, the file dialog, the standard buttons) into Brazilian
// Portuguese, from the translation files that come with Qt. Returns false when they are not installed,
// and Qt's texts then stay in English.
bool installPortugueseQtTexts(QCoreApplication& application);

} // namespace pqv::skin
