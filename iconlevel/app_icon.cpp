// The program's icon: a monitor whose screen shows a few flat colours on
// the left and a smooth spectrum on the right, the two icon depths.
#include "iconlevel/app_icon.h"

#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

// The flat colours of the 16-colour half.
static const QRgb kFlatColours[] = {0xff0000ff, 0xffff0000, 0xff00ff00, 0xffffff00};

// Draws the icon at `size` x `size` pixels.
static QPixmap DrawIcon(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  int unit = size / 16;
  QRect body(0, unit, size, size - 5 * unit);
  painter.fillRect(body, QColor(0x40, 0x40, 0x40));
  QRect screen = body.adjusted(unit, unit, -unit, -unit);
  int half = screen.width() / 2;
  int band = screen.height() / 4;
  for (int i = 0; i < 4; i++) {
    int bottom = i == 3 ? screen.bottom() + 1 : screen.top() + (i + 1) * band;
    painter.fillRect(
        QRect(screen.left(), screen.top() + i * band, half, bottom - screen.top() - i * band),
        QColor::fromRgb(kFlatColours[i]));
  }
  QRect smooth(screen.left() + half, screen.top(), screen.width() - half, screen.height());
  QLinearGradient spectrum(smooth.topLeft(), smooth.bottomLeft());
  spectrum.setColorAt(0.0, QColor(0xff, 0x30, 0x30));
  spectrum.setColorAt(0.35, QColor(0xff, 0xe0, 0x30));
  spectrum.setColorAt(0.65, QColor(0x30, 0xd0, 0x60));
  spectrum.setColorAt(1.0, QColor(0x30, 0x60, 0xff));
  painter.fillRect(smooth, spectrum);
  painter.fillRect(QRect(size * 3 / 8, body.bottom() + 1, size / 4, 2 * unit),
                   QColor(0x40, 0x40, 0x40));
  painter.fillRect(QRect(size / 4, size - 2 * unit, size / 2, 2 * unit), QColor(0x40, 0x40, 0x40));
  return pixmap;
}

// Returns the icon of iconlevel's windows.
QIcon MakeProgramIcon() {
  QIcon icon;
  for (int size : {16, 32, 48}) icon.addPixmap(DrawIcon(size));
  return icon;
}
