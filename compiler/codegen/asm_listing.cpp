// The assembler listing (qc.asm) and the "code: " annotations of finished
// functions, with their operands shown as tools/progsdump shows them.
#include "compiler/codegen/asm_listing.h"


#include "compiler/codegen/defs.h"
#include "compiler/codegen/opcodes.h"
#include "compiler/codegen/operand_list.h"
#include "compiler/codegen/program.h"
#include "compiler/codegen/values.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/session.h"
#include "compiler/language/types.h"

namespace {

// The listing text of an operand.
const char *OperandText(const void *context, int slot, char *buffer) {
  const QccStatement &st = *static_cast<const QccStatement *>(context);
  return ValueText(UnpackOperandAt(st, slot), buffer);
}

// An operand's word offset: the distance of a jump.
int32_t OperandNumber(const void *context, int slot) {
  const QccStatement &st = *static_cast<const QccStatement *>(context);
  return OperandOffset(st, slot);
}

// Whether an operand names a definition.
bool OperandNamed(const void *context, int slot) {
  const QccStatement &st = *static_cast<const QccStatement *>(context);
  return OperandDefRef(StatementOperand(st, slot)) != 0;
}

// The operands of a compiled statement.
OperandSource StatementSource(const QccStatement &st) {
  return OperandSource{OperandText, OperandNumber, OperandNamed, &st};
}

// The first definition from `local` on that holds its own storage: the
// components of vectors and the elements of arrays are listed through it.
const QccDef *OwnLocal(const QccDef *local) {
  while (local && DefRoot(local) && DefRoot(local) != local) local = NextLocal(local);
  return local;
}

// The head line: return type, parameters named from the locals chain while
// it lasts, the name. Returns the first local after the parameters.
const QccDef *WriteAsmHead(const QccFunction *f) {
  char typeName[256];
  const QccType *type = f->type;
  AppendAsmText("%s(", type && type->target
                            ? TypeName(type->target, typeName, sizeof typeName)
                            : "void");
  const QccDef *local = OwnLocal(f->parameters);
  for (uint32_t i = 0; type && i < type->paramCount; ++i) {
    if (i) AppendAsmText(", ");
    if (local) {
      AppendAsmText("%s %s", TypeName(local->type, typeName, sizeof typeName),
                    local->name ? local->name : "");
      local = OwnLocal(NextLocal(local));
    } else {
      AppendAsmText("%s", TypeName(type->params[i].type, typeName, sizeof typeName));
    }
  }
  AppendAsmText(") %s = asm\n{\n", f->name ? f->name : "");
  return local;
}

// The locals after the parameters, then every temporary group not locked.
void WriteAsmLocals(const QccDef *local) {
  char typeName[256];
  for (local = OwnLocal(local); local; local = OwnLocal(NextLocal(local))) {
    TypeName(local->type, typeName, sizeof typeName);
    if (DefArraySize(local) > 0)
      AppendAsmText("local %s %s[%i];\n", typeName, local->name, DefArraySize(local));
    else
      AppendAsmText("local %s %s;\n", typeName, local->name ? local->name : "");
  }
  for (int32_t i = 0; i < g_temps.used; ++i) {
    const TempSlot *slot = TempSlotAt(i);
    if (slot->size == 0 || slot->locked) continue;
    AppendAsmText("local %s temp_%u;\n", slot->size == 1 ? "float" : "vector",
                  unsigned(i));
  }
}

}  // namespace

// Head, locals, temporaries, statements with their lines, closing brace.
void WriteAsmFunction(const QccFunction *f, int32_t firstStatement) {
  if (!g_session.asmOpen || !f || !g_program.statements) return;
  WriteAsmLocals(WriteAsmHead(f));
  char line[8 * kOperandTextSize];
  for (int32_t i = firstStatement; i < g_program.numStatements; ++i) {
    const QccStatement &st = g_program.statements[i];
    FormatAsmStatement(st.op, StatementSource(st), line, sizeof line);
    AppendAsmText("%s; /*%i*/\n", line, StatementLine(st));
  }
  AppendAsmText("}\n\n");
}

// "code: file:line: text;" per statement, with the source list's index
// before the text when it is not the first list.
void AnnotateFunction(const QccFunction *f, int32_t firstStatement) {
  if (!FlagOn(FlagAnnotate) || !f || !g_program.statements) return;
  const char *file = f->fileName ? f->fileName : "";
  char operands[4 * kOperandTextSize];
  for (int32_t i = firstStatement; i < g_program.numStatements; ++i) {
    const QccStatement &st = g_program.statements[i];
    FormatOperandList(st.op, StatementSource(st), "  ", ",  ", operands,
                      sizeof operands);
    if (g_session.sourceListIndex != 0)
      HostPrint("code: %s:%i: %i:%s%s;\n", file, StatementLine(st),
                g_session.sourceListIndex, OpcodeName(st.op), operands);
    else
      HostPrint("code: %s:%i: %s%s;\n", file, StatementLine(st), OpcodeName(st.op),
                operands);
  }
}

// Both listings of a finished function.
void ListFunction(const QccFunction *f, int32_t firstStatement) {
  WriteAsmFunction(f, firstStatement);
  AnnotateFunction(f, firstStatement);
}
