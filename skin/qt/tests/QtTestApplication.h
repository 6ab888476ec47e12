#pragma once

class QApplication;

namespace pqv::skin::test {

// The one QApplication of a Qt test program, on the offscreen platform unless QT_QPA_PLATFORM says
// otherwise, in the Fusion style. Made on first use; it lives until the process ends.
QApplication& qtApplication();

// Lets the event loop run a few rounds and deletes the objects whose deletion was deferred.
void settle();

} // namespace pqv::skin::test
