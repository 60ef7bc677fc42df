// Conversion of dialog units to pixels with the dialog font's base units.
#include "iconlevel/dialog_units.h"

#include <QFont>
#include <QFontMetrics>

// Multiplies a by b and divides by c, rounding half away from zero.
static int MultiplyDivide(int a, int b, int c) {
  long long product = static_cast<long long>(a) * b;
  long long half = c / 2;
  return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

// Measures the base units of `font`: the width of the 52 Latin letters
// averaged and rounded, and the font's height.
DialogBaseUnits MeasureDialogBaseUnits(const QFont &font) {
  QFontMetrics metrics(font);
  int letters = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return DialogBaseUnits{(letters / 26 + 1) / 2, metrics.height()};
}

// Converts a horizontal length in dialog units to pixels.
int DialogUnitsToPixelsX(int units, DialogBaseUnits base) {
  return MultiplyDivide(units, base.width, 4);
}

// Converts a vertical length in dialog units to pixels.
int DialogUnitsToPixelsY(int units, DialogBaseUnits base) {
  return MultiplyDivide(units, base.height, 8);
}

// Converts a rectangle in dialog units to pixels.
PixelRect DialogRectToPixels(int x, int y, int width, int height, DialogBaseUnits base) {
  return PixelRect{DialogUnitsToPixelsX(x, base), DialogUnitsToPixelsY(y, base),
                   DialogUnitsToPixelsX(width, base), DialogUnitsToPixelsY(height, base)};
}
