// Value inspection for the debugger: globals, locals and parameters of a function, and entity fields, as
// readable text.
#include <bit>
#include <cstdio>

#include "tools/qcvm/debug_session.h"

namespace {

// Basic kinds of definitions (the low bits of a definition's type).
enum DefKind : uint32_t {
  KindVoid = 0, KindString = 1, KindFloat = 2, KindVector = 3, KindEntity = 4, KindField = 5,
  KindFunction = 6, KindPointer = 7, KindInteger = 8
};
constexpr uint32_t kDefKindMask = 0x3FFF;

// A found variable: its kind and where its words are in memory.
struct Found {
  uint32_t kind = 0;
  uint32_t word = 0;
  std::string why;  // set when not found
};

// The number of words a kind occupies.
uint32_t KindWords(uint32_t kind) { return kind == KindVector ? 3 : 1; }

// Tells whether the function is the one running (or stopped) now.
bool IsRunning(const QcvmDebugSession& s, int32_t function) {
  return (s.phase == QcvmDebugPaused || s.phase == QcvmDebugRunning || s.phase == QcvmDebugEnded) &&
         function == s.vm.function && function > 0;
}

// Finds a named local or parameter of a function.
const QcvmDef* FindLocal(const QcvmDebugSession& s, int32_t function, const std::string& name) {
  const QcvmFunction& f = s.progs.functions[size_t(function)];
  for (const QcvmDef& d : s.progs.globalDefs) {
    const char* n = ProgsString(s.progs, d.name);
    if (n && name == n && int64_t(d.offset) >= f.parmStart && int64_t(d.offset) < int64_t(f.parmStart) + f.locals)
      return &d;
  }
  return nullptr;
}

// Finds a variable by name: a local of the scope function (the running one when the scope is empty), else
// a global.
Found FindVariable(const QcvmDebugSession& s, const std::string& name, const std::string& scope) {
  Found found;
  int32_t function = scope.empty() ? (IsRunning(s, s.vm.function) ? s.vm.function : 0)
                                   : FindProgsFunction(s.progs, scope.c_str());
  if (function < 0) {
    found.why = "(no function " + scope + ")";
    return found;
  }
  const QcvmDef* d = function > 0 ? FindLocal(s, function, name) : nullptr;
  if (d && !IsRunning(s, function)) {
    found.why = "(not running)";
    return found;
  }
  if (!d) d = FindProgsDef(s.progs, s.progs.globalDefs, name.c_str());
  if (!d) {
    found.why = "(unknown)";
    return found;
  }
  found.kind = d->type & kDefKindMask;
  if (uint64_t(d->offset) + KindWords(found.kind) > s.vm.numGlobals) found.why = "(outside the globals)";
  found.word = d->offset;
  return found;
}

// Finds ENTITY.FIELD: the entity from a variable, then the field's words in its storage.
Found FindField(const QcvmDebugSession& s, const std::string& base, const std::string& field,
                const std::string& scope) {
  Found found = FindVariable(s, base, scope);
  if (!found.why.empty()) return found;
  if (found.kind != KindEntity) return Found{0, 0, "(" + base + " is not an entity)"};
  const uint32_t entity = s.vm.mem[found.word];
  const QcvmDef* d = FindProgsDef(s.progs, s.progs.fieldDefs, field.c_str());
  if (!d) return Found{0, 0, "(no field " + field + ")"};
  const uint32_t kind = d->type & kDefKindMask;
  if (entity >= uint32_t(s.vm.numEntities) || uint64_t(d->offset) + KindWords(kind) > s.vm.fieldWords)
    return Found{0, 0, "(no entity " + std::to_string(entity) + ")"};
  return Found{kind, s.vm.entityBase + entity * s.vm.fieldWords + d->offset, ""};
}

// A float as short text.
std::string FloatText(uint32_t word) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%g", double(std::bit_cast<float>(word)));
  return buf;
}

// A string value as text in quotes, cut at 200 characters.
std::string StringText(QcvmDebugSession& s, uint32_t value) {
  try {
    std::string text = VmString(s.vm, value);
    if (text.size() > 200) text = text.substr(0, 200) + "...";
    return "\"" + text + "\"";
  } catch (const QcvmFaultSignal&) {
    return "(bad string " + std::to_string(value) + ")";
  }
}

// The name of the field at an offset, for field values.
std::string FieldText(const QcvmDebugSession& s, uint32_t offset) {
  for (const QcvmDef& d : s.progs.fieldDefs)
    if (d.offset == offset && ProgsString(s.progs, d.name)) return std::string(".") + ProgsString(s.progs, d.name);
  return "field " + std::to_string(offset);
}

// A value of a kind as readable text.
std::string ValueText(QcvmDebugSession& s, uint32_t kind, uint32_t word) {
  const uint32_t v = s.vm.mem[word];
  switch (kind) {
    case KindString: return StringText(s, v);
    case KindFloat: return FloatText(v);
    case KindVector:
      return "'" + FloatText(v) + " " + FloatText(s.vm.mem[word + 1]) + " " + FloatText(s.vm.mem[word + 2]) + "'";
    case KindEntity: return "entity " + std::to_string(v);
    case KindField: return FieldText(s, v);
    case KindFunction:
      if (v == 0) return "null function";
      if (v < s.progs.functions.size()) return std::string(ProgsFunctionName(s.progs, int32_t(v))) + "()";
      return "function " + std::to_string(v);
    case KindPointer: return "pointer " + std::to_string(v);
    case KindInteger: return std::to_string(int32_t(v));
    default: return FloatText(v) + " (" + std::to_string(int32_t(v)) + ")";
  }
}

}  // namespace

// The text of a value the debugger asks for (a message in parentheses when there is none).
std::string InspectValue(QcvmDebugSession& s, const std::string& expression, const std::string& scope) {
  const size_t dot = expression.find('.');
  const Found found = dot == std::string::npos
                          ? FindVariable(s, expression, scope)
                          : FindField(s, expression.substr(0, dot), expression.substr(dot + 1), scope);
  if (!found.why.empty()) return found.why;
  return ValueText(s, found.kind, found.word);
}
