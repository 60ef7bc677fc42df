// Quake's engine builtins without a world to act on: traces hit nothing, moves succeed, every spot is
// empty, network writes and sounds are dropped, and cvar settings are only recorded. They let whole game
// code (worldspawn, StartFrame, spawn functions) run headless.
#include <string>

#include "tools/qcvm/builtins.h"
#include "tools/qcvm/vm.h"

namespace {

// Word offset of argument i.
uint32_t Arg(int i) { return kQcvmOfsParm0 + uint32_t(i) * 3; }
const char* ArgS(QcvmVm& vm, int i) { return VmString(vm, G(vm, Arg(i))); }
void ReturnF(QcvmVm& vm, float f) { SetF(vm, kQcvmOfsReturn, f); }

// Sets words of the global named name when the program has it with room for them.
void SetGlobalWords(QcvmVm& vm, const char* name, const uint32_t* words, uint32_t count) {
  const QcvmDef* d = FindProgsDef(*vm.progs, vm.progs->globalDefs, name);
  if (!d || uint64_t(d->offset) + count > vm.numGlobals) return;
  for (uint32_t i = 0; i < count; i++) vm.mem[d->offset + i] = words[i];
}

// Sets a float global by name when present.
void SetGlobalFloat(QcvmVm& vm, const char* name, float value) {
  const uint32_t word = std::bit_cast<uint32_t>(value);
  SetGlobalWords(vm, name, &word, 1);
}

// traceline: the trace reaches its end unhindered, touching world.
void BiTraceline(QcvmVm& vm) {
  const uint32_t end[3] = {G(vm, Arg(1)), G(vm, Arg(1) + 1), G(vm, Arg(1) + 2)};
  const uint32_t zero[3] = {0, 0, 0};
  SetGlobalFloat(vm, "trace_allsolid", 0);
  SetGlobalFloat(vm, "trace_startsolid", 0);
  SetGlobalFloat(vm, "trace_fraction", 1);
  SetGlobalWords(vm, "trace_endpos", end, 3);
  SetGlobalWords(vm, "trace_plane_normal", zero, 3);
  SetGlobalFloat(vm, "trace_plane_dist", 0);
  SetGlobalWords(vm, "trace_ent", zero, 1);
  SetGlobalFloat(vm, "trace_inopen", 1);
  SetGlobalFloat(vm, "trace_inwater", 0);
}

// aim: straight ahead along v_forward.
void BiAim(QcvmVm& vm) {
  for (uint32_t i = 0; i < 3; i++)
    G(vm, kQcvmOfsReturn + i) = vm.gForward >= 0 ? G(vm, uint32_t(vm.gForward) + i) : 0;
}

// Queries answered as if the world were empty and flat.
void BiReturnWorld(QcvmVm& vm) { G(vm, kQcvmOfsReturn) = 0; }
void BiReturnTrue(QcvmVm& vm) { ReturnF(vm, 1); }
void BiPointcontents(QcvmVm& vm) { ReturnF(vm, -1); }  // CONTENT_EMPTY

// Calls whose only trace here is a record of their first string argument.
void BiCvarSet(QcvmVm& vm) { vm.recorded.push_back(std::string("cvar_set ") + ArgS(vm, 0) + " " + ArgS(vm, 1)); }
void BiChangelevel(QcvmVm& vm) { vm.recorded.push_back(std::string("changelevel ") + ArgS(vm, 0)); }
void BiLightstyle(QcvmVm& vm) {
  vm.recorded.push_back("lightstyle " + std::to_string(int(GF(vm, Arg(0)))) + " " + ArgS(vm, 1));
}

// Calls with no effect without an engine.
void BiNothing(QcvmVm&) {}

const QcvmBuiltin kEngineBuiltins[] = {
    {5, "setabssize", BiNothing},     {8, "sound", BiNothing},          {16, "traceline", BiTraceline},
    {17, "checkclient", BiReturnWorld}, {21, "stuffcmd", BiNothing},    {22, "findradius", BiReturnWorld},
    {28, "coredump", BiNothing},      {31, "eprint", BiNothing},        {32, "walkmove", BiReturnTrue},
    {34, "droptofloor", BiReturnTrue}, {35, "lightstyle", BiLightstyle}, {40, "checkbottom", BiReturnTrue},
    {41, "pointcontents", BiPointcontents}, {44, "aim", BiAim},         {48, "particle", BiNothing},
    {49, "ChangeYaw", BiNothing},     {52, "WriteByte", BiNothing},     {53, "WriteChar", BiNothing},
    {54, "WriteShort", BiNothing},    {55, "WriteLong", BiNothing},     {56, "WriteCoord", BiNothing},
    {57, "WriteAngle", BiNothing},    {58, "WriteString", BiNothing},   {59, "WriteEntity", BiNothing},
    {67, "movetogoal", BiNothing},    {69, "makestatic", BiNothing},    {70, "changelevel", BiChangelevel},
    {72, "cvar_set", BiCvarSet},      {73, "centerprint", BiNothing},   {74, "ambientsound", BiNothing},
    {78, "setspawnparms", BiNothing},
};

}  // namespace

// The engine builtin with this number, or nullptr.
const QcvmBuiltin* FindEngineBuiltin(int32_t number) {
  for (const QcvmBuiltin& b : kEngineBuiltins)
    if (b.number == number) return &b;
  return nullptr;
}
