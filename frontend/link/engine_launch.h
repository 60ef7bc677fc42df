// What the front end starts when debugging begins: the engine's path, its
// working directory and its argument vector, made from the settings; and
// the engine settings the chooser derives.
#pragma once

#include <string>
#include <vector>

struct FrontendSettings;

// The engine process to start.
struct EngineLaunch {
  std::string directory;            // working directory: current + base directory
  std::string executable;           // the engine: directory + engine binary
  std::vector<std::string> argv;    // executable, the engine arguments, "-qcdebug"
};

// Splits an engine command line into words: blanks separate words, double
// quotes group blanks into one word (the quotes themselves are dropped).
std::vector<std::string> SplitEngineArguments(const std::string &line);

// Joins two paths: the second alone when it is absolute, '\' read as '/'.
std::string CombinePaths(const std::string &base, const std::string &path);

// Expresses a path relative to a directory when it lies inside it (or is it:
// "."), else returns it unchanged; '\' becomes '/'.
std::string RelativePath(const std::string &path, const std::string &directory);

// Builds the launch from the settings and the current directory.
EngineLaunch BuildEngineLaunch(const FrontendSettings &settings, const std::string &currentDirectory);

// The engine arguments proposed after an engine is chosen: "-window -nohome
// -game NAME" with the first component of the current directory below the
// base directory (quoted when it has a blank), or "-window -nohome".
std::string DefaultEngineArguments(const std::string &currentDirectory, const std::string &baseDirectory);

// The parent of the current directory's parent (where the folder browser
// starts).
std::string GrandparentDirectory(const std::string &currentDirectory);
