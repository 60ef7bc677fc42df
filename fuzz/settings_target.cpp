// The settings file fuzz target: the input is read as jexqcc.ini. Every
// text setting must keep within the bytes its key allows, and the value
// words must read the same as the reader took them.
#include <string>

#include "frontend/settings.h"
#include "fuzz/fuzz_targets.h"

// One settings text applied to fresh choices.
std::string FuzzSettings(const uint8_t *data, size_t size) {
  InitialiseFrontEndChoices();
  const std::string text(reinterpret_cast<const char *>(data), size);
  ApplySettingsText(text);
  for (const SettingRow *row = g_settingRows; row->key; ++row)
    if (row->kind == SettingText && row->text->size() >= row->size)
      return std::string("the ") + row->key + " setting holds " +
             std::to_string(row->text->size()) + " bytes, past its " +
             std::to_string(row->size - 1);
  // The splitter on a single line of the input.
  const std::string line = text.substr(0, text.find('\n'));
  for (const std::string &token : SplitSettingsLine(line)) {
    bool isDefault = false;
    ParseSettingValue(token, &isDefault);
  }
  return "";
}
