// Bad input never crashes, hangs or overruns the compiler: inputs the
// fuzzer once caught, real sources truncated and with bytes changed, and the
// command-line program's promise that a failed compile writes no output.
// Every run must end; a failed run must say why; a run that counted an error
// must not succeed; a successful run wrote its progs file (or had nothing to
// write).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "compiler/language/diagnostics.h"
#include "tests/support/memory_host.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/shell_commands.h"

namespace {

const char kCorpusDir[] = JEXQCC_SOURCE_DIR "/../shared/corpus/quake106";

// Aborts the test binary with the case's name when one compile runs for
// longer than its allowance: a hang shows as a failure, not a stuck run.
struct Watchdog {
  std::mutex mutex;
  std::string current;
  std::atomic<long long> deadline{0};  // steady-clock milliseconds, 0 idle
};

Watchdog &TheWatchdog() {
  static Watchdog *watchdog = [] {
    auto *w = new Watchdog;
    std::thread([w] {
      for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        long long due = w->deadline.load();
        long long now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
        if (due && now > due) {
          std::lock_guard<std::mutex> lock(w->mutex);
          fprintf(stderr, "compile did not end: %s\n", w->current.c_str());
          abort();
        }
      }
    }).detach();
    return w;
  }();
  return *watchdog;
}

// Arms the watchdog for one compile.
void StartCase(const std::string &what) {
  Watchdog &w = TheWatchdog();
  {
    std::lock_guard<std::mutex> lock(w.mutex);
    w.current = what;
  }
  long long now = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count();
  w.deadline = now + 20000;
}

void EndCase() { TheWatchdog().deadline = 0; }

struct Outcome {
  int result;
  int errors;
  std::string printed;
  bool wroteProgs;
};

// Compiles the files (name, text) through the memory host.
Outcome Compile(const std::vector<std::pair<std::string, std::string>> &files,
                const std::vector<std::string> &arguments,
                const std::string &what) {
  ResetMemoryHost();
  for (const auto &file : files) SetMemoryFile(file.first, file.second);
  StartCase(what);
  Outcome out;
  out.result = RunMemoryCompile(arguments);
  EndCase();
  out.errors = g_diag.errorCount;
  out.printed = g_memoryHost.printed;
  out.wroteProgs = false;
  for (const std::string &name : g_memoryHost.writtenFiles)
    if (name == "progs.dat") out.wroteProgs = true;
  return out;
}

// The promises every run keeps, whatever its input.
void CheckOutcome(const Outcome &out, const std::string &what) {
  SCOPED_TRACE(what);
  const std::string tail =
      out.printed.substr(out.printed.size() > 1500 ? out.printed.size() - 1500 : 0);
  if (out.result == 0) {
    EXPECT_TRUE(out.printed.find("ERROR") != std::string::npos ||
                out.printed.find("error") != std::string::npos)
        << tail;
  } else {
    EXPECT_EQ(out.errors, 0) << tail;
    EXPECT_TRUE(out.wroteProgs ||
                out.printed.find("nothing to write") != std::string::npos)
        << tail;
  }
}

// Option sets the mutated sources are compiled with, in turn.
const std::vector<std::string> kOptionSets[] = {
    {},
    {"-O3", "-Tjex"},
    {"-Fautoproto", "-Thexen2"},
    {"-Fsubscope", "-Tdp", "-progdefs"},
    {"-O0", "-Fassumeint", "-Tkk7"},
    {"-Fcaseinsens", "-Flax", "-Tjexh2"},
    {"-Tqtest", "-Fifstring", "-Flo"},
};

// `text` cut at `count` points spread over it, and with `count` single
// changes: a byte replaced by a character that upsets the grammar (or a
// random byte), deleted, or doubled.
std::vector<std::string> Mutations(const std::string &text, int count,
                                   unsigned seed) {
  std::vector<std::string> out;
  if (text.empty()) return out;
  for (int i = 1; i <= count; ++i) out.push_back(text.substr(0, text.size() * i / (count + 1)));
  static const char kUpsetting[] = "{}()[];,\"'/*#=.$:\\\n\0\xff\x80";
  std::mt19937 random(seed);
  for (int i = 0; i < count; ++i) {
    std::string changed = text;
    size_t at = random() % changed.size();
    switch (random() % 4) {
      case 0:
        changed[at] = kUpsetting[random() % (sizeof kUpsetting - 1)];
        break;
      case 1:
        changed[at] = char(random());
        break;
      case 2:
        changed.erase(at, 1);
        break;
      default:
        changed.insert(at, 1, changed[at]);
        break;
    }
    out.push_back(changed);
  }
  return out;
}

// Compiles every mutation of `text` as the last file of a project after
// `before` (which stays intact), rotating through the option sets.
void CompileMutations(const std::string &name, const std::string &text,
                      const std::vector<std::pair<std::string, std::string>> &before,
                      int count) {
  std::vector<std::string> mutations = Mutations(text, count, unsigned(text.size()));
  std::string project = "progs.dat\n";
  for (const auto &file : before) project += file.first + "\n";
  project += "a.qc\n";
  for (size_t i = 0; i < mutations.size(); ++i) {
    auto files = before;
    files.push_back({"a.qc", mutations[i]});
    files.push_back({"progs.src", project});
    const auto &options = kOptionSets[i % std::size(kOptionSets)];
    std::string what = name + " mutation " + std::to_string(i);
    CheckOutcome(Compile(files, options, what), what);
  }
}

struct RegressionCase {
  const char *what;
  std::string source;
  std::vector<std::string> arguments;
  int result;  // what RunCompile must return
};

// `piece` written `count` times.
std::string Repeat(const std::string &piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

TEST(RobustnessRegression, InputsThatOnceHungOrCrashedFailCleanly) {
  const int deep = 100000;  // far past what the stack holds
  const RegressionCase cases[] = {
      // A token that names no type and was left unconsumed at file scope.
      {"empty string where a type belongs", "\"\"", {}, 0},
      {"empty string after a modifier", "const \"\" x;", {}, 0},
      {"empty string in a parameter list", "void(\"\") f;", {"-Tjex"}, 0},
      // Nesting that once recursed until the stack ran out.
      {"nested conditionals",
       "float x; void() main = { x = " + Repeat("x ? ", deep) + "1" +
           Repeat(" : 1", deep) + "; };",
       {}, 0},
      {"nested call arguments",
       "float(float a) f; void() main = { f(" + Repeat("f(", deep) + "1" +
           Repeat(")", deep) + "); };",
       {}, 0},
      {"nested parameter list types",
       "void" + Repeat("(void", deep) + Repeat(")", deep) + " x;", {}, 0},
      // Long chains are fine and compile.
      {"long comma list",
       "float x; void() main = { x = 1" + Repeat(", x++", deep) + "; };", {}, 1},
      {"long entity field chain",
       "entity e; .entity en; void() main = { e = e" + Repeat(".en", deep) +
           "; };",
       {}, 1},
  };
  for (const RegressionCase &c : cases) {
    std::vector<std::string> arguments = {"a.qc"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    Outcome out = Compile({{"a.qc", c.source}}, arguments, c.what);
    EXPECT_EQ(out.result, c.result) << c.what << "\n" << out.printed.substr(0, 2000);
    CheckOutcome(out, c.what);
  }
}

TEST(RobustnessRegression, TooManyFieldsFailsTheRun) {
  std::string fields;
  for (int i = 0; i < 20; ++i) fields += ".float f" + std::to_string(i) + ";\n";
  Outcome out = Compile({{"a.qc", fields + "void() main = {};\n"},
                         {"qcc.cfg", "MAX_FIELDS 16\n"}},
                        {"a.qc"}, "too many fields");
  EXPECT_EQ(out.result, 0) << out.printed;
  EXPECT_NE(out.printed.find("Too many fields. Limit is 16\n"), std::string::npos)
      << out.printed;
  EXPECT_FALSE(out.wroteProgs);
  CheckOutcome(out, "too many fields");
}

TEST(RobustnessMutation, TestProgramsTruncatedAndChanged) {
  const char *names[] = {"arithmetic", "calls", "loops", "switch",
                         "integer_switch", "goto", "precedence", "classes",
                         "accessors"};
  for (const char *name : names) {
    std::string text = ReadWholeFile(std::string(JEXQCC_SOURCE_DIR "/tests/run/") + name + ".qc");
    if (text.empty()) continue;
    CompileMutations(name, text, {}, 30);
  }
}

TEST(RobustnessMutation, GameCodeTruncatedAndChanged) {
  std::string defs = ReadWholeFile(std::string(kCorpusDir) + "/defs.qc");
  if (defs.empty()) GTEST_SKIP() << "corpus not found at " << kCorpusDir;
  CompileMutations("defs.qc", defs, {}, 40);
  std::vector<std::pair<std::string, std::string>> before = {
      {"defs.qc", defs}, {"subs.qc", ReadWholeFile(std::string(kCorpusDir) + "/subs.qc")}};
  for (const char *name : {"weapons.qc", "ai.qc", "world.qc", "doors.qc"}) {
    std::string text = ReadWholeFile(std::string(kCorpusDir) + "/" + name);
    ASSERT_FALSE(text.empty()) << name;
    CompileMutations(name, text, before, 40);
  }
}

// The command-line program in a scratch directory.
class RobustnessProcess : public ScratchDirectoryTest {
 protected:
  // Runs jexqcc -stdout with `arguments` (shell words); the exit status, and
  // its output in *output.
  int Run(const std::string &arguments, std::string *output) {
    return RunJexqcc("-stdout " + arguments, output);
  }
};

TEST_F(RobustnessProcess, FailedCompileWritesNoOutput) {
  const char *failing[] = {
      "float x;\nvoid() main = { x = ; };\n",          // parse error
      "void() main = { undefined_thing(); };\n",        // unknown name
      "void() main = { local float x; x = \"s\"; };\n",  // type mismatch
      "void() f;\nvoid() main = { f(); };\n",           // body never given
  };
  for (const char *source : failing) {
    SCOPED_TRACE(source);
    std::string command = "rm -rf '" + dir_ + "'/*";
    ASSERT_EQ(system(command.c_str()), 0);
    Write("a.qc", source);
    std::string output;
    EXPECT_EQ(Run("a.qc -progdefs", &output), 1) << output;
    EXPECT_FALSE(Exists("progs.dat")) << output;
    EXPECT_FALSE(Exists("progs.lno")) << output;
    EXPECT_FALSE(Exists("progdefs.h")) << output;

    // An earlier good output is left exactly as it was.
    Write("progs.dat", "earlier output");
    EXPECT_EQ(Run("a.qc", &output), 1) << output;
    EXPECT_EQ(ReadWholeFile(dir_ + "/progs.dat"), "earlier output");
  }
}

TEST_F(RobustnessProcess, OutputThatCannotBeWrittenFailsTheRun) {
  Write("a.qc", "float x;\nvoid() main = { x = 1; };\n");
  std::string output;
  ASSERT_EQ(mkdir((dir_ + "/progs.dat").c_str(), 0755), 0);  // not a file
  EXPECT_EQ(Run("a.qc", &output), 1) << output;
  EXPECT_NE(output.find("Error while writing output progs.dat\n"), std::string::npos)
      << output;
  EXPECT_EQ(output.find("Done."), std::string::npos) << output;

  // A device that refuses the bytes fails the run too.
  EXPECT_EQ(Run("a.qc -o /dev/full", &output), 1) << output;
  EXPECT_NE(output.find("Error while writing output /dev/full\n"), std::string::npos)
      << output;
}

}  // namespace
