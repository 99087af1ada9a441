// The legacy import's dialog: its list, its refusals, the worker's run and
// end messages, a stop on closing, and its picture.
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>
#include <QTextLayout>
#include <QTimer>
#include <atomic>

#include <gtest/gtest.h>

#include "LegacyFixture.h"
#include "PictureCheck.h"
#include "LegacyImportLauncher.h"
#include "TfrmConvertorSQL2000.h"
#include "launcher/TMainClass.h"
#include "core/AppPaths.h"
#include "gui/MessageService.h"
#include "gui/TfrmAlarm.h"
#include "databases/DatabaseNames.h"

using namespace legacytest;

namespace {
const char* const kDone = "عملیات با موفقیت انجام شد";
const char* const kRemoved = "اطلاعات منتقل شده حذف شد";
// the company's only year, 1402, holds the voucher line
const char* const kVoucherLines = "در سال مالی 1402 این شرکت سند ثبت شده است؛ امکان انتقال اطلاعات نمی باشد";
QString ask(const QString& year) { return TfrmConvertorSQL2000::MsgAskContinue(year); }

// Where each of count characters from a position is drawn, left to right, in
// the label's own layout (one line: the order of a short run is what counts).
QList<QPair<qreal, qreal>> drawnAt(const QLabel* label, int from, int count) {
  QTextLayout layout(label->text(), label->font());
  QTextOption option;
  option.setTextDirection(label->layoutDirection());
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(100000);
  layout.endLayout();
  QList<QPair<qreal, qreal>> spans;
  for (int i = from; i < from + count; ++i) {
    int at = i;
    const qreal lead = line.cursorToX(&at, QTextLine::Leading);
    at = i;
    const qreal trail = line.cursorToX(&at, QTextLine::Trailing);
    spans << qMakePair(qMin(lead, trail), qMax(lead, trail));
  }
  return spans;
}
QString badLogin() { return TfrmConvertorSQL2000::MsgLoginRefused(); }

class LegacyDialogTest : public LegacyTest {
 protected:
  std::unique_ptr<TfrmConvertorSQL2000> openDialog(const QString& year) {
    auto d = std::make_unique<TfrmConvertorSQL2000>(nullptr, dm.get());
    d->show();
    const int i = d->cmboSQL2000->findText(year);
    EXPECT_GE(i, 0) << year.toStdString();
    d->cmboSQL2000->setCurrentIndex(i);
    return d;
  }
  static bool waitEnded(TfrmConvertorSQL2000& d) {
    return QTest::qWaitFor([&] { return !d.Running(); }, 120000);
  }
  QList<QFrame*> panels(TfrmConvertorSQL2000& d) {
    return {d.pnlHesab, d.pnlGoods, d.pnlFactors, d.pnlDocument, d.pnlChecks, d.pnlMovadian};
  }
  void setLegacyPassword(const QString& pw) {
    QSettings ini(AppPaths::settingsIniPath(), QSettings::IniFormat);
    ini.setValue(QStringLiteral("SQL2000/PASSWORD"), pw);
  }
};
}  // namespace

TEST_F(LegacyDialogTest, ListsOnlyTheOlderYearDatabases) {
  auto d = std::make_unique<TfrmConvertorSQL2000>(nullptr, dm.get());
  d->show();
  QStringList items;
  for (int i = 0; i < d->cmboSQL2000->count(); ++i) items << d->cmboSQL2000->itemText(i);
  EXPECT_TRUE(items.contains("1401")) << items.join(',').toStdString();
  EXPECT_TRUE(items.contains("1402")) << items.join(',').toStdString();
  const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
  for (const QString& s : items) EXPECT_TRUE(digits.match(s).hasMatch()) << s.toStdString();
  EXPECT_EQ(d->cmboSQL2000->currentIndex(), 0);
  for (QFrame* p : panels(*d)) EXPECT_FALSE(p->isVisible());
  EXPECT_FALSE(d->btnCancel->isVisible());
  EXPECT_EQ(d->btnOK->text(), "شروع عملیات انتقال");

  EXPECT_TRUE(d->btnOK->isEnabled());
  EXPECT_EQ(d->StartRefusal(), "");

  // The older program's login refused: the databases are listed, the start
  // stays disabled and the dialog says why, without a box before it opens.
  setLegacyPassword("wrong");
  answers.entries.clear();
  auto refused = std::make_unique<TfrmConvertorSQL2000>(nullptr, dm.get());
  refused->show();
  EXPECT_GE(refused->cmboSQL2000->count(), 2);
  EXPECT_FALSE(refused->btnOK->isEnabled());
  EXPECT_EQ(refused->StartRefusal(), badLogin());
  EXPECT_EQ(refused->lbProgg->text(), badLogin());
  EXPECT_TRUE(answers.entries.isEmpty()) << answers.texts().join('\n').toStdString();
}

// No older database on the server: the start cannot run, whatever is pressed,
// and the dialog says so (not that a password was wrong).
TEST_F(LegacyDialogTest, WithNoOlderDatabaseTheImportCannotStart) {
  struct Prefix {
    Prefix() { DatabaseNames::SetTestPrefix(QStringLiteral("none_%1_").arg(QCoreApplication::applicationPid())); }
    ~Prefix() { DatabaseNames::SetTestPrefix(QString()); }
  } prefix;
  const QStringList before = fingerprint();
  auto d = std::make_unique<TfrmConvertorSQL2000>(nullptr, dm.get());
  d->show();
  EXPECT_EQ(d->cmboSQL2000->count(), 0);
  EXPECT_FALSE(d->btnOK->isEnabled());
  EXPECT_EQ(d->StartRefusal(), TfrmConvertorSQL2000::MsgNoOlderDatabase());
  EXPECT_EQ(d->lbProgg->text(), TfrmConvertorSQL2000::MsgNoOlderDatabase());
  EXPECT_TRUE(answers.entries.isEmpty()) << answers.texts().join('\n').toStdString();
  // F2 and Enter ask nothing and start nothing
  d->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(d.get()));
  d->N1->trigger();
  QTest::keyClick(d.get(), Qt::Key_Return);
  d->btnOKClick();
  EXPECT_TRUE(answers.entries.isEmpty()) << answers.texts().join('\n').toStdString();
  EXPECT_FALSE(d->Running());
  EXPECT_EQ(fingerprint(), before);

  // the older databases' name, "db_" in guillemets, reads left to right with
  // its underscore last, not as "_db"
  const int at = int(d->lbProgg->text().indexOf(QStringLiteral("db_")));
  ASSERT_GE(at, 0);
  const QList<QPair<qreal, qreal>> x = drawnAt(d->lbProgg, at + 1, 2);  // "b" and "_"
  EXPECT_GT(x[0].second, x[0].first);
  EXPECT_GT(x[1].second, x[1].first);
  EXPECT_LE(x[0].second, x[1].first + 0.5) << "the underscore stands right of the b";

  for (const QSize size : {QSize(1600, 1000), QSize(1280, 800)}) {
    testsupport::PictureCheck pic(d.get(), size);
    pic.save(QStringLiteral("legacy_import_refused"));
    EXPECT_TRUE(pic.Titled());
    EXPECT_TRUE(pic.Readable(d->lbProgg));
    EXPECT_TRUE(pic.Visible(d->lbProgg));
    EXPECT_TRUE(pic.NothingClipped());
  }
}

// Nothing refused is written, and nothing is asked before a refusal: what the
// company holds or a refused login of the older program, whether so when the
// dialog opens or only when the start is pressed, is said without the
// question that warns of the data the import replaces, and the start stays
// disabled with the reason on the status line. A "no" to the question leaves
// the start as it was.
TEST_F(LegacyDialogTest, RefusalsChangeNothing) {
  const QString documents =
      "در این شرکت فاکتور، دریافت و پرداخت، چک یا سابقه مودیان ثبت شده است امکان انتقال اطلاعات نمی باشد";
  const struct {
    const char* name;
    const char* companySql;  // made before, removed after
    bool wrongPassword;
    QString refusal;  // none: the question is answered no
  } cases[] = {
      {"answered no", "", false, ""},
      {"a voucher line",
       "INSERT INTO tbl_Document_Header (SanadID, YearCode, Sanad_Num) VALUES (1, 1, 1);"
       "INSERT INTO tbl_Document_Detail (YearCode, SanadID, Kol, Bed) VALUES (1, 1, 101, 0)",
       false, QString::fromUtf8(kVoucherLines)},
      {"a wrong password of the older login", "", true, badLogin()},
      {"an invoice", "INSERT INTO tbl_Factor_Header (FactorID, YearCode, Factor_Num, TitleCode) VALUES (1, 1, 1, 1)",
       false, documents},
  };
  LegacyDatabase old;
  const QString oldBefore = old.dump();
  for (const auto& c : cases) {
    for (const bool atOpening : {true, false}) {
      if (c.refusal.isEmpty() && atOpening) continue;
      SCOPED_TRACE(std::string(c.name) + (atOpening ? ", so when the dialog opens" : ", so once it is open"));
      setLegacyPassword("5829");
      const auto make = [&] {
        for (const QString& sql : QString::fromUtf8(c.companySql).split(';', Qt::SkipEmptyParts)) exec(sql);
        if (c.wrongPassword) setLegacyPassword("wrong");
      };
      if (atOpening) make();
      answers.entries.clear();
      auto d = openDialog(old.year());
      if (atOpening) {
        EXPECT_FALSE(d->btnOK->isEnabled());
        EXPECT_EQ(d->StartRefusal(), c.refusal);
      } else {
        EXPECT_TRUE(d->btnOK->isEnabled());
        make();
      }
      const QStringList before = fingerprint();
      answers.answers = {false};
      d->btnOK->click();
      ASSERT_TRUE(waitEnded(*d));
      const QStringList said = c.refusal.isEmpty() ? QStringList{ask(old.year())}
                               : atOpening          ? QStringList()
                                                    : QStringList{c.refusal};
      EXPECT_EQ(answers.texts(), said);
      EXPECT_EQ(d->btnOK->isEnabled(), c.refusal.isEmpty());
      EXPECT_EQ(d->lbProgg->text(), c.refusal);
      EXPECT_EQ(fingerprint(), before);
      exec("DELETE FROM tbl_Document_Header");
      exec("DELETE FROM tbl_Factor_Header");
    }
  }
  EXPECT_EQ(old.dump().toStdString(), oldBefore.toStdString());
}

// The import replaces every year of the company, so a voucher line of any
// year refuses it, in the dialog and again in the worker; the refusal names
// the years that hold them, not the open one (a new, empty 1404 here).
TEST_F(LegacyDialogTest, AVoucherRefusalNamesTheYearsThatHoldThem) {
  exec("INSERT INTO tbl_FinancialYears (Code, YearName) VALUES (2, 1404), (3, 1405), (4, 1403)");
  dm->sFinancialYear_Code = QStringLiteral("2");
  const struct {
    const char* name;
    QList<int> yearCodes;  // a voucher with a line in each (a header of 1405 for a year the list lacks)
    const char* message;
  } cases[] = {
      {"all in 1405", {3, 3}, "در سال مالی 1405 این شرکت سند ثبت شده است؛ امکان انتقال اطلاعات نمی باشد"},
      {"in 1405 and 1403", {3, 4},
       "در سال های مالی 1403 و 1405 این شرکت سند ثبت شده است؛ امکان انتقال اطلاعات نمی باشد"},
      {"in three years", {3, 1, 4},
       "در سال های مالی 1402، 1403 و 1405 این شرکت سند ثبت شده است؛ امکان انتقال اطلاعات نمی باشد"},
      {"in a year the list lacks", {9},
       "در سال مالی کد 9 این شرکت سند ثبت شده است؛ امکان انتقال اطلاعات نمی باشد"},
  };
  LegacyDatabase old;
  const QString oldBefore = old.dump();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int sanad = 0;
    for (int year : c.yearCodes) {
      ++sanad;
      exec("INSERT INTO tbl_Document_Header (SanadID, YearCode, Sanad_Num) VALUES (:s, :y, :s)",
           {{"s", sanad}, {"y", year == 9 ? 3 : year}});
      exec("INSERT INTO tbl_Document_Detail (YearCode, SanadID, Kol, Bed) VALUES (:y, :s, 101, 0)",
           {{"s", sanad}, {"y", year}});
    }
    const QStringList before = fingerprint();
    answers.entries.clear();
    auto d = openDialog(old.year());
    EXPECT_EQ(d->StartRefusal(), QString::fromUtf8(c.message));
    EXPECT_EQ(d->lbProgg->text(), QString::fromUtf8(c.message));
    EXPECT_FALSE(d->btnOK->isEnabled());
    if (&c == &cases[1]) {
      testsupport::PictureCheck pic(d.get(), QSize(1600, 1000));
      pic.save(QStringLiteral("legacy_import_vouchers"));
      EXPECT_TRUE(pic.Readable(d->lbProgg));
      EXPECT_TRUE(pic.NothingClipped());
    }
    answers.answers = {true};
    d->btnOK->click();
    ASSERT_TRUE(waitEnded(*d));
    EXPECT_TRUE(answers.entries.isEmpty()) << answers.texts().join('\n').toStdString();
    // the worker's own check says the same
    EXPECT_EQ(import(old.name()), QString::fromUtf8(c.message));
    EXPECT_EQ(fingerprint(), before);
    exec("DELETE FROM tbl_Document_Header");
  }
  EXPECT_EQ(old.dump().toStdString(), oldBefore.toStdString());
}

// The question before the company's data is replaced names what goes, and
// its default answer (Enter) is no.
TEST_F(LegacyDialogTest, TheQuestionNamesWhatGoesAndEnterAnswersNo) {
  struct Answerer : testsupport::RecordingAnswerer {
    QList<bool> defaultNo;
    bool alarm(const QString& text, TAlarmKind kind, bool cancelFocus) override {
      defaultNo << cancelFocus;
      return RecordingAnswerer::alarm(text, kind, cancelFocus);
    }
  } asked;
  asked.defaultAnswer = false;
  hooks.install(&MessageService::setAnswerer, &asked);
  LegacyDatabase old;
  const QStringList before = fingerprint();
  auto d = openDialog(old.year());
  d->btnOK->click();
  ASSERT_EQ(asked.texts(), QStringList{ask(old.year())});
  EXPECT_EQ(asked.defaultNo, QList<bool>{true});
  for (const char* named : {"حساب ها", "کالاها", "عنوان های فاکتور", "دفتر تلفن", "همه سال ها"})
    EXPECT_TRUE(asked.texts()[0].contains(QString::fromUtf8(named))) << named;
  EXPECT_TRUE(asked.texts()[0].endsWith("ادامه می دهید؟"));
  // the message box shows the whole question
  TfrmAlarm box;
  box.SetMessage(asked.texts()[0], QuestionMsg, true);
  auto pic = testsupport::PictureCheck::AsOpened(&box);
  pic->save(QStringLiteral("legacy_import_question"));
  EXPECT_LE(box.LbMessage->heightForWidth(box.LbMessage->width()), box.LbMessage->height())
      << "the question runs past its box";
  EXPECT_TRUE(pic->Visible(box.LbMessage));
  box.close();
  EXPECT_TRUE(d->btnOK->isEnabled());
  EXPECT_FALSE(d->Running());
  EXPECT_EQ(fingerprint(), before);
}

TEST_F(LegacyDialogTest, ImportsInTheWorkerAndShowsEachStep) {
  LegacyDatabase old;
  const QString oldBefore = old.dump();
  auto d = openDialog(old.year());
  std::atomic_int lastStep{0};
  d->WorkerAfterStep = [&](int step) { lastStep = step; };
  const QString caption = d->windowTitle();
  QStringList captions;
  QObject::connect(d.get(), &QWidget::windowTitleChanged, [&](const QString& t) { captions << t; });
  d->btnOK->click();
  EXPECT_FALSE(d->btnOK->isEnabled());
  ASSERT_TRUE(waitEnded(*d));
  EXPECT_EQ(lastStep.load(), 6);
  EXPECT_EQ(answers.texts(), QStringList({ask(old.year()), kDone}));
  for (QFrame* p : panels(*d)) EXPECT_TRUE(p->isVisible()) << p->objectName().toStdString();
  EXPECT_FALSE(d->btnOK->isEnabled());
  EXPECT_EQ(d->windowTitle(), caption);
  // The caption showed the invoice, invoice row and voucher being written.
  for (const char* shown : {" - 1000001", " - 1000001 - 1", " - 4"})
    EXPECT_TRUE(captions.contains(caption + QString::fromLatin1(shown))) << shown;
  EXPECT_EQ(d->ProgressBar->value(), d->ProgressBar->maximum());
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Document_Header"), "4");
  EXPECT_EQ(old.dump().toStdString(), oldBefore.toStdString());

  EXPECT_EQ(d->lbProgg->text(), "انتقال سابقه مودیان");
  for (const QSize size : {QSize(1600, 1000), QSize(1280, 800)}) {
    testsupport::PictureCheck pic(d.get(), size);
    pic.save(QStringLiteral("legacy_import"));
    EXPECT_TRUE(pic.Titled());
    EXPECT_TRUE(pic.Readable(d->lbProgg));
    for (QFrame* p : panels(*d)) EXPECT_TRUE(pic.Visible(p)) << p->objectName().toStdString();
    EXPECT_TRUE(pic.NothingClipped());
  }
}

TEST_F(LegacyDialogTest, AFailedStepShowsItsErrorAndKeepsNothing) {
  LegacyDatabase old;
  old.exec("UPDATE tbl_check SET Vos_Pas = 11 WHERE Chk_Num = '2001'");
  const QStringList before = fingerprint();
  auto d = openDialog(old.year());
  d->btnOK->click();
  ASSERT_TRUE(waitEnded(*d));
  ASSERT_EQ(answers.entries.size(), 3) << answers.texts().join('\n').toStdString();
  EXPECT_TRUE(answers.entries[1].text.contains("2001")) << answers.entries[1].text.toStdString();
  EXPECT_TRUE(answers.entries[1].text.contains("(11)"));
  EXPECT_EQ(answers.entries[1].kind, -1);
  EXPECT_EQ(answers.entries[2].text, kRemoved);
  for (QFrame* p : panels(*d)) EXPECT_FALSE(p->isVisible());
  EXPECT_EQ(fingerprint(), before);
}

TEST_F(LegacyDialogTest, ClosingWhileRunningStopsAndRollsBack) {
  LegacyDatabase old;
  const QStringList before = fingerprint();
  auto d = openDialog(old.year());
  std::atomic_bool reached{false};
  TfrmConvertorSQL2000* dialog = d.get();
  d->WorkerAfterStep = [&](int step) {
    if (step != 2) return;
    reached = true;
    while (!dialog->Worker()->stopRequested()) QThread::msleep(5);
  };
  d->btnOK->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return reached.load(); }, 60000));
  d->close();
  // Closing asks the worker to stop; the dialog goes once it has ended.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !d->isVisible(); }, 60000));
  EXPECT_FALSE(d->Running());
  EXPECT_EQ(answers.texts(), QStringList({ask(old.year())}));
  EXPECT_EQ(fingerprint(), before);
}

// The tools menu's entry opens the dialog modally, in the program-wide form
// variable, and frees it when it closes.
TEST_F(LegacyDialogTest, TheLauncherEntryOpensTheDialog) {
  TMainClass launcher(nullptr, dm.get());
  EXPECT_FALSE(launcher.Entries.ConvertFromSQL2000.Installed());
  LegacyImportLauncher::RegisterLegacyImport(launcher);
  ASSERT_TRUE(launcher.Entries.ConvertFromSQL2000.Installed());
  QStringList seen;
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(frmConvertorSQL2000);
    for (int i = 0; i < frmConvertorSQL2000->cmboSQL2000->count(); ++i)
      seen << frmConvertorSQL2000->cmboSQL2000->itemText(i);
    EXPECT_TRUE(frmConvertorSQL2000->isModal());
    frmConvertorSQL2000->close();
  });
  launcher.ConvertFromSQL2000();
  EXPECT_TRUE(seen.contains("1402")) << seen.join(',').toStdString();
  EXPECT_EQ(frmConvertorSQL2000, nullptr);
}
