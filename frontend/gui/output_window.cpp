// The "Compiler output" MDI child and its text control.
#include "frontend/gui/output_window.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>

#include "frontend/frontend_state.h"
#include "frontend/gui/frame.h"

static bool s_annotations = false;

// Forgets the output window when it closes.
static void ForgetOutputWindow() {
  g_frame.outputWindow = nullptr;
  g_frame.outputText = nullptr;
}

// Creates the output window as an MDI child.
static void CreateOutputWindow() {
  QTextEdit *text = new QTextEdit;
  text->setObjectName("outputText");
  text->setReadOnly(true);
  text->setLineWrapMode(QTextEdit::NoWrap);
  text->setFont(QFont("Monospace", 9));
  QMdiSubWindow *window = g_frontend.mdi->addSubWindow(text);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowTitle("Compiler output");
  window->setObjectName("outputWindow");
  QObject::connect(window, &QObject::destroyed, [] { ForgetOutputWindow(); });
  g_frame.outputWindow = window;
  g_frame.outputText = text;
  window->show();
}

// Shows and activates the output window.
void ShowOutputWindow(bool annotations) {
  s_annotations = annotations;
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
bool OutputAnnotationsOn() { return s_annotations; }

// Empties the output control.
void ClearOutputControl() {
  if (g_frame.outputText) g_frame.outputText->clear();
}

// Appends coloured text at the end of the control.
void AppendOutputText(const std::string &text, unsigned colour) {
  QTextEdit *control = g_frame.outputText;
  if (!control) return;
  QTextCursor cursor(control->document());
  cursor.movePosition(QTextCursor::End);
  QTextCharFormat format;
  format.setForeground(QColor(QRgb(colour)));
  cursor.insertText(QString::fromUtf8(text.data(), qsizetype(text.size())), format);
  control->setTextCursor(cursor);
  control->ensureCursorVisible();
}

// The control's whole text.
std::string OutputText() {
  return g_frame.outputText ? g_frame.outputText->toPlainText().toStdString() : std::string();
}
