// The help switches and the help text.
#include "compiler/driver/arguments.h"
#include "compiler/driver/driver_steps.h"
#include "compiler/driver/session.h"

// The help text, line by line.
static const char *const kHelpLines[] = {
    "qcc looks for progs.src in the current directory.\n",
    "to look in a different directory: qcc -src <directory>\n",
    "-Fwasm <funcname> causes JEXQCC to dump all asm to qc.asm\n",
    "-O0 to disable optimisations\n",
    "-O1 to optimise for size\n",
    "-O2 to optimise more - some behaviours may change\n",
    "-O3 to optimise lots - experimental or non-future-proof\n",
    "-Oname to enable an optimisation\n",
    "-Ono-name to disable optimisations\n",
    "-Kkeyword to activate keyword\n",
    "-Kno-keyword to disable keyword\n",
    "-Wall to give a stupid number of warnings\n",
    "-Ttarget to set a output format\n",
    "-Fautoproto to enable automatic prototyping\n",
    "-Fsubscope to make locals specific to their subscope\n",
};

// Prints the help text.
void PrintHelpText() {
  for (const char *line : kHelpLines) HostPrint("%s", line);
}

// True when one of "/?", "?", "-?", "-help" or "--help" is present.
bool HelpRequested() {
  return FindArgument("/?") || FindArgument("?") || FindArgument("-?") ||
         FindArgument("-help") || FindArgument("--help");
}
