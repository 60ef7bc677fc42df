// The editor operations the output window and the compile use, through a
// table the tests can replace (the defaults are those of editors.h).
#pragma once

#include <string>

struct EditorWindow;

struct EditorSeam {
  EditorWindow *(*openFile)(const std::string &path, int line, bool markExecution);
  long (*textSize)(const std::string &path);
  bool (*readText)(const std::string &path, std::string *bytes);
  void (*reconcile)();
  void (*annotate)(const std::string &file, int line, const std::string &text);
  void (*clearAnnotations)();
};

extern EditorSeam g_editorSeam;

// The table of editors.h's operations, for restoring replaced entries.
const EditorSeam &StandardEditorSeam();
