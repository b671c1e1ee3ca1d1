/*
 * Defines the workspace interface's destructor out of line, in one translation unit.
 */
#include "shell/ShellWorkspace.h"

namespace kivo {

ShellWorkspace::~ShellWorkspace() = default;

} // namespace kivo
