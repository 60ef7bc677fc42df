// The output formats a compile can produce.
#pragma once

enum TargetFormat : int {
  TargetId = 0,
  TargetHexen2 = 1,
  TargetDp = 2,
  TargetJex = 3,
  TargetJexDbg = 4,
  TargetJexH2 = 5,
  TargetKk7 = 6,
  TargetQtest = 7,
  TargetCount = 8
};
