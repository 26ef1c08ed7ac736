// The message box on the offscreen platform: layout of a birthday reminder, results of the keys
// and buttons per kind, reuse under a main window, and failures escaping into the event loop.

#include <gtest/gtest.h>

#include <functional>

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "LocalDb/UErrors.h"
#include "Tools/Service/FailureApplication.h"
#include "bkSource/Exceptions.h"
#include "bkSource/MessageBoxForm.h"
#include "bkSource/TextIntface.h"

namespace {

// Creates one TFailureApplication on first use and keeps it for the whole test process without
// deleting it. argc and argv are static because Qt keeps references to them for the application's
// lifetime.
TFailureApplication& App() {
  static int argc = 1;
  static char name[] = "tests";
  static char* argv[] = {name, nullptr};
  static TFailureApplication* application = new TFailureApplication(argc, argv);
  return *application;
}

class MessageBoxTest : public ::testing::Test {
protected:
  // Every test needs the application before any widget exists, and a fixed language before any box
  // is built.
  MessageBoxTest() {
    App();
    SelectLanguage(2);
  }
  // The tests pass a stack QWidget as the main window, so it is cleared here before that widget is
  // gone; the next test then starts with fresh boxes.
  ~MessageBoxTest() override { SetMainWindow(nullptr); }

  // Shows the box and runs look on it as soon as it is up; look must close it.
  static int ShowAndLook(std::function<void(TFormMessageBox&)> look, const std::string& text,
                         int kind, const std::string& caption = "Vellumark") {
    // ShowMessageBox does not return until the box closes, so the check is queued first. A zero
    // delay runs it from the box's own event loop, once the box is up.
    QTimer::singleShot(0, [look] { look(*FormMessageBox()); });
    // The same four strings go to every call. The tests expect "Yes" as Btn2's text for one-button
    // kinds, "No" as Btn2's text for kind 33, and "Remove contact" as Btn1's tooltip.
    return ShowMessageBox(text, caption, kind, "Yes", "Remove contact", "No", "Keep it");
  }
};

// Scans row by row and stops at the first matching pixel; an empty image gives false.
bool HasColour(const QImage& image, const std::function<bool(QColor)>& wanted) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (wanted(image.pixelColor(x, y))) return true;
  return false;
}

}  // namespace

TEST_F(MessageBoxTest, BirthdayShowsRosesAndTheAgeFromTheLastLine) {
  TFormMessageBox* seen = nullptr;
  ShowAndLook(
      [&](TFormMessageBox& box) {
        seen = &box;
        EXPECT_EQ(box.windowTitle(), "Vellumark");
        // 314 by 142 is the size a short text gets, checked again after a long text.
        EXPECT_EQ(box.size(), QSize(314, 142));
        // Kind 128 takes the last line off the query: "…\r\ntoday\r\n45" shows as "…\ntoday\n" in
        // LbQuery and "45" in LbAge, with each \r\n turned into \n.
        EXPECT_EQ(box.LbQuery->text(), "Anna Petrenko\ntoday\n");
        EXPECT_TRUE(box.LbAge->isVisible());
        EXPECT_EQ(box.LbAge->text(), "45");
        EXPECT_EQ(box.LbAge->palette().color(QPalette::WindowText), QColor(176, 0, 0));
        const QImage roses = box.ImageIcon->pixmap().toImage();
        EXPECT_EQ(roses.size(), QSize(48, 64));
        // Looks for at least one strongly red pixel: red above 150 and green below 60.
        EXPECT_TRUE(HasColour(roses, [](QColor c) { return c.red() > 150 && c.green() < 60; }));
        EXPECT_FALSE(box.Btn1->isVisible());
        EXPECT_EQ(box.Btn2->text(), "Yes");
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // With no main window the box is centred on the available screen area, allowing 2 pixels
        // of rounding.
        EXPECT_LE((box.geometry().center() - screen.center()).manhattanLength(), 2);
        EXPECT_FALSE(box.Bevel->isHidden());  // no glass: the separator shows
        box.grab();  // the strip is drawn when the box paints
        EXPECT_FALSE(box.Image->pixmap().isNull());
        // Return closes the box; without closing it, ShowMessageBox would never return.
        QTest::keyClick(&box, Qt::Key_Return);
      },
      "Anna Petrenko\r\ntoday\r\n45", 128);
  EXPECT_NE(seen, nullptr);
  EXPECT_EQ(FormMessageBox(), nullptr);  // without a main window every box is made afresh
}

TEST_F(MessageBoxTest, ResultsOfKeysAndButtonsPerKind) {
  struct TCase {
    const char* Name;
    int Kind;
    std::function<void(TFormMessageBox&)> Act;
    int Result;
  };
  const auto key = [](Qt::Key k) { return [k](TFormMessageBox& box) { QTest::keyClick(&box, k); }; };
  // Kinds 16, 48 and 64 show one button and 33 and 49 show two. Escape gives mrOk with one button
  // but mrCancel with two. The title-bar close gives mrCancel even with one button.
  const TCase cases[] = {
      {"one button, Escape", 48, key(Qt::Key_Escape), mrOk},
      {"one button, Enter", 16, key(Qt::Key_Return), mrOk},
      {"one button, click", 64, [](TFormMessageBox& b) { b.Btn2->click(); }, mrOk},
      {"one button, title-bar close", 48, [](TFormMessageBox& b) { b.close(); }, mrCancel},
      {"two buttons, Escape", 33, key(Qt::Key_Escape), mrCancel},
      {"two buttons, Enter", 33, key(Qt::Key_Return), mrOk},
      {"two buttons, second", 49, [](TFormMessageBox& b) { b.Btn2->click(); }, mrCancel},
      {"two buttons, first", 49, [](TFormMessageBox& b) { b.Btn1->click(); }, mrOk},
  };
  // No main window is set, so each case gets a new box; the streamed name marks a failing case.
  for (const TCase& c : cases) EXPECT_EQ(ShowAndLook(c.Act, "Text", c.Kind), c.Result) << c.Name;
}

TEST_F(MessageBoxTest, UnderTheMainWindowOneBoxIsReusedAndSetPerCall) {
  QWidget main;
  main.setGeometry(40, 30, 500, 400);
  main.show();
  SetMainWindow(&main);
  TFormMessageBox* first = nullptr;
  ShowAndLook(
      [&](TFormMessageBox& box) {
        first = &box;
        EXPECT_TRUE(box.Btn1->isVisible());
        // For kind 33 the first button is the default, so Enter picks it.
        EXPECT_TRUE(box.Btn1->isDefault());
        EXPECT_EQ(box.Btn1->toolTip(), "Remove contact");
        EXPECT_EQ(box.Btn2->text(), "No");
        EXPECT_FALSE(box.LbAge->isVisible());
        // Under a main window the box is centred on that window's frame, not on the screen.
        EXPECT_LE((box.frameGeometry().center() - main.frameGeometry().center())
                      .manhattanLength(), 2);
        box.Btn2->click();
      },
      "Remove contact\r\nAnna?", 33, "Remove contact");
  // The second call gets the same object, and everything the first call set is reset: Btn1 is
  // hidden, Btn2 becomes the default and gets its text back, and the query is replaced.
  ShowAndLook(
      [&](TFormMessageBox& box) {
        EXPECT_EQ(&box, first);
        EXPECT_FALSE(box.Btn1->isVisible());
        EXPECT_TRUE(box.Btn2->isDefault());
        EXPECT_EQ(box.Btn2->text(), "Yes");
        EXPECT_EQ(box.LbQuery->text(), "Saved\nfine");
        box.Btn2->click();
      },
      "Saved\r\nfine", 64);
  EXPECT_EQ(FormMessageBox(), first);
}

TEST_F(MessageBoxTest, EscapedFailureIsReportedOverTheMainWindowAndTheLoopGoesOn) {
  QWidget main;
  main.setGeometry(60, 50, 400, 300);
  main.show();
  SetMainWindow(&main);
  // With this handler, an exception escaping an event handler is shown in the message box and the
  // loop keeps running.
  App().SetFailureHandler(ShowFailureReport);

  std::string reported;
  // The exception is thrown inside the event loop, from a slot whose context is the main window.
  QTimer::singleShot(0, &main, [] { throw EGeneral("Disk is full"); });
  // By 50 ms the report box is up; its text is saved for the checks after the loop ends, then the
  // box is closed.
  QTimer::singleShot(50, [&] {
    TFormMessageBox& box = *FormMessageBox();
    reported = box.LbQuery->text().toStdString();
    EXPECT_EQ(box.windowTitle(), "Vellumark");
    EXPECT_EQ(box.Btn2->toolTip(), "Close message window");
    EXPECT_LE((box.frameGeometry().center() - main.frameGeometry().center()).manhattanLength(),
              2);
    box.Btn2->click();
  });
  bool loopWentOn = false;
  // This runs only if the loop survived the throw; it ends exec so the test can continue.
  QTimer::singleShot(100, [&] {
    loopWentOn = true;
    QCoreApplication::exit(0);
  });
  QCoreApplication::exec();
  // Clears the handler so later tests run without it.
  App().SetFailureHandler({});

  EXPECT_TRUE(loopWentOn);
  EXPECT_EQ(reported.rfind("Disk is full\nEGeneral :", 0), 0u) << reported;
  // After the message and the class name, the report holds exactly 8 more characters.
  EXPECT_EQ(reported.size(), std::string("Disk is full\nEGeneral :").size() + 8);
  // With both arguments null the report is only a line break.
  EXPECT_EQ(FailureReport(nullptr, nullptr), "\r\n");
}

// A text longer than the designed room (the export's list of contacts code page 1251 cannot
// write, with its question last) makes the box taller with every line shown above the strip; the
// box, used again, has its designed size for a short text.
TEST_F(MessageBoxTest, ALongTextMakesTheBoxTallerAndNothingIsCutOff) {
  QWidget main;
  main.setGeometry(40, 30, 500, 400);
  main.show();
  SetMainWindow(&main);
  // Builds 13 lines: a heading, ten contact lines, a number and the question.
  std::string text = "Code page 1251 cannot write every letter of these contacts:";
  for (int n = 0; n < 10; ++n) text += "\r\nBrown \xC3\x89mile " + std::to_string(n);
  text += "\r\n(+660)\r\nSave the file as UTF-8?";
  ShowAndLook(
      [](TFormMessageBox& box) {
        const QLabel& label = *box.LbQuery;
        // The label is at least as tall as its wrapped text needs at its width, so no line is cut
        // off.
        EXPECT_GE(label.height(), label.heightForWidth(label.width()));
        EXPECT_GT(box.height(), 142);
        EXPECT_LE(label.geometry().bottom(), box.Bevel->geometry().top());
        // The bottom of Btn1 sits 8 pixels above the box's last pixel row.
        EXPECT_EQ(box.Btn1->geometry().bottom() + 8, box.height() - 1);
        EXPECT_TRUE(box.rect().contains(box.Image->geometry()));
        box.Btn2->click();
      },
      text, 49);
  ShowAndLook(
      [](TFormMessageBox& box) {
        EXPECT_EQ(box.size(), QSize(314, 142));
        EXPECT_EQ(box.Btn2->geometry().top(), 108);
        box.Btn2->click();
      },
      "Saved", 64);
}
