// Running parse-only compiles for the server and publishing diagnostics.
#include "frontend/lsp/lsp_compile.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include <map>
#include <vector>

#include "compiler/core.h"
#include "frontend/lsp/lsp_diagnostics.h"
#include "frontend/lsp/lsp_host.h"
#include "frontend/lsp/lsp_paths.h"
#include "frontend/lsp/lsp_protocol.h"
#include "frontend/lsp/lsp_server.h"
#include "frontend/lsp/lsp_text.h"

using nlohmann::json;

// Marks a project for both compiles. An edit after a quiet spell is
// parsed at once; edits closer together than the debounce time wait until
// they pause for it.
void ScheduleCompile(const std::string &project) {
  if (project.empty()) return;
  auto now = std::chrono::steady_clock::now();
  auto debounce = std::chrono::milliseconds(g_lsp.debounceMilliseconds);
  bool quiet = g_lsp.dueProjects.empty() && now - g_lsp.lastEdit >= debounce;
  g_lsp.lastEdit = now;
  g_lsp.dueProjects.insert(project);
  g_lsp.dueChecks.insert(project);
  g_lsp.compileDue = quiet ? now : now + debounce;
  g_lsp.checkDue = now + std::chrono::milliseconds(g_lsp.checkDelayMilliseconds);
}

// Takes the projects out of a set.
static std::vector<std::string> TakeAll(std::set<std::string> *projects) {
  std::vector<std::string> taken(projects->begin(), projects->end());
  projects->clear();
  return taken;
}

// Runs the compiles whose time has come: parse-only ones first.
void RunDueCompiles() {
  auto now = std::chrono::steady_clock::now();
  if (!g_lsp.dueProjects.empty() && now >= g_lsp.compileDue)
    for (const std::string &project : TakeAll(&g_lsp.dueProjects)) CompileProject(project, false);
  if (!g_lsp.dueChecks.empty() && now >= g_lsp.checkDue)
    for (const std::string &project : TakeAll(&g_lsp.dueChecks)) CompileProject(project, true);
}

// Returns when the next compile is due.
std::chrono::steady_clock::time_point NextCompileDue() {
  if (!g_lsp.dueProjects.empty()) return g_lsp.compileDue;
  if (!g_lsp.dueChecks.empty()) return g_lsp.checkDue;
  return std::chrono::steady_clock::now() + std::chrono::hours(24);
}

// Makes the definitions current for a project.
void EnsureCompiled(const std::string &project) {
  if (project.empty()) return;
  bool due = g_lsp.dueProjects.erase(project) + g_lsp.dueChecks.erase(project) > 0;
  if (due || g_lsp.compiledProject != project || !g_lsp.compiledWhole)
    CompileProject(project, true);
}

// The end of a message's line: the line's length in an open document,
// else its start.
static int LineEnd(const std::string &path, int line) {
  auto found = g_lsp.documents.find(path);
  if (found == g_lsp.documents.end()) return 0;
  return Utf16Length(LineOfText(found->second.text, line));
}

// Turns one compiler message into a diagnostic.
static json MakeDiagnostic(const CompilerMessage &message, const std::string &path) {
  int line = message.line > 0 ? message.line - 1 : 0;
  json diagnostic = {
      {"range", {{"start", {{"line", line}, {"character", 0}}},
                 {"end", {{"line", line}, {"character", LineEnd(path, line)}}}}},
      {"severity", message.severity},
      {"source", "jexqcc"},
      {"message", message.text}};
  if (!message.code.empty()) diagnostic["code"] = message.code;
  return diagnostic;
}

// Sends the diagnostics of one file.
static void PublishFile(const std::string &path, const json &diagnostics) {
  json params = {{"uri", PathToUri(path)}, {"diagnostics", diagnostics}};
  auto found = g_lsp.documents.find(path);
  if (found != g_lsp.documents.end()) params["version"] = found->second.version;
  SendNotification("textDocument/publishDiagnostics", params);
}

// Publishes a compile's messages per file, and empty lists for the
// project's open documents without any and for the files that had
// diagnostics after the project's previous compile and have none now.
static void PublishDiagnostics(const std::string &project) {
  std::map<std::string, json> byPath;
  for (const CompilerMessage &message :
       ReadCompilerMessages(g_lsp.compileOutput, g_lsp.fatalFile, g_lsp.fatalLine)) {
    std::string path =
        message.file.empty() ? project : JoinPath(g_lsp.compileDirectory, message.file);
    json &list = byPath[path];
    if (!list.is_array()) list = json::array();
    list.push_back(MakeDiagnostic(message, path));
  }
  for (const auto &[path, document] : g_lsp.documents)
    if (document.project == project && !byPath.count(path)) byPath[path] = json::array();
  std::set<std::string> &published = g_lsp.publishedPaths[project];
  for (const std::string &path : published)
    if (!byPath.count(path)) PublishFile(path, json::array());
  published.clear();
  for (const auto &[path, list] : byPath) {
    PublishFile(path, list);
    published.insert(path);
  }
}

// Builds the argument vector: the project's directory as the source
// directory, so every name the compile reports is absolute.
static std::vector<std::string> CompileWords(const std::string &project, bool whole) {
  std::vector<std::string> words = {"jexqcc"};
  if (!whole) words.push_back("-Tparse");
  words.insert(words.end(), g_lsp.extraArguments.begin(), g_lsp.extraArguments.end());
  words.push_back("-src");
  words.push_back(DirectoryOf(project));
  words.push_back("-srcfile");
  words.push_back(project.substr(project.find_last_of('/') + 1));
  return words;
}

// Runs one compile and publishes its diagnostics.
void CompileProject(const std::string &project, bool whole) {
  g_lsp.compileDirectory = DirectoryOf(project);
  g_lsp.compileOutput.clear();
  g_lsp.fatalFile.clear();
  g_lsp.fatalLine = 0;
  std::vector<std::string> words = CompileWords(project, whole);
  std::vector<const char *> pointers;
  for (const std::string &word : words) pointers.push_back(word.c_str());
  pointers.push_back(nullptr);
  auto started = std::chrono::steady_clock::now();
  RunCompile(ServerHost(), int(words.size()), pointers.data(), nullptr);
  auto took = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - started);
  g_lsp.compiledProject = project;
  g_lsp.compiledWhole = whole;
  PublishDiagnostics(project);
  SendNotification("window/logMessage",
                   {{"type", 4},
                    {"message", std::string(whole ? "checked " : "parsed ") + project + " in " +
                                    std::to_string(took.count() / 1000.0) + " ms"}});
}

// Makes and enters the scratch directory.
bool EnterScratchDirectory() {
  const char *base = getenv("TMPDIR");
  std::string pattern = std::string(base && base[0] == '/' ? base : "/tmp") + "/jexqcc-lsp-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!mkdtemp(name.data()) || chdir(name.data()) != 0) return false;
  g_lsp.scratchDirectory = name.data();
  return true;
}

// Removes the scratch directory's files and the directory.
void RemoveScratchDirectory() {
  if (g_lsp.scratchDirectory.empty()) return;
  if (DIR *dir = opendir(g_lsp.scratchDirectory.c_str())) {
    while (struct dirent *entry = readdir(dir))
      if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
        unlink((g_lsp.scratchDirectory + "/" + entry->d_name).c_str());
    closedir(dir);
  }
  if (chdir("/") == 0) rmdir(g_lsp.scratchDirectory.c_str());
  g_lsp.scratchDirectory.clear();
}
