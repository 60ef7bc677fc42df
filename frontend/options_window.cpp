// The options window: its creation from the option tables and the
// settings, at most one at a time, and its closing.
#include "frontend/options_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include "compiler/core.h"
#include "frontend/frontend_state.h"
#include "frontend/options_layout.h"
#include "frontend/options_parts.h"

OptionsWindowParts g_optionsWindow;

// The top-level options window; closing it forgets it.
class OptionsWindow : public QWidget {
 public:
  OptionsWindow() {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowContextHelpButtonHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(kOptionsWindowClass);
    setWindowTitle(kOptionsWindowTitle);
    QFont small = font();  // the fixed 16-pixel rows hold 8-point labels
    small.setPointSize(8);
    setFont(small);
  }

 protected:
  void closeEvent(QCloseEvent *event) override {
    if (g_optionsWindow.window == this) g_optionsWindow = OptionsWindowParts();
    event->accept();
  }
};

// Places `widget` at `r` and tags it with its control identifier.
static void PlaceControl(QWidget *widget, int id, OptionsRect r) {
  widget->setGeometry(r.x, r.y, r.width, r.height);
  widget->setProperty("controlId", id);
}

// Makes a push button whose click runs its command.
static void AddButton(QWidget *parent, int id, const char *text, int x, int y) {
  auto *button = new QPushButton(text, parent);
  PlaceControl(button, id, OptionsRect{x, y, 64, 32});
  AttachOptionsHelp(button, OptionsHelpText(id, nullptr));
  QObject::connect(button, &QPushButton::clicked, [id] { RunOptionsCommand(id); });
}

// Makes a check box with its help text.
static QCheckBox *AddCheckBox(QWidget *parent, int id, const QString &text, OptionsRect r,
                              bool checked, const char *help) {
  auto *box = new QCheckBox(text, parent);
  PlaceControl(box, id, r);
  box->setChecked(checked);
  AttachOptionsHelp(box, OptionsHelpText(id, help));
  return box;
}

// Makes a one-line edit field holding `text`, at most `limit` characters.
static QLineEdit *AddLineEdit(QWidget *parent, int id, const std::string &text, int y, int limit) {
  auto *field = new QLineEdit(QString::fromStdString(text), parent);
  field->setMaxLength(limit);
  PlaceControl(field, id, OptionsRect{8, y, 384, 22});
  return field;
}

// Tells whether the window shows flag-table row `row`.
static bool FlagRowVisible(int row) {
  return g_frontend.settings.showAll || !(g_flagTable[row].attributes & FlagAttrHidden);
}

// The optimisation group box with one check box per optimisation.
static void AddOptimisationBoxes(QWidget *window, int areaHeight) {
  auto *group = new QGroupBox("Optimisations", window);
  group->setGeometry(0, 0, 400, areaHeight - 48);
  int count = 0;
  while (g_optimisationTable[count].name) ++count;
  for (int i = 0; i < count; ++i) {
    const OptimisationRow &row = g_optimisationTable[i];
    QCheckBox *box =
        AddCheckBox(group, ControlOptimisationBox, QString(row.name).replace('_', ' '),
                    OptimisationBoxRect(i, count), row.attributes & OptAttrChoice, row.description);
    box->setEnabled(g_frontend.explicitOptimisation);
    g_optionsWindow.optimisations.push_back(OptionBox{box, i});
  }
}

// The flag and keyword boxes in their columns.
static void AddFlagBoxes(QWidget *window, const OptionsLayout &layout) {
  size_t next = 0;
  for (int i = 0; g_flagTable[i].name; ++i) {
    if (!FlagRowVisible(i) || next >= layout.flagBoxes.size()) continue;
    const FlagTableRow &row = g_flagTable[i];
    QCheckBox *box = AddCheckBox(window, ControlFlagBox, row.label, layout.flagBoxes[next++],
                                 row.attributes & FlagAttrChoice, row.description);
    g_optionsWindow.flags.push_back(OptionBox{box, i});
  }
}

// The controls below and right of the optimisation area.
static void AddSettingControls(QWidget *window, const OptionsLayout &layout) {
  int h = layout.areaHeight;
  const FrontendSettings &s = g_frontend.settings;
  const char *levels[] = {"O0", "O1", "O2", "O3"};
  for (int i = 0; i < 4; ++i) AddButton(window, ControlLevel0 + i, levels[i], 8 + 64 * i, h - 88);
  AddButton(window, ControlDebug, "Debug", 264, h - 88);
  AddButton(window, ControlDefault, "Default", 328, h - 88);
  g_optionsWindow.engineBinary =
      AddLineEdit(window, ControlEngineBinary, s.engineBinary, h - 42, 259);
  g_optionsWindow.baseDirectory =
      AddLineEdit(window, ControlBaseDirectory, s.baseDirectory, h - 12, 259);
  g_optionsWindow.engineArgs = AddLineEdit(window, ControlEngineArgs, s.engineArgs, h + 18, 8191);
  AddButton(window, ControlApply, "Apply", 8, h + 48);
  AddButton(window, ControlSave, "Save", 72, h + 48);
  AddButton(window, ControlProgsSrc, "progs.src", 136, h + 48);
  g_optionsWindow.hexen2 =
      AddCheckBox(window, ControlHexen2, "HexenC", OptionsRect{408, 4, 168, 16}, s.hexen2, nullptr);
  g_optionsWindow.extendedInstructions =
      AddCheckBox(window, ControlExtendedInstructions, "Extended Instructions",
                  OptionsRect{408, 20, 168, 16}, s.extendedOpcodes, nullptr);
  auto *label = new QLabel("Extra Parameters:", window);
  PlaceControl(label, -1, layout.extraLabel);
  auto *field = new QPlainTextEdit(QString::fromStdString(g_frontend.extraParameters), window);
  PlaceControl(field, ControlExtraParameters, layout.extraField);
  AttachOptionsHelp(field, OptionsHelpText(ControlExtraParameters, nullptr));
  g_optionsWindow.extraParameters = field;
}

// Counts the flag-table rows the window shows.
static int CountVisibleFlagRows() {
  int count = 0;
  for (int i = 0; g_flagTable[i].name; ++i) count += FlagRowVisible(i);
  return count;
}

// Creates the window, centred on the screen (its left edge 320 pixels left
// of the centre, its top 240 above it).
static void CreateOptionsWindow() {
  int optimisations = 0;
  while (g_optimisationTable[optimisations].name) ++optimisations;
  OptionsLayout layout = LayOutOptionsWindow(optimisations, CountVisibleFlagRows());
  auto *window = new OptionsWindow;
  g_optionsWindow.window = window;
  AddOptimisationBoxes(window, layout.areaHeight);
  AddFlagBoxes(window, layout);
  AddSettingControls(window, layout);
  window->setFixedSize(layout.width, layout.height);
  QScreen *screen = QGuiApplication::primaryScreen();
  QPoint centre = screen ? screen->geometry().center() : QPoint(320, 240);
  window->move(centre.x() - 320, centre.y() - 240);
  window->show();
}

// Brings the options window to the top, or creates it.
void OpenOptionsWindow() {
  if (!g_optionsWindow.window) {
    CreateOptionsWindow();
    return;
  }
  g_optionsWindow.window->raise();
  g_optionsWindow.window->activateWindow();
}

// Closes the options window when it is open.
void CloseOptionsWindow() {
  if (g_optionsWindow.window) g_optionsWindow.window->close();
}

// Returns the first control of the open window with identifier `id`.
QWidget *FindOptionsControl(int id) {
  if (!g_optionsWindow.window) return nullptr;
  for (QWidget *child : g_optionsWindow.window->findChildren<QWidget *>())
    if (child->property("controlId").toInt() == id) return child;
  return nullptr;
}
