// The front end's command line: its switches, jexqcc.arg, and what it
// leaves for the compiler as extra parameters.
#pragma once

#include <string>

// The file whose contents stand for an empty command line.
inline constexpr const char *kArgumentFileName = "jexqcc.arg";

// Joins program arguments into one command-line text, quoting those that
// hold blanks.
std::string JoinCommandLine(int argc, const char *const *argv);

// Tells whether the command-line text holds "-stdout" anywhere (ignoring
// case).
bool CommandLineAsksForStdout(const std::string &text);

// Reads jexqcc.arg with carriage returns and line feeds made blanks; false
// when it cannot be read.
bool ReadArgumentFile(std::string *text);

// Parses the command-line text: the project file first (its directory made
// current when `enterProjectDirectory`), then the settings file, then every
// switch; the tokens it does not take, joined by blanks, become the extra
// parameters.
void ParseFrontendCommandLine(const std::string &text, bool enterProjectDirectory);

// With the showall setting on, clears the hidden mark of every flag-table
// row.
void ApplyShowAll();

// Tells whether the front end's choice has the acc (Reacc) flag on: the
// compiler then takes the directory's *.qc files and needs no project file.
bool ReaccChosen();
