// The jobs with the program's real dialogs on the offscreen platform: Qt's save dialog with the
// proposed name, the ".csv" rule and the overwrite question about the file actually written;
// cancelling the open dialog; and the message box's Continue/Stop question and summary.

#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "LocalDb/UCodePage1251.h"
#include "Platform/ProgramPaths.h"
#include "bkSource/EximRep.h"
#include "bkSource/MessageBoxForm.h"
#include "bkSource/QtLanguage.h"
#include "bkSource/TextIntface.h"
#include "tests/bkSource/JobFixture.h"

namespace {

// Runs act on the first visible top-level widget of type T as soon as one is shown (inside the
// modal loop that shows it). act must close it.
template <typename T>
void WhenShown(std::function<void(T&)> act) {
  // The timer lives on the heap and polls every 10 ms because the widget is shown inside a modal
  // loop that blocks the test; that loop still delivers the timer's events.
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* wanted = dynamic_cast<T*>(widget);
      // Only visible widgets count, so a hidden top-level of the same type is passed over.
      if (wanted == nullptr || !wanted->isVisible()) continue;
      // The timer is stopped before act runs, since act may open another modal loop in which this
      // timer would fire again; deleteLater means each call acts only once.
      timer->stop();
      timer->deleteLater();
      act(*wanted);
      return;
    }
  });
  timer->start();
}

// These object names belong to Qt's widget-based file dialog, which is the one the program shows
// (DontUseNativeDialog).
QPushButton* DialogButton(QFileDialog& dialog, QDialogButtonBox::StandardButton which) {
  return dialog.findChild<QDialogButtonBox*>("buttonBox")->button(which);
}

class JobDialogTest : public JobTest {
protected:
  // The base constructor runs first and installs scripted hooks; clearing them makes the jobs show
  // real dialogs.
  JobDialogTest() { SetJobDialogs({}); }  // the program's own dialogs
  // Tests switch both text sets to language 0, so both are set back to 2 here; the base destructor
  // then clears the hooks.
  ~JobDialogTest() override {
    SelectQtLanguage(2);
    SelectLanguage(2);
  }

  // Types the name into the save dialog and presses Save.
  static void SaveAs(QFileDialog& dialog, const std::string& name) {
    dialog.findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(name));
    DialogButton(dialog, QDialogButtonBox::Save)->click();
  }
};

}  // namespace

// The proposed name comes from the fixture's fixed clock. A typed name ending ".txt" under the
// table filter gets ".csv" appended rather than replaced, so list.txt itself is never written.
TEST_F(JobDialogTest, TheSaveDialogProposesTodayAndSavesATxtNameWithCsvAppended) {
  AddContacts({{"Adam", "", "", "", "", ""}});
  bool seen = false;
  WhenShown<QFileDialog>([&](QFileDialog& dialog) {
    seen = true;
    EXPECT_EQ(dialog.windowTitle(), "Export Vellumark");
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog.directory().absolutePath().toStdString() + "/", ExecutableFolder() + "Export/");
    EXPECT_EQ(dialog.findChild<QLineEdit*>("fileNameEdit")->text(), "2026-12-10");
    EXPECT_EQ(dialog.nameFilters(), (QStringList{"Table file (*.csv)", "CSV UTF-8 (*.csv)",
                                                 "vCard 4.0 (*.vcf)", "vCard 3.0 (*.vcf)"}));
    SaveAs(dialog, (folder / "list.txt").string());
  });
  // Run blocks in the dialog's modal loop until the timer's callback presses Save.
  Run<TCsvExport>();
  EXPECT_TRUE(seen);
  EXPECT_FALSE(std::filesystem::exists(folder / "list.txt"));
  EXPECT_EQ(ReadFile(folder / "list.txt.csv"),
            "Name;Domestic;Working;Mobile;Birthday;Note\r\nAdam;;;;;\r\n");

  // The second filter writes UTF-8.
  WhenShown<QFileDialog>([&](QFileDialog& dialog) {
    // The filter must be chosen before saving; the expected file starts with the UTF-8 byte order
    // mark.
    dialog.selectNameFilter("CSV UTF-8 (*.csv)");
    SaveAs(dialog, (folder / "utf8.csv").string());
  });
  Run<TCsvExport>();
  EXPECT_EQ(ReadFile(folder / "utf8.csv"),
            "\xEF\xBB\xBFName;Domestic;Working;Mobile;Birthday;Note\r\nAdam;;;;;\r\n");

  // The vCard filters write cards, and a name typed bare gets ".vcf".
  for (const auto& [filter, version] :
       {std::pair{"vCard 4.0 (*.vcf)", "4"}, {"vCard 3.0 (*.vcf)", "3"}}) {
    // The name has no extension, so "cards4" must become "cards4.vcf", with no ".csv" file beside
    // it.
    const std::string name = std::string("cards") + version;
    // filter and name are captured by reference, which holds because Run returns only after the
    // dialog has closed.
    WhenShown<QFileDialog>([&](QFileDialog& dialog) {
      dialog.selectNameFilter(filter);
      SaveAs(dialog, (folder / name).string());
    });
    Run<TCsvExport>();
    EXPECT_FALSE(std::filesystem::exists(folder / (name + ".csv")));
    const std::string cards = ReadFile(folder / (name + ".vcf"));
    EXPECT_TRUE(cards.starts_with(std::string("BEGIN:VCARD\r\nVERSION:") + version + ".0\r\n"))
        << cards;
    EXPECT_NE(cards.find("\r\nFN:Adam\r\n"), std::string::npos) << cards;
  }
}

// The inner WhenShown is armed before Save, so the overwrite question shown from the file dialog's
// own loop is answered Yes; it must name list.txt.csv, not the typed list.txt.
TEST_F(JobDialogTest, TheOverwriteQuestionIsAboutTheFileThatWillBeWritten) {
  SelectLanguage(0);
  SelectQtLanguage(0);
  // This existing file raises the question; the empty book then writes only the header, in code
  // page 1251 under language 0.
  WriteFile("list.txt.csv", "old");
  std::string question;
  WhenShown<QFileDialog>([&](QFileDialog& dialog) {
    WhenShown<QMessageBox>([&](QMessageBox& box) {
      question = box.text().toStdString();
      box.button(QMessageBox::Yes)->click();
    });
    SaveAs(dialog, (folder / "list.txt").string());
  });
  Run<TCsvExport>();
  EXPECT_NE(question.find("list.txt.csv"), std::string::npos) << question;
  EXPECT_NE(question.find("существует"), std::string::npos) << question;  // in Qt's Russian
  EXPECT_EQ(ReadFile(folder / "list.txt.csv"),
            Utf8ToCp1251("Абонент;Домашний;Рабочий;Мобильный;Дата;Примечание") + "\r\n");
}

// Cancel yields no file: nothing is imported, and FormMessageBox() being null shows that no
// message box was opened.
TEST_F(JobDialogTest, DialogsSpeakTheProgramsLanguageAndCancelChangesNothing) {
  SelectLanguage(0);
  SelectQtLanguage(0);
  QString title;
  QString cancel;
  WhenShown<QFileDialog>([&](QFileDialog& dialog) {
    title = dialog.windowTitle();
    cancel = DialogButton(dialog, QDialogButtonBox::Cancel)->text();
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
    DialogButton(dialog, QDialogButtonBox::Cancel)->click();
  });
  Run<TCsvImport>();
  EXPECT_EQ(title, "Импорт абонентов");
  EXPECT_EQ(cancel, "Отмена");
  EXPECT_TRUE(Contacts().empty());
  EXPECT_EQ(FormMessageBox(), nullptr);  // no message was shown
}

// The second row has an improper date; Stop on its question ends the import, so only Ann is added
// and Cid is never read.
TEST_F(JobDialogTest, TheMessageBoxAsksContinueOrStopAndSumsUp) {
  const std::string path = WriteCsv("in.csv", {"Ann;;;;;", "Bad;;;;31.02.1980;", "Cid;;;;;"}).string();
  WhenShown<QFileDialog>([&](QFileDialog& dialog) {
    dialog.findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(path));
    DialogButton(dialog, QDialogButtonBox::Open)->click();
  });
  std::string question;
  std::string summary;
  // The summary box appears only after Stop, so its watcher is armed inside this callback before
  // Btn2 is clicked; Return presses its default button.
  WhenShown<TFormMessageBox>([&](TFormMessageBox& box) {
    question = box.LbQuery->text().toStdString();
    EXPECT_EQ(box.windowTitle(), "Import of contacts");
    EXPECT_EQ(box.Btn1->text(), "Continue");
    EXPECT_EQ(box.Btn2->text(), "Stop");
    EXPECT_TRUE(box.Btn1->isDefault());
    WhenShown<TFormMessageBox>([&](TFormMessageBox& next) {
      summary = next.LbQuery->text().toStdString();
      QTest::keyClick(&next, Qt::Key_Return);
    });
    box.Btn2->click();
  });
  Run<TCsvImport>();
  EXPECT_EQ(question, "Can't import data string:\nBad;;;;31.02.1980;");
  EXPECT_EQ(summary, "Data import has been interrupted by user!\nNew contacts are added: 1");
  ASSERT_EQ(Contacts().size(), 1u);
}
