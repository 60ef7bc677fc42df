// Which file and line a double-clicked output line names.
#pragma once

#include <string>

// Where an output line leads: a file, and a 1-based line or 0 when the
// line names only the file.
struct OutputLineTarget {
  std::string file;
  int line = 0;
};

// Reads an output line (trailing blanks and a leading "warning: " are
// ignored): FILE:LINE:... (a colon followed by '\' belongs to a drive
// letter), or a name after "Source file: ", "Including: ", "including ",
// "compiling ", "prototyping " or "Couldn't open file ". False when it
// names nothing.
bool ParseOutputLineTarget(const std::string &line, OutputLineTarget *target);
