#pragma once

#include "toolkit/ui/SaveFileRequest.h"

#include <optional>

class QWidget;

namespace pqv::skin {

// The save dialog of the desktop: Qt's own file dialog (not the platform's, so that it looks and behaves
// the same everywhere), labelled in Portuguese, with the request's file types and proposed name. A bare
// name is proposed in the documents folder, a path in its own folder. It does not ask before replacing a
// file (the model does). A name ending in a type's suffix is of that type, whichever type the list shows;
// any other name gets the chosen type's suffix when it has none (ui::completedChoice); cancelled, nothing.
std::optional<ui::SaveFileChoice> runSaveFileDialog(QWidget* parent, const ui::SaveFileRequest& request);

} // namespace pqv::skin
