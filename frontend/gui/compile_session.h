// Running the compiler from the front end: the output window, the editors'
// text and the compile log joined to the compile runner.
#pragma once

#include <string>

// Runs one compile with the extra-parameter text; a parse-only compile
// prints nothing and only refreshes the definitions. True when the
// compiler finished without a fatal error.
bool CompileFromFrontEnd(const std::string &extraParameters, bool parseOnly);

// Connects the compile runner and the printer to the frame's windows (done
// when the frame is created).
void InstallCompileLinks();

// Tells whether a compile is running now.
bool CompileRunning();
