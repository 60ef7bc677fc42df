// Centring of the frame window and of the pop-up dialog.
#include "iconlevel/placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

// Rounds `value` down to a multiple of 8 (towards minus infinity).
static int RoundDownToEight(int value) { return value & ~7; }

// Returns the origin that centres a width x height window on the screen.
ScreenPoint CentreOnScreen(int screenWidth, int screenHeight, int width, int height) {
  return ScreenPoint{RoundDownToEight((screenWidth - width) / 2 + 4), (screenHeight - height) / 2};
}

// Returns the geometry of the screen `widget` is on (the primary one when
// it has none yet).
static QRect ScreenGeometryOf(QWidget *widget) {
  QScreen *screen = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
  return screen ? screen->geometry() : QRect(0, 0, 640, 480);
}

// Sizes the frame window to the dialog and centres it; the caption and the
// dialog frame heights come from the style, as the window manager draws them.
void PlaceFrameAroundDialog(QWidget *frame, QWidget *dialog) {
  int width = dialog->width();
  int height = dialog->height();
  frame->setFixedSize(width, height);
  QStyle *style = frame->style();
  int outerHeight = height + style->pixelMetric(QStyle::PM_TitleBarHeight) +
                    style->pixelMetric(QStyle::PM_DefaultFrameWidth);
  QRect screen = ScreenGeometryOf(frame);
  ScreenPoint origin = CentreOnScreen(screen.width(), screen.height(), width, outerHeight);
  frame->move(screen.x() + origin.x, screen.y() + origin.y);
}

// Centres a pop-up window on the screen by its own size.
void CentrePopup(QWidget *popup) {
  QRect screen = ScreenGeometryOf(popup);
  ScreenPoint origin =
      CentreOnScreen(screen.width(), screen.height(), popup->width(), popup->height());
  popup->move(screen.x() + origin.x, screen.y() + origin.y);
}
