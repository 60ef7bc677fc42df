// The editor tests' fixture.
#include "editor_fixture.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "compiler/driver/driver.h"
#include "compiler/driver/file_host.h"
#include "frontend/frontend_state.h"
#include "frontend/gui/compile_session.h"
#include "tests/support/scratch_directory.h"

std::vector<std::string> EditorTest::messages_;
std::deque<EditorAnswer> EditorTest::answers_;
std::string EditorTest::output_;
std::vector<std::string> EditorTest::engineLines_;

namespace {

// Records a message box and gives the next queued answer.
EditorAnswer RecordMessage(const std::string &caption, const std::string &text, EditorButtons,
                           DialogIcon) {
  EditorTest::messages_.push_back(caption + "|" + text);
  if (EditorTest::answers_.empty()) return AnswerNo;
  EditorAnswer answer = EditorTest::answers_.front();
  EditorTest::answers_.pop_front();
  return answer;
}

// Shows nothing.
void IgnoreShowOutput(bool) {}

// Records output; an empty text clears it.
void RecordPrint(const std::string &text) {
  if (text.empty()) EditorTest::output_.clear();
  else EditorTest::output_ += text;
}

// Records an engine line.
void RecordEngineLine(const std::string &line) { EditorTest::engineLines_.push_back(line); }

// Prints nothing.
void QuietPrint(const char *, va_list) {}

}  // namespace

// Tells whether a recorded message of this caption and text exists.
bool SawMessage(const std::string &caption, const std::string &text) {
  for (const std::string &m : EditorTest::messages_)
    if (m == caption + "|" + text) return true;
  return false;
}

// Makes the scratch directory current and records what the editors show.
void EditorTest::SetUp() {
  directory_ = MakeScratchDirectory("jexqcc-editor");
  ASSERT_FALSE(directory_.empty());
  char cwd[4096];
  previousDirectory_ = getcwd(cwd, sizeof cwd) ? cwd : "/";
  ASSERT_EQ(chdir(directory_.c_str()), 0);
  messages_.clear();
  answers_.clear();
  output_.clear();
  engineLines_.clear();
  InstallCompileLinks();
  g_dialogs.messageBox = RecordMessage;
  g_editorServices = EditorServices{IgnoreShowOutput, RecordPrint, RecordEngineLine};
  g_frontend.plainTextEditors = false;
  g_frontend.mdi = nullptr;
}

// Closes every editor without questions and removes the scratch directory.
void EditorTest::TearDown() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  while (g_editors) {
    EditorWindow *e = g_editors;
    e->modified = false;
    if (e->subWindow) delete e->subWindow;
    else delete e->window;
  }
  delete mdi_;
  mdi_ = nullptr;
  g_frontend.mdi = nullptr;
  g_frontend.plainTextEditors = false;
  g_dialogs = StandardDialogs();
  g_editorServices = StandardEditorServices();
  if (chdir(previousDirectory_.c_str()) != 0) return;
  DeleteScratchDirectory(directory_);
}

// Writes bytes to a file of the scratch directory.
void EditorTest::WriteFile(const std::string &name, const std::string &bytes) {
  FILE *file = fopen((directory_ + "/" + name).c_str(), "wb");
  ASSERT_NE(file, nullptr) << name;
  fwrite(bytes.data(), 1, bytes.size(), file);
  fclose(file);
}

// Reads a file of the scratch directory.
std::string EditorTest::ReadFile(const std::string &name) {
  FILE *file = fopen((directory_ + "/" + name).c_str(), "rb");
  if (!file) return "<missing>";
  std::string bytes;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
  fclose(file);
  return bytes;
}

// Makes an MDI area for the editors to open in.
QMdiArea *EditorTest::UseMdiArea() {
  mdi_ = new QMdiArea;
  mdi_->resize(800, 600);
  mdi_->show();
  g_frontend.mdi = mdi_;
  return mdi_;
}

// Compiles progs.src with the file-system host.
bool EditorTest::CompileProject() {
  CompilerHost host = *FileSystemHost();
  host.print = QuietPrint;
  const char *argv[] = {"jexqcc", "-srcfile", "progs.src"};
  return RunCompile(&host, 3, argv, nullptr) != 0;
}
