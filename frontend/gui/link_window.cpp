// The link window ("Debug"): its existence is the debugging run; closing it
// asks the engine to quit first and closes once the engine's output ended.
#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "frontend/engine_link.h"
#include "frontend/gui/engine_link_parts.h"

namespace {

// The window class of the link: Qt needs a class for the close event.
class LinkWindow : public QWidget {
 public:
  LinkWindow() { setAttribute(Qt::WA_DeleteOnClose); }
  ~LinkWindow() override { ReleaseEngineLink(); }

 protected:
  // While the engine runs, closing asks it to quit and keeps the window.
  void closeEvent(QCloseEvent *event) override {
    if (g_engineLink && !g_engineLink->reader.finished.load()) {
      SendToEngine("quit force\n");
      event->ignore();
      return;
    }
    event->accept();
  }
};

// The text the window shows about the engine it debugs.
QString DescribeLaunch(const EngineLaunch &launch) {
  std::string command;
  for (const std::string &word : launch.argv) command += (command.empty() ? "" : " ") + word;
  return QString::fromStdString("Debugging with the engine:\n" + command + "\n\nin " + launch.directory +
                                "\n\nClosing this window ends the engine.");
}

}  // namespace

// Creates and shows the link window.
QWidget *CreateLinkWindow(const EngineLaunch &launch) {
  LinkWindow *window = new LinkWindow;
  window->setObjectName("JEXEMBEDDEDWINDOW");
  window->setWindowTitle("Debug");
  window->resize(640, 480);
  QVBoxLayout *layout = new QVBoxLayout(window);
  QLabel *label = new QLabel(DescribeLaunch(launch), window);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(label);
  window->show();
  return window;
}

// Forwards a line to the link window's thread as a queued call with a copy.
void PostEngineLine(const EngineLine &line, void *context) {
  QWidget *window = static_cast<QWidget *>(context);
  QMetaObject::invokeMethod(window, [line]() { HandleEngineMessage(line); }, Qt::QueuedConnection);
}

// Asks the link window to close once the engine's output has closed.
void PostEngineFinished(void *context) {
  QWidget *window = static_cast<QWidget *>(context);
  QMetaObject::invokeMethod(window, [window]() { window->close(); }, Qt::QueuedConnection);
}
