// Builtin functions under the numbers Quake's game code declares (and the usual extension numbers for the
// ones Quake lacks): printing, conversions, strings, entities, errors and engine calls that only record.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/qcvm/builtins.h"
#include "tools/qcvm/ops_shared.h"
#include "tools/qcvm/vm.h"

namespace {

// Word offset of argument i.
uint32_t Arg(int i) { return kQcvmOfsParm0 + uint32_t(i) * 3; }
// Reads only the first word of the argument's three, so for a vector it gives x; y and z are at
// Arg(i) + 1 and + 2.
float ArgF(QcvmVm& vm, int i) { return GF(vm, Arg(i)); }
uint32_t ArgU(QcvmVm& vm, int i) { return G(vm, Arg(i)); }
const char* ArgS(QcvmVm& vm, int i) { return VmString(vm, G(vm, Arg(i))); }

// Return values.
void ReturnF(QcvmVm& vm, float f) { SetF(vm, kQcvmOfsReturn, f); }
// Stores the word unconverted, as entity numbers and string offsets need; numeric results go
// through ReturnF.
void ReturnU(QcvmVm& vm, uint32_t v) { G(vm, kQcvmOfsReturn) = v; }
void ReturnV(QcvmVm& vm, float x, float y, float z) {
  SetF(vm, kQcvmOfsReturn, x);
  SetF(vm, kQcvmOfsReturn + 1, y);
  SetF(vm, kQcvmOfsReturn + 2, z);
}
void ReturnS(QcvmVm& vm, const std::string& text) { ReturnU(vm, VmTempString(vm, text)); }

// The string arguments from first on, joined (at most 8 arguments exist).
std::string JoinArgs(QcvmVm& vm, int first) {
  std::string text;
  // The bound of 8 keeps Arg(i) inside the parameter slots; with argc at or below first the result
  // is empty.
  for (int i = first; i < vm.argc && i < 8; i++) text += ArgS(vm, i);
  return text;
}

std::string FormatFloat(float v) { return FormatQuakeFloat(v); }

// Sets a vector field of an entity when the program defines it.
void SetVectorField(QcvmVm& vm, uint32_t entity, int32_t field, const float* v) {
  // A negative field means the program lacks it, and the write is dropped.
  if (field < 0) return;
  const uint32_t w = VmFieldWord(vm, entity, uint32_t(field), 3);
  for (int i = 0; i < 3; i++) vm.mem[w + uint32_t(i)] = std::bit_cast<uint32_t>(v[i]);
}

// Reads vector argument i.
void ArgVector(QcvmVm& vm, int i, float* v) {
  for (int k = 0; k < 3; k++) v[k] = GF(vm, Arg(i) + uint32_t(k));
}

// Records an engine call that has no effect here and hands back its first argument.
void Record(QcvmVm& vm, const char* what) {
  vm.recorded.push_back(std::string(what) + " " + ArgS(vm, 0));
  // Handing back the same string offset lets game code use the result of a precache call as the
  // name it passed.
  ReturnU(vm, ArgU(vm, 0));
}

// Printing.
void BiPrint(QcvmVm& vm) { VmPrint(vm, JoinArgs(vm, 0).c_str()); }
// Argument 0 is skipped, so only the text after it is printed, to the same output as bprint.
void BiSprint(QcvmVm& vm) { VmPrint(vm, JoinArgs(vm, 1).c_str()); }

// Conversions.
void BiFtos(QcvmVm& vm) { ReturnS(vm, FormatFloat(ArgF(vm, 0))); }
void BiVtos(QcvmVm& vm) {
  char buf[160];
  // Each number is padded to five characters: 1, 2.5, -3 gives '  1.0   2.5  -3.0' with the quotes
  // included. Even three floats of the largest size fit in the 160 bytes.
  std::snprintf(buf, sizeof buf, "'%5.1f %5.1f %5.1f'", double(ArgF(vm, 0)), double(GF(vm, Arg(0) + 1)),
                double(GF(vm, Arg(0) + 2)));
  ReturnS(vm, buf);
}
void BiEtos(QcvmVm& vm) { ReturnS(vm, "entity " + std::to_string(ArgU(vm, 0))); }
// Parsing stops at the first character that is not part of a number: "12abc" gives 12, and text
// without a leading number gives 0.
void BiStof(QcvmVm& vm) { ReturnF(vm, std::strtof(ArgS(vm, 0), nullptr)); }

// Maths.
void BiRandom(QcvmVm& vm) { ReturnF(vm, VmRandom(vm)); }
void BiRint(QcvmVm& vm) {
  const float f = ArgF(vm, 0);
  // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
  ReturnF(vm, f > 0 ? std::floor(f + 0.5f) : std::ceil(f - 0.5f));
}
void BiFloor(QcvmVm& vm) { ReturnF(vm, std::floor(ArgF(vm, 0))); }
void BiCeil(QcvmVm& vm) { ReturnF(vm, std::ceil(ArgF(vm, 0))); }
void BiFabs(QcvmVm& vm) { ReturnF(vm, std::fabs(ArgF(vm, 0))); }
void BiSin(QcvmVm& vm) { ReturnF(vm, std::sin(ArgF(vm, 0))); }
void BiCos(QcvmVm& vm) { ReturnF(vm, std::cos(ArgF(vm, 0))); }
void BiSqrt(QcvmVm& vm) { ReturnF(vm, std::sqrt(ArgF(vm, 0))); }
void BiPow(QcvmVm& vm) { ReturnF(vm, std::pow(ArgF(vm, 0), ArgF(vm, 1))); }
void BiVlen(QcvmVm& vm) {
  float v[3];
  ArgVector(vm, 0, v);
  ReturnF(vm, std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
}
void BiNormalize(QcvmVm& vm) {
  float v[3];
  ArgVector(vm, 0, v);
  const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // Dividing by a zero length would give NaN components, so a zero vector stays zero.
  if (len == 0) ReturnV(vm, 0, 0, 0);
  else ReturnV(vm, v[0] / len, v[1] / len, v[2] / len);
}
// Whole degrees 0-359 of the direction of y over x.
float YawOf(float y, float x) {
  // Without this, atan2 could answer 180 degrees for zeros with a negative sign.
  if (y == 0 && x == 0) return 0;
  // For y -1 and x 1 the angle is -45, which the next step turns into 315.
  float yaw = float(SafeFloatToInt(float(std::atan2(y, x) * 180 / M_PI)));
  if (yaw < 0) yaw += 360;
  return yaw;
}
void BiVectoyaw(QcvmVm& vm) { ReturnF(vm, YawOf(GF(vm, Arg(0) + 1), ArgF(vm, 0))); }
void BiVectoangles(QcvmVm& vm) {
  float v[3];
  ArgVector(vm, 0, v);
  // A vertical vector has no yaw, so it is set to 0. A zero vector also lands here and gets pitch
  // 270, since its z is not above 0.
  if (v[0] == 0 && v[1] == 0) {
    ReturnV(vm, v[2] > 0 ? 90 : 270, 0, 0);
    return;
  }
  const float forward = std::sqrt(v[0] * v[0] + v[1] * v[1]);
  // Pitch is the angle of z over the horizontal length, positive upwards: (1, 0, 1) gives pitch
  // 45, yaw 0. makevectors takes positive pitch as downwards, so feeding this result back flips
  // the vertical direction.
  ReturnV(vm, YawOf(v[2], forward), YawOf(v[1], v[0]), 0);
}
void BiMakevectors(QcvmVm& vm) {
  float a[3];
  ArgVector(vm, 0, a);
  // Factor from degrees to radians; the angles are pitch, yaw and roll in that order.
  const double k = M_PI * 2 / 360;
  const double sy = std::sin(a[1] * k), cy = std::cos(a[1] * k);
  const double sp = std::sin(a[0] * k), cp = std::cos(a[0] * k);
  const double sr = std::sin(a[2] * k), cr = std::cos(a[2] * k);
  // Yaw 90 with no pitch or roll gives, up to rounding, forward (0, 1, 0), right (1, 0, 0) and up
  // (0, 0, 1).
  const float forward[3] = {float(cp * cy), float(cp * sy), float(-sp)};
  const float right[3] = {float(-sr * sp * cy + cr * sy), float(-sr * sp * sy - cr * cy), float(-sr * cp)};
  const float up[3] = {float(cr * sp * cy + sr * sy), float(cr * sp * sy - sr * cy), float(cr * cp)};
  // The results go to globals, not to the return slot; a negative index is skipped.
  const int32_t targets[3] = {vm.gForward, vm.gRight, vm.gUp};
  const float* values[3] = {forward, right, up};
  for (int t = 0; t < 3; t++)
    if (targets[t] >= 0)
      for (uint32_t i = 0; i < 3; i++) SetF(vm, uint32_t(targets[t]) + i, values[t][i]);
}

// Strings.
void BiStrcat(QcvmVm& vm) { ReturnS(vm, JoinArgs(vm, 0)); }
void BiStrlen(QcvmVm& vm) { ReturnF(vm, float(std::strlen(ArgS(vm, 0)))); }
void BiSubstring(QcvmVm& vm) {
  const std::string s = ArgS(vm, 0);
  const int64_t len = int64_t(s.size());
  int64_t start = SafeFloatToInt(ArgF(vm, 1)), count = SafeFloatToInt(ArgF(vm, 2));
  // The start is clamped before the count because the count's limit depends on it, and substr
  // throws when the start lies past the end. With "hello", start 1 and count 3 give "ell", start 9
  // gives an empty string, and a negative count takes the rest.
  if (start < 0) start = 0;
  if (start > len) start = len;
  if (count < 0 || count > len - start) count = len - start;
  ReturnS(vm, s.substr(size_t(start), size_t(count)));
}
void BiStrzone(QcvmVm& vm) { ReturnU(vm, VmZoneString(vm, JoinArgs(vm, 0).c_str())); }
void BiStrunzone(QcvmVm& vm) {
  const uint32_t v = ArgU(vm, 0);
  // Only the offset's range is checked; the string's bytes stay in place.
  if (v < vm.zoneBase || v >= vm.strings.size()) VmFault(vm, "strunzone of a string that was not zoned");
}

// Entities.
void BiSpawn(QcvmVm& vm) { ReturnU(vm, VmSpawn(vm)); }
void BiRemove(QcvmVm& vm) { VmRemove(vm, ArgU(vm, 0)); }
void BiFind(QcvmVm& vm) {
  const uint32_t field = ArgU(vm, 1);
  const std::string match = ArgS(vm, 2);
  // The search begins after the given entity, so passing the last result continues it. Capping the
  // start at numEntities makes a huge number end the search at once instead of turning negative in
  // the cast.
  for (int32_t e = int32_t(ArgU(vm, 0) < uint32_t(vm.numEntities) ? ArgU(vm, 0) : uint32_t(vm.numEntities)) + 1;
       e < vm.numEntities; e++) {
    if (!VmEntityInUse(vm, e)) continue;
    // Compares the texts, not the offsets, so equal strings stored in different places match.
    if (match == VmString(vm, vm.mem[VmFieldWord(vm, uint32_t(e), field, 1)])) {
      ReturnU(vm, uint32_t(e));
      return;
    }
  }
  // Entity 0, the world, marks the end of the search.
  ReturnU(vm, 0);
}
void BiNextent(QcvmVm& vm) {
  const uint32_t from = ArgU(vm, 0);
  // The 64-bit counter keeps 0xFFFFFFFF + 1 from wrapping to 0 and restarting the walk.
  for (int64_t e = int64_t(from) + 1; e < vm.numEntities; e++)
    if (VmEntityInUse(vm, int32_t(e))) {
      ReturnU(vm, uint32_t(e));
      return;
    }
  ReturnU(vm, 0);
}

// Errors stop the program with its message.
void BiError(QcvmVm& vm) { VmProgramError(vm, JoinArgs(vm, 0)); }
void BiObjerror(QcvmVm& vm) { VmProgramError(vm, "objerror: " + JoinArgs(vm, 0)); }

// Engine calls that only record or are ignored.
void BiSetorigin(QcvmVm& vm) {
  float v[3];
  ArgVector(vm, 1, v);
  SetVectorField(vm, ArgU(vm, 0), vm.fOrigin, v);
}
void BiSetsize(QcvmVm& vm) {
  float mins[3], maxs[3];
  ArgVector(vm, 1, mins);
  ArgVector(vm, 2, maxs);
  // Mins (-16, -16, -24) and maxs (16, 16, 32) give size (32, 32, 56).
  const float size[3] = {maxs[0] - mins[0], maxs[1] - mins[1], maxs[2] - mins[2]};
  SetVectorField(vm, ArgU(vm, 0), vm.fMins, mins);
  SetVectorField(vm, ArgU(vm, 0), vm.fMaxs, maxs);
  SetVectorField(vm, ArgU(vm, 0), vm.fSize, size);
}
void BiSetmodel(QcvmVm& vm) {
  const uint32_t e = ArgU(vm, 0);
  VmString(vm, ArgU(vm, 1));
  // The field receives the string offset, not a copy of the text; the entity's bounds are left
  // alone.
  if (vm.fModel >= 0) vm.mem[VmFieldWord(vm, e, uint32_t(vm.fModel), 1)] = ArgU(vm, 1);
}
// Number 76 shares this handler, so precache_sound2 is recorded under the plain name too; the
// model and file variants do likewise.
void BiPrecacheSound(QcvmVm& vm) { Record(vm, "precache_sound"); }
void BiPrecacheModel(QcvmVm& vm) { Record(vm, "precache_model"); }
void BiPrecacheFile(QcvmVm& vm) { Record(vm, "precache_file"); }
void BiCvar(QcvmVm& vm) {
  VmString(vm, ArgU(vm, 0));
  // Every cvar reads as 0, even after cvar_set, which only records its arguments.
  ReturnF(vm, 0);
}
void BiLocalcmd(QcvmVm& vm) { vm.recorded.push_back(std::string("localcmd ") + JoinArgs(vm, 0)); }
// Leaves the return slot as it was.
void BiIgnore(QcvmVm&) {}

// The builtins by number.
const QcvmBuiltin kBuiltins[] = {
    {1, "makevectors", BiMakevectors}, {2, "setorigin", BiSetorigin}, {3, "setmodel", BiSetmodel},
    {4, "setsize", BiSetsize}, {6, "break", BiIgnore}, {7, "random", BiRandom}, {9, "normalize", BiNormalize},
    {10, "error", BiError}, {11, "objerror", BiObjerror}, {12, "vlen", BiVlen}, {13, "vectoyaw", BiVectoyaw},
    {14, "spawn", BiSpawn}, {15, "remove", BiRemove}, {18, "find", BiFind}, {19, "precache_sound", BiPrecacheSound},
    {20, "precache_model", BiPrecacheModel}, {23, "bprint", BiPrint}, {24, "sprint", BiSprint},
    {25, "dprint", BiPrint}, {26, "ftos", BiFtos}, {27, "vtos", BiVtos}, {29, "traceon", BiIgnore},
    {30, "traceoff", BiIgnore}, {36, "rint", BiRint}, {37, "floor", BiFloor}, {38, "ceil", BiCeil},
    {43, "fabs", BiFabs}, {45, "cvar", BiCvar}, {46, "localcmd", BiLocalcmd}, {47, "nextent", BiNextent},
    {51, "vectoangles", BiVectoangles}, {60, "sin", BiSin}, {61, "cos", BiCos}, {62, "sqrt", BiSqrt},
    {65, "etos", BiEtos}, {68, "precache_file", BiPrecacheFile}, {75, "precache_model2", BiPrecacheModel},
    {76, "precache_sound2", BiPrecacheSound}, {77, "precache_file2", BiPrecacheFile}, {81, "stof", BiStof},
    {97, "pow", BiPow}, {114, "strlen", BiStrlen}, {115, "strcat", BiStrcat}, {116, "substring", BiSubstring},
    {118, "strzone", BiStrzone}, {119, "strunzone", BiStrunzone}, {339, "print", BiPrint},
};

}  // namespace

// Quake's number formatting: whole numbers without decimals, others with one.
std::string FormatQuakeFloat(float v) {
  char buf[64];
  // The range test comes before the int32_t cast, which is undefined for values that do not fit.
  // So 3 prints as "3", while 2.5, infinities and NaN take the other branch, padded to at least
  // five characters.
  if (std::isfinite(v) && std::fabs(v) < 2147483647.0f && v == std::trunc(v))
    std::snprintf(buf, sizeof buf, "%d", int32_t(v));
  else
    std::snprintf(buf, sizeof buf, "%5.1f", double(v));
  return buf;
}

// The builtin with this number, or nullptr.
const QcvmBuiltin* FindBuiltin(int32_t number) {
  for (const QcvmBuiltin& b : kBuiltins)
    if (b.number == number) return &b;
  // The engine table is consulted last, so a number listed in kBuiltins takes precedence over it.
  return FindEngineBuiltin(number);
}

// Runs builtin number; an unknown number stops with a message naming it.
void VmCallBuiltin(QcvmVm& vm, int32_t number, int32_t function) {
  const QcvmBuiltin* b =
      vm.options.game == QcvmGameHexen2 ? FindHexen2Builtin(number) : FindBuiltin(number);
  // VmFault must not return here, since b is dereferenced next; function serves only to name the
  // culprit in the message.
  if (!b) VmFault(vm, "unknown builtin #%d (%s)", number, ProgsFunctionName(*vm.progs, function));
  b->fn(vm);
}
