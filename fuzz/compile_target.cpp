// The whole-compile fuzz target. The first input byte chooses what the
// rest of the input is (a source file, a source after a small prelude, the
// project file, or qcc.cfg), the option set and the target; the compile runs
// on the in-memory host. Beyond the sanitizers, a run whose diagnostics
// counted an error must not report success, a failed run must have said
// why, and a failed run wrote no progs file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "compiler/language/diagnostics.h"
#include "fuzz/fuzz_targets.h"
#include "tests/support/memory_host.h"

namespace {

// A few engine globals, fields and builtins, so that fragments of game code
// get past name lookup and into the code generator.
const char kPrelude[] =
    "entity self, other, world;\n"
    "float time, frametime, force_retouch;\n"
    "string mapname;\n"
    "vector v_forward, v_up, v_right;\n"
    "float trace_fraction; vector trace_endpos; entity trace_ent;\n"
    "void end_sys_globals;\n"
    ".float modelindex; .vector origin, velocity, angles, mins, maxs, size;\n"
    ".float health, frame, nextthink, solid, movetype, flags, takedamage;\n"
    ".string classname, model, targetname, target;\n"
    ".void() think, touch, use; .entity enemy, owner, goalentity;\n"
    "void end_sys_fields;\n"
    "void(vector ang) makevectors = #1;\n"
    "void(entity e, vector o) setorigin = #2;\n"
    "void(entity e, string m) setmodel = #3;\n"
    "float() random = #7;\n"
    "entity() spawn = #14;\n"
    "void(entity e) remove = #15;\n"
    "void(string s) dprint = #25;\n"
    "string(float f) ftos = #26;\n"
    "string(vector v) vtos = #27;\n"
    "void(string s) precache_sound = #19;\n"
    "void(string s) precache_model = #20;\n"
    "float(vector v) vlen = #12;\n"
    "void(string s) print = #339;\n";

// A small whole program, the fixed source of the project-file and qcc.cfg
// modes.
const char kProgram[] =
    ".float counter;\n"
    "float(float a, float b) add = { return a + b; };\n"
    "void() think1 = [1, think1] { self.counter = add(self.counter, 1); };\n"
    "void() main = {\n"
    "  local float i; local vector v;\n"
    "  for (i = 0; i < 3; i++) { v = v + '1 2 3' * i; }\n"
    "  if (vlen(v) > 2 && i) print(ftos(i)); else print(vtos(v));\n"
    "  self = spawn(); self.think = think1; remove(self);\n"
    "};\n";

// The option sets, chosen by bits 2-4 of the first byte.
const std::vector<std::string> kOptionSets[8] = {
    {},
    {"-O3"},
    {"-Fautoproto"},
    {"-Fwasm", "-Fsubscope", "-progdefs"},
    {"-Fcaseinsens", "-Flax", "-Fhashonly"},
    {"-O0", "-Fassumeint", "-Fifstring", "-Flo", "-Fnoboundchecks"},
    {"-v", "-v", "-Ffastarrays", "-Fmsvcstyle", "-Wall"},
    {"-Facc", "-Fcaseinsens", "-Flax", "-Ftypeexplicit", "-Werror"},
};

// The targets, chosen by bits 5-7 of the first byte.
const char *const kTargets[8] = {"-Tstandard", "-Thexen2", "-Tkk7",
                                 "-Tjex",      "-Tjexh2",  "-Tdp",
                                 "-Tqtest",    "-Tq1"};

// The broken promise `what` with the run's printed text.
std::string Broken(const char *what) {
  return std::string(what) + "\n--- printed ---\n" +
         g_memoryHost.printed.substr(0, 20000);
}

// Sets up the host files and the arguments for the chosen mode.
std::vector<std::string> Prepare(int mode, const std::string &data) {
  std::vector<std::string> arguments;
  switch (mode) {
    case 0:  // the input is the only source, named on the command line
      SetMemoryFile("a.qc", data);
      arguments.push_back("a.qc");
      break;
    case 1:  // the input is a source listed after the prelude
      SetMemoryFile("defs.qc", kPrelude);
      SetMemoryFile("a.qc", data);
      SetMemoryFile("progs.src", "progs.dat\ndefs.qc\na.qc\n");
      break;
    case 2:  // the input is the project file; it may name the fixed files
      SetMemoryFile("defs.qc", kPrelude);
      SetMemoryFile("a.qc", kProgram);
      SetMemoryFile("progs.src", data);
      break;
    default:  // the input is qcc.cfg of a fixed project
      SetMemoryFile("defs.qc", kPrelude);
      SetMemoryFile("a.qc", kProgram);
      SetMemoryFile("progs.src", "progs.dat\ndefs.qc\na.qc\n");
      SetMemoryFile("qcc.cfg", data);
      break;
  }
  return arguments;
}

}  // namespace

// A whole compile of in-memory sources chosen by the input.
std::string FuzzCompile(const uint8_t *bytes, size_t size) {
  if (size < 1) return "";
  const uint8_t selector = bytes[0];
  const std::string data(reinterpret_cast<const char *>(bytes + 1), size - 1);
  ResetMemoryHost();
  std::vector<std::string> arguments = Prepare(selector & 3, data);
  for (const std::string &option : kOptionSets[(selector >> 2) & 7])
    arguments.push_back(option);
  arguments.push_back(kTargets[selector >> 5]);
  const int result = RunMemoryCompile(arguments);
  const std::string &printed = g_memoryHost.printed;
  if (result && g_diag.errorCount)
    return Broken("errors were reported but the run succeeded");
  if (!result && printed.find("ERROR") == std::string::npos &&
      printed.find("error") == std::string::npos)
    return Broken("the run failed without an error message");
  if (!result && !g_memoryHost.writtenFiles.empty())
    return Broken(("the run failed but wrote " +
                   g_memoryHost.writtenFiles.front()).c_str());
  // With JEXQCC_FUZZ_INTERNAL set, an internal inconsistency the compiler
  // noticed (and went past) counts as a finding too.
  static const bool internalIsFinding = getenv("JEXQCC_FUZZ_INTERNAL") != nullptr;
  if (internalIsFinding && printed.find("INTERNAL: ") != std::string::npos)
    return Broken("an internal inconsistency was reported");
  return "";
}
