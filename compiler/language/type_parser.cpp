// The parser of type expressions: field and pointer forms, named types with
// the reacc aliases, struct and union definitions, pointer and parameter
// list suffixes, and the fresh copies that typedef works on.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "compiler/driver/option_tables.h"
#include "compiler/driver/session.h"
#include "compiler/language/compile_ops.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "compiler/language/preprocessor.h"
#include "compiler/language/types.h"

namespace {

enum : int { kAliasBufferSize = 1024, kMaxAliasSteps = 64, kMaxTypeDepth = 100 };

int s_typeDepth;  // nesting of type expressions being parsed

// Counts one more nested type expression (parameter lists, fields, struct
// members); past kMaxTypeDepth it is a parse error, so that no input can
// exhaust the stack.
struct TypeDepthGuard {
  TypeDepthGuard() {
    if (++s_typeDepth > kMaxTypeDepth) {
      --s_typeDepth;
      ParseError(kWarnGeneral, "type is nested too deeply");
    }
  }
  ~TypeDepthGuard() { --s_typeDepth; }
};

// Hunk copy of "<a><b>".
char *Concat(const char *a, const char *b) {
  size_t first = std::strlen(a), second = std::strlen(b);
  char *text = static_cast<char *>(HunkAlloc(first + second + 1));
  std::memcpy(text, a, first);
  std::memcpy(text + first, b, second + 1);
  return text;
}

// The name a type token stands for after following precompiler constants.
const char *ResolveAlias(char *buffer) {
  size_t tokenLength = std::strlen(g_lexer.tokenText);
  if (tokenLength >= kAliasBufferSize) tokenLength = kAliasBufferSize - 1;
  std::memcpy(buffer, g_lexer.tokenText, tokenLength);
  buffer[tokenLength] = '\0';
  if (g_lexer.tokenKind != TokenName) return buffer;
  for (int step = 0; step < kMaxAliasSteps; ++step) {
    const char *value =
        FindMacroValue(buffer, static_cast<int>(std::strlen(buffer)));
    if (!value) break;
    const char *end = value;
    while (*end && *end != '\n' && *end != '\r') ++end;
    size_t length = static_cast<size_t>(end - value);
    if (length >= kAliasBufferSize) length = kAliasBufferSize - 1;
    if (length == std::strlen(buffer) && !std::strncmp(value, buffer, length))
      break;
    std::memcpy(buffer, value, length);
    buffer[length] = '\0';
  }
  return buffer;
}

// Reads a member array size: the expression parser's when set up, else a
// numeric constant token.
int32_t ParseArraySize() {
  if (g_compileOps.parseArraySize) return g_compileOps.parseArraySize();
  if (g_lexer.tokenKind != TokenImmediate ||
      (g_lexer.immediateKind != ImmediateFloat &&
       g_lexer.immediateKind != ImmediateInteger))
    ParseError(kErrorBadTypeDefinition, "array size is not a constant: %s",
               g_lexer.tokenText);
  int32_t size = g_lexer.immediateKind == ImmediateInteger
                     ? g_lexer.immediateValue.intValue
                     : static_cast<int32_t>(g_lexer.immediateValue.floatValue);
  LexNext();
  return size;
}

// The struct or union type named or opened after its keyword.
QccType *ParseStructBody(QccType *type, bool isUnion);

QccType *ParseStructType(bool isUnion) {
  const char *word = isUnion ? "union" : "struct";
  if (LexCheckPunct("{")) {
    QccType *type = NewType(isUnion ? "<union>" : "<struct>",
                            isUnion ? kTypeUnion : kTypeStruct, false);
    return ParseStructBody(type, isUnion);
  }
  if (g_lexer.tokenKind == TokenEof)
    ParseError(kErrorBadTypeDefinition, "unexpected EOF");
  QccType *type = FindNamedType(g_lexer.tokenText);
  if (!type) type = NewType(HunkStrdup(g_lexer.tokenText), kTypeStruct, true);
  LexNext();
  if (type->size != 0 && !std::strcmp(g_lexer.tokenText, "{"))
    ParseError(kErrorBadTypeDefinition, "%s %s is already defined", word,
               type->name);
  if (!LexCheckPunct("{")) return type;
  return ParseStructBody(type, isUnion);
}

// One member's type: a repeat of the previous one after ",", else a parsed
// type; then any "*" suffixes.
QccType *ParseMemberType(QccType **previous) {
  QccType *base;
  if (LexCheckPunct(",")) {
    if (!*previous) ParseError(kErrorBadTypeDefinition, "element missing type");
    base = CopyType(*previous);
  } else {
    base = ParseType(false, false);
    if (!base) ParseError(kErrorBadTypeDefinition, "element missing type");
  }
  *previous = base;
  QccType *type = base;
  while (LexCheckPunct("*")) type = PointerTo(type);
  return type;
}

// The members after "{" up to "}", laid out as a struct or a union.
QccType *ParseStructBody(QccType *type, bool isUnion) {
  const char *word = isUnion ? "union" : "struct";
  if (!std::strcmp(g_lexer.tokenText, ","))
    ParseError(kErrorBadTypeDefinition, "element missing name");
  std::vector<QccParam> members;
  uint32_t size = 0;
  QccType *previous = nullptr;
  while (!LexCheckPunct("}")) {
    if (g_lexer.tokenKind == TokenEof)
      ParseError(kErrorBadTypeDefinition, "unexpected EOF");
    QccType *memberType = ParseMemberType(&previous);
    QccParam member{};
    member.type = memberType;
    member.name = "";
    if (!LexCheckPunct(";")) {
      if (g_lexer.tokenKind == TokenEof)
        ParseError(kErrorBadTypeDefinition, "unexpected EOF");
      member.name = HunkStrdup(g_lexer.tokenText);
      LexNext();
      if (LexCheckPunct("[")) {
        int32_t count = ParseArraySize();
        if (count <= 0)
          ParseError(kErrorBadTypeDefinition,
                     "cannot cope with 0-sized arrays");
        member.arraySize = static_cast<uint32_t>(count);
        LexExpect("]");
      }
      LexCheckPunct(";");
    }
    bool incomplete = memberType == type ||
                      ((memberType->kind == kTypeStruct ||
                        memberType->kind == kTypeUnion) &&
                       memberType->size == 0);
    if (incomplete) {
      ReportWarning(kErrorBadTypeDefinition, "type %s not fully defined yet",
                    memberType->name ? memberType->name : "");
      continue;
    }
    uint32_t words =
        memberType->size * (member.arraySize ? member.arraySize : 1);
    if (isUnion) {
      member.offset = 0;
      if (words > size) size = words;
    } else {
      member.offset = size;
      size += words;
    }
    members.push_back(member);
  }
  if (members.empty())
    ParseError(kErrorBadTypeDefinition, "%s %s has no members", word,
               type->name ? type->name : "");
  size_t bytes = sizeof(QccParam) * members.size();
  QccParam *stored = static_cast<QccParam *>(HunkAlloc(bytes));
  std::memcpy(stored, members.data(), bytes);
  type->params = stored;
  type->paramCount = static_cast<uint32_t>(members.size());
  type->size = size;
  NoteTypeChanged(type);
  return type;
}

// The named type for `name`, with the reacc spellings as a fallback.
QccType *LookupTypeName(const char *name) {
  QccType *type = FindNamedType(name);
  if (type || !*name) return type;
  static const struct {
    const char *word;
    QccType **type;
  } kAliases[] = {{"Void", &type_void},     {"Real", &type_float},
                  {"Vector", &type_vector}, {"Object", &type_entity},
                  {"String", &type_string}, {"PFunc", &type_function}};
  for (const auto &alias : kAliases)
    if (!strcasecmp(name, alias.word)) return *alias.type;
  return nullptr;
}

// A field type: "." followed by a type, or ".*" and a pointer's target.
QccType *ParseFieldType(bool copyMode) {
  QccType *target;
  if (LexCheckPunct("*")) {
    target = NewType("POINTER TYPE", kTypePointer, false);
    target->target = ParseType(false, false);
    if (!target->target) ParseError(kErrorBadTypeDefinition, "unexpected EOF");
    NoteTypeChanged(target);
  } else {
    target = ParseType(false, false);
    if (!target) ParseError(kErrorBadTypeDefinition, "unexpected EOF");
  }
  QccType *field =
      NewType(Concat(".", target->name ? target->name : ""), kTypeField, false);
  field->target = target;
  field->size = target->size;
  return copyMode ? field : InternType(field);
}

}  // namespace

// A fresh, unnamed record with the type's name, kind, target, size, parent,
// accessor properties and a private copy of its parameters.
QccType *CopyType(const QccType *type) {
  QccType *copy = NewType(type->name, type->kind, false);
  copy->target = type->target;
  copy->size = type->size;
  copy->parent = type->parent;
  copy->accessorProps = type->accessorProps;
  copy->paramCount = type->paramCount;
  if (type->paramCount) {
    size_t bytes = sizeof(QccParam) * type->paramCount;
    copy->params = static_cast<QccParam *>(HunkAlloc(bytes));
    std::memcpy(copy->params, type->params, bytes);
  }
  return copy;
}

// Parses a type expression at the current token.
QccType *ParseType(bool copyMode, bool tentative) {
  TypeDepthGuard depth;
  g_typeParse.typeHadParamList = false;
  if (LexCheckPunct("..")) {
    QccType *target = ParseType(false, false);
    if (!target) ParseError(kErrorBadTypeDefinition, "unexpected EOF");
    QccType *inner = NewType("FIELD_TYPE", kTypeField, false);
    inner->target = target;
    inner->size = target->size;
    inner = InternType(inner);
    QccType *outer = NewType("FIELD_TYPE", kTypeField, false);
    outer->target = inner;
    outer->size = inner->size;
    return outer;
  }
  if (LexCheckPunct(".")) return ParseFieldType(copyMode);

  char aliasBuffer[kAliasBufferSize];
  const char *name = ResolveAlias(aliasBuffer);

  if (LexCheckKeyword(KeywordOn(KeywordClass), "accessor"))
    return RequireCompileOp(g_compileOps.parseAccessorDefinition,
                            "accessor definitions")(copyMode);
  if (LexCheckKeyword(KeywordOn(KeywordClass), "class"))
    return RequireCompileOp(g_compileOps.parseClassDefinition,
                            "class definitions")(copyMode);
  if (LexCheckKeyword(KeywordOn(KeywordUnion), "union"))
    return ParseStructType(true);
  if (LexCheckKeyword(KeywordOn(KeywordStruct), "struct"))
    return ParseStructType(false);

  QccType *type = LookupTypeName(name);
  if (!type) {
    // Only the end of the text gives no type silently: any other token
    // left unconsumed here would leave the caller where it started.
    if (tentative || g_lexer.tokenKind == TokenEof) return nullptr;
    ParseError(kErrorNotAType, "\"%s\" is not a type",
               *name ? name : g_lexer.tokenText);
  }
  LexNext();
  while (LexCheckPunct("*")) type = PointerTo(type);
  if (LexCheckPunct("(")) {
    type = ParseParamList(copyMode, type);
    // Set after the list: the parameter types parsed inside clear it.
    g_typeParse.typeHadParamList = true;
  }
  return copyMode ? CopyType(type) : type;
}
