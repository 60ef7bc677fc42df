// The editor seam's default entries, on the editors' interface.
#include "frontend/gui/editor_seam.h"

#include "frontend/editors.h"

// The size of the host text of the editor of exactly this name, or -1.
static long OpenEditorTextSize(const std::string &path) {
  EditorWindow *editor = FindEditor(path);
  return editor ? EditorHostSize(editor) : -1;
}

// The host text of the editor of exactly this name; a modified editor whose
// file changed on disk offers to overwrite the file first.
static bool ReadOpenEditorText(const std::string &path, std::string *bytes) {
  EditorWindow *editor = FindEditor(path);
  if (!editor) return false;
  if (EditorModified(editor) && EditorFileChangedOnDisk(editor)) OfferOverwriteBeforeRead(editor);
  *bytes = EditorHostText(editor);
  return true;
}

// The table of the editors' operations.
const EditorSeam &StandardEditorSeam() {
  static const EditorSeam seam = {OpenFile,         OpenEditorTextSize, ReadOpenEditorText,
                                  ReconcileEditors, AnnotateEditorLine, ClearEditorAnnotations};
  return seam;
}

EditorSeam g_editorSeam = StandardEditorSeam();
