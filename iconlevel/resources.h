// iconlevel's resources: the three dialog templates and the string table.
// Positions and sizes are in dialog units of the template's font.
#pragma once

enum ControlKind {
  ControlDefaultButton,  // the default push button
  ControlButton,
  ControlCheckBox,  // an automatic check box
  ControlText,      // left-aligned static text, wrapped
  ControlCentredText
};

// One control of a dialog template.
struct ControlTemplate {
  ControlKind kind;
  int id;  // -1 for static texts
  const char *text;
  int x, y, width, height;
};

// One dialog: its size, font and controls.
struct DialogTemplate {
  int id;
  const char *caption;  // null for a child dialog without caption
  int width, height;
  const char *fontFamily;
  int pointSize;
  const ControlTemplate *controls;
  int controlCount;
};

enum ControlId {
  IdStatic = -1,
  IdOk = 1,
  IdCancel = 2,
  IdAllColours = 1001  // the check box of the main dialog
};

extern const DialogTemplate kMainDialog;             // 77
extern const DialogTemplate kAdviceDialog;           // 78
extern const DialogTemplate kCongratulationsDialog;  // 79

extern const char kProgramTitle[];  // "Icon Color Level"
extern const char kFrameClass[];    // "PxColorLevel"

// Returns string `id` of the string table (1-3), or "" for any other.
const char *LoadResourceString(int id);
