// The frame window: a caption with system menu and minimise box, sized and
// centred around the child dialog.
#include "iconlevel/frame_window.h"

#include <QCloseEvent>
#include <QDialog>

#include "iconlevel/child_dialogs.h"
#include "iconlevel/iconlevel_state.h"
#include "iconlevel/resources.h"

// Makes the frame at (0, 0) with no size; the dialog sizes it.
FrameWindow::FrameWindow() {
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                 Qt::CustomizeWindowHint);
  setWindowTitle(QString::fromUtf8(kProgramTitle));
  setProperty("windowClass", QString::fromUtf8(kFrameClass));
  setGeometry(0, 0, 0, 0);
}

// A close request destroys the frame and its dialog and ends the main loop.
void FrameWindow::closeEvent(QCloseEvent *event) {
  event->accept();
  if (g_iconlevel.frame == this) g_iconlevel.frame = nullptr;
  g_iconlevel.dialog = nullptr;
  deleteLater();
  g_iconlevelUi.quit(0);
}

// Focus that reaches the frame goes on to the dialog.
void FrameWindow::focusInEvent(QFocusEvent *event) {
  QWidget::focusInEvent(event);
  if (QDialog *dialog = g_iconlevel.dialog) {
    QWidget *target = dialog->focusWidget();
    (target ? target : dialog)->setFocus();
  }
}

// Creates the frame window and its child dialog.
void CreateIconLevelWindows() {
  auto *frame = new FrameWindow;
  g_iconlevel.frame = frame;
  CreateChildDialog(frame);
}
