// The options window's buttons: the optimisation presets, Apply, Save and
// the choice of the project file.
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

#include "compiler/core.h"
#include "frontend/dialogs.h"
#include "frontend/frontend_state.h"
#include "frontend/options_parts.h"
#include "frontend/runner/project_path.h"
#include "frontend/settings_writer.h"

// Sets or clears one attribute bit.
static void SetAttribute(uint32_t &attributes, uint32_t bit, bool on) {
  attributes = on ? (attributes | bit) : (attributes & ~bit);
}

// Enables or disables every optimisation box.
static void EnableOptimisationBoxes(bool enabled) {
  for (const OptionBox &each : g_optionsWindow.optimisations) each.box->setEnabled(enabled);
}

// O0-O3: the boxes of the optimisations the level reaches.
void ChooseOptimisationLevel(int level) {
  for (const OptionBox &each : g_optionsWindow.optimisations)
    each.box->setChecked(g_optimisationTable[each.row].level <= level);
  EnableOptimisationBoxes(true);
  g_frontend.explicitOptimisation = true;
}

// Default: the table defaults, the boxes disabled.
void ChooseDefaultOptimisations() {
  for (const OptionBox &each : g_optionsWindow.optimisations)
    each.box->setChecked(g_optimisationTable[each.row].attributes & OptAttrDefaultOn);
  EnableOptimisationBoxes(false);
  g_frontend.explicitOptimisation = false;
}

// Debug: the optimisations that harm debugging cleared.
void ChooseDebugOptimisations() {
  for (const OptionBox &each : g_optionsWindow.optimisations)
    if (g_optimisationTable[each.row].attributes & OptAttrHurtsDebug) each.box->setChecked(false);
  EnableOptimisationBoxes(true);
  g_frontend.explicitOptimisation = true;
}

// Returns a field's text cut to `limit` bytes (on a character boundary).
static std::string CutText(const QString &text, size_t limit) {
  std::string bytes = text.toStdString();
  if (bytes.size() <= limit) return bytes;
  size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80) --end;
  return bytes.substr(0, end);
}

// Stores every control into the choices and the settings.
static void StoreOptions() {
  for (const OptionBox &each : g_optionsWindow.optimisations)
    SetAttribute(g_optimisationTable[each.row].attributes, OptAttrChoice, each.box->isChecked());
  for (const OptionBox &each : g_optionsWindow.flags)
    SetAttribute(g_flagTable[each.row].attributes, FlagAttrChoice, each.box->isChecked());
  FrontendSettings &s = g_frontend.settings;
  s.hexen2 = g_optionsWindow.hexen2->isChecked();
  s.extendedOpcodes = g_optionsWindow.extendedInstructions->isChecked();
  g_frontend.extraParameters = CutText(g_optionsWindow.extraParameters->toPlainText(), 16383);
  s.engineBinary = CutText(g_optionsWindow.engineBinary->text(), 259);
  s.baseDirectory = CutText(g_optionsWindow.baseDirectory->text(), 259);
  s.engineArgs = CutText(g_optionsWindow.engineArgs->text(), 8191);
}

// Apply: stores the controls, then closes the window.
void ApplyOptions() {
  if (!g_optionsWindow.window) return;
  StoreOptions();
  g_optionsWindow.window->close();
}

// Save: stores the controls, writes the settings file, then closes.
void SaveOptions() {
  if (!g_optionsWindow.window) return;
  StoreOptions();
  if (!WriteSettingsFile())
    ShowMessage("Error", std::string("Could not save the settings to ") + kSettingsFileName,
                DialogOk, DialogErrorIcon);
  g_optionsWindow.window->close();
}

// progs.src: the chosen file becomes the project file.
void ChooseProjectFromOptions() {
  std::string path = g_dialogs.openFile("Please find progs.src", kProjectFileFilters,
                                        QDir::currentPath().toStdString());
  if (path.empty()) return;
  if (ChooseProjectFile(path)) g_frontend.pending.reloadProjectTree = true;
}

// Runs the command of button `id`.
void RunOptionsCommand(int id) {
  switch (id) {
    case ControlLevel0:
    case ControlLevel1:
    case ControlLevel2:
    case ControlLevel3:
      ChooseOptimisationLevel(id - ControlLevel0);
      break;
    case ControlDefault:
      ChooseDefaultOptimisations();
      break;
    case ControlDebug:
      ChooseDebugOptimisations();
      break;
    case ControlProgsSrc:
      ChooseProjectFromOptions();
      break;
    case ControlApply:
      ApplyOptions();
      break;
    case ControlSave:
      SaveOptions();
      break;
    default:
      break;
  }
}
