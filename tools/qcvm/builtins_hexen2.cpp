// Hexen II's builtin numbers (--game hexen2): the numbers its game code
// declares, answered as Quake's are here (an empty world, prints, spawns).
// Numbers that mean the same as in Quake use Quake's builtins; the others
// are listed below, either under Quake's number of the same call or with a
// handler of their own.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/qcvm/builtins.h"
#include "tools/qcvm/vm.h"

namespace {

// Word offset of argument i.
uint32_t Arg(int i) { return kQcvmOfsParm0 + uint32_t(i) * 3; }
float ArgF(QcvmVm& vm, int i) { return GF(vm, Arg(i)); }
const char* ArgS(QcvmVm& vm, int i) { return VmString(vm, G(vm, Arg(i))); }
void ReturnF(QcvmVm& vm, float f) { SetF(vm, kQcvmOfsReturn, f); }
void ReturnV(QcvmVm& vm, const float* v) {
  for (uint32_t i = 0; i < 3; i++) SetF(vm, kQcvmOfsReturn + i, v[i]);
}

// The text of a developer print with its first "%s" replaced by `value`
// (the format is never handed to printf).
std::string FillFormat(const char* format, const std::string& value) {
  std::string text = format;
  size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, value);
  return text;
}

// dprintf(format, number) and dprintv(format, vector).
void BiDprintf(QcvmVm& vm) { VmPrint(vm, FillFormat(ArgS(vm, 0), FormatQuakeFloat(ArgF(vm, 1))).c_str()); }
void BiDprintv(QcvmVm& vm) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "'%5.1f %5.1f %5.1f'", double(ArgF(vm, 1)), double(GF(vm, Arg(1) + 1)),
                double(GF(vm, Arg(1) + 2)));
  VmPrint(vm, FillFormat(ArgS(vm, 0), buf).c_str());
}

// vhlen: the length of a vector's horizontal part.
void BiVhlen(QcvmVm& vm) { ReturnF(vm, std::sqrt(ArgF(vm, 0) * ArgF(vm, 0) + GF(vm, Arg(0) + 1) * GF(vm, Arg(0) + 1))); }

// Steps self's frame field (frame or weaponframe) from start towards end:
// outside the range it starts again at start; at end it wraps to start and
// the result is 1; otherwise one step and 0.
float StepFrames(QcvmVm& vm, int32_t field, float start, float end) {
  if (field < 0 || vm.gSelf < 0) return 0;
  const uint32_t w = VmFieldWord(vm, G(vm, uint32_t(vm.gSelf)), uint32_t(field), 1);
  float frame = std::bit_cast<float>(vm.mem[w]);
  float result = 0;
  const bool up = start <= end;
  if (up ? (frame < start || frame > end) : (frame > start || frame < end)) {
    frame = start;
  } else if (frame == end) {
    frame = start;
    result = 1;
  } else {
    frame += up ? 1 : -1;
  }
  vm.mem[w] = std::bit_cast<uint32_t>(frame);
  return result;
}
void BiAdvanceFrame(QcvmVm& vm) { ReturnF(vm, StepFrames(vm, vm.fFrame, ArgF(vm, 0), ArgF(vm, 1))); }
void BiRewindFrame(QcvmVm& vm) { ReturnF(vm, StepFrames(vm, vm.fFrame, ArgF(vm, 1), ArgF(vm, 0))); }
void BiAdvanceWeaponFrame(QcvmVm& vm) {
  ReturnF(vm, StepFrames(vm, vm.fWeaponFrame, ArgF(vm, 0), ArgF(vm, 1)));
}

// concatv: each component of the first vector limited to plus or minus the
// second's.
void BiConcatv(QcvmVm& vm) {
  float v[3];
  for (uint32_t i = 0; i < 3; i++) {
    const float limit = std::fabs(GF(vm, Arg(1) + i));
    v[i] = std::fmax(-limit, std::fmin(limit, GF(vm, Arg(0) + i)));
  }
  ReturnV(vm, v);
}

// v_factor: the factors' sum of v_right, v_forward and v_up (x, y, z);
// v_factorrange takes the low end of its range.
void FactorVector(QcvmVm& vm, uint32_t factors) {
  float v[3] = {0, 0, 0};
  const int32_t axes[3] = {vm.gRight, vm.gForward, vm.gUp};
  for (uint32_t a = 0; a < 3; a++) {
    if (axes[a] < 0) continue;
    for (uint32_t i = 0; i < 3; i++) v[i] += GF(vm, factors + a) * GF(vm, uint32_t(axes[a]) + i);
  }
  ReturnV(vm, v);
}
void BiVFactor(QcvmVm& vm) { FactorVector(vm, Arg(0)); }

// Answers of an empty world.
void BiReturnZero(QcvmVm& vm) { ReturnF(vm, 0); }
void BiReturnOne(QcvmVm& vm) { ReturnF(vm, 1); }
void BiEmptyString(QcvmVm& vm) { G(vm, kQcvmOfsReturn) = VmTempString(vm, ""); }
void BiNothing(QcvmVm&) {}

// One Hexen II number: a handler of its own, or Quake's builtin `quake`.
struct Hexen2Builtin {
  QcvmBuiltin builtin;
  int32_t quake;
};

const Hexen2Builtin kHexen2Builtins[] = {
    {{5, "lightstylestatic", BiNothing}, 0},     {{33, "tracearea", nullptr}, 16},
    {{42, "particle2", BiNothing}, 0},
    {{50, "vhlen", BiVhlen}, 0},                 {{60, "dprintf", BiDprintf}, 0},
    {{61, "cos", nullptr}, 61},                  {{62, "sin", nullptr}, 60},
    {{63, "AdvanceFrame", BiAdvanceFrame}, 0},   {{64, "dprintv", BiDprintv}, 0},
    {{65, "RewindFrame", BiRewindFrame}, 0},     {{66, "setclass", BiNothing}, 0},
    {{71, "lightstylevalue", BiReturnZero}, 0},  {{79, "plaque_draw", BiNothing}, 0},
    {{80, "rain_go", BiNothing}, 0},             {{81, "particleexplosion", BiNothing}, 0},
    {{82, "movestep", BiReturnOne}, 0},          {{83, "advanceweaponframe", BiAdvanceWeaponFrame}, 0},
    {{84, "sqrt", nullptr}, 62},                 {{85, "particle3", BiNothing}, 0},
    {{86, "particle4", BiNothing}, 0},           {{87, "setpuzzlemodel", nullptr}, 3},
    {{88, "starteffect", BiReturnZero}, 0},      {{89, "endeffect", BiNothing}, 0},
    {{90, "precache_puzzle_model", nullptr}, 20}, {{91, "concatv", BiConcatv}, 0},
    {{92, "getstring", BiEmptyString}, 0},       {{93, "spawn_temp", nullptr}, 14},
    {{94, "v_factor", BiVFactor}, 0},            {{95, "v_factorrange", BiVFactor}, 0},
    {{96, "precache_sound3", nullptr}, 19},      {{97, "precache_model3", nullptr}, 20},
    {{98, "precache_file3", nullptr}, 68},
};

}  // namespace

// The Hexen II builtin with this number, or nullptr.
const QcvmBuiltin* FindHexen2Builtin(int32_t number) {
  for (const Hexen2Builtin& b : kHexen2Builtins) {
    if (b.builtin.number != number) continue;
    if (b.builtin.fn) return &b.builtin;
    return b.quake > 0 ? FindBuiltin(b.quake) : nullptr;
  }
  return FindBuiltin(number);
}
