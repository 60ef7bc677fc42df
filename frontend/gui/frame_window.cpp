// The frame window: a main window whose client area holds the project
// tree, the definition box, the watch list, the MDI area and the buttons,
// placed by hand; it takes dropped project files.
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include "frontend/commands.h"
#include "frontend/dialogs.h"
#include "frontend/editors.h"
#include "frontend/frontend_state.h"
#include "frontend/gui/compile_session.h"
#include "frontend/gui/frame.h"
#include "frontend/gui/frame_menu.h"
#include "frontend/gui/frame_parts.h"
#include "frontend/runner/project_path.h"

FrameWidgets g_frame;

namespace {

// The client area: lays its children out whenever its size changes.
class FrameClient : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void resizeEvent(QResizeEvent *event) override {
    QWidget::resizeEvent(event);
    LayoutFrame();
  }
};

// The frame: accepts dropped files.
class FrameWindow : public QMainWindow {
 public:
  FrameWindow() { setAcceptDrops(true); }

 protected:
  void dragEnterEvent(QDragEnterEvent *event) override {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
  }
  void closeEvent(QCloseEvent *event) override {
    // Modified editors are asked about first; a cancel keeps everything open.
    if (CloseAllEditors()) event->accept();
    else event->ignore();
  }
  void dropEvent(QDropEvent *event) override {
    QList<QUrl> urls = event->mimeData()->urls();
    std::vector<std::string> paths;
    for (const QUrl &url : urls)
      if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
    DropFiles(paths);
    event->acceptProposedAction();
  }
};

}  // namespace

// Makes a project file out of exactly one dropped file.
void DropFiles(const std::vector<std::string> &paths) {
  if (paths.size() != 1) return;
  if (!ChooseProjectFile(paths[0])) return;
  g_frontend.pending.reloadProjectTree = true;
}

// Makes one of the five command buttons.
static QPushButton *MakeButton(QWidget *parent, const char *text, int command) {
  QPushButton *button = new QPushButton(QString::fromUtf8(text), parent);
  button->setFocusPolicy(Qt::NoFocus);
  QObject::connect(button, &QPushButton::clicked, [command] { DispatchFrameCommand(command); });
  return button;
}

// Creates the client area's children.
static void CreateClientChildren(QWidget *client) {
  g_frontend.mdi = new QMdiArea(client);
  g_frontend.watchList = CreateWatchList(client);
  g_frontend.projectTree = CreateProjectTree(client);
  g_frontend.definitionBox = CreateDefinitionBox(client);
  g_frame.defButton = new QPushButton("Def", client);
  g_frame.grepButton = new QPushButton("Grep", client);
  QObject::connect(g_frame.defButton, &QPushButton::clicked, [] { RequestDefinitionLookup(); });
  QObject::connect(g_frame.grepButton, &QPushButton::clicked, [] { RequestGrep(); });
  static const char *const names[5] = {"Compile", "Progs.src", "Debug", "Options", "Quit"};
  for (int i = 0; i < 5; ++i)
    g_frame.buttons[i] = MakeButton(client, names[i], CommandCompileButton + i);
}

// Creates and shows the frame window.
bool CreateFrameWindow() {
  FrameWindow *frame = new FrameWindow;
  frame->setAttribute(Qt::WA_DeleteOnClose);
  frame->setWindowTitle(kFrameTitle);
  g_frontend.frame = frame;
  QObject::connect(frame, &QObject::destroyed, [] {
    g_frontend.frame = nullptr;
    g_frontend.mdi = nullptr;
    g_frontend.projectTree = nullptr;
    g_frontend.definitionBox = nullptr;
    g_frontend.watchList = nullptr;
    g_frame = FrameWidgets();
  });
  BuildFrameMenu(frame);
  g_frame.client = new FrameClient(frame);
  frame->setCentralWidget(g_frame.client);
  CreateClientChildren(g_frame.client);
  InstallCompileLinks();
  if (g_frontend.mdi) frame->setWindowTitle(kSuiteTitle);
  frame->resize(640, 480);
  frame->move(0, 0);
  frame->show();
  LayoutFrame();
  return true;
}

// Destroys the frame window.
void DestroyFrameWindow() {
  if (g_frontend.frame && CloseAllEditors()) delete g_frontend.frame;
}
