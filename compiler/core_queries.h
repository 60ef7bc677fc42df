// Read-only questions about the definitions the last run left in its hunk,
// asked between runs by the front end (tips, completion, symbol lists,
// go-to-definition). Definitions and functions are handed out as opaque
// handles: only these functions read them, so the front end never depends
// on how the compiler lays its tables out. Every answer is empty or null
// when DefinitionsAvailable() is false.
#pragma once

#include <string>

struct QccDef;
struct QccFunction;

// Tells whether a completed run left definition tables to read (none
// before the first run or while a run is setting its tables up).
bool DefinitionsAvailable();

// What kind of thing a definition is, as symbol lists sort them.
enum DefinitionKind { kDefinitionVariable, kDefinitionConstant, kDefinitionField,
                      kDefinitionFunction };

// Returns the definition made after `d` (the first one when `d` is null),
// globals and locals alike in the order they were made, or null at the end.
const QccDef *NextDefinition(const QccDef *d);

// Returns the newest global definition of a name, or null.
const QccDef *FindGlobalDefinition(const std::string &name);

// Returns the local (a parameter too) of a function with a name, or null.
const QccDef *FindLocalDefinition(const QccFunction *function, const std::string &name);

// Returns a definition's name ("" when it has none).
const char *DefinitionName(const QccDef *d);

// Tells whether a definition has a type (the definitions a person made do).
bool DefinitionHasType(const QccDef *d);

// Returns the function whose local a definition is, or null for a global.
const QccFunction *DefinitionScope(const QccDef *d);

// Returns the kind of a definition (a variable when it has no type).
DefinitionKind DefinitionKindOf(const QccDef *d);

// Returns the text of a definition's type ("" when it has none), such as
// "float" or "void(entity e)".
std::string DefinitionTypeText(const QccDef *d);

// Returns the file a definition was made in, as the compiler named it
// ("" when not known), and its 1-based line.
const char *DefinitionFile(const QccDef *d);
int DefinitionLine(const QccDef *d);

// Returns the documentation comment of a definition, or "".
const char *DefinitionComment(const QccDef *d);

// Returns the " = value" text of a float, integer or vector constant
// (" = 3", " = '0 0 1'"), or "" for anything else.
std::string DefinitionValueText(const QccDef *d);

// Returns the function record after `f` (the first when `f` is null) or
// null at the end.
const QccFunction *NextFunction(const QccFunction *f);

// Returns a function's name ("" for an anonymous one).
const char *FunctionName(const QccFunction *f);

// Returns the file a function's record names (where its body is).
const char *FunctionFile(const QccFunction *f);

// Returns the line a function starts at in its own file: its definition's
// line when the definition was made there, else (a body for a prototype of
// another file) the line of its first statement.
int FunctionStartLine(const QccFunction *f);

// Returns the function record of a definition that has a compiled body, or
// null.
const QccFunction *FunctionWithBody(const QccDef *d);

// Returns the line of a function's first statement (0 without a body).
int FunctionBodyLine(const QccFunction *f);

// Tells whether a name is an entity class the last run declared.
bool IsEntityClassName(const std::string &name);

// Returns the text that describes a macro of the last run ("" when the name
// is no macro).
std::string MacroDescription(const std::string &name);

// Returns the file the scanner was reading and its line (the place of a
// run's last message); "" when none.
const char *ScannedFile();
int ScannedLine();
