// The window lives in a module of its own, loaded only when a window is asked for, so that the
// headless modes start without Qt Widgets, QScintilla and the rest of the window's libraries.
#pragma once

#include <string>

namespace kvirta {

/// Loads the window module from beside the executable (a build tree or a portable copy) or from
/// the installed module folder, and runs the window on `file` until it closes. Returns the
/// window's exit code, or kExitUsage with a message on standard error when there is no module.
int RunWindowModule(int argc, char** argv, const std::string& file);

} // namespace kvirta
