// What the project tree shows of a project file: the names it lists.
#pragma once

#include <string>
#include <vector>

// The files a project file lists.
struct ProjectListing {
  bool directives = false;         // its first token begins with '#' (preprogs style)
  std::vector<std::string> files;  // the names after the output name
};

// Splits a project file's text into its names: blanks separate them, "//"
// and "/* */" are comments, a name in double quotes may hold blanks, and
// directive lines ('#' first) between the names are skipped.
ProjectListing ReadProjectListing(const std::string &text);

// Reads a file the way a compile does: an open editor's text first, else
// the file on disk. False when neither exists.
bool ReadSourceText(const std::string &name, std::string *text);
