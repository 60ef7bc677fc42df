// The dialog templates and the string table of iconlevel.
#include "iconlevel/resources.h"

// Serves both as the frame's caption and as the title of the restart message.
const char kProgramTitle[] = "Icon Color Level";
// Also the first part of the instance name, and so of the lock file and socket: starts built with
// different values would not find each other.
const char kFrameClass[] = "PxColorLevel";

// PressMainOk and InitialiseMainDialog find IdAllColours by id and cast it to QCheckBox unchecked,
// so that entry must stay a ControlCheckBox.
static const ControlTemplate kMainControls[] = {
    {ControlDefaultButton, IdOk, "OK", 157, 6, 40, 14},
    {ControlButton, IdCancel, "Cancel", 157, 26, 40, 14},
    {ControlCheckBox, IdAllColours, "Show icons using all possible colors.", 12, 18, 140, 10},
};

// The frame takes its fixed size from this dialog. With base units of 6 x 13 pixels, 206 x 48
// units make 309 x 78 pixels. The count follows the array, so a new control needs no other edit.
const DialogTemplate kMainDialog = {
    77, nullptr, 206, 48, "MS Sans Serif", 8,
    kMainControls, sizeof kMainControls / sizeof kMainControls[0]};

// The numbered steps are indented by 8 units and narrowed by as much, so both text columns end at
// 219 (7 + 212 and 15 + 204).
static const ControlTemplate kAdviceControls[] = {
    {ControlDefaultButton, IdOk, "OK", 180, 7, 40, 14},
    {ControlText, IdStatic, "Your display is currently configured for 256 colors or less.",
     7, 7, 165, 18},
    {ControlText, IdStatic,
     "To use high color icons, your display's color palette must be set to either High "
     "Color or True Color.",
     7, 29, 165, 26},
    {ControlText, IdStatic, "To change this setting under Windows 95:", 7, 59, 212, 10},
    {ControlText, IdStatic, "1. Right click on any exposed area of your desktop.", 15, 71, 204, 10},
    {ControlText, IdStatic, "2. Click on 'Properties'.", 15, 81, 204, 10},
    {ControlText, IdStatic, "3. Click on the 'Settings' tab.", 15, 91, 204, 10},
    {ControlText, IdStatic, "4. Select High Color or True Color in the Color palette control.",
     15, 101, 204, 18},
    {ControlText, IdStatic,
     "NOTE:  Your monitor and video adapter must support High Color or True Color for these "
     "selections to be available.",
     7, 121, 212, 18},
};

const DialogTemplate kAdviceDialog = {
    78, nullptr, 226, 143, "MS Sans Serif", 8,
    kAdviceControls, sizeof kAdviceControls / sizeof kAdviceControls[0]};

// The first text ends at 147 to leave room for the button at 155; the wider ones start below it.
static const ControlTemplate kCongratulationsControls[] = {
    {ControlDefaultButton, IdOk, "OK", 155, 5, 44, 14},
    {ControlText, IdStatic,
     "Your system is now configured to display icons in the highest color format possible.",
     7, 5, 140, 26},
    {ControlText, IdStatic,
     "Now that your system can show high color icons, you will want to customize it with the "
     "best icons available.",
     7, 38, 193, 20},
    {ControlText, IdStatic,
     "Pixelwright helps you find, copy, create and edit icons.", 7, 62, 193, 12},
    {ControlText, IdStatic,
     "Pixelwright displays and accesses more icons than any other utility, in sizes up to "
     "64x64 pixels and in up to 256 colors.",
     7, 80, 193, 20},
    {ControlText, IdStatic,
     "Pixelwright can be downloaded from the major online networks and evaluated free for up "
     "to 30 days.",
     7, 106, 193, 20},
    {ControlCentredText, IdStatic,
     "Questions? Contact Pixelwright support on your online network.", 7, 156, 193, 10},
};

// Its units come from another font than those of the other two templates, so equal numbers here
// can give different pixel sizes.
const DialogTemplate kCongratulationsDialog = {
    79, "Congratulations!", 207, 174, "Arial", 9,
    kCongratulationsControls,
    sizeof kCongratulationsControls / sizeof kCongratulationsControls[0]};

// Returns string `id` of the string table (1-3), or "" for any other.
const char *LoadResourceString(int id) {
  // Results are string literals: they last for the whole run and must not be freed.
  switch (id) {
    case 1: return "Error registering window class";
    case 2: return "Window creation failed!";
    // PressMainOk shows the next string only after the new depth has been stored.
    case 3: return "In order for this change to take effect, you must restart Windows.";
    // An unknown id gives an empty text rather than null, so the result can be read without a
    // check.
    default: return "";
  }
}
