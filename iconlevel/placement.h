// Placement of iconlevel's windows: centred on the screen, the left edge
// rounded to a multiple of 8 pixels.
#pragma once

class QWidget;

// A window position in screen pixels.
struct ScreenPoint {
  int x, y;
};

// Returns the origin that centres a width x height window on a screen of
// screenWidth x screenHeight: x = ((screenWidth - width) / 2 + 4) rounded
// down to a multiple of 8, y = (screenHeight - height) / 2.
ScreenPoint CentreOnScreen(int screenWidth, int screenHeight, int width, int height);

// Sizes the frame window to fit the child dialog (its height plus the
// caption and the dialog frame counted for the centring) and centres it.
void PlaceFrameAroundDialog(QWidget *frame, QWidget *dialog);

// Centres a pop-up window on the screen by its own size.
void CentrePopup(QWidget *popup);
