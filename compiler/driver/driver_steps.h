// The pieces of a compile run shared between the driver's source files.
#pragma once

// Reads the limits file "qcc.cfg" through the host, when it has content.
void ReadQccConfig();

// Keeps every limit within the range the tables can be built with.
void ClampLimits();

// Prints the help text.
void PrintHelpText();

// True when one of the help switches is present.
bool HelpRequested();

// Takes the run's tables from the hunk (first source list of a run only).
void AllocateRunTables();

// Resets the output tables and makes the system definitions.
void ResetOutputTables();

// Runs the option set-up (flag defaults, options, prototyping mark).
void RunOptionSetup();

// The finish of a source list: bodiless functions, header CRC, the progs
// file, packaging and statistics; clears the compiling flag.
void FinishSourceList();

// Number of temporaries made in the run (for the statistics).
unsigned CountTemporaries();
