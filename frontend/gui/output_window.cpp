// The "Compiler output" MDI child and its text control, whose lines open
// the file and line they name on a double-click.
#include "frontend/gui/output_window.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include "frontend/frontend_state.h"
#include "frontend/gui/editor_seam.h"
#include "frontend/gui/frame.h"
#include "frontend/runner/clickable_lines.h"
#include "frontend/runner/output_printer.h"

namespace {

// The output's text control: a double-click opens what the line names.
class OutputTextControl : public QTextEdit {
 public:
  OutputTextControl() {
    setObjectName("outputText");
    setReadOnly(true);
    setLineWrapMode(QTextEdit::NoWrap);
    setFont(QFont("Monospace", 9));
  }

 protected:
  void mouseDoubleClickEvent(QMouseEvent *event) override {
    QTextCursor click = cursorForPosition(event->position().toPoint());
    QTextCursor selection = textCursor();
    bool acrossLines = selection.hasSelection() &&
                       document()->findBlock(selection.selectionStart()) !=
                           document()->findBlock(selection.selectionEnd());
    if (!acrossLines) OpenOutputLine(click.block().text().toStdString());
    click.clearSelection();
    setTextCursor(click);
    event->accept();
  }
};

}  // namespace

// Opens the file and line an output line names.
void OpenOutputLine(const std::string &line) {
  OutputLineTarget target;
  if (!ParseOutputLineTarget(line, &target)) return;
  g_editorSeam.openFile(target.file, target.line > 0 ? target.line - 1 : -1, false);
}

// Forgets the output window when it closes.
static void ForgetOutputWindow() {
  g_frame.outputWindow = nullptr;
  g_frame.outputText = nullptr;
}

// Creates the output window as an MDI child.
static void CreateOutputWindow() {
  QTextEdit *text = new OutputTextControl;
  QMdiSubWindow *window = g_frontend.mdi->addSubWindow(text);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowTitle("Compiler output");
  window->setObjectName("outputWindow");
  QObject::connect(window, &QObject::destroyed, [] { ForgetOutputWindow(); });
  g_frame.outputWindow = window;
  g_frame.outputText = text;
  QSize area = g_frontend.mdi->viewport()->size();
  if (area.height() >= 160) window->setGeometry(0, area.height() / 2, area.width(), area.height() / 2);
  window->show();
}

// Shows and activates the output window.
void ShowOutputWindow(bool annotations) {
  g_printer.annotations = annotations;
  if (!g_frontend.mdi) return;
  if (!g_frame.outputWindow) CreateOutputWindow();
  g_frontend.mdi->setActiveSubWindow(g_frame.outputWindow);
}

// Focuses the output window and its text control.
void FocusOutputWindow() {
  if (!g_frame.outputWindow || !g_frontend.mdi) return;
  g_frontend.mdi->setActiveSubWindow(g_frame.outputWindow);
  g_frame.outputText->setFocus();
}

// Tells whether annotations are on.
bool OutputAnnotationsOn() { return g_printer.annotations; }

// Empties the output control and focuses the output window.
void ClearOutputControl() {
  if (!g_frame.outputText) return;
  g_frame.outputText->clear();
  FocusOutputWindow();
}

// The output control's text limit in characters.
static const int kOutputLimit = 1 << 20;

// Appends coloured text at the end of the control.
void AppendOutputText(const std::u16string &text, unsigned colour) {
  QTextEdit *control = g_frame.outputText;
  if (!control || text.empty()) return;
  if (control->document()->characterCount() + int(text.size()) > kOutputLimit) return;
  QTextCursor cursor(control->document());
  cursor.movePosition(QTextCursor::End);
  QTextCharFormat format;
  format.setForeground(QColor(QRgb(colour)));
  cursor.insertText(QString::fromUtf16(text.data(), qsizetype(text.size())), format);
  control->setTextCursor(cursor);
  control->ensureCursorVisible();
}

// The control's whole text.
std::string OutputText() {
  return g_frame.outputText ? g_frame.outputText->toPlainText().toStdString() : std::string();
}
