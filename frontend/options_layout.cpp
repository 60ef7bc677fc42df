// The options window's layout arithmetic.
#include "frontend/options_layout.h"

// Places the flag boxes from (408, 36) down, a new column 168 pixels to
// the right at y 4 whenever the next box would reach H - 39.
static void PlaceFlagBoxes(int flags, int areaHeight, OptionsLayout *layout) {
  layout->flagBoxes.clear();
  layout->extraColumns = 0;
  int x = 408, y = 36;
  for (int i = 0; i < flags; ++i) {
    if (y + 16 > areaHeight - 39) {
      x += 168;
      y = 4;
      ++layout->extraColumns;
    }
    layout->flagBoxes.push_back(OptionsRect{x, y, 168, 16});
    y += 16;
  }
}

// Lays out the window for the visible rows.
OptionsLayout LayOutOptionsWindow(int optimisations, int flags) {
  OptionsLayout layout;
  int areaHeight = (112 + optimisations * 8 + 8) / 16 * 16;
  PlaceFlagBoxes(flags, areaHeight, &layout);
  while (layout.extraColumns > kMaxExtraFlagColumns) {
    areaHeight += 16;
    PlaceFlagBoxes(flags, areaHeight, &layout);
  }
  layout.areaHeight = areaHeight;
  layout.width = layout.extraColumns ? 576 + 168 * layout.extraColumns : 640;
  layout.height = areaHeight + 88;
  layout.extraLabel = OptionsRect{408, areaHeight - 39, 184, 16};
  layout.extraField = OptionsRect{408, areaHeight - 23, layout.width - 8 - 408,
                                  layout.height - 8 - (areaHeight - 23)};
  return layout;
}

// Returns the rectangle of optimisation box `index`: the first half of the
// rows in the column at x 8, the rest at x 208, from y 16 down.
OptionsRect OptimisationBoxRect(int index, int optimisations) {
  int perColumn = (optimisations + 1) / 2;
  int column = index < perColumn ? 0 : 1;
  int row = index - column * perColumn;
  return OptionsRect{column ? 208 : 8, 16 + row * 16, 184, 16};
}
