// Answering definition, hover, completion and symbol requests with the
// queries the editors ask.
#include "frontend/lsp/lsp_queries.h"

#include <sstream>

#include "frontend/definition_lists.h"
#include "frontend/definition_queries.h"
#include "frontend/lsp/lsp_compile.h"
#include "frontend/lsp/lsp_params.h"
#include "frontend/lsp/lsp_paths.h"
#include "frontend/lsp/lsp_protocol.h"
#include "frontend/lsp/lsp_server.h"
#include "frontend/lsp/lsp_text.h"
#include "frontend/word_at.h"

using nlohmann::json;

enum : size_t { kMaxSymbols = 2000 };

// Protocol kinds of symbols and of completion items, by definition kind.
static const int kSymbolKinds[] = {13, 14, 8, 12};     // variable, constant, field, function
static const int kCompletionKinds[] = {6, 21, 5, 3};  // variable, constant, field, function

// What a request is about: the document, its project and the line.
struct QueryPlace {
  std::string path;
  std::string project;
  std::string compilerFile;  // the document's name as the compile knows it
  std::string line;          // the text of the position's line
  int column = 0;            // byte column in it
  int lineNumber = 0;        // 1-based
};

// Reads the place of a request and makes its project's definitions
// current; false when the document belongs to no project.
static bool PrepareQuery(const json &params, bool withPosition, QueryPlace *place) {
  place->path = DocumentPathOf(params);
  LspPosition position;
  if (withPosition) position = PositionOf(params);  // bad parameters fail first
  place->project = ProjectOf(place->path);
  if (place->project.empty()) return false;
  EnsureCompiled(place->project);
  place->compilerFile = place->path;  // compiles name files by absolute paths
  if (withPosition) {
    place->line = LineOfText(DocumentText(place->path), position.line);
    place->column = ByteColumn(place->line, position.character);
    place->lineNumber = position.line + 1;
  }
  return true;
}

// A location at the start of a 1-based line of a compiler file name.
static json LocationOf(const std::string &project, const std::string &file, int line) {
  json start = {{"line", line > 0 ? line - 1 : 0}, {"character", 0}};
  return {{"uri", PathToUri(JoinPath(DirectoryOf(project), file))},
          {"range", {{"start", start}, {"end", start}}}};
}

// Finds where the name under the position is defined.
json HandleDefinition(const json &params) {
  QueryPlace place;
  if (!PrepareQuery(params, true, &place)) return nullptr;
  std::string word, expression, file;
  int line = 0;
  if (!WordsAt(place.line, place.column, &word, &expression) || word.empty()) return nullptr;
  if (LocateDefinition(word, &file, &line) != kLookupFound) return nullptr;
  return LocationOf(place.project, file, line);
}

// Shows the type (and a constant's value) of the name under the position,
// as the editors' tips do.
json HandleHover(const json &params) {
  QueryPlace place;
  if (!PrepareQuery(params, true, &place)) return nullptr;
  std::string word, expression;
  if (!WordsAt(place.line, place.column, &word, &expression) || word.empty()) return nullptr;
  HoverDescription h = DescribeWord(place.compilerFile, place.lineNumber, word, expression);
  if (h.text.empty()) return nullptr;
  std::string text;
  for (size_t at = 0; at < h.text.size(); ++at)
    if (h.text[at] != '\r' || at + 1 >= h.text.size() || h.text[at + 1] != '\n')
      text.push_back(h.text[at]);
  size_t firstEnd = text.find('\n');
  std::string value("```quakec\n");
  value.append(text, 0, firstEnd).append("\n```");
  if (firstEnd != std::string::npos) value.append(text, firstEnd, std::string::npos);
  return {{"contents", {{"kind", "markdown"}, {"value", value}}}};
}

// Adds a completion item for a definition summary.
static void AddCompletion(json *items, const DefinitionSummary &s) {
  items->push_back({{"label", s.name}, {"kind", kCompletionKinds[s.kind]}, {"detail", s.typeName}});
}

// Completes the identifier before the position: fields after '.', else
// the enclosing function's locals and the globals.
json HandleCompletion(const json &params) {
  json items = json::array();
  QueryPlace place;
  if (!PrepareQuery(params, true, &place)) return {{"isIncomplete", false}, {"items", items}};
  std::string prefix = IdentifierBefore(place.line, place.column);
  size_t start = size_t(place.column) - prefix.size();
  bool fieldsOnly = start > 0 && place.line[start - 1] == '.';
  std::set<std::string> seen;
  if (!fieldsOnly)
    for (const DefinitionSummary &s : ListLocalDefinitions(
             EnclosingFunction(place.compilerFile, place.lineNumber), prefix))
      if (seen.insert(s.name).second) AddCompletion(&items, s);
  std::istringstream names(CompletionList(prefix));
  for (std::string name; names >> name;) {
    const QccDef *d = FindGlobalDefinition(name);
    if (!d || (fieldsOnly && DefinitionKindOf(d) != kDefinitionField)) continue;
    if (seen.insert(name).second) AddCompletion(&items, SummariseDefinition(d));
  }
  return {{"isIncomplete", false}, {"items", items}};
}

// Turns definition summaries into symbol information.
static json SymbolList(const std::string &project, const std::vector<DefinitionSummary> &list) {
  json symbols = json::array();
  for (const DefinitionSummary &s : list)
    if (!s.file.empty())
      symbols.push_back({{"name", s.name}, {"kind", kSymbolKinds[s.kind]},
                         {"location", LocationOf(project, s.file, s.line)}});
  return symbols;
}

// Lists the functions, globals and fields a document defines.
json HandleDocumentSymbols(const json &params) {
  QueryPlace place;
  if (!PrepareQuery(params, false, &place)) return json::array();
  return SymbolList(place.project, ListGlobalDefinitions(place.compilerFile, "", kMaxSymbols));
}

// Lists the definitions of the last compiled project (else of an open
// document's project) whose names contain the query.
json HandleWorkspaceSymbols(const json &params) {
  std::string query;
  if (params.is_object() && params.contains("query")) {
    if (!params.at("query").is_string()) throw LspError{kLspInvalidParams, "query is not a string"};
    query = params.at("query").get<std::string>();
  }
  std::string project = g_lsp.compiledProject;
  for (auto it = g_lsp.documents.begin(); project.empty() && it != g_lsp.documents.end(); ++it)
    project = ProjectOf(it->first);
  if (project.empty()) return json::array();
  EnsureCompiled(project);
  return SymbolList(project, ListGlobalDefinitions("", query, kMaxSymbols));
}
