// Choosing the project file: its directory becomes the current directory.
#pragma once

#include <string>

// Makes `path` the project file: everything before its last separator ('/'
// or '\') becomes the current directory and the rest the project file's
// name. False when that directory cannot be entered (nothing changes then).
bool ChooseProjectFile(const std::string &path);

// Finds the project file in the current directory when none is known:
// "preprogs.src" when it can be opened, else "progs.src"; false when
// neither can.
bool FindProjectFile();
