// Where the options window's controls go: the height of the optimisation
// area, the flag columns and the window's size, from the number of rows
// the window shows.
#pragma once

#include <vector>

// A rectangle in window pixels.
struct OptionsRect {
  int x, y, width, height;
};

// The window's arrangement.
struct OptionsLayout {
  int areaHeight;                      // H: the optimisation area
  int width;                           // W: the window's client width
  int height;                          // the window's client height
  std::vector<OptionsRect> flagBoxes;  // one per visible flag row
  int extraColumns;                    // flag columns beyond the first
  OptionsRect extraLabel;              // "Extra Parameters:"
  OptionsRect extraField;              // the extra-parameters field (62)
};

// The flag columns beyond the first the window grows to before it grows
// taller instead.
inline constexpr int kMaxExtraFlagColumns = 2;

// Lays out the window for `optimisations` visible optimisation rows and
// `flags` visible flag-table rows.
OptionsLayout LayOutOptionsWindow(int optimisations, int flags);

// Returns the rectangle of optimisation box `index` (two columns).
OptionsRect OptimisationBoxRect(int index, int optimisations);
