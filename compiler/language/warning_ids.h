// The diagnostic ids, one number space: 0-66 are warnings that options and
// pragmas switch off, on or to errors; 67 and above are error-class ids,
// always errors. The numbers are the ones users and options see, so an
// enumerator never changes its value. Several messages may share an id; the
// comment of each gives a typical one.
#pragma once

enum WarningId : int {
  kWarnNone = -1,  // no such id (an unknown warning code)

  // Switchable warnings.
  kWarnGeneral = 0,         // "Implicit cast from %s to %s", "INTERNAL: ..."
  kWarnDefinitionNote = 1,  // the "is defined here" note after a parse error
  kWarnUnreferenced = 2,    // "%s %s  no references."
  kWarnUnreferencedConstant = 3,  // "%s %s  no references." (a constant)
  kWarnReserved4 = 4,             // reports nothing
  kWarnTooFewParameters = 5,      // "too few parameters on call to %s"
  kWarnReserved6 = 6,             // reports nothing (code Q101)
  kWarnMissingPunctuation = 7,    // "Expected punctuation", null bytes
  kWarnUninitialised = 8,         // "Potentially uninitialised variable %s"
  kWarnAssignmentToConstant = 9,  // "Assignment to constant %s"
  kWarnReserved10 = 10,           // reports nothing
  kWarnMissingReturnValue = 11,   // "'%s' returned nothing, expected %s"
  kWarnReserved12 = 12,           // reports nothing (code Q204)
  kWarnReserved13 = 13,           // reports nothing
  kWarnNoEffect = 14,             // "Statement does not do anything"
  kWarnNotAllPathsReturn = 15,    // "%s: not all control paths return a value"
  kWarnDuplicateDefinition = 16,  // "%s duplicate definition ignored"
  kWarnUndefinedConstant = 17,    // "Precompiler constant %s was not defined"
  kWarnUserWarning = 18,          // "#warning: %s\n"
  kWarnTooManyParameters = 19,    // "too many parameters on call to %s"
  kWarnTooManyVarargs = 20,    // "More than %i parameters on varargs function"
  kWarnCopyrightTooLong = 21,  // "Copyright message is too long\n"
  kWarnBadTarget = 22,         // "Unknown target '%s'. Ignored. ..."
  kWarnBadPragma = 23,         // "Unknown pragma '%s'"
  kWarnBadUtf8 = 24,           // "String constant is not valid utf-8"
  kWarnHangingBackslash = 25,  // "Hanging \\\\\r"
  kWarnReserved26 = 26,        // reports nothing
  kWarnReserved27 = 27,        // reports nothing
  kWarnBadCaseRange = 28,      // "switch caserange MUST be a float or integer"
  kWarnConflictingOffsets = 29,    // "conflicting offsets for union/struct ..."
  kWarnKeywordAsName = 30,         // "\"%s\" keyword used as variable name%s"
  kWarnBadEnumFlag = 31,           // "enumflags - %f has multiple bits set"
  kWarnReserved32 = 32,            // reports nothing
  kWarnCaseInsensitiveFrame = 33,  // "Case insensitive frame macro"
  kWarnDuplicateLabel = 34,        // "Duplicate label %s"
  kWarnDuplicateFrameMacro = 35,   // "Duplicate macro defined (%s)"
  kWarnAssignmentInCondition = 36,  // "suggest parenthesis for assignment ..."
  kWarnMacroInString = 37,          // "Macro expansion in string"
  kWarnReserved38 = 38,             // reports nothing
  kWarnImplicitConversion = 39,     // "Implicit conversion from %s to %s"
  kWarnPrecachedNotUsed = 40,       // "Model \"%s\" was precached but not ..."
  kWarnUsedNotPrecached = 41,       // "Model \"%s\" was used but not precached"
  kWarnReserved42 = 42,             // reports nothing (code J300)
  kWarnUnreachableCode = 43,        // "%s: contains unreachable code (line %i)"
  kWarnAlreadyBuiltin = 44,         // "%s already declared as builtin"
  kWarnMacroRedefinition = 45,      // "Alternate precompiler definition of %s"
  kWarnIdenticalMacro = 46,         // "Identical precompiler definition of %s"
  kWarnTwoComponentVector = 47,     // "2d vector"
  kWarnReserved48 = 48,             // reports nothing
  kWarnStringTruthTest = 49,        // "if (string) tests for null, not empty."
  kWarnLaxTypeMismatch = 50,     // "Implicit type mismatch. Needed %s, got %s."
  kWarnOptionalArgsDiffer = 51,  // "Optional arguments differ on ..."
  kWarnMissingSemicolon = 52,    // "Missing semicolon at end of definition"
  kWarnLocalHidesGlobal = 53,    // "Local \"%s\" hides global with same ..."
  kWarnSuspiciousOperands = 54,  // "Result of comparison is constant"
  kWarnFunctionReturnsFunction = 55,  // "Function returning function. ..."
  kWarnOptionalNotOnAll = 56,  // "optional not specified on all optional args"
  kWarnProgsRecognition = 57,  // "progs CRC not recognised from quake nor ..."
  kWarnConditionTypeMismatch = 58,  // "conditional type mismatch: %s"
  kWarnUnqualifiedMethod = 59,      // "%s::%s was not qualified. Assuming ..."
  kWarnSelfInMethod = 60,       // "'self' used inside OO function, use 'this'."
  kWarnDirectiveInMacro = 61,   // "preprocessor directive within ... macro %s"
  kWarnNotOnExpression = 62,    // "unary-not applies to non-unary expression"
  kWarnTypeMismatch = 63,       // "'%s' type mismatch: %s with %s"
  kWarnAutocvarCorrected = 64,  // "Autocvar \"%s\" defined as static. ..."
  kWarnPragmaDisables = 65,     // "pragma %s %s: disabling %s"
  kWarnBuiltinMismatch = 66,    // "too few parameters on call to %s. ..."

  // Error-class ids.
  kErrorNotLvalue = 67,           // "left operand must be an l-value ..."
  kErrorGeneral = 68,             // "out of memory", "%s is not a field"
  kErrorUpdateTooLarge = 69,      // "Update expression too large"
  kErrorBadOpcodeName = 70,       // "Bad op code name %s"
  kErrorTooManyTypes = 74,        // "Too many types"
  kErrorBadMacroParameters = 77,  // "varadic argument must be last"
  kErrorFrameNameTooLong = 78,    // "Name for frame macro %s is too long"
  kErrorTooManyRegisters = 79,    // "numpr_globals exceeded MAX_REGS"
  kErrorTooManyParameters = 86,   // "Too many parameters. Sorry. ..."
  kErrorNotSupported = 87,       // "Opcode \"%s|%s\" not valid for target. ..."
  kErrorNotConstant = 88,        // "initializer is not constant"
  kErrorNotAFunction = 90,       // "not a function"
  kErrorSyntax = 93,             // "Unknown punctuation: '\\x%x'", bad tokens
  kErrorExpected = 94,           // "expected %s, found %s"
  kErrorBadTypeDefinition = 95,  // "%s is not a class\n", "type %s not ..."
  kErrorTooLong = 96,            // "string immediate is too long"
  kErrorUndefinedFunction = 97,  // "function %s has no body"
  kErrorTooFewMacroArguments = 100,   // "Not enough macro parameters"
  kErrorTooManyMacroArguments = 101,  // "Too many parameters in macro call"
  kErrorBadFrameMacro = 103,          // "Unknown frame macro $%s"
  kErrorTypeMismatch = 104,           // "Type mismatch: %s, should be %s"
  kErrorRedefinition = 105,           // "Duplicate definition of %s."
  kErrorBadArgument = 106,        // "type mismatch on parm %i: %s should be %s"
  kErrorArraySizeMismatch = 107,  // "Array sizes for redecleration of %s ..."
  kErrorNotInteger = 109,         // "Value is not an integer constant"
  kErrorIncompatibleRedeclaration = 110,  // "incompatible redeclaration"
  kErrorArrayWithoutSize = 113,  // "First declaration of array %s with no size"
  kErrorAlreadyDeclared = 115,   // "%s::%s_%s already declared"
  kErrorSharedLocal = 117,       // "Cannot have shared locals"
  kErrorUnnamedType = 118,       // "type (%s) with no name"
  kErrorBadArraySize = 119,     // "Definition of array (%s) size is not of ..."
  kErrorUnnamedConstant = 120,  // "No name defined for compiler constant"
  kErrorSharedInitialised = 121,  // "shared values may not be assigned ..."
  kErrorUnknownValue = 122,       // "Unknown value \"%s\""
  kErrorNoArrayRead = 124,        // "No op available to read array"
  kErrorBadIncrement = 126,       // "++ operator on unsupported type"
  kErrorBadOperandType = 127,     // "type mismatch for -", "Bad type\n"
  kErrorDuplicateDefault = 129,   // "Duplicated default case"
  kErrorBadCase = 130,            // "Case statements may not use formulas\n"
  kErrorBadSwitchType = 131,      // "Bad switch type"
  kErrorBadLabel = 132,           // "invalid label name \"%s\"" (a label)
  kErrorBadGoto = 133,        // "Goto statement with no matching label \"%s\""
  kErrorThinkTimeType = 134,  // "thinktime type mismatch"
  kErrorStateType = 135,      // "state type mismatch"
  kErrorBadBuiltinNumber = 136,    // "Bad builtin immediate"
  kErrorUnnamedParameter = 137,    // "Parameter is not named"
  kErrorIllegalContinue = 139,     // "%s: function contains illegal continues"
  kErrorIllegalBreak = 140,        // "%s: function contains illegal breaks"
  kErrorIllegalCase = 141,         // "%s: function contains illegal cases"
  kErrorBadEnumValue = 142,        // "enum - not a number"
  kErrorUnexpectedEof = 144,       // "EOF inside definition of %s"
  kErrorUnmatchedDirective = 145,  // "unmatched #endif", "#elif outside of #if"
  kErrorUnterminatedIf = 146,      // "#if with no endif"
  kErrorUserError = 147,           // "#Error: %s\n"
  kErrorNotAType = 148,            // "\"%s\" is not a type"
  kErrorTooManyPacks = 149,        // "No more than 5 packs are allowed"
  kErrorBadUnicode = 152,          // "Bad unicode character code"
};

// Ids 0..66 are warnings; every id lies in 0..154.
constexpr int kWarningCount = 67;
constexpr int kDiagnosticCount = 155;
