// The dialogs that change submission records and what they send: the record
// edit and advanced edit, the invoice rows window with the gold and export
// editors, and the tax settings with their check at the fake tax authority.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include "DateInput.h"
#include "PictureCheck.h"
#include "TMakeFactorJSON.h"
#include "TaxSubmitFixture.h"
#include "TfrmEbtalMovadian.h"
#include "TfrmMoavdian_FilterFactor.h"
#include "TfrmMovConnectDialog.h"
#include "TfrmMovadian.h"
#include "TfrmMovadianSetting.h"
#include "TfrmMovadian_AdvancEdit.h"
#include "TfrmMovadian_Edit.h"
#include "TfrmMovadian_Factor.h"
#include "TfrmMovadian_GOLD.h"
#include "TfrmMovadian_SADERAT.h"
#include "WidgetDriver.h"
#include "controls/TDBGrid.h"
#include "date/TEditDate.h"
#include "date/TfrmDate.h"
#include "db/ServerCall.h"
#include "db/Transaction.h"
#include "forms/UnsavedChanges.h"

namespace {

using namespace taxsubmittest;
using taxtest::FakeTaxAuthority;
using testsupport::PictureCheck;
using testsupport::WidgetDriver;

const QString kNotActive = QStringLiteral("این الگو فعال نیست");
const QString kNoSettlement = QStringLiteral("این روش تسویه را انتخاب نکنید");

class RecordDialogTest : public TaxSubmitTest {
 protected:
  void SetUp() override {
    TaxSubmitTest::SetUp();
    if (HasFatalFailure()) return;
    c = std::make_unique<TMovadian_ListFactors>(nullptr, dm.get());
  }
  void TearDown() override {
    c.reset();
    TaxSubmitTest::TearDown();
  }
  // The main record of a fresh sale, collected.
  QString mainRecord(const QList<salestest::Row>& rows = {{"1002", "2", "210000", "0", "42000"}}) {
    const qint64 n = saleTo(seeded::kPartyAli, "1403/02/01", rows);
    f = factorID(n, 1);
    collect(*c);
    return record(f);
  }
  static void save(QWidget* d, const QString& name) {
    PictureCheck pic(d, d->sizeHint().expandedTo(QSize(640, 360)));
    pic.save(name);
    EXPECT_TRUE(pic.NothingClipped()) << name.toStdString();
  }
  QString detail(const QString& rowID, const QString& column) {
    return value("SELECT " + column + "::text FROM tbl_Factor_Detail WHERE ID = :id", {{"id", rowID.toLongLong()}});
  }

  std::unique_ptr<TMovadian_ListFactors> c;
  QString f;
};

// ---------------------------------------------------------------- edit

TEST_F(RecordDialogTest, ASentRecordCannotBeEdited) {
  const QString id = mainRecord();
  exec("UPDATE tbl_Movadian SET Status = 'SUCCESS' WHERE ID = :id", {{"id", id.toLongLong()}});
  bool shown = false;
  auto t = WidgetDriver::whenShown<TfrmMovadian_Edit>([](TfrmMovadian_Edit*) {}, &shown);
  c->Movadian_Edit(id.toLongLong());
  WidgetDriver::cancel(t);
  EXPECT_FALSE(shown);
  ASSERT_EQ(answers.entries.size(), 1);
  EXPECT_EQ(answers.entries[0].text, QStringLiteral("صورت حساب ارسال شده امکان اصلاح وجود ندارد"));
  EXPECT_EQ(answers.entries[0].kind, int(WarrningMsg));
}

TEST_F(RecordDialogTest, PatternsAndSettlementsTheAuthorityDoesNotTakeAreRefused) {
  const QString id = mainRecord();
  struct Case {
    int olgo, tasvieh;
    QString refusal;  // empty: stored
  };
  QList<Case> cases;
  for (int p = 0; p < 13; ++p) {
    const bool refused = p == 1 || p == 4 || (p >= 7 && p <= 11);
    cases << Case{p, 0, refused ? kNotActive : QString()};
  }
  cases << Case{0, 1, QString()} << Case{0, 2, kNoSettlement} << Case{5, 2, kNoSettlement} << Case{1, 2, kNotActive};
  for (const Case& k : cases) {
    answers.entries.clear();
    bool closed = false;
    WidgetDriver::whenShown<TfrmMovadian_Edit>([&](TfrmMovadian_Edit* d) {
      d->cmbOlgo->setCurrentIndex(k.olgo);
      d->cmbTasvieh->setCurrentIndex(k.tasvieh);
      WidgetDriver::key(Qt::Key_F2);
      closed = !d->isVisible();
    });
    exec("UPDATE tbl_Movadian SET Olgo = 1, Tasvieh = 1 WHERE ID = :id", {{"id", id.toLongLong()}});
    c->Movadian_Edit(id.toLongLong());
    if (k.refusal.isEmpty()) {
      EXPECT_TRUE(closed) << k.olgo << "/" << k.tasvieh;
      EXPECT_TRUE(answers.texts().isEmpty()) << k.olgo;
      EXPECT_EQ(field(id, "Olgo"), QString::number(k.olgo + 1));
      EXPECT_EQ(field(id, "Tasvieh"), QString::number(k.tasvieh + 1));
    } else {
      EXPECT_FALSE(closed) << k.olgo << "/" << k.tasvieh;
      // the refusal, then the question of the close that drops the choice
      EXPECT_EQ(answers.texts(), QStringList({k.refusal, UnsavedChanges::DefaultQuestion()})) << k.olgo << "/" << k.tasvieh;
      EXPECT_EQ(field(id, "Olgo"), "1");
      EXPECT_EQ(field(id, "Tasvieh"), "1");
    }
  }
}

// The pattern lists of the record edit and of the settings keep the
// authority's places ("-" where it has no pattern, so that position + 1 stays
// the code), and those places cannot be chosen: the keys and the wheel pass
// them by, typing "-" finds none, the list's rows are disabled.
TEST_F(RecordDialogTest, ThePatternListsPlaceholdersCannotBeChosen) {
  TfrmMovadian_Edit edit;
  TfrmMovadianSetting setting;
  struct Move {
    int from;
    std::function<void(QComboBox*)> act;
    int to;
  };
  const auto key = [](Qt::Key k) { return [k](QComboBox* c) { QTest::keyClick(c, k); }; };
  const auto wheel = [](int steps) {
    return [steps](QComboBox* c) {
      const QPoint at = c->rect().center();
      QWheelEvent e(at, c->mapToGlobal(at), QPoint(), QPoint(0, steps * 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
      QApplication::sendEvent(c, &e);
    };
  };
  const QList<Move> moves = {
      {7, key(Qt::Key_Down), 10},  // past the two places after the waybill
      {10, key(Qt::Key_Up), 7},
      {10, key(Qt::Key_Down), 12},
      {12, key(Qt::Key_Up), 10},
      {7, key(Qt::Key_PageDown), 10},
      {10, key(Qt::Key_PageUp), 7},
      {0, key(Qt::Key_End), 12},
      {12, key(Qt::Key_Home), 0},
      {7, [](QComboBox* c) { WidgetDriver::type(c, QStringLiteral("-")); }, 7},
      {7, wheel(-1), 10},  // down a notch
      {10, wheel(1), 7},
  };
  for (QComboBox* c : {edit.cmbOlgo, setting.cmbOlgoDefault}) {
    SCOPED_TRACE(c->objectName().toStdString());
    QWidget* dialog = c->window();
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    QApplication::setActiveWindow(dialog);
    c->setFocus();
    // every place kept, the places of no pattern disabled
    ASSERT_EQ(c->count(), 13);
    for (int i = 0; i < 13; ++i) {
      EXPECT_EQ(c->itemText(i), TfrmMovadian_Edit::OlgoItems()[i]);
      const bool placeholder = i == 8 || i == 9 || i == 11;
      EXPECT_EQ(c->itemText(i) == QStringLiteral("-"), placeholder) << i;
      EXPECT_EQ(bool(c->model()->flags(c->model()->index(i, 0)) & Qt::ItemIsEnabled), !placeholder) << i;
    }
    for (const Move& m : moves) {
      c->setCurrentIndex(m.from);
      m.act(c);
      EXPECT_EQ(c->currentIndex(), m.to) << "from " << m.from;
    }
    // the open list takes no click on a place of no pattern
    c->setCurrentIndex(7);
    c->showPopup();
    QAbstractItemView* view = c->view();
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->isVisible(); }, 2000));
    view->window()->grab().save(PictureCheck::PictureDir() + "/tax_" + c->objectName() + "_open.png");
    const QRect row = view->visualRect(c->model()->index(8, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    EXPECT_EQ(c->currentIndex(), 7);
    c->hidePopup();
    dialog->hide();
  }
}

TEST_F(RecordDialogTest, EditPresetsThePatternPanelClearsItOnAChangeAndStoresPositionsPlusOne) {
  const QString id = mainRecord();
  exec("UPDATE tbl_Movadian SET KindSorat = 2, Olgo = 4, Tasvieh = 2, Peyman_Num = 'P-77', Belit_FlightKind = 2 "
       "WHERE ID = :id",
       {{"id", id.toLongLong()}});
  bool shown = false;
  WidgetDriver::whenShown<TfrmMovadian_Edit>(
      [&](TfrmMovadian_Edit* d) {
        EXPECT_EQ(d->cmbKindSorat->currentIndex(), 1);
        EXPECT_EQ(d->cmbOlgo->currentText(), QStringLiteral("قرارداد پیمانکاری"));
        EXPECT_EQ(d->cmbTasvieh->currentIndex(), 1);
        EXPECT_EQ(d->edPeyman_Num->text(), "P-77");
        EXPECT_TRUE(d->pnlPeyman->isVisible());
        EXPECT_FALSE(d->pnlSaderat->isVisible());
        save(d, "tax_record_edit");
        // another pattern: the contract id goes, the export panel comes
        d->cmbOlgo->setCurrentIndex(6);
        EXPECT_EQ(d->edPeyman_Num->text(), "");
        EXPECT_EQ(d->cmbFlightKind->currentIndex(), -1);
        EXPECT_FALSE(d->pnlPeyman->isVisible());
        EXPECT_TRUE(d->pnlSaderat->isVisible());
        EXPECT_FALSE(d->pnlBelit->isVisible());
        EXPECT_FALSE(d->pnlBime->isVisible());
        d->edSaderat_Parvaneh->setText("  PR-1 ");
        d->edSaderat_Gomrok->setText("50100");
        d->edSaderat_KotajNum->setText("KT-9");
        d->edSaderat_KotajDate->setText("1403/02/05");
        d->cmbKindSorat->setCurrentIndex(0);
        d->cmbTasvieh->setCurrentIndex(0);
        WidgetDriver::key(Qt::Key_F2);
        EXPECT_FALSE(d->isVisible());
      },
      &shown);
  c->Movadian_Edit(id.toLongLong());
  ASSERT_TRUE(shown);
  EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
  const QStringList got = rows(
      "SELECT concat_ws('|', KindSorat, Olgo, Tasvieh, Peyman_Num, Saderat_Parvaneh, Saderat_Gomrok, Saderat_KotajNum, "
      "Saderat_KotajDate, COALESCE(Belit_FlightKind::text, 'NULL')) FROM tbl_Movadian WHERE ID = :id",
      {{"id", id.toLongLong()}});
  EXPECT_EQ(got, QStringList{"1|7|1||PR-1|50100|KT-9|1403/02/05|NULL"});
}

// ---------------------------------------------------------------- advanced edit

TEST_F(RecordDialogTest, AdvancedEditStoresAnEmptyStatusForNoneChosenAndTheNextSerialOnCtrlS) {
  const QString id = mainRecord();
  ASSERT_EQ(field(id, "Status"), "");
  c->TIK_Factor(id.toLongLong(), true);
  const QString next = value("SELECT (MAX(Serial) + 1)::text FROM tbl_Movadian");
  bool shown = false;
  WidgetDriver::whenShown<TfrmMovadian_AdvancEdit>(
      [&](TfrmMovadian_AdvancEdit* d) {
        EXPECT_EQ(d->cmbStatus->currentIndex(), -1);
        EXPECT_TRUE(d->edSerial->isReadOnly());
        EXPECT_EQ(d->edSerial->text(), field(id, "Serial"));
        EXPECT_FALSE(d->pnlMarja->isVisible());  // a main list
        save(d, "tax_record_advanced_edit");
        WidgetDriver::key(Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(d->edSerial->text(), next);
        WidgetDriver::key(Qt::Key_F2);
      },
      &shown);
  c->Movadian_AdvanceEdit(id.toLongLong());
  ASSERT_TRUE(shown);
  EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("بزرگترین سریال اختصاص یابد ؟")});
  EXPECT_EQ(value("SELECT Status IS NOT NULL AND Status = '' FROM tbl_Movadian WHERE ID = :id", {{"id", id.toLongLong()}}),
            "true");
  EXPECT_EQ(field(id, "Serial"), next);
  EXPECT_EQ(tick(*c, id), "1");  // not a success: the tick stays

  // a status chosen as SUCCESS unticks; a correction list shows the
  // reference; a main record accepted by hand takes its tax id
  c->MozoType = mEslahi;
  WidgetDriver::whenShown<TfrmMovadian_AdvancEdit>([&](TfrmMovadian_AdvancEdit* d) {
    EXPECT_TRUE(d->pnlMarja->isVisible());
    EXPECT_TRUE(d->pnlTaxID->isVisible());
    EXPECT_FALSE(d->edTAXID->isReadOnly());
    d->edTAXID->setText("A11216049D2000000000C1");
    d->cmbStatus->setCurrentIndex(0);
    d->edMarja_TAXID->setText("A1B2C3D4E5F6G7H8I9J0KL");
    d->edEslahEbtal_Date->SetValue("1403/03/01");
    WidgetDriver::key(Qt::Key_F2);
  });
  c->Movadian_AdvanceEdit(id.toLongLong());
  EXPECT_EQ(field(id, "Status"), "SUCCESS");
  EXPECT_EQ(tick(*c, id), "0");
  EXPECT_EQ(field(id, "Marja_TAXID"), "A1B2C3D4E5F6G7H8I9J0KL");
  EXPECT_EQ(field(id, "EslahEbtal_Date"), "1403/03/01");
  EXPECT_EQ(field(id, "TAXID"), "A11216049D2000000000C1");
}

TEST_F(RecordDialogTest, AnEmptiedSerialBoxKeepsTheSerialAndOneThatCannotBeTakenKeepsTheDialogOpen) {
  const QString id = mainRecord();
  const QString own = field(id, "Serial");
  const QString taken = field(record(QString::number(seeded::kFactorSale1)), "Serial");
  const QString free = QString::number(value("SELECT MAX(Serial) FROM tbl_Movadian").toLongLong() + 50);
  struct Case {
    QString typed;
    QString refused;  // empty: taken as it is (an empty box keeps the serial)
    QString after;
  };
  const QList<Case> cases = {
      {QString(), QString(), own},
      {taken, QStringLiteral("سریال %1 به صورت حساب دیگری داده شده است").arg(taken), own},
      {"0", QStringLiteral("سریال باید عددی بزرگتر از صفر باشد"), own},
      {"1099511627776", QStringLiteral("سریال بزرگتر از حد مجاز سامانه مودیان است"), own},
      {free, QString(), free},
  };
  // the advanced edit
  for (const Case& k : cases) {
    SCOPED_TRACE(k.typed.toStdString());
    answers.entries.clear();
    bool open = false;
    WidgetDriver::whenShown<TfrmMovadian_AdvancEdit>([&](TfrmMovadian_AdvancEdit* d) {
      d->actEditSerial->trigger();
      d->edSerial->setText(k.typed);
      d->edMarja_TAXID->setText("typed");
      WidgetDriver::key(Qt::Key_F2);
      open = d->isVisible();
      if (open) {
        EXPECT_EQ(d->edSerial->text(), k.typed);  // what was typed stays
        EXPECT_TRUE(d->edSerial->hasFocus());
        WidgetDriver::key(Qt::Key_Escape);
      }
    });
    c->Movadian_AdvanceEdit(id.toLongLong());
    EXPECT_EQ(open, !k.refused.isEmpty());
    // a refusal, then the question of the Esc that drops what was typed
    EXPECT_EQ(answers.texts(),
              k.refused.isEmpty() ? QStringList() : QStringList({k.refused, UnsavedChanges::DefaultQuestion()}));
    EXPECT_EQ(field(id, "Serial"), k.after);
    EXPECT_EQ(field(id, "Marja_TAXID"), k.refused.isEmpty() ? "typed" : "");
    exec("UPDATE tbl_Movadian SET Serial = :s, Marja_TAXID = NULL WHERE ID = :id",
         {{"s", own.toLongLong()}, {"id", id.toLongLong()}});
  }
  // a cancellation typed in: an emptied box takes the next free serial
  const QString reference = QStringLiteral("A11216053F200000000208");
  for (const Case& k : cases) {
    SCOPED_TRACE("manual " + k.typed.toStdString());
    answers.entries.clear();
    const QString next = c->GET_MAX_Serial_SoratHesab();
    const QString before = value("SELECT count(*) FROM tbl_Movadian");
    bool open = false;
    WidgetDriver::whenShown<TfrmEbtalMovadian>([&](TfrmEbtalMovadian* d) {
      d->edMarja_TAXID->setText(reference);
      d->edSerial->setText(k.typed);
      WidgetDriver::key(Qt::Key_F2);
      open = d->isVisible();
      if (open) WidgetDriver::key(Qt::Key_Escape);
    });
    c->EbtalManualy();
    // a refusal, then the question of the Esc that drops what was typed
    EXPECT_EQ(answers.texts(),
              k.refused.isEmpty() ? QStringList() : QStringList({k.refused, UnsavedChanges::DefaultQuestion()}));
    if (!k.refused.isEmpty()) {
      EXPECT_TRUE(open);
      EXPECT_EQ(value("SELECT count(*) FROM tbl_Movadian"), before);
      continue;
    }
    const QString made = value("SELECT ID::text FROM tbl_Movadian WHERE Mozo = 3 AND Marja_TAXID = :m ORDER BY ID DESC "
                               "LIMIT 1",
                               {{"m", reference}});
    EXPECT_EQ(field(made, "Serial"), k.typed.isEmpty() ? next : k.typed);
    exec("DELETE FROM tbl_Movadian WHERE ID = :id", {{"id", made.toLongLong()}});
  }
  // a date typed wrong is said so while the dialog still holds what was typed
  answers.entries.clear();
  const QString before = value("SELECT count(*) FROM tbl_Movadian");
  bool stayed = false;
  WidgetDriver::whenShown<TfrmEbtalMovadian>([&](TfrmEbtalMovadian* d) {
    d->edMarja_TAXID->setText(reference);
    d->edDate->Clear();
    d->edDate->EditSal->setText("1403");
    WidgetDriver::key(Qt::Key_F2);
    stayed = d->isVisible();
    EXPECT_EQ(d->edMarja_TAXID->text(), reference);
    WidgetDriver::key(Qt::Key_Escape);
  });
  c->EbtalManualy();
  EXPECT_TRUE(stayed);
  ASSERT_EQ(answers.entries.size(), 2);
  EXPECT_EQ(answers.entries[0].kind, int(WarrningMsg));
  EXPECT_EQ(answers.entries[1].text, UnsavedChanges::DefaultQuestion());  // Esc asked before dropping it
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Movadian"), before);
}

TEST_F(RecordDialogTest, TheDeleteBoxRemovesTheRecordOnlyAfterYes) {
  const QString id = mainRecord();
  for (bool yes : {false, true}) {
    answers.entries.clear();
    answers.answers = {yes};
    WidgetDriver::whenShown<TfrmMovadian_AdvancEdit>([&](TfrmMovadian_AdvancEdit* d) {
      d->chkDelete->setChecked(true);
      EXPECT_FALSE(d->cmbStatus->isEnabled());
      EXPECT_FALSE(d->edSerial->isEnabled());
      EXPECT_FALSE(d->pnlMarja->isEnabled());
      WidgetDriver::key(Qt::Key_F2);
    });
    c->Movadian_AdvanceEdit(id.toLongLong());
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("از حذف ردیف از سامانه اطمینان دارید ؟")});
    EXPECT_EQ(value("SELECT count(*) FROM tbl_Movadian WHERE ID = :id", {{"id", id.toLongLong()}}), yes ? "0" : "1");
  }
}

TEST_F(RecordDialogTest, ADateThatCannotExistNeverReachesARecord) {
  const QString half = QStringLiteral("شش ماه دوم سال 31 روزه نیست");
  const QString leap = QStringLiteral("سال 1404 کبیسه نیست و 12/29 معتبر است");
  const QString monthMsg = QStringLiteral("فرمت ماه ورودی اشتباه است.");
  const auto typeKeys = [](const char* keys) {
    for (const char* k = keys; *k; ++k) WidgetDriver::key(Qt::Key_0 + (*k - '0'));
  };

  // a cancellation typed in: a pasted or dropped part that makes no date is
  // refused at once in the older box's words; so is a day of 31 typed into a
  // date of the seventh month: the month is not emptied for it, the day stays
  // as it was and the user is on it, the dialog and what was typed kept
  const QString reference = QStringLiteral("A11216053F200000000208");
  const QString records = value("SELECT count(*) FROM tbl_Movadian");
  QStringList said;
  bool stayed = false;
  WidgetDriver::whenShown<TfrmEbtalMovadian>([&](TfrmEbtalMovadian* d) {
    d->edMarja_TAXID->setText(reference);
    d->edDate->SetValue("1404/07/05");
    answers.entries.clear();
    testsupport::pasteInto(d->edDate->EditDay, "31");
    testsupport::pasteInto(d->edDate->EditMah, "15");
    testsupport::dropOnto(d->edDate->EditSal, "1404/12/30");
    said = answers.texts();
    EXPECT_EQ(d->edDate->GetValue(), "1404/07/05");
    QTest::mouseClick(d->edDate->EditDay, Qt::LeftButton);
    testsupport::settleEvents();
    answers.entries.clear();
    typeKeys("31");
    stayed = d->isVisible();
    EXPECT_EQ(answers.texts(), QStringList{half});
    EXPECT_EQ(d->edDate->GetValue(), "1404/07/05");
    EXPECT_TRUE(d->edDate->EditDay->hasFocus());
    EXPECT_EQ(d->edMarja_TAXID->text(), reference);
    testsupport::saveWithMessage(d, half, WarrningMsg, QStringLiteral("tax_cancellation_date_refusal"));
    answers.entries.clear();
    WidgetDriver::key(Qt::Key_Escape);
  });
  c->EbtalManualy();
  EXPECT_EQ(said, (QStringList{half, monthMsg, leap}));
  EXPECT_TRUE(stayed);
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Movadian"), records);

  // the advanced edit of a correction: a date kept from before that does not
  // exist is refused on F2 with the reason, and nothing is stored until mended
  const QString id = mainRecord();
  exec("UPDATE tbl_Movadian SET EslahEbtal_Date = '1404/12/30' WHERE ID = :id", {{"id", id.toLongLong()}});
  c->MozoType = mEslahi;
  bool refused = false;
  WidgetDriver::whenShown<TfrmMovadian_AdvancEdit>([&](TfrmMovadian_AdvancEdit* d) {
    d->edMarja_TAXID->setText("A1B2C3D4E5F6G7H8I9J0KL");
    answers.entries.clear();
    WidgetDriver::key(Qt::Key_F2);
    refused = d->isVisible();
    EXPECT_EQ(answers.texts(), QStringList{leap});
    EXPECT_EQ(value("SELECT EslahEbtal_Date FROM tbl_Movadian WHERE ID = :id", {{"id", id.toLongLong()}}),
              "1404/12/30");
    // back in the year, ready for a whole new date typed over the old one
    EXPECT_TRUE(d->edEslahEbtal_Date->EditSal->hasFocus());
    typeKeys("14041229");
    EXPECT_EQ(d->edEslahEbtal_Date->GetValue(), "1404/12/29");
    WidgetDriver::key(Qt::Key_F2);
  });
  c->Movadian_AdvanceEdit(id.toLongLong());
  EXPECT_TRUE(refused);
  EXPECT_EQ(field(id, "EslahEbtal_Date"), "1404/12/29");
  EXPECT_EQ(field(id, "Marja_TAXID"), "A1B2C3D4E5F6G7H8I9J0KL");

  // the collection's filter: its dates are checked before it closes; a day
  // refused after the month typed is left to be typed (the day it held beside
  // the month typed would be a date nobody typed), said again at F2
  TfrmMoavdian_FilterFactor filter;
  filter.DateRange = [](QString& first, QString& last) {
    first = QStringLiteral("1404/01/01");
    last = QStringLiteral("1404/12/29");
  };
  filter.show();
  filter.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&filter));
  answers.entries.clear();
  testsupport::pasteInto(filter.edToDate->EditDay, "30");
  EXPECT_EQ(answers.texts(), QStringList{leap});
  EXPECT_EQ(filter.edToDate->GetValue(), "1404/12/29");
  QTest::mouseClick(filter.edFromDate->EditMah, Qt::LeftButton);
  testsupport::settleEvents();
  typeKeys("0731");
  EXPECT_EQ(filter.edFromDate->EditDay->text(), "");
  answers.entries.clear();
  filter.N1->trigger();
  EXPECT_EQ(answers.texts(), QStringList{half});
  EXPECT_TRUE(filter.isVisible());
  EXPECT_FALSE(filter.bResult);
  EXPECT_TRUE(filter.edFromDate->EditDay->hasFocus());
  typeKeys("10");
  // a month refused over the date the user had: back at what it held, never a
  // fragment, and that date is taken
  QTest::mouseClick(filter.edFromDate->EditMah, Qt::LeftButton);
  testsupport::settleEvents();
  answers.entries.clear();
  typeKeys("15");
  EXPECT_EQ(answers.texts(), QStringList{monthMsg});
  EXPECT_EQ(filter.edFromDate->EditMah->text(), "07");
  answers.entries.clear();
  filter.N1->trigger();
  EXPECT_EQ(answers.texts(), QStringList{});
  EXPECT_TRUE(filter.bResult);
  EXPECT_EQ(filter.edFromDate->GetValue(), "1404/07/10");
}

// ---------------------------------------------------------------- invoice rows, gold and export

TEST_F(RecordDialogTest, TheGoldEditorChangesTheCurrentRowOnlyAndKeepsTheWageVat) {
  const QString id = mainRecord({{"1001", "1", "5000000", "0", "0"}, {"1002", "2", "3000000", "0", "0"}});
  exec("UPDATE tbl_Movadian SET Olgo = 3 WHERE ID = :id", {{"id", id.toLongLong()}});
  const QStringList rowIDs = rows("SELECT ID::text FROM tbl_Factor_Detail WHERE FactorID = :f ORDER BY ID",
                                  {{"f", f.toLongLong()}});
  ASSERT_EQ(rowIDs.size(), 2);
  struct Case {
    const char* vat;  // nullptr: the stored one, unchanged
    const char* tax;
    const char* stored;
  };
  // (1000000 + 200000 + 33333) x VAT / 100, cut to a whole number
  const QList<Case> cases = {{nullptr, "123333", "10"}, {"9", "110999", "9"}, {"9.5", "117166", "9.5"}};
  for (const Case& k : cases) {
    exec("UPDATE tbl_Factor_Detail SET GOLD_Ojrat = NULL, GOLD_Sod = NULL, GOLD_Amalkary = NULL, GOLD_Sum = NULL, "
         "GOLD_TAXOjrat = NULL WHERE FactorID = :f",
         {{"f", f.toLongLong()}});
    exec("UPDATE tbl_MovadianSetting SET VATGold = 10");
    bool shown = false, edited = false;
    WidgetDriver::whenShown<TfrmMovadian_Factor>(
        [&](TfrmMovadian_Factor* w) {
          DataSetModel* m = w->DBGridFactor->Model();
          EXPECT_FALSE(w->DBGridFactor->isColumnHidden(m->columnOfField("GOLD_Ojrat")));
          EXPECT_TRUE(w->DBGridFactor->isColumnHidden(m->columnOfField("SADERAT_Arz")));
          EXPECT_TRUE(w->btnGold->isVisible());
          EXPECT_FALSE(w->btnSaderat->isVisible());
          EXPECT_TRUE(w->btnMoshtary->isVisible());
          w->DBGridFactor->GotoViewRow(1);
          WidgetDriver::whenShown<TfrmMovadian_GOLD>(
              [&](TfrmMovadian_GOLD* d) {
                EXPECT_EQ(d->edVAT->text(), "10");
                EXPECT_TRUE(d->edVAT->isReadOnly());
                d->edOjrat->setText("1000000");
                d->edSod->setText("200000");
                d->edAmalkary->setText("33333");
                if (k.vat) {
                  d->actChangeVAT->trigger();
                  EXPECT_FALSE(d->edVAT->isReadOnly());
                  d->edVAT->setText(QString::fromLatin1(k.vat));
                }
                if (!k.vat) save(d, "tax_gold_editor");
                WidgetDriver::key(Qt::Key_F2);
              },
              &edited);
          // the invoice's own VAT (10% of 5,000,000 and 6,000,000 after discount) and net
          EXPECT_EQ(w->edSumTax->text(), "1,100,000");
          EXPECT_EQ(w->edSumKhales->text(), "12,100,000");
          w->btnGold->click();
          EXPECT_EQ(w->DBGridFactor->CurrentViewRow(), 1);
          EXPECT_EQ(w->DBGridFactor->model()->index(1, m->columnOfField("GOLD_TAXOjrat")).data().toString().remove(','),
                    QString::fromLatin1(k.tax));
          // the wage's tax is the row's figure: what the invoice comes to stays as its books hold it
          EXPECT_EQ(w->edSumTax->text(), "1,100,000");
          EXPECT_EQ(w->edSumKhales->text(), "12,100,000");
          EXPECT_EQ(w->edSumAfterDis->text(), "11,000,000");
          if (!k.vat) {
            w->resize(1600, 1000);
            PictureCheck pic(w, QSize(1600, 1000));
            pic.save("tax_invoice_rows_gold");
            EXPECT_TRUE(pic.Titled());
            EXPECT_TRUE(pic.ColumnsVisible(w->DBGridFactor, {QStringLiteral("اجرت"), QStringLiteral("مالیات اجرت"),
                                                            QStringLiteral("مبلغ کل خالص")}));
          }
        },
        &shown);
    c->Show_FactorDetail(id.toLongLong());
    ASSERT_TRUE(shown && edited);
    EXPECT_EQ(detail(rowIDs[1], "GOLD_Ojrat"), "1000000");
    EXPECT_EQ(detail(rowIDs[1], "GOLD_Sod"), "200000");
    EXPECT_EQ(detail(rowIDs[1], "GOLD_Amalkary"), "33333");
    EXPECT_EQ(detail(rowIDs[1], "GOLD_Sum"), "1233333");
    EXPECT_EQ(detail(rowIDs[1], "GOLD_TAXOjrat"), QString::fromLatin1(k.tax));
    // the other row of the invoice keeps its own wage
    for (const char* col : {"GOLD_Ojrat", "GOLD_Sum", "GOLD_TAXOjrat"}) EXPECT_EQ(detail(rowIDs[0], col), "") << col;
    EXPECT_EQ(value("SELECT VATGold::float8::text FROM tbl_MovadianSetting"), QString::fromLatin1(k.stored));
  }
}

TEST_F(RecordDialogTest, TheExportEditorWritesTheCurrentRowsFiguresAndTheInvoicePassesTheCurrencyCheck) {
  const QString id = mainRecord({{"1001", "1", "5000000", "0", "0"}, {"1002", "2", "3000000", "100000", "0"}});
  exec("UPDATE tbl_Movadian SET Olgo = 7 WHERE ID = :id", {{"id", id.toLongLong()}});
  const QStringList rowIDs = rows("SELECT ID::text FROM tbl_Factor_Detail WHERE FactorID = :f ORDER BY ID",
                                  {{"f", f.toLongLong()}});
  ASSERT_EQ(rowIDs.size(), 2);
  const QString currencyCheck = QStringLiteral("مشخصات ارزی کالا وارد نشده");
  auto builderErrors = [&] {
    TMakeFactorJSON b(dm->MainADOConnection);
    b.s_CodeEghtesadi_Foroshande = kSellerCode;
    b.MakeJason_Factor(id, "1");
    return b.ErrorList;
  };
  EXPECT_TRUE(builderErrors().contains(currencyCheck));
  struct Edit {
    int row;
    const char* vazn, *arz, *kind, *rate, *arzi;
    const char* riali;  // the row's amount after discount
  };
  const QList<Edit> edits = {{0, "12.5", "100", "EUR", "600000", "100", "5000000"},
                             {1, "3", "90.25", "USD", "650000", "90.25", "5900000"}};
  for (const Edit& e : edits) {
    WidgetDriver::whenShown<TfrmMovadian_Factor>([&](TfrmMovadian_Factor* w) {
      EXPECT_TRUE(w->btnSaderat->isVisible());
      EXPECT_FALSE(w->btnGold->isVisible());
      w->DBGridFactor->GotoViewRow(e.row);
      WidgetDriver::whenShown<TfrmMovadian_SADERAT>([&](TfrmMovadian_SADERAT* d) {
        EXPECT_EQ(d->cmbArzKind->itemText(0), "USD");
        EXPECT_EQ(d->cmbArzKind->currentText(), "USD");  // nothing stored yet
        EXPECT_EQ(d->edArzeshRiali->text(), QString::fromLatin1(e.riali));
        EXPECT_TRUE(d->edArzeshRiali->isReadOnly());
        d->edVazn->setText(e.vazn);
        d->edArz->setText(e.arz);
        d->cmbArzKind->setCurrentIndex(d->cmbArzKind->findText(e.kind));
        d->edArzRate->setText(e.rate);
        d->edArzeshArzi->setText(e.arzi);
        if (e.row == 0) save(d, "tax_export_editor");
        WidgetDriver::key(Qt::Key_F2);
      });
      w->btnSaderat->click();
      EXPECT_EQ(w->DBGridFactor->CurrentViewRow(), e.row);
    });
    c->Show_FactorDetail(id.toLongLong());
    const QString r = rowIDs[e.row];
    EXPECT_EQ(value("SELECT concat_ws('|', SADERAT_Vazn::float8, SADERAT_Arz::float8, SADERAT_ArzKind, "
                    "SADERAT_ArzRate, SADERAT_ArzeshRiali, SADERAT_ArzeshArzi::float8) FROM tbl_Factor_Detail "
                    "WHERE ID = :id",
                    {{"id", r.toLongLong()}}),
              QStringList({e.vazn, e.arz, e.kind, e.rate, e.riali, e.arzi}).join('|'));
    if (e.row == 0) {
      EXPECT_EQ(detail(rowIDs[1], "SADERAT_Arz"), "");  // the other row untouched
      EXPECT_TRUE(builderErrors().contains(currencyCheck));
    }
  }
  EXPECT_FALSE(builderErrors().contains(currencyCheck)) << builderErrors().join('|').toStdString();
  // the stored currency is preset the next time
  WidgetDriver::whenShown<TfrmMovadian_Factor>([&](TfrmMovadian_Factor* w) {
    WidgetDriver::whenShown<TfrmMovadian_SADERAT>([&](TfrmMovadian_SADERAT* d) {
      EXPECT_EQ(d->cmbArzKind->currentText(), "EUR");
      WidgetDriver::key(Qt::Key_Escape);
    });
    w->btnSaderat->click();
  });
  c->Show_FactorDetail(id.toLongLong());
}

// ---------------------------------------------------------------- what was sent stays as it was sent

namespace {

// The record edit, the gold editor and the export editor: how the window
// opens each (true when its dialog showed) and the write it makes, on a
// connection of its own.
struct Editor {
  const char* what;
  int olgo;  // the pattern whose editor it is
  std::function<bool(TMovadian_ListFactors&, qint64)> open;
  std::function<void(TADOConnection&, qint64 id, qint64 row)> write;
  const char* stored;  // what it writes, read back
};

QList<Editor> editors() {
  const auto inRows = [](auto button, auto dialog) {
    return [button, dialog](TMovadian_ListFactors& c, qint64 id) {
      bool shown = false;
      WidgetDriver::whenShown<TfrmMovadian_Factor>([&](TfrmMovadian_Factor* w) {
        auto t = WidgetDriver::whenShown<std::remove_pointer_t<decltype(dialog)>>(
            [](auto*) { WidgetDriver::key(Qt::Key_Escape); }, &shown);
        (w->*button)->click();
        WidgetDriver::cancel(t);
      });
      c.Show_FactorDetail(id);
      return shown;
    };
  };
  return {
      {"the record edit", 1,
       [](TMovadian_ListFactors& c, qint64 id) {
         bool shown = false;
         auto t = WidgetDriver::whenShown<TfrmMovadian_Edit>([](TfrmMovadian_Edit*) { WidgetDriver::key(Qt::Key_Escape); },
                                                            &shown);
         c.Movadian_Edit(id);
         WidgetDriver::cancel(t);
         return shown;
       },
       [](TADOConnection& conn, qint64 id, qint64) {
         TServerCall call(conn, QStringLiteral("SP_MOVADIAN_EditRecord"));
         call.Arg("iID", id, "bigint").Arg("KindSorat", 1, "integer").Arg("Olgo", 3, "integer")
             .Arg("Tasvieh", 2, "integer").Arg("Belit_FlightKind", QVariant(), "integer").Arg("Peyman_Num", "", "text")
             .Arg("Saderat_Parvaneh", "", "text").Arg("Saderat_Gomrok", "", "text").Arg("Saderat_KotajNum", "", "text")
             .Arg("Saderat_KotajDate", "", "text").Arg("Bime_Num", "", "text").Arg("Bime_Elhagh", "", "text");
         call.Exec();
       },
       "SELECT concat_ws('|', M.Olgo, M.Tasvieh) FROM tbl_Movadian AS M WHERE M.ID = :id"},
      {"the gold editor", 3, inRows(&TfrmMovadian_Factor::btnGold, static_cast<TfrmMovadian_GOLD*>(nullptr)),
       [](TADOConnection& conn, qint64 id, qint64 row) {
         TServerCall call(conn, QStringLiteral("SP_MOVADIAN_EditGold"));
         call.Arg("iID", id, "bigint").Arg("iRowID", row, "bigint").Arg("Ojrat", "550000", "numeric")
             .Arg("Sod", "0", "numeric").Arg("Amalkary", "0", "numeric").Arg("GoldSum", "550000", "numeric")
             .Arg("TaxOjrat", "55000", "numeric").Arg("VAT", "10", "numeric");
         call.Exec();
       },
       "SELECT concat_ws('|', D.GOLD_Ojrat, D.GOLD_Sum) FROM tbl_Factor_Detail AS D "
       "JOIN tbl_Movadian AS M ON M.FactorID = D.FactorID WHERE M.ID = :id"},
      {"the export editor", 7, inRows(&TfrmMovadian_Factor::btnSaderat, static_cast<TfrmMovadian_SADERAT*>(nullptr)),
       [](TADOConnection& conn, qint64 id, qint64 row) {
         TServerCall call(conn, QStringLiteral("SP_MOVADIAN_EditSaderat"));
         call.Arg("iID", id, "bigint").Arg("iRowID", row, "bigint").Arg("Vazn", "2", "numeric")
             .Arg("Arz", "100", "numeric").Arg("ArzKind", "EUR", "text").Arg("ArzRate", "600000", "numeric")
             .Arg("ArzeshRiali", "5000000", "numeric").Arg("ArzeshArzi", "100", "numeric");
         call.Exec();
       },
       "SELECT concat_ws('|', D.SADERAT_Arz, D.SADERAT_ArzKind) FROM tbl_Factor_Detail AS D "
       "JOIN tbl_Movadian AS M ON M.FactorID = D.FactorID WHERE M.ID = :id"},
  };
}

}  // namespace

// Once a record is accepted, or while its answer is awaited, neither the
// record nor the gold and export figures of its invoice's rows change: the
// window says so before any dialog opens and the server refuses the same,
// whoever asks. A record refused by the authority may be put right.
TEST_F(RecordDialogTest, WhatWasSentIsNotChangedByTheRecordEditOrTheRowEditors) {
  const QString id = mainRecord({{"1001", "1", "5000000", "0", "0"}});
  const qint64 row = value("SELECT ID FROM tbl_Factor_Detail WHERE FactorID = :f", {{"f", f.toLongLong()}}).toLongLong();
  struct State {
    const char* status;
    QString said;  // empty: the edit goes
  };
  const QList<State> states = {
      {"NO_ANSWER", QStringLiteral("منتظر پاسخ سازمان امور مالیاتی")},
      {"PENDING", QStringLiteral("منتظر پاسخ سازمان امور مالیاتی")},
      {"SUCCESS", QStringLiteral("صورت حساب ارسال شده امکان اصلاح وجود ندارد")},
      {"FAILED", QString()},
  };
  for (const Editor& e : editors()) {
    for (const State& k : states) {
      SCOPED_TRACE(std::string(e.what) + ", " + k.status);
      exec("UPDATE tbl_Movadian SET Status = :s, Olgo = :o, UID = 'u-1' WHERE ID = :id",
           {{"s", k.status}, {"o", e.olgo}, {"id", id.toLongLong()}});
      const QString before = value(e.stored, {{"id", id.toLongLong()}});
      answers.entries.clear();
      const bool shown = e.open(*c, id.toLongLong());
      EXPECT_EQ(shown, k.said.isEmpty());
      if (k.said.isEmpty()) {
        EXPECT_NO_THROW(e.write(*fixture, id.toLongLong(), row));
        EXPECT_NE(value(e.stored, {{"id", id.toLongLong()}}), before);
        continue;
      }
      ASSERT_EQ(answers.entries.size(), 1) << answers.texts().join('|').toStdString();
      EXPECT_TRUE(answers.last().contains(k.said)) << answers.last().toStdString();
      EXPECT_EQ(answers.entries[0].kind, int(WarrningMsg));
      try {
        e.write(*fixture, id.toLongLong(), row);
        ADD_FAILURE() << "the server let it change";
      } catch (const EDatabaseError& x) {
        EXPECT_TRUE(x.message().contains(k.said)) << x.message().toStdString();
        EXPECT_EQ(x.sqlState(), "55000");
      }
      EXPECT_EQ(value(e.stored, {{"id", id.toLongLong()}}), before);
    }
  }
}

// A send holding the invoice while it builds and marks its packet, and each
// editor on another computer: the edit waits for the send, then finds the
// record awaiting its answer and is refused; the packet and the books agree.
TEST_F(RecordDialogTest, AnEditorWaitsForASendBuildingItsPacketAndIsThenRefused) {
  int day = 1;
  for (const Editor& e : editors()) {
    SCOPED_TRACE(e.what);
    const qint64 n = saleTo(seeded::kPartyAli, "1403/02/0" + QString::number(day++), {{"1001", "1", "5000000", "0", "0"}});
    f = factorID(n, 1);
    collect(*c);
    const QString id = record(f);
    const qint64 row = value("SELECT ID FROM tbl_Factor_Detail WHERE FactorID = :f", {{"f", f.toLongLong()}}).toLongLong();
    exec("UPDATE tbl_Movadian SET Olgo = :o WHERE ID = :id", {{"o", e.olgo}, {"id", id.toLongLong()}});
    const QString before = value(e.stored, {{"id", id.toLongLong()}});
    TTransaction tr(*fixture);
    exec("SELECT FUN_MOVADIAN_HoldForSend(:id)", {{"id", id.toLongLong()}});
    exec("UPDATE tbl_Movadian SET Status = 'SENDING', UID = 'u-held' WHERE ID = :id", {{"id", id.toLongLong()}});
    const OtherComputer other =
        anotherComputer([&](TADOConnection& conn) { e.write(conn, id.toLongLong(), row); }, [&] { tr.Commit(); });
    EXPECT_FALSE(other.finishedBeforeRelease) << "the edit did not wait for the send";
    EXPECT_TRUE(other.error.contains(QStringLiteral("منتظر پاسخ سازمان امور مالیاتی"))) << other.error.toStdString();
    EXPECT_EQ(value(e.stored, {{"id", id.toLongLong()}}), before);
    exec("UPDATE tbl_Movadian SET Status = 'SUCCESS' WHERE ID = :id", {{"id", id.toLongLong()}});
  }
}

TEST_F(RecordDialogTest, TheRowsWindowShowsTheBuyerAndMarksCodesOfTheWrongLength) {
  const QString id = mainRecord();
  struct Case {
    int personType;
    const char* meli, *eco, *posti;
    bool meliOK, ecoOK, postiOK;
  };
  const QList<Case> cases = {{1, "0012345678", "", "1234567890", true, true, true},
                             {1, "001234567", "12345678901234", "123", false, true, false},
                             {2, "10101010101", "10101010101", "", false, true, true},
                             {3, "10101010101", "1010101010", "", true, false, true},
                             {1, "0012345678", "10101010101", "", true, false, true}};
  const QString white = QColor(Qt::white).name();
  for (const Case& k : cases) {
    exec("UPDATE tbl_Second_Tafsili SET TAXPersonType = :t, TAXCodeMeli = :m, TAXShenaseMeli = :e, TAXCodePosti = :p "
         "WHERE Code = :c",
         {{"t", k.personType}, {"m", k.meli}, {"e", k.eco}, {"p", k.posti}, {"c", seeded::kPartyAli}});
    WidgetDriver::whenShown<TfrmMovadian_Factor>([&](TfrmMovadian_Factor* w) {
      EXPECT_EQ(w->pnlCodeMeli->text(), QStringLiteral(" کد ملی : ") + k.meli);
      EXPECT_EQ(w->pnlCodeEco->text(), QStringLiteral(" کد اقتصادی : ") + k.eco);
      EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("فاکتور شماره  : ")));
      EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral("   سریال فاکتور : ") + field(id, "Serial")));
      auto pink = [](QLabel* l) { return l->styleSheet().contains(TfrmMovadian_Factor::Pink().name()); };
      EXPECT_EQ(pink(w->pnlCodeMeli), !k.meliOK) << k.meli;
      EXPECT_EQ(pink(w->pnlCodeEco), !k.ecoOK) << k.eco;
      EXPECT_EQ(pink(w->pnlCodePosti), !k.postiOK) << k.posti;
      EXPECT_FALSE(w->btnGold->isVisible());
      EXPECT_FALSE(w->btnSaderat->isVisible());
      EXPECT_EQ(w->edSumKhales->text(), "462,000");  // 420,000 and its VAT
      EXPECT_EQ(w->edSumTax->text(), "42,000");
    });
    c->Show_FactorDetail(id.toLongLong());
  }
}

// ---------------------------------------------------------------- settings

class SettingsDialogTest : public RecordDialogTest {
 protected:
  void SetUp() override {
    RecordDialogTest::SetUp();
    if (HasFatalFailure()) return;
    exec("UPDATE tbl_MovadianSetting SET Yekta = NULL, PrivateKey = NULL, CSR = NULL, CodeECO = NULL, VerKind = 1, "
         "OlgoDefault = 1, TasviehDefault = 1");
    fake->SetFiscalAnswer("ACTIVE", "41234567890");
    csrFile = tmp.path() + "/request.csr";
    QFile out(csrFile);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("-----BEGIN CERTIFICATE REQUEST-----\nTUlJQ1ZqQ0NBVDRDQVFBd0VURVBNQTBH\n-----END CERTIFICATE REQUEST-----\n");
    out.close();
    hooks.set(TfrmMovadianSetting::PickTextFile, std::function<QString(QWidget*)>([this](QWidget*) { return csrFile; }));
  }
  QString setting(const char* column) { return value(QStringLiteral("SELECT %1::text FROM tbl_MovadianSetting").arg(column)); }
  // Fills the dialog with the fiscal id and a key and confirms; the outcome shown.
  void fillAndConfirm(TfrmMovadianSetting* d, const std::string& keyPem, TKind& kind, QString& shownText) {
    EXPECT_FALSE(d->edYekta->isReadOnly());
    d->edYekta->setText(kFiscalId);
    QApplication::clipboard()->setText(QString::fromStdString(keyPem));
    d->memPrivateKey->setPlainText("old text that the paste replaces");
    d->btnPasteKey->click();
    EXPECT_EQ(d->memPrivateKey->toPlainText(), QString::fromStdString(keyPem));
    d->btnFileCSR->click();
    d->cmbVerKind->setCurrentIndex(1);
    d->cmbOlgoDefault->setCurrentIndex(2);
    d->cmbTasviehDefault->setCurrentIndex(1);
    WidgetDriver::whenShown<TfrmMovConnectDialog>([&](TfrmMovConnectDialog* r) {
      kind = r->Kind;
      shownText = r->lblMessage->text() + "|" + r->lblMessage->styleSheet();
      save(r, r->Kind == tOK ? "tax_connect_ok" : "tax_connect_failed");
      WidgetDriver::key(Qt::Key_F2);
    });
    WidgetDriver::key(Qt::Key_F2);
  }
  QTemporaryDir tmp;
  QString csrFile;
};

TEST_F(SettingsDialogTest, TheRegisteredKeyIsCheckedAndStoredWithTheAuthoritysEconomicCode) {
  TKind kind = tNO;
  QString shown;
  bool closed = false;
  WidgetDriver::whenShown<TfrmMovadianSetting>([&](TfrmMovadianSetting* d) {
    EXPECT_EQ(d->btnPasteKey->toolTip(), QStringLiteral("چسباندن کلید خصوصی از حافظه"));
    EXPECT_EQ(d->btnFileKey->toolTip(), QStringLiteral("انتخاب فایل کلید خصوصی"));
    EXPECT_FALSE(d->lblKeyStored->isVisible());
    fillAndConfirm(d, keys->privatePem, kind, shown);
    closed = !d->isVisible();
  });
  c->MovadianSetting();
  EXPECT_TRUE(closed);
  EXPECT_EQ(kind, tOK);
  EXPECT_TRUE(shown.startsWith(QStringLiteral("با موفقیت به سرور متصل شد|"))) << shown.toStdString();
  EXPECT_TRUE(shown.contains("#008040"));
  EXPECT_EQ(fake->Log(FakeTaxAuthority::kFiscal).size(), 1u);
  EXPECT_EQ(setting("Yekta"), kFiscalId);
  EXPECT_EQ(setting("VerKind"), "2");
  EXPECT_EQ(setting("OlgoDefault"), "3");
  EXPECT_EQ(setting("TasviehDefault"), "2");
  EXPECT_EQ(setting("PrivateKey"), QString::fromStdString(keys->privatePem));
  EXPECT_EQ(setting("CSR"), "-----BEGIN CERTIFICATE REQUEST-----\nTUlJQ1ZqQ0NBVDRDQVFBd0VURVBNQTBH\n"
                            "-----END CERTIFICATE REQUEST-----");
  EXPECT_EQ(setting("CodeECO"), "41234567890");
  EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();

  // reopened: the key is not shown; confirming with the box empty checks and keeps it
  fake->ClearLog();
  fake->SetFiscalAnswer("ACTIVE", "41234567891");
  bool reopened = false;
  WidgetDriver::whenShown<TfrmMovadianSetting>(
      [&](TfrmMovadianSetting* d) {
        EXPECT_TRUE(d->edYekta->isReadOnly());
        EXPECT_EQ(d->memPrivateKey->toPlainText(), "");
        EXPECT_TRUE(d->lblKeyStored->isVisible());
        EXPECT_EQ(d->cmbOlgoDefault->currentIndex(), 2);
        for (QWidget* w : d->findChildren<QWidget*>()) {
          const QVariant t = w->property("text");
          if (t.isValid()) { EXPECT_FALSE(t.toString().contains("PRIVATE KEY")) << w->objectName().toStdString(); }
        }
        save(d, "tax_settings");
        WidgetDriver::whenShown<TfrmMovConnectDialog>([&](TfrmMovConnectDialog* r) {
          EXPECT_EQ(r->Kind, tOK);
          WidgetDriver::key(Qt::Key_F2);
        });
        WidgetDriver::key(Qt::Key_F2);
        EXPECT_FALSE(d->isVisible());
      },
      &reopened);
  c->MovadianSetting();
  ASSERT_TRUE(reopened);
  const auto log = fake->Log(FakeTaxAuthority::kFiscal);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_TRUE(log[0].signatureVerified);
  EXPECT_EQ(setting("PrivateKey"), QString::fromStdString(keys->privatePem));
  EXPECT_EQ(setting("CodeECO"), "41234567891");
}

// The submission list's "تنظیمات اتصال" replaces the company's private key and
// fiscal id, and the gold editor's "تغییر ارزش افزوده اجرت" its wage VAT: both
// ask the right that makes the key. A clerk refused it is shown the rights
// message, no dialog opens and nothing is stored; given it, the settings are
// checked and stored and the wage VAT box opens for typing.
TEST_F(SettingsDialogTest, TheSettingsAndTheWageVatAskTheKeysRight) {
  restrictUser("(7, 5004, 0, 0, 0, 0)");
  TfrmMovadian window(c.get());
  c->frmMovad = &window;
  const QString settingsSql =
      "SELECT concat_ws('|', Yekta, VerKind, OlgoDefault, TasviehDefault, PrivateKey, CSR, CodeECO, VATGold) "
      "FROM tbl_MovadianSetting";
  exec("UPDATE tbl_MovadianSetting SET VATGold = 10");
  for (const bool granted : {false, true}) {
    SCOPED_TRACE(granted ? "granted" : "refused");
    exec("DELETE FROM tbl_UserRoles WHERE UserID = 7 AND RoleID = 5002");
    if (!granted)
      exec("INSERT INTO tbl_UserRoles (UserID, RoleID, View_Grant, New_Grant, Edit_Grant, Delete_Grant) "
           "VALUES (7, 5002, 0, 0, 0, 0)");
    const QStringList before = rows(settingsSql);
    answers.entries.clear();
    fake->ClearLog();
    TKind kind = tNO;
    QString shown;
    bool opened = false;
    const QPointer<QTimer> wait = WidgetDriver::whenShown<TfrmMovadianSetting>(
        [&](TfrmMovadianSetting* d) { fillAndConfirm(d, keys->privatePem, kind, shown); }, &opened);
    window.btnSetting->click();
    WidgetDriver::cancel(wait);
    EXPECT_EQ(opened, granted);

    TfrmMovadian_GOLD gold;
    gold.edVAT->setText("10");
    gold.actChangeVAT->trigger();
    EXPECT_EQ(gold.edVAT->isReadOnly(), !granted);

    if (granted) {
      EXPECT_EQ(kind, tOK);
      EXPECT_EQ(setting("Yekta"), kFiscalId);
      EXPECT_EQ(setting("PrivateKey"), QString::fromStdString(keys->privatePem));
      EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
    } else {
      EXPECT_EQ(answers.texts(), QStringList({TSecurity::RefusalText(gdView), TSecurity::RefusalText(gdView)}));
      EXPECT_EQ(rows(settingsSql), before);
      EXPECT_TRUE(fake->Log(FakeTaxAuthority::kFiscal).empty());
    }
  }
  c->frmMovad = nullptr;
}

// A key text the tax library cannot read: it makes no request and gives no
// text; the box says the key or fiscal id is wrong, and then that the key
// cannot be used, never that the server did not answer.
TEST_F(SettingsDialogTest, AKeyTheLibraryCannotReadIsNotBlamedOnTheConnection) {
  TKind kind = tOK;
  QString shown;
  WidgetDriver::whenShown<TfrmMovadianSetting>([&](TfrmMovadianSetting* d) {
    // a key cut short
    fillAndConfirm(d, "-----BEGIN PRIVATE KEY-----\nMIIEvQIBADANBgkqhkiG9w0BAQEFAASCBKcwggSjAgEAAoIBAQC7\n-----END PRIVATE KEY-----",
                   kind, shown);
    answers.answers = {true};
    WidgetDriver::key(Qt::Key_Escape);
  });
  c->MovadianSetting();
  EXPECT_EQ(kind, tNO);
  EXPECT_TRUE(shown.startsWith(QStringLiteral("کلید خصوصی یا یکتا اشتباه است|"))) << shown.toStdString();
  ASSERT_GE(answers.entries.size(), 1);
  EXPECT_EQ(answers.entries[0].kind, int(ErrorMsg));
  EXPECT_EQ(answers.entries[0].text,
            QStringLiteral("کلید خصوصی قابل استفاده نیست؛ کلید را در تنظیمات اتصال دوباره وارد کنید"));
  EXPECT_TRUE(fake->Log(FakeTaxAuthority::kFiscal).empty());
  EXPECT_EQ(setting("PrivateKey"), "");
}

TEST_F(SettingsDialogTest, AWrongKeyShowsTheFailureKeepsTheDialogOpenAndStoresNothing) {
  const taxtest::RsaKeyPair stranger = taxtest::MakeRsaKeyPair();
  TKind kind = tOK;
  QString shown;
  bool open = false;
  WidgetDriver::whenShown<TfrmMovadianSetting>([&](TfrmMovadianSetting* d) {
    fillAndConfirm(d, stranger.privatePem, kind, shown);
    open = d->isVisible();
    // what was typed is asked about before Esc drops it
    answers.answers = {true};
    WidgetDriver::key(Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
  });
  c->MovadianSetting();
  EXPECT_TRUE(open);
  EXPECT_EQ(kind, tNO);
  EXPECT_TRUE(shown.startsWith(QStringLiteral("کلید خصوصی یا یکتا اشتباه است|"))) << shown.toStdString();
  EXPECT_TRUE(shown.contains("#800000"));
  // then what the authority said, in a Persian sentence; then the question before Esc drops the input
  ASSERT_EQ(answers.entries.size(), 2);
  EXPECT_EQ(answers.entries[1].text, UnsavedChanges::DefaultQuestion());
  EXPECT_EQ(answers.entries[0].kind, int(ErrorMsg));
  const QString said = answers.entries[0].text;
  EXPECT_TRUE(said.startsWith(QStringLiteral("پاسخ سازمان امور مالیاتی : the signature does not match"))) << said.toStdString();
  for (const char* raw : {"ERROR&", "{", "timestamp", "PRIVATE KEY"}) EXPECT_FALSE(said.contains(QLatin1String(raw))) << raw;
  for (const char* col : {"Yekta", "PrivateKey", "CSR", "CodeECO"}) EXPECT_EQ(setting(col), "") << col;
  EXPECT_EQ(setting("VerKind"), "1");
  EXPECT_EQ(setting("OlgoDefault"), "1");
}

// A pasted private key or a certificate request read from a file is not
// dropped by one Esc: the dialog asks first, and "No" keeps it; untouched, the
// dialog closes at once.
TEST_F(SettingsDialogTest, EscAsksBeforeAPastedKeyOrRequestIsDropped) {
  bool shown = false;
  WidgetDriver::whenShown<TfrmMovadianSetting>(
      [&](TfrmMovadianSetting* d) {
        WidgetDriver::key(Qt::Key_Escape);
        EXPECT_FALSE(d->isVisible());
      },
      &shown);
  c->MovadianSetting();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();

  const QString key = QString::fromStdString(keys->privatePem);
  struct Way {
    const char* name;
    std::function<QPlainTextEdit*(TfrmMovadianSetting*)> fill;
  } ways[] = {
      {"a pasted key",
       [&](TfrmMovadianSetting* d) {
         QApplication::clipboard()->setText(key);
         d->btnPasteKey->click();
         return d->memPrivateKey;
       }},
      {"a request from a file",
       [](TfrmMovadianSetting* d) {
         d->btnFileCSR->click();
         return d->memCSR;
       }},
  };
  for (const Way& w : ways) {
    SCOPED_TRACE(w.name);
    answers.entries.clear();
    shown = false;
    WidgetDriver::whenShown<TfrmMovadianSetting>(
        [&](TfrmMovadianSetting* d) {
          QPlainTextEdit* box = w.fill(d);
          const QString filled = box->toPlainText();
          ASSERT_FALSE(filled.isEmpty());
          answers.answers = {false};
          WidgetDriver::key(Qt::Key_Escape);
          EXPECT_TRUE(d->isVisible());
          EXPECT_EQ(box->toPlainText(), filled);
          EXPECT_EQ(answers.texts(), QStringList{UnsavedChanges::DefaultQuestion()});
          answers.answers = {true};
          WidgetDriver::key(Qt::Key_Escape);
          EXPECT_FALSE(d->isVisible());
        },
        &shown);
    c->MovadianSetting();
    EXPECT_TRUE(shown);
  }
  for (const char* col : {"PrivateKey", "CSR"}) EXPECT_EQ(setting(col), "") << col;
}

}  // namespace

namespace {

TEST(ConnectResultBoxTest, EnterClosesItAsItsButtonDoes) {
  for (const TKind kind : {tOK, tNO})
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
      SCOPED_TRACE(testing::Message() << "kind " << int(kind) << ", key " << std::hex << int(key));
      TfrmMovConnectDialog box;
      box.SetKind(kind);
      bool shown = false, closed = false;
      WidgetDriver::whenShown<TfrmMovConnectDialog>(
          [&](TfrmMovConnectDialog* d) {
            WidgetDriver::key(key);
            closed = !d->isVisible();
          },
          &shown);
      box.exec();
      ASSERT_TRUE(shown);
      EXPECT_TRUE(closed);
      EXPECT_TRUE(box.bResult);
    }
}

}  // namespace
namespace {

// A record dialog opens with the focus in its first box: what is typed at once
// goes there, not to the confirm button (and is then lost on F2).
template <class D>
QString typedAtOnce(QLineEdit* D::*box = nullptr) {
  D dlg;
  QString focused, typed;
  WidgetDriver::whenShown<D>([&](D* d) {
    QWidget* w = QApplication::focusWidget();
    focused = w ? w->objectName() : QStringLiteral("none");
    if (box) {
      QTest::keyClicks(w, QStringLiteral("550000"));
      typed = (d->*box)->text();
    }
    d->btnCancel->click();
  });
  dlg.exec();
  return box ? focused + "|" + typed : focused;
}

TEST_F(RecordDialogTest, EachRecordDialogOpensOnItsFirstBox) {
  // dropping what was typed is agreed to
  answers.defaultAnswer = true;
  EXPECT_EQ(typedAtOnce<TfrmMovadian_GOLD>(&TfrmMovadian_GOLD::edOjrat), "edOjrat|550000");
  EXPECT_EQ(typedAtOnce<TfrmMovadian_SADERAT>(&TfrmMovadian_SADERAT::edVazn), "edVazn|550000");
  EXPECT_EQ(typedAtOnce<TfrmEbtalMovadian>(&TfrmEbtalMovadian::edMarja_TAXID), "edMarja_TAXID|550000");
  EXPECT_EQ(typedAtOnce<TfrmMovadian_Edit>(), "cmbKindSorat");
  EXPECT_EQ(typedAtOnce<TfrmMovadian_AdvancEdit>(), "cmbStatus");
}

}  // namespace
