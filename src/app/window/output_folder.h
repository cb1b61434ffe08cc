#pragma once

#include "app/window_logic.h"

namespace tramkel::window {

/// This program's and this user's candidates: the documents and home folders as Qt's standard
/// locations name them, in native spelling.
OutputFolderCandidates outputFolderCandidates();

}  // namespace tramkel::window
