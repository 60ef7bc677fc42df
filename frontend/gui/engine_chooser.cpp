// Choosing the engine when debugging starts: the base directory, the engine
// file and, with a new engine, its default arguments.
#include <unistd.h>

#include "frontend/dialogs.h"
#include "frontend/frontend_state.h"
#include "frontend/gui/engine_link_parts.h"
#include "frontend/options_window.h"

namespace {

// Longest base directory and engine binary kept, and the engine arguments.
constexpr size_t kMaxPathChars = 259;
constexpr size_t kMaxEngineArgsChars = 8191;

// The filters of the engine chooser.
const char *const kEngineFilters = "All files (*);;Executables (*.exe)";

// The current directory.
std::string CurrentDirectory() {
  char buffer[4096];
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string(".");
}

// Closes the options window and asks the main loop to open it again, so it
// shows the changed settings.
void RefreshOptionsWindow() {
  CloseOptionsWindow();
  g_frontend.pending.options = true;
}

// Asks for the base directory; false when cancelled.
bool ChooseBaseDirectory(const std::string &current) {
  std::string folder = g_dialogs.browseFolder("Please locate your base directory", GrandparentDirectory(current));
  if (folder.empty()) return false;
  g_frontend.settings.baseDirectory = RelativePath(folder, current).substr(0, kMaxPathChars);
  RefreshOptionsWindow();
  return true;
}

// Asks for the engine file; false when cancelled.
bool ChooseEngineBinary(const std::string &current) {
  FrontendSettings &settings = g_frontend.settings;
  std::string base = CombinePaths(current, settings.baseDirectory);
  std::string file = g_dialogs.openFile("Please choose an engine", kEngineFilters, base);
  if (file.empty()) return false;
  std::string relative = RelativePath(file, base);
  while (relative.compare(0, 2, "./") == 0) relative.erase(0, 2);
  settings.engineBinary = relative.substr(0, kMaxPathChars);
  RefreshOptionsWindow();
  if (settings.engineArgs.empty())
    settings.engineArgs = DefaultEngineArguments(current, settings.baseDirectory).substr(0, kMaxEngineArgsChars);
  return true;
}

}  // namespace

// Makes sure an engine and its base directory are set.
bool ChooseEngine() {
  std::string current = CurrentDirectory();
  if (g_frontend.settings.baseDirectory.empty() && !ChooseBaseDirectory(current)) return false;
  if (g_frontend.settings.engineBinary.empty() && !ChooseEngineBinary(current)) return false;
  return true;
}
