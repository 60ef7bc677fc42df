// Reading the names of a project file for the project tree.
#include "frontend/runner/project_listing.h"

#include "frontend/runner/compile_runner.h"

// Skips blanks and comments; returns the position of the next token.
static size_t SkipBlanksAndComments(const std::string &text, size_t at) {
  while (at < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[at]);
    if (c <= ' ') {
      ++at;
    } else if (text.compare(at, 2, "//") == 0) {
      size_t end = text.find('\n', at);
      at = end == std::string::npos ? text.size() : end + 1;
    } else if (text.compare(at, 2, "/*") == 0) {
      size_t end = text.find("*/", at + 2);
      at = end == std::string::npos ? text.size() : end + 2;
    } else {
      break;
    }
  }
  return at;
}

// Reads one token at `at`; moves `at` past it.
static std::string TakeToken(const std::string &text, size_t &at) {
  std::string token;
  if (text[at] == '"') {
    size_t close = text.find('"', at + 1);
    if (close == std::string::npos) close = text.size();
    token = text.substr(at + 1, close - at - 1);
    at = close < text.size() ? close + 1 : close;
    return token;
  }
  while (at < text.size() && static_cast<unsigned char>(text[at]) > ' ' &&
         text.compare(at, 2, "//") != 0 && text.compare(at, 2, "/*") != 0)
    token += text[at++];
  return token;
}

// Splits a project file into its names.
ProjectListing ReadProjectListing(const std::string &text) {
  ProjectListing listing;
  size_t at = SkipBlanksAndComments(text, 0);
  if (at < text.size() && text[at] == '#') {
    listing.directives = true;
    return listing;
  }
  bool outputName = true;
  while ((at = SkipBlanksAndComments(text, at)) < text.size()) {
    if (text[at] == '#') {  // a directive line between the names
      size_t end = text.find('\n', at);
      at = end == std::string::npos ? text.size() : end + 1;
      continue;
    }
    std::string token = TakeToken(text, at);
    if (outputName) {
      outputName = false;
      continue;
    }
    if (!token.empty()) listing.files.push_back(token);
  }
  return listing;
}

// Reads a file as a compile does.
bool ReadSourceText(const std::string &name, std::string *text) {
  const CompilerHost *host = FrontEndHost(true);
  long size = host->fileSize(name.c_str());
  if (size < 0 || size > (1L << 30)) return false;
  text->assign(size_t(size), '\0');
  if (size == 0) return true;
  return host->readFile(name.c_str(), text->data(), int(size)) != nullptr;
}
