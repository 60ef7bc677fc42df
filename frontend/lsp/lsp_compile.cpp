// Running parse-only compiles for the server and publishing diagnostics.
#include "frontend/lsp/lsp_compile.h"

#include <unistd.h>

#include <map>
#include <vector>

#include "compiler/driver/driver.h"
#include "frontend/lsp/lsp_diagnostics.h"
#include "frontend/lsp/lsp_host.h"
#include "frontend/lsp/lsp_paths.h"
#include "frontend/lsp/lsp_protocol.h"
#include "frontend/lsp/lsp_server.h"
#include "frontend/lsp/lsp_text.h"

using nlohmann::json;

// Marks a project to compile after the debounce time.
void ScheduleCompile(const std::string &project) {
  if (project.empty()) return;
  g_lsp.dueProjects.insert(project);
  g_lsp.compileDue =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(g_lsp.debounceMilliseconds);
}

// Compiles the scheduled projects when their time has come.
void RunDueCompiles() {
  if (g_lsp.dueProjects.empty() || std::chrono::steady_clock::now() < g_lsp.compileDue) return;
  std::vector<std::string> due(g_lsp.dueProjects.begin(), g_lsp.dueProjects.end());
  g_lsp.dueProjects.clear();
  for (const std::string &project : due) CompileProject(project);
}

// Makes the definitions current for a project.
void EnsureCompiled(const std::string &project) {
  if (project.empty()) return;
  if (g_lsp.dueProjects.erase(project) || g_lsp.compiledProject != project)
    CompileProject(project);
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

// Publishes a compile's messages per file, and empty lists for the files
// that had diagnostics after the project's previous compile and have none
// now.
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
  std::set<std::string> &published = g_lsp.publishedPaths[project];
  for (const std::string &path : published)
    if (!byPath.count(path)) PublishFile(path, json::array());
  published.clear();
  for (const auto &[path, list] : byPath) {
    PublishFile(path, list);
    published.insert(path);
  }
}

// Builds the argument vector of a parse-only compile.
static std::vector<std::string> CompileWords(const std::string &project) {
  std::vector<std::string> words = {"jexqcc", "-Tparse"};
  words.insert(words.end(), g_lsp.extraArguments.begin(), g_lsp.extraArguments.end());
  words.push_back("-srcfile");
  words.push_back(project.substr(project.find_last_of('/') + 1));
  return words;
}

// Runs one parse-only compile and publishes its diagnostics.
void CompileProject(const std::string &project) {
  std::string directory = DirectoryOf(project);
  if (chdir(directory.c_str()) != 0) return;
  g_lsp.compileDirectory = directory;
  g_lsp.compileOutput.clear();
  g_lsp.fatalFile.clear();
  g_lsp.fatalLine = 0;
  std::vector<std::string> words = CompileWords(project);
  std::vector<const char *> pointers;
  for (const std::string &word : words) pointers.push_back(word.c_str());
  pointers.push_back(nullptr);
  auto started = std::chrono::steady_clock::now();
  RunCompile(ServerHost(), int(words.size()), pointers.data(), nullptr);
  auto took = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - started);
  g_lsp.compiledProject = project;
  PublishDiagnostics(project);
  SendNotification("window/logMessage",
                   {{"type", 4},
                    {"message", "compiled " + project + " in " +
                                    std::to_string(took.count() / 1000.0) + " ms"}});
}
