// Paths of the language server: file URIs to paths and back, lexical
// normalisation, and finding the project file that holds a document.
#pragma once

#include <string>

enum : size_t { kMaxServerPath = 4095 };

// Turns a "file:" URI (empty authority or "localhost", percent-escapes
// decoded) into a normalised absolute path; false for other schemes, for a
// NUL byte, a relative or an over-long path, or a bad escape.
bool UriToPath(const std::string &uri, std::string *path);

// Turns an absolute path into a "file://" URI, escaping what URIs must.
std::string PathToUri(const std::string &path);

// Normalises an absolute path lexically: repeated separators, "." and ".."
// removed (".." at the root stays at the root).
std::string NormalisePath(const std::string &path);

// Joins a directory and a compiler file name ('\' read as '/'; an absolute
// name stands alone), normalised.
std::string JoinPath(const std::string &directory, const std::string &name);

// Returns the directory part of an absolute path ("/" for the root).
std::string DirectoryOf(const std::string &path);

// Looks for the project that holds a path, as the compiler chooses one:
// "preprogs.src", else "progs.src", in the path's directory and then each
// directory above it. `isOpen` (may be null) tells whether an unsaved
// document of a path exists. Returns the project file's path or empty.
std::string FindProjectFile(const std::string &path, bool (*isOpen)(const std::string &));
