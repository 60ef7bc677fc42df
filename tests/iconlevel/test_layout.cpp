// Sizes and places: dialog units scale with the dialog font, windows are
// centred with the left edge rounded, and every template's texts are there.
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include "iconlevel/app_icon.h"
#include "iconlevel/congratulations.h"
#include "iconlevel/dialog_units.h"
#include "iconlevel/placement.h"
#include "tests/iconlevel/iconlevel_window_fixture.h"

// Horizontal units are quarters of the base width and vertical units eighths of the base height.
// With base 6 by 13, x 157 gives 157 * 6 / 4 = 235.5, rounded to 236, and y 6 gives 6 * 13 / 8 =
// 9.75, rounded to 10.
TEST(DialogUnits, ConvertWithTheFontsBaseUnitsRounded) {
  DialogBaseUnits base{6, 13};
  struct Case {
    int x, y, width, height;
    PixelRect pixels;
  } cases[] = {
      {0, 0, 206, 48, {0, 0, 309, 78}},
      {157, 6, 40, 14, {236, 10, 60, 23}},
      {12, 18, 140, 10, {18, 29, 210, 16}},
      {1, 1, 2, 3, {2, 2, 3, 5}},
  };
  for (const Case &c : cases) {
    PixelRect r = DialogRectToPixels(c.x, c.y, c.width, c.height, base);
    EXPECT_EQ(r.x, c.pixels.x);
    EXPECT_EQ(r.y, c.pixels.y);
    EXPECT_EQ(r.width, c.pixels.width);
    EXPECT_EQ(r.height, c.pixels.height);
  }
  DialogBaseUnits measured = MeasureDialogBaseUnits(QFont("MS Sans Serif", 8));
  // Only lower bounds are checked, since the measured size depends on the fonts installed.
  EXPECT_GT(measured.width, 2);
  EXPECT_GT(measured.height, 6);
}

// Only the left edge is rounded to a multiple of 8. For 1024 by 768 and a window of 309 by 100,
// the left edge is (1024 - 309) / 2 = 357, rounded to 360, while the top stays at (768 - 100) / 2
// = 334. A window wider than the screen gets a negative left edge, as in the last row.
TEST(Placement, CentresWithTheLeftEdgeRoundedToEight) {
  struct Case {
    int screenWidth, screenHeight, width, height, x, y;
  } cases[] = {
      {1024, 768, 309, 100, 360, 334},
      {800, 600, 300, 200, 248, 200},
      {640, 480, 317, 79, 160, 200},
      {100, 100, 309, 79, -104, 10},
  };
  for (const Case &c : cases) {
    ScreenPoint p = CentreOnScreen(c.screenWidth, c.screenHeight, c.width, c.height);
    EXPECT_EQ(p.x, c.x) << c.screenWidth << "x" << c.screenHeight;
    EXPECT_EQ(p.y, c.y) << c.screenWidth << "x" << c.screenHeight;
  }
}

// Returns the texts of the dialog's static texts, top to bottom.
static std::vector<std::string> StaticTexts(QWidget *dialog) {
  std::vector<std::string> texts;
  // findChildren follows the order of the child objects, not their positions, so the texts come
  // top to bottom only if the labels were created that way. The advice test checks this through
  // their y values.
  for (QLabel *label : dialog->findChildren<QLabel *>())
    texts.push_back(label->text().toStdString());
  return texts;
}

// Expects control `id` of `dialog` at the template rectangle converted
// with the dialog's font.
static void ExpectControlAt(QWidget *dialog, int id, int x, int y, int width, int height) {
  // Measuring with the dialog's own font keeps the expectation right even where the requested font
  // is replaced by another.
  DialogBaseUnits base = MeasureDialogBaseUnits(dialog->font());
  PixelRect r = DialogRectToPixels(x, y, width, height, base);
  EXPECT_EQ(FindControl(dialog, id)->geometry(), QRect(r.x, r.y, r.width, r.height)) << id;
}

using LayoutTest = IconLevelWindowTest;

TEST_F(LayoutTest, MainDialogFillsTheCentredFrame) {
  Open(32);
  QDialog *dialog = g_iconlevel.dialog;
  QWidget *frame = g_iconlevel.frame;
  EXPECT_EQ(frame->windowTitle(), "Icon Color Level");
  EXPECT_EQ(dialog->parentWidget(), frame);
  // The dialog is a child inside the frame and not a window of its own, so its geometry below is
  // relative to the frame and starts at 0, 0.
  EXPECT_FALSE(dialog->isWindow());
  DialogBaseUnits base = MeasureDialogBaseUnits(QFont("MS Sans Serif", 8));
  QSize size(DialogUnitsToPixelsX(206, base), DialogUnitsToPixelsY(48, base));
  EXPECT_EQ(dialog->geometry(), QRect(QPoint(0, 0), size));
  EXPECT_EQ(frame->size(), size);
  // The frame is centred by its outer height, which adds the title bar and the border to the
  // client height. The width is used without any border.
  int outer = size.height() + frame->style()->pixelMetric(QStyle::PM_TitleBarHeight) +
              frame->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
  QRect screen = QGuiApplication::primaryScreen()->geometry();
  ScreenPoint origin = CentreOnScreen(screen.width(), screen.height(), size.width(), outer);
  EXPECT_EQ(frame->pos(), QPoint(origin.x, origin.y));
  ExpectControlAt(dialog, IdOk, 157, 6, 40, 14);
  ExpectControlAt(dialog, IdCancel, 157, 26, 40, 14);
  ExpectControlAt(dialog, IdAllColours, 12, 18, 140, 10);
  auto *ok = static_cast<QPushButton *>(Control(IdOk));
  EXPECT_EQ(ok->text(), "OK");
  EXPECT_TRUE(ok->isDefault());
  EXPECT_EQ(static_cast<QPushButton *>(Control(IdCancel))->text(), "Cancel");
  EXPECT_EQ(Box()->text(), "Show icons using all possible colors.");
  // The check box has the focus from the start, so keys reach it without a click.
  EXPECT_EQ(dialog->focusWidget(), Box());
}

TEST_F(LayoutTest, AdviceDialogSaysHowToChangeTheDisplay) {
  // A depth of 8 selects the advice dialog in place of the one with the check box.
  Open(8);
  QDialog *dialog = g_iconlevel.dialog;
  DialogBaseUnits base = MeasureDialogBaseUnits(dialog->font());
  EXPECT_EQ(dialog->size(),
            QSize(DialogUnitsToPixelsX(226, base), DialogUnitsToPixelsY(143, base)));
  ExpectControlAt(dialog, IdOk, 180, 7, 40, 14);
  EXPECT_TRUE(static_cast<QPushButton *>(Control(IdOk))->isDefault());
  std::vector<std::string> expected = {
      "Your display is currently configured for 256 colors or less.",
      "To use high color icons, your display's color palette must be set to either High Color "
      "or True Color.",
      "To change this setting under Windows 95:",
      "1. Right click on any exposed area of your desktop.",
      "2. Click on 'Properties'.",
      "3. Click on the 'Settings' tab.",
      "4. Select High Color or True Color in the Color palette control.",
      "NOTE:  Your monitor and video adapter must support High Color or True Color for these "
      "selections to be available."};
  EXPECT_EQ(StaticTexts(dialog), expected);
  // Starting at -1 lets the first label stand at y 0; after that each label must begin strictly
  // below the one before.
  int previous = -1;
  for (QLabel *label : dialog->findChildren<QLabel *>()) {
    EXPECT_GT(label->y(), previous) << label->text().toStdString();
    EXPECT_LE(label->geometry().bottom(), dialog->height());
    previous = label->y();
  }
}

TEST_F(LayoutTest, CongratulationsIsACentredModalPopUp) {
  QDialog *dialog = CreateCongratulationsDialog(nullptr);
  EXPECT_TRUE(dialog->isWindow());
  EXPECT_EQ(dialog->windowTitle(), "Congratulations!");
  EXPECT_EQ(DialogTemplateId(dialog), 79);
  EXPECT_EQ(dialog->font().family(), "Arial");
  DialogBaseUnits base = MeasureDialogBaseUnits(QFont("Arial", 9));
  QSize size(DialogUnitsToPixelsX(207, base), DialogUnitsToPixelsY(174, base));
  EXPECT_EQ(dialog->size(), size);
  QRect screen = QGuiApplication::primaryScreen()->geometry();
  // Unlike the main frame, this pop-up is centred by its client size, with no title bar added.
  ScreenPoint origin = CentreOnScreen(screen.width(), screen.height(), size.width(), size.height());
  EXPECT_EQ(dialog->pos(), QPoint(origin.x, origin.y));
  ExpectControlAt(dialog, IdOk, 155, 5, 44, 14);
  std::vector<std::string> texts = StaticTexts(dialog);
  // This has to be an ASSERT: the indexing below would run past the vector if there were fewer
  // texts.
  ASSERT_EQ(texts.size(), 6u);
  EXPECT_EQ(texts[0],
            "Your system is now configured to display icons in the highest color format possible.");
  for (int i = 2; i <= 4; i++) EXPECT_NE(texts[i].find("Pixelwright"), std::string::npos);
  // OK ends it with 1, Escape (Cancel) with 0.
  dialog->open();
  QTest::mouseClick(static_cast<QAbstractButton *>(FindControl(dialog, IdOk)), Qt::LeftButton);
  EXPECT_EQ(dialog->result(), 1);
  EXPECT_FALSE(dialog->isVisible());
  // OK has hidden the dialog but not destroyed it, so the same object can be shown again for the
  // Escape case.
  dialog->open();
  QTest::keyClick(dialog, Qt::Key_Escape);
  EXPECT_EQ(dialog->result(), 0);
  // It was created without a parent, so nothing else would delete it.
  delete dialog;
}

TEST(ProgramIcon, Has16And32And48PixelImages) {
  QIcon icon = MakeProgramIcon();
  QList<QSize> sizes = icon.availableSizes();
  for (int side : {16, 32, 48}) {
    // The size must be listed by the icon itself, because pixmap() may scale down a larger image
    // and would hide a missing one.
    EXPECT_TRUE(sizes.contains(QSize(side, side))) << side;
    QImage image = icon.pixmap(side, side).toImage();
    // A centre pixel that differs from the corner shows that the image is not one flat colour.
    EXPECT_NE(image.pixel(side / 2, side / 2), image.pixel(0, 0))
        << "the icon is drawn at " << side;
  }
}
