// The project file: choosing it, reading its output name and source list,
// resolving listed names, discovering *.qc files and the filetimes check.
#pragma once

#include <cstddef>

enum : int { kMaxProjectNameLength = 1023 };

// Reads the next name of a project list at `cursor`: blanks and comments
// are skipped, the name ends at a blank, ',', ';', '(', ')', ']' or "//".
// Stores it in `name` (kPathSize bytes) and returns the position after it,
// or null when the text has no further name. A name longer than 1023
// characters is the fatal error "token exceeds %i chars".
const char *ReadProjectName(const char *cursor, char *name);

// Resolves a name listed in `projectFile` relative to that file's
// directory, following leading "./" and "../" prefixes, into `out`.
void ResolveListedName(const char *projectFile, const char *name, char *out,
                       size_t outSize);

// Builds the in-memory list "progs.dat" plus every argument from
// `firstArgument` up to the first one beginning with '-', one per line.
char *MakeArgumentList(int firstArgument);

// Builds the list "progs.dat" plus every "*.qc" file of the current
// directory sorted ignoring case; fatal error when there is none.
char *MakeDiscoveredList();

// True when a source named after `cursor` is missing or newer than the
// output (printing "%s changed\n" for it); false after "No changes\n".
bool SourcesChanged(const char *cursor);

// Directive lines in a project list (a listed name beginning with '#'
// starts one; it lasts to the end of its line).
// Forgets the open conditionals (start of a list or of its second pass).
void ResetProjectConditionals();
// True while the listed names are compiled rather than skipped by a
// conditional.
bool ProjectNamesActive();
// The end of the directive line that begins at `start`.
const char *ProjectDirectiveEnd(const char *start);
// Runs the directive line that begins at `start` in the project text and
// returns the position after it; an error in it ends the run.
const char *RunProjectDirective(const char *start);
// The end of the list: a conditional left open is an error.
void FinishProjectConditionals();

// Steps of the source-list set-up that choose, load and start reading the
// project file (printing the banner or the separator).
void ChooseProjectFile(bool firstList);
bool StartProjectFile();
