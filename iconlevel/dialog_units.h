// Dialog units: a template's positions and sizes scale with its font. One
// horizontal unit is a quarter of the font's average character width, one
// vertical unit an eighth of its height.
#pragma once

class QFont;

// The average character width and the height of a dialog font, in pixels.
struct DialogBaseUnits {
  int width;
  int height;
};

// A rectangle in pixels.
struct PixelRect {
  int x, y, width, height;
};

// Measures the base units of `font`.
DialogBaseUnits MeasureDialogBaseUnits(const QFont &font);

// Converts a horizontal length in dialog units to pixels.
int DialogUnitsToPixelsX(int units, DialogBaseUnits base);

// Converts a vertical length in dialog units to pixels.
int DialogUnitsToPixelsY(int units, DialogBaseUnits base);

// Converts a rectangle in dialog units to pixels.
PixelRect DialogRectToPixels(int x, int y, int width, int height, DialogBaseUnits base);
