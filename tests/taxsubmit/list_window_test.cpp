// The tax submission list window against the fake tax authority: collecting
// through the filter dialog, the header, the colours, ticking by key and by
// click, inquiries, the error list and the manual cancellation.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QUuid>
#include <QWindow>
#include <set>

#include "PictureCheck.h"
#include "ServerRefusal.h"
#include "TaxSendOutcome.h"
#include "TaxSubmitFixture.h"
#include "TfrmEbtalMovadian.h"
#include "date/TDateCls.h"
#include "TfrmMoavdian_FilterFactor.h"
#include "TfrmMovadian.h"
#include "TfrmMovadianErrors.h"
#include "TfrmMovadianJson.h"
#include "WidgetDriver.h"
#include "date/TEditDate.h"
#include "date/TfrmDate.h"
#include "db/DbErrors.h"
#include "dialogs/TfrmWaiting.h"
#include "launcher/TMainClass.h"

namespace {

using namespace taxsubmittest;
using taxtest::FakeTaxAuthority;
using testsupport::PictureCheck;
using testsupport::WidgetDriver;

constexpr const char* kFontChildFlag = "KELVARO_JSON_FONT_CHILD";
// a proportional family the set-up installs (fonts-noto-core)
constexpr const char* kProportional = "Noto Sans";

// Narrow and wide letters, digits and the JSON's marks take one width.
void ExpectMonospaced(const QFont& font) {
  const QFontMetrics m(font);
  const int w = m.horizontalAdvance(QLatin1Char('W'));
  EXPECT_GT(w, 0);
  for (const QChar c : QStringLiteral("iMl10.:{\""))
    EXPECT_EQ(m.horizontalAdvance(c), w) << QString(c).toStdString() << " in " << QFontInfo(font).family().toStdString();
}

class ListWindowTest : public TaxSubmitTest {
 protected:
  void TearDown() override {
    form.reset();
    list.reset();
    TaxSubmitTest::TearDown();
  }
  // The list of every main record of the year in a shown window.
  TfrmMovadian* openWindow(int mozoIndex = 0) {
    form.reset();
    list = std::make_unique<TMovadian_ListFactors>(nullptr, dm.get());
    collect(*list, mozoIndex);
    form = std::make_unique<TfrmMovadian>(list.get());
    list->frmMovad = form.get();
    form->resize(1600, 1000);
    form->ShowList();
    form->show();
    activate();
    return form.get();
  }
  void activate() {
    QApplication::setActiveWindow(form.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->DBGridMain->setFocus();
  }
  int rowOf(const QString& id) const {
    for (int r = 0; r < form->Model->rowCount(); ++r)
      if (form->Model->RecordID(r) == id.toLongLong()) return r;
    return -1;
  }
  QVariant cell(int row, const char* field, int role) const {
    return form->Model->index(row, TMovadianListModel::ColumnOf(QString::fromLatin1(field))).data(role);
  }

  std::unique_ptr<TMovadian_ListFactors> list;
  std::unique_ptr<TfrmMovadian> form;
};

TEST_F(ListWindowTest, TheLauncherEntryCollectsWithTheFilterDefaultsAndShowsTheYearsMainRecords) {
  const qint64 n = saleTo(seeded::kPartyAli, "1403/02/01");
  const QString f = factorID(n, 1);
  // a record of another year is not listed
  exec("INSERT INTO tbl_Movadian (YearCode, Mozo, Serial, Factor_Date, KindSorat, Olgo, Tasvieh, TIK) "
       "VALUES (2, 1, 9000, '1404/01/10', 1, 1, 1, 0)");
  const QString firstDate = value("SELECT MIN(Factor_Date) FROM tbl_Factor_Header WHERE YearCode = 1");
  const QString lastDate = value("SELECT MAX(Factor_Date) FROM tbl_Factor_Header WHERE YearCode = 1");
  ASSERT_EQ(lastDate, "1403/02/01");

  TMainClass launcher(nullptr, dm.get());
  ASSERT_EQ(MainClassOBJ, &launcher);
  TaxSubmitLauncher::RegisterTaxSubmit(dm.get());
  bool shown = false, asked = false;
  WidgetDriver::whenShown<TfrmMovadian>(
      [&](TfrmMovadian* w) {
        WidgetDriver::whenShown<TfrmMoavdian_FilterFactor>(
            [&](TfrmMoavdian_FilterFactor* d) {
              EXPECT_EQ(d->edFromDate->GetValue(), firstDate);
              EXPECT_EQ(d->edToDate->GetValue(), lastDate);
              EXPECT_EQ(d->cmbMozo->currentText(), QStringLiteral("اصلی"));
              EXPECT_EQ(d->cmbStatus->currentText(), QStringLiteral("همه بجز ارسال های موفق"));
              EXPECT_EQ(d->cmbOrder->currentText(), QStringLiteral("بر اساس تاریخ"));
              WidgetDriver::key(Qt::Key_F2);
            },
            &asked);
        w->btnJamAvary->click();
        EXPECT_TRUE(asked);
        // the year's sales: the three seeded ones and this one
        const QStringList sales = rows(
            "SELECT H.FactorID::text FROM tbl_Factor_Header AS H JOIN tbl_FactorKind AS K ON K.Code = H.TitleCode "
            "WHERE H.YearCode = 1 AND K.FactorKind = 1 ORDER BY H.Factor_Date, H.Factor_Num, H.FactorID");
        ASSERT_EQ(w->Model->rowCount(), sales.size());
        QStringList listed;
        Money sum;
        for (int r = 0; r < w->Model->rowCount(); ++r) {
          listed << w->Model->Field(r, "FactorID");
          EXPECT_EQ(w->Model->Text(r, TMovadianListModel::ColumnOf("CALC_Mozo")), QStringLiteral("اصلی"));
          sum += Money::parse(w->Model->Text(r, TMovadianListModel::ColumnOf("CALC_Khales")).remove(','));
        }
        EXPECT_EQ(listed, sales);
        EXPECT_EQ(w->lblFromDate->text(), firstDate);
        EXPECT_EQ(w->lblToDate->text(), lastDate);
        EXPECT_EQ(w->lblTedad->text(), QString::number(sales.size()));
        EXPECT_EQ(w->lblMablagh->text(), sum.format("#,0"));
        // this invoice: 2 x 210000 with 42000 VAT
        const int mine = listed.indexOf(f);
        ASSERT_GE(mine, 0);
        EXPECT_EQ(w->Model->Text(mine, TMovadianListModel::ColumnOf("sum_AfterDis")), "420,000");
        EXPECT_EQ(w->Model->Text(mine, TMovadianListModel::ColumnOf("CALC_Khales")), "462,000");
        EXPECT_EQ(w->Model->Text(mine, TMovadianListModel::ColumnOf("CALC_Status")), QStringLiteral("آماده ارسال"));
        // main lists: no reference tax id column, grey header
        EXPECT_TRUE(w->DBGridMain->isColumnHidden(TMovadianListModel::ColumnOf("Marja_TAXID")));
        EXPECT_EQ(w->pnlHeader->palette().color(QPalette::Window), QColor(0x5C, 0x5C, 0x5C));
        EXPECT_FALSE(w->popEbtalManualy->isVisible());

        w->resize(1600, 1000);
        PictureCheck pic(w, QSize(1600, 1000));
        pic.save("tax_submission_list");
        EXPECT_TRUE(pic.Titled());
        EXPECT_TRUE(pic.ColumnsVisible(w->DBGridMain, {QStringLiteral("وضعیت"), QStringLiteral("شماره\nفاکتور"),
                                                       QStringLiteral("جمع بعد\nاز تخفیف"),
                                                       QStringLiteral("خالص\nفاکتور")}));
        EXPECT_TRUE(pic.RightAligned(w->DBGridMain, QStringLiteral("مشتری")));
        EXPECT_TRUE(pic.Readable(w->lblMablagh));
        EXPECT_TRUE(pic.Readable(w->lblNote));
        shown = true;
      });
  launcher.ShowMoavdian();
  EXPECT_TRUE(shown);
}

TEST_F(ListWindowTest, StatusTicksAndRecordNumbersGiveTheirColours) {
  saleTo(seeded::kPartyAli, "1403/02/01");
  openWindow();
  ASSERT_GE(form->Model->rowCount(), 4);
  struct Case {
    const char* status;  // nullptr: NULL
    QColor ink;
  };
  const QList<Case> cases = {{"SUCCESS", QColor(0x00, 0x80, 0x00)},    {"FAILED", QColor(0xFF, 0x00, 0x00)},
                             {"PENDING", QColor(0x00, 0x00, 0xFF)},    {"NOT_FOUND", QColor(0x80, 0x00, 0x00)},
                             {"IN_PROGRESS", QColor(0x80, 0x00, 0x80)}, {"NO_ANSWER", QColor(0xC0, 0x60, 0x00)},
                             {nullptr, QColor(Qt::black)}};
  const qint64 first = form->Model->RecordID(0);
  for (const Case& c : cases) {
    exec("UPDATE tbl_Movadian SET Status = :s WHERE ID = :id",
         {{"s", c.status ? QVariant(QString::fromLatin1(c.status)) : QVariant(QMetaType(QMetaType::QString))},
          {"id", first}});
    form->RefreshKeepRow();
    EXPECT_EQ(cell(0, "CALC_Status", Qt::ForegroundRole).value<QColor>(), c.ink) << (c.status ? c.status : "NULL");
    EXPECT_TRUE(cell(0, "CALC_Status", Qt::FontRole).value<QFont>().bold());
    if (c.status && QLatin1String(c.status) == QLatin1String("NO_ANSWER")) {
      EXPECT_EQ(cell(0, "CALC_Status", Qt::DisplayRole).toString(), QStringLiteral("بدون پاسخ"));
      PictureCheck(form.get(), QSize(1600, 1000)).save("tax_submission_list_no_answer");
    }
  }
  // unticked rows alternate by record number; ticked ones have their own colour
  exec("UPDATE tbl_Movadian SET Status = NULL, TIK = 0");
  form->GotoRow(0);
  form->TikAndNext();  // the first row
  form->RefreshKeepRow();
  EXPECT_EQ(cell(0, "Factor_Date", Qt::BackgroundRole).value<QColor>(), QColor(0xFB, 0xE2, 0x59));
  EXPECT_EQ(cell(1, "Factor_Date", Qt::BackgroundRole).value<QColor>(), QColor(0xFF, 0xFB, 0xF0));
  EXPECT_EQ(cell(2, "Factor_Date", Qt::BackgroundRole).value<QColor>(), QColor(0xEF, 0xEF, 0xDE));
  EXPECT_EQ(cell(0, "TIK", Qt::CheckStateRole).toInt(), int(Qt::Checked));
  EXPECT_EQ(cell(1, "TIK", Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
  struct Back {
    bool ticked, selected;
    int recNo;
    QColor colour;
  };
  for (const Back& b : {Back{true, true, 1, QColor(0x64, 0xB9, 0xFF)}, Back{true, false, 2, QColor(0xFB, 0xE2, 0x59)},
                        Back{false, false, 1, QColor(0xEF, 0xEF, 0xDE)}, Back{false, false, 2, QColor(0xFF, 0xFB, 0xF0)}})
    EXPECT_EQ(TMovadianListModel::RowBackground(b.ticked, b.selected, b.recNo), b.colour)
        << b.ticked << b.selected << b.recNo;
  // the picture: the ticked row, selected, is drawn in its own blue
  form->GotoRow(0);
  PictureCheck pic(form.get(), QSize(1600, 1000));
  pic.save("tax_submission_list_ticked");
  const QRect r = form->DBGridMain->visualRect(form->Model->index(0, TMovadianListModel::ColumnOf("Serial")));
  const QPoint at = form->DBGridMain->viewport()->mapTo(form.get(), r.topLeft() + QPoint(3, 3));
  EXPECT_EQ(pic.Image().pixelColor(at), QColor(0x64, 0xB9, 0xFF));
}

// The customer column reads the party's own name, whole however long, and
// its account's path in the tip.
TEST_F(ListWindowTest, TheCustomerColumnShowsThePartysOwnNameWholeWithItsAccountInTheTip) {
  const QString longName = QStringLiteral("شرکت بازرگانی و صنعتی پارس نگین آریا سهامی خاص شعبه مرکزی تهران");
  exec("UPDATE tbl_Second_Tafsili SET CName = :n WHERE Code = :c", {{"n", longName}, {"c", seeded::kPartyAli}});
  openWindow();
  int column = -1;
  for (int c = 0; c < TMovadianListModel::Columns().size(); ++c)
    if (TMovadianListModel::Columns()[c].title == QStringLiteral("مشتری")) column = c;
  ASSERT_GE(column, 0);
  struct Case {
    qint64 factor;
    int party;
  };
  const QList<Case> cases = {{seeded::kFactorSale1, seeded::kPartyAli}, {seeded::kFactorSale2, seeded::kPartyAlpha}};
  const int margin = 2 * (form->DBGridMain->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr,
                                                                  form->DBGridMain) + 1);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.party);
    const QString name = value("SELECT CName FROM tbl_Second_Tafsili WHERE Code = :c", {{"c", k.party}});
    const QString path = value("SELECT HesabName FROM VW_FactorList WHERE FactorID = :f", {{"f", k.factor}});
    ASSERT_TRUE(path.endsWith(QStringLiteral(" - ") + name)) << path.toStdString();
    const int row = rowOf(record(QString::number(k.factor)));
    ASSERT_GE(row, 0);
    EXPECT_EQ(form->Model->index(row, column).data(Qt::DisplayRole).toString().toStdString(), name.toStdString());
    EXPECT_EQ(form->Model->index(row, column).data(Qt::ToolTipRole).toString().toStdString(), path.toStdString());
    EXPECT_GE(form->DBGridMain->columnWidth(column), form->DBGridMain->fontMetrics().horizontalAdvance(name) + margin)
        << name.toStdString();
  }
  // drawn whole in the window: the ink of the long name is as wide as the name
  const int row = rowOf(record(QString::number(seeded::kFactorSale1)));
  form->DBGridMain->scrollTo(form->Model->index(row, column));
  PictureCheck pic(form.get(), QSize(1600, 1000));
  pic.save("tax_submission_list_customer");
  const QRect cellRect = form->DBGridMain->visualRect(form->Model->index(row, column));
  const QRect inWindow(form->DBGridMain->viewport()->mapTo(form.get(), cellRect.topLeft()), cellRect.size());
  const QRect ink = PictureCheck::InkBounds(pic.Image(), inWindow.adjusted(1, 1, -1, -1));
  EXPECT_GE(ink.width(), form->DBGridMain->fontMetrics().horizontalAdvance(longName) - 2);
}

// End and Ctrl+End go to the last record where the user is reading: the grid
// does not run off to its far columns and hide the tick column.
TEST_F(ListWindowTest, EndGoesToTheLastRecordKeepingTheColumnsInSight) {
  for (int i = 1; i <= 3; ++i) saleTo(seeded::kPartyAli, QStringLiteral("1403/02/0%1").arg(i));
  openWindow();
  const int last = form->Model->rowCount() - 1;
  ASSERT_GE(last, 3);
  QTableView* grid = form->DBGridMain;
  QScrollBar* bar = grid->horizontalScrollBar();
  ASSERT_GT(bar->maximum(), 0);  // the columns do not all fit: End could hide some
  const int tick = TMovadianListModel::ColumnOf(QStringLiteral("TIK"));
  auto inSight = [&](int row, int column) {
    return grid->viewport()->rect().contains(grid->visualRect(form->Model->index(row, column)));
  };
  struct Case {
    const char* startColumn;  // where the user stands, in sight
    Qt::KeyboardModifiers mods;
    bool tickSeen;  // the tick column in sight there
  };
  const QList<Case> cases = {
      {"CALC_Status", Qt::NoModifier, true},
      {"CALC_Status", Qt::ControlModifier, true},
      {"UID", Qt::NoModifier, false},
      {"UID", Qt::ControlModifier, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.startColumn) + (k.mods ? " Ctrl+End" : " End"));
    const int column = TMovadianListModel::ColumnOf(QString::fromLatin1(k.startColumn));
    grid->scrollTo(form->Model->index(0, tick));
    grid->setCurrentIndex(form->Model->index(0, column));
    ASSERT_TRUE(inSight(0, column));
    ASSERT_EQ(inSight(0, tick), k.tickSeen);
    const int scrolled = bar->value();
    activate();
    QTest::keyClick(grid, Qt::Key_End, k.mods);
    EXPECT_EQ(form->CurrentRow(), last);
    EXPECT_EQ(grid->currentIndex().column(), column);
    EXPECT_EQ(bar->value(), scrolled);
    EXPECT_TRUE(inSight(last, column));
    EXPECT_EQ(inSight(last, tick), k.tickSeen);
    if (k.tickSeen && k.mods) {
      PictureCheck pic(form.get(), QSize(1600, 1000));
      pic.save("tax_submission_list_after_end");
    }
  }
}

TEST_F(ListWindowTest, SpaceTicksASendableRecordKeepsASentOneAndMovesOn) {
  saleTo(seeded::kPartyAli, "1403/02/01");
  openWindow();
  ASSERT_GE(form->Model->rowCount(), 3);
  const qint64 sent = form->Model->RecordID(0);
  const qint64 ready = form->Model->RecordID(1);
  exec("UPDATE tbl_Movadian SET Status = 'SUCCESS' WHERE ID = :id", {{"id", sent}});
  form->RefreshKeepRow();
  form->GotoRow(0);
  activate();
  QTest::keyClick(form->DBGridMain, Qt::Key_Space);
  EXPECT_EQ(tick(*list, QString::number(sent)), "0");  // unchanged: a sent record takes no tick
  EXPECT_EQ(form->CurrentRow(), 1);
  QTest::keyClick(form->DBGridMain, Qt::Key_Space);
  EXPECT_EQ(tick(*list, QString::number(ready)), "1");
  EXPECT_EQ(form->CurrentRow(), 2);
  // a ticked ready record is unticked again
  form->GotoRow(1);
  QTest::keyClick(form->DBGridMain, Qt::Key_Space);
  EXPECT_EQ(tick(*list, QString::number(ready)), "0");
  EXPECT_EQ(form->CurrentRow(), 2);
}

TEST_F(ListWindowTest, AClickOnTheTickColumnTogglesThatRecordWithoutMovingOn) {
  openWindow();
  ASSERT_GE(form->Model->rowCount(), 3);
  const qint64 id = form->Model->RecordID(1);
  auto clickTick = [&](int row) {
    const QRect r = form->DBGridMain->visualRect(form->Model->index(row, TMovadianListModel::ColumnOf("TIK")));
    QTest::mouseClick(form->DBGridMain->viewport(), Qt::LeftButton, {}, r.center());
  };
  clickTick(1);
  EXPECT_EQ(tick(*list, QString::number(id)), "1");
  EXPECT_EQ(form->CurrentRow(), 1);
  EXPECT_EQ(cell(1, "TIK", Qt::CheckStateRole).toInt(), int(Qt::Checked));
  clickTick(1);
  EXPECT_EQ(tick(*list, QString::number(id)), "0");
  EXPECT_EQ(form->CurrentRow(), 1);
  // a click elsewhere only moves
  const QRect other = form->DBGridMain->visualRect(form->Model->index(2, TMovadianListModel::ColumnOf("Serial")));
  QTest::mouseClick(form->DBGridMain->viewport(), Qt::LeftButton, {}, other.center());
  EXPECT_EQ(form->CurrentRow(), 2);
  EXPECT_EQ(field(QString::number(form->Model->RecordID(2)), "TIK"), "0");
}

TEST_F(ListWindowTest, CtrlF3InquiresEveryWaitingRecordOfTheList) {
  saleTo(seeded::kPartyAli, "1403/02/01");
  saleTo(seeded::kPartyAli, "1403/02/02");
  openWindow();
  // two records sent and waiting
  QStringList waiting;
  for (int r : {0, 1}) {
    list->TIK_Factor(form->Model->RecordID(r), true);
    waiting << QString::number(form->Model->RecordID(r));
  }
  list->SEND_SORATHESAB();
  for (const QString& id : waiting) ASSERT_EQ(field(id, "Status"), "SUCCESS");
  exec("UPDATE tbl_Movadian SET Status = 'PENDING' WHERE ID = ANY(:ids::bigint[])",
       {{"ids", QVariantList{waiting[0].toLongLong(), waiting[1].toLongLong()}}});
  collect(*list);
  form->ShowList();
  fake->ClearLog();
  activate();
  form->GotoRow(2);
  answers.entries.clear();
  QTest::keyClick(form->DBGridMain, Qt::Key_F3, Qt::ControlModifier);
  EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("نتیجه استعلام 2 صورت حساب :\nارسال موفق : 2")});
  EXPECT_EQ(fake->Log(FakeTaxAuthority::kByRef).size(), 2u);
  EXPECT_EQ(fake->AllProblems(), "");
  for (const QString& id : waiting) EXPECT_EQ(field(id, "Status"), "SUCCESS");
  EXPECT_FALSE(frmWaiting && frmWaiting->isVisible());
  const int r = rowOf(waiting[0]);
  ASSERT_GE(r, 0);
  EXPECT_EQ(form->Model->Text(r, TMovadianListModel::ColumnOf("CALC_Status")), QStringLiteral("ارسال موفق"));
  // F3 asks for the current record only
  exec("UPDATE tbl_Movadian SET Status = 'PENDING' WHERE ID = ANY(:ids::bigint[])",
       {{"ids", QVariantList{waiting[0].toLongLong(), waiting[1].toLongLong()}}});
  form->RefreshKeepRow();
  fake->ClearLog();
  activate();
  form->GotoRow(rowOf(waiting[1]));
  answers.entries.clear();
  QTest::keyClick(form->DBGridMain, Qt::Key_F3);
  EXPECT_EQ(fake->Log(FakeTaxAuthority::kByRef).size(), 1u);
  EXPECT_EQ(field(waiting[1], "Status"), "SUCCESS");
  EXPECT_EQ(field(waiting[0], "Status"), "PENDING");
  EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("وضعیت صورت حساب : ارسال موفق")});

  // an answer that changes nothing, and records there is nothing to ask about, are said so too
  const QString ready = waiting[1];
  exec("UPDATE tbl_Movadian SET Status = NULL WHERE ID = :id", {{"id", ready.toLongLong()}});
  // no reference number, and a packet uid the authority does not know
  const QString stillWaiting = waiting[0];
  exec("UPDATE tbl_Movadian SET Status = 'NOT_FOUND', REFID = NULL, UID = '6f1c1b7e-0d3a-4c5e-9a51-3b2f4d6e8a90' "
       "WHERE ID = :id",
       {{"id", stillWaiting.toLongLong()}});
  form->RefreshKeepRow();
  struct Case {
    QString id;
    QString said;
    size_t asked;
  };
  const QList<Case> cases = {
      {ready, QStringLiteral("این صورت حساب منتظر استعلام نیست (وضعیت : آماده ارسال)"), 0},
      // asked by the packet's uid; the authority still does not find it: it
      // waits, and the user reads what to do should it never be found
      {stillWaiting,
       QStringLiteral("وضعیت صورت حساب تغییر نکرد : پیدا نشد\n") + kNotKnownYet + "\n" +
           kWayOut,
       1},
  };
  for (const Case& c : cases) {
    fake->ClearLog();
    answers.entries.clear();
    activate();
    form->GotoRow(rowOf(c.id));
    QTest::keyClick(form->DBGridMain, Qt::Key_F3);
    EXPECT_EQ(answers.texts(), QStringList{c.said});
    EXPECT_EQ(fake->Log(FakeTaxAuthority::kByUid).size(), c.asked);
  }
  EXPECT_EQ(fake->AllProblems(), "");
}

TEST_F(ListWindowTest, TheSendShowsTheWaitingWindowAndMovesItsProgressBarThenSaysHowItWent) {
  saleTo(seeded::kPartyAli, "1403/02/01");
  openWindow();
  ASSERT_GE(form->Model->rowCount(), 3);
  const QString first = QString::number(form->Model->RecordID(0));
  const QString second = QString::number(form->Model->RecordID(1));
  const QString refused = QString::number(form->Model->RecordID(2));
  for (const QString& id : {first, second, refused}) list->TIK_Factor(id.toLongLong(), true);
  // one record the checks refuse: no request for it
  exec("UPDATE tbl_Movadian SET Tasvieh = 3 WHERE ID = :id", {{"id", refused.toLongLong()}});
  form->RefreshKeepRow();
  EXPECT_FALSE(form->ProgressBar1->isVisible());

  // the authority keeps each invoice a while: what the window shows meanwhile
  struct Seen {
    bool waitingWindow, above, bar;
    int value, maximum;
    QString message;
    int paints;
    QString count;
  };
  QList<Seen> seen;
  int paints = 0;
  struct PaintCounter : QObject {
    int* n;
    explicit PaintCounter(int* c) : n(c) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++*n;
      return false;
    }
  } counter(&paints);
  form->ProgressBar1->installEventFilter(&counter);
  fake->Hold(FakeTaxAuthority::kEnqueue);
  QTimer watch;
  watch.setInterval(5);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (fake->Waiting() != 1 || fake->HeldArrivals() <= seen.size() || paints == 0) return;
    seen << Seen{frmWaiting && frmWaiting->isVisible(),
                 // kept above the modal list by the window system
                 frmWaiting && frmWaiting->windowHandle() &&
                     frmWaiting->windowHandle()->transientParent() == form->windowHandle(),
                 form->ProgressBar1->isVisible(), form->ProgressBar1->value(),
                 form->ProgressBar1->maximum(), frmWaiting ? frmWaiting->lbMessage->text() : QString(), paints,
                 form->lblTedad->text()};
    if (seen.size() == 1) {
      form->grab().save(PictureCheck::PictureDir() + "/tax_submission_sending_1600x1000.png");
      if (frmWaiting) frmWaiting->grab().save(PictureCheck::PictureDir() + "/tax_submission_sending_waiting.png");
    }
    paints = 0;
    fake->Release();
  });
  watch.start();
  answers.entries.clear();
  form->btnSend->click();
  watch.stop();
  fake->StopHolding();
  form->ProgressBar1->removeEventFilter(&counter);

  ASSERT_EQ(seen.size(), 2);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(seen[i].waitingWindow);
    EXPECT_TRUE(seen[i].above);
    EXPECT_TRUE(seen[i].bar);
    EXPECT_EQ(seen[i].value, i + 1);
    EXPECT_EQ(seen[i].maximum, 3);
    EXPECT_EQ(seen[i].message, QStringLiteral("صورت حساب %1 از 3").arg(i + 1));
    EXPECT_GT(seen[i].paints, 0);  // the window repainted while it waited
    EXPECT_EQ(seen[i].count, "3");   // the header counts the ticked records it lists then
  }
  EXPECT_FALSE(frmWaiting && frmWaiting->isVisible());
  EXPECT_FALSE(form->ProgressBar1->isVisible());
  EXPECT_EQ(answers.texts(),
            QStringList{QStringLiteral("نتیجه ارسال 3 صورت حساب :\nارسال موفق : 2\nخطا در ارسال : 1\n"
                                       "برای دیدن خطاهای هر صورت حساب کلید F1 را بزنید")});
  EXPECT_EQ(answers.entries[0].kind, int(WarrningMsg));
  // the list holds what was sent, the header counts exactly that, a sent row shows its date
  ASSERT_EQ(form->Model->rowCount(), 3);
  EXPECT_EQ(form->lblTedad->text(), "3");
  Money sum;
  for (int r = 0; r < 3; ++r)
    sum += Money::parse(form->Model->Text(r, TMovadianListModel::ColumnOf("CALC_Khales")).remove(','));
  EXPECT_EQ(form->lblMablagh->text(), sum.format("#,0"));
  EXPECT_EQ(form->lblStatus->text(), QStringLiteral("ارسال یا استعلام شده ها"));
  for (const QString& id : {first, second}) {
    EXPECT_EQ(form->Model->Text(rowOf(id), TMovadianListModel::ColumnOf("CALC_Status")), QStringLiteral("ارسال موفق"));
    EXPECT_EQ(form->Model->Text(rowOf(id), TMovadianListModel::ColumnOf("Ersal_Date")), "1403/03/21");
    EXPECT_FALSE(form->Model->Text(rowOf(id), TMovadianListModel::ColumnOf("Ersal_Time")).isEmpty());
  }
  EXPECT_EQ(form->Model->Text(rowOf(refused), TMovadianListModel::ColumnOf("Ersal_Date")), "");
  EXPECT_EQ(fake->Log(FakeTaxAuthority::kEnqueue).size(), 2u);
  EXPECT_EQ(fake->AllProblems(), "");
}

// The row of the record in hand reads "being sent" from the moment it is
// marked, and each record's answer shows as soon as it is stored, while the
// rest of the send goes on.
TEST_F(ListWindowTest, TheRowOfTheRecordBeingSentSaysSoWhileItIsSent) {
  saleTo(seeded::kPartyAli, "1403/02/01");
  openWindow();
  ASSERT_GE(form->Model->rowCount(), 3);
  QList<qint64> ids;
  for (int r = 0; r < 3; ++r) ids << form->Model->RecordID(r);
  for (qint64 id : ids) list->TIK_Factor(id, true);
  form->RefreshKeepRow();
  const QString ready = QStringLiteral("آماده ارسال"), sending = QStringLiteral("در حال ارسال"),
                sent = QStringLiteral("ارسال موفق");
  // what the three rows read while the authority holds each request in turn
  const QList<QStringList> expected = {
      {sending, ready, ready},
      {sent, sending, ready},
      {sent, sent, sending},
  };
  const int status = TMovadianListModel::ColumnOf(QStringLiteral("CALC_Status"));
  QList<QStringList> seen;
  fake->Hold(FakeTaxAuthority::kEnqueue);
  QTimer watch;
  watch.setInterval(5);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (fake->Waiting() != 1 || fake->HeldArrivals() <= seen.size()) return;
    QStringList rows;
    for (qint64 id : ids) {
      int row = -1;
      for (int r = 0; r < form->Model->rowCount(); ++r)
        if (form->Model->RecordID(r) == id) row = r;
      rows << (row < 0 ? QString() : form->Model->index(row, status).data(Qt::DisplayRole).toString());
    }
    seen << rows;
    if (seen.size() == 2) {
      PictureCheck pic(form.get(), QSize(1600, 1000));
      pic.save("tax_submission_list_being_sent");
    }
    fake->Release();
  });
  watch.start();
  form->btnSend->click();
  watch.stop();
  fake->StopHolding();
  ASSERT_EQ(seen.size(), expected.size());
  for (int i = 0; i < expected.size(); ++i)
    EXPECT_EQ(seen[i].join(" | ").toStdString(), expected[i].join(" | ").toStdString()) << "request " << i + 1;
  for (int r = 0; r < 3; ++r) EXPECT_EQ(form->Model->Text(r, status), sent);
  EXPECT_EQ(fake->AllProblems(), "");
}

// While the authority keeps a record, the waiting window over the list counts
// the seconds; a send that only asked about records waiting for their answer
// says it asked and sent nothing; the tax ids are read whole.
TEST_F(ListWindowTest, WhatTheUserSeesWhileASendWaitsAndAfter) {
  saleTo(seeded::kPartyAli, "1403/02/01");
  openWindow();
  ASSERT_GE(form->Model->rowCount(), 3);
  const qint64 first = form->Model->RecordID(0), second = form->Model->RecordID(1);
  list->TIK_Factor(first, true);
  form->RefreshKeepRow();
  fake->Hold(FakeTaxAuthority::kEnqueue);
  ASSERT_TRUE(TMoavdianSEND::SetOption("connect_timeout_ms", "5000"));
  QString later;
  QTimer::singleShot(2500, [&] {
    later = frmWaiting ? frmWaiting->lbMessage->text() : QString();
    fake->StopHolding();
  });
  answers.entries.clear();
  form->btnSend->click();
  pointLibraryAtFake();
  EXPECT_EQ(later, QStringLiteral("صورت حساب 1 از 1 (2 ثانیه)"));
  EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("نتیجه ارسال 1 صورت حساب :\nارسال موفق : 1")});

  // the records' tax ids are whole in their column
  collect(*list);
  list->TIK_Factor(second, true);
  form->ShowList();
  form->btnSend->click();
  const int column = TMovadianListModel::ColumnOf(QStringLiteral("TAXID"));
  for (const qint64 id : {first, second}) {
    const QString taxid = field(QString::number(id), "TAXID");
    ASSERT_EQ(taxid.size(), 22);
    EXPECT_LE(form->DBGridMain->fontMetrics().horizontalAdvance(taxid) + 10, form->DBGridMain->columnWidth(column))
        << taxid.toStdString();
  }
  PictureCheck pic(form.get(), QSize(1600, 1000));
  pic.save("tax_submission_list_tax_ids");
  // drawn whole: the ink of the cell starts with its head, after the cell's own margin
  const QRect cell = form->DBGridMain->visualRect(form->Model->index(0, column));
  const QRect inWindow(form->DBGridMain->viewport()->mapTo(form.get(), cell.topLeft()), cell.size());
  const QRect ink = PictureCheck::InkBounds(pic.Image(), inWindow.adjusted(1, 1, -1, -1));
  const QString shownId = field(QString::number(form->Model->RecordID(0)), "TAXID");
  EXPECT_GE(ink.width(), form->DBGridMain->fontMetrics().horizontalAdvance(shownId) - 2) << shownId.toStdString();

  // only waiting records: asked about, nothing sent; and beside a ticked one
  struct Case {
    bool ticked;
    QString head;
  };
  const QList<Case> cases = {
      {false, QStringLiteral("هیچ صورت حسابی فرستاده نشد؛ نتیجه استعلام 1 صورت حساب منتظر پاسخ :")},
      {true, QStringLiteral("نتیجه ارسال 1 صورت حساب و استعلام 1 صورت حساب منتظر پاسخ :")},
  };
  int day = 2;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.ticked);
    exec("UPDATE tbl_Movadian SET Status = 'SUCCESS' WHERE FUN_MOVADIAN_AwaitsAnswer(Status)");
    const QString f1 = factorID(saleTo(seeded::kPartyAli, "1403/02/1" + QString::number(day++)), 1);
    const QString f2 = factorID(saleTo(seeded::kPartyAli, "1403/02/1" + QString::number(day++)), 1);
    collect(*list);
    const QString ready = record(f1), unanswered = record(f2);
    exec("UPDATE tbl_Movadian SET Status = 'NO_ANSWER', UID = :u WHERE ID = :id",
         {{"u", QUuid::createUuid().toString(QUuid::WithoutBraces)}, {"id", unanswered.toLongLong()}});
    if (k.ticked) list->TIK_Factor(ready.toLongLong(), true);
    form->ShowList();
    fake->ClearLog();
    answers.entries.clear();
    form->btnSend->click();
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(answers.last().startsWith(k.head)) << answers.last().toStdString();
    EXPECT_TRUE(answers.last().contains(QStringLiteral("بدون پاسخ : 1"))) << answers.last().toStdString();
    EXPECT_EQ(fake->Log(FakeTaxAuthority::kEnqueue).size(), k.ticked ? 1u : 0u);
  }
}

// What another computer does leaves this window's ticks as they were; a list
// opened without collecting heads itself with its records' first and last day;
// a send the authority does not know yet is a warning with what to do.
TEST_F(ListWindowTest, TicksAndHeaderAreTheWindowsOwnAndAnUnknownPacketComesWithAdvice) {
  saleTo(seeded::kPartyAli, "1403/02/01");
  saleTo(seeded::kPartyAli, "1403/02/05");
  openWindow();
  const qint64 id = form->Model->RecordID(0);
  list->TIK_Factor(id, true);
  // another computer collects and sends nothing of this window's
  TMovadian_ListFactors other(nullptr, dm.get());
  collect(other);
  other.SEND_SORATHESAB();
  form->RefreshKeepRow();
  EXPECT_TRUE(list->Ticked(id));
  EXPECT_EQ(cell(rowOf(QString::number(id)), "TIK", Qt::CheckStateRole).toInt(), int(Qt::Checked));

  // the authority queues it and does not know it yet when asked
  fake->QueueInvoices("NOT_FOUND");
  answers.entries.clear();
  form->btnSend->click();
  EXPECT_EQ(fake->Log(FakeTaxAuthority::kEnqueue).size(), 1u);
  ASSERT_EQ(answers.entries.size(), 1);
  EXPECT_EQ(answers.entries[0].kind, int(WarrningMsg));
  EXPECT_TRUE(answers.last().contains(QStringLiteral("منتظر استعلام : 1\nصورت حساب های منتظر استعلام دوباره فرستاده نمی شوند")))
      << answers.last().toStdString();
  EXPECT_FALSE(list->Ticked(id));

  // F1 on a record waiting with nothing stored of it: its way out, not "no errors"
  exec("UPDATE tbl_Movadian SET Status = 'PENDING', Error = NULL WHERE ID = :id", {{"id", id}});
  form->RefreshKeepRow();
  activate();
  ASSERT_GE(rowOf(QString::number(id)), 0);
  form->GotoRow(rowOf(QString::number(id)));
  ASSERT_EQ(form->Model->RecordID(form->CurrentRow()), id);
  answers.entries.clear();
  QTest::keyClick(form->DBGridMain, Qt::Key_F1);
  EXPECT_EQ(answers.texts(), QStringList{kWayOut});

  // Ctrl+F3 on a list that shows nothing asks every waiting record and shows them
  TMovadianFilter none = list->Filter;
  none.FromDate = none.ToDate = QStringLiteral("1403/12/29");
  list->OpenList(none);
  form->ShowList();
  ASSERT_EQ(form->Model->rowCount(), 0);
  activate();
  answers.entries.clear();
  QTest::keyClick(form->DBGridMain, Qt::Key_F3, Qt::ControlModifier);
  EXPECT_EQ(answers.texts().size(), 1);
  EXPECT_GE(rowOf(QString::number(id)), 0);

  // a list read without the filter's dates: Ctrl+F3 heads it with the year's records' days
  list->Filter = TMovadianFilter();
  list->OpenList(list->Filter);
  form->ShowList();
  activate();
  QTest::keyClick(form->DBGridMain, Qt::Key_F3, Qt::ControlModifier);
  const QString from = form->lblFromDate->text();
  EXPECT_TRUE(TDateCls::IsSolarDate(from)) << from.toStdString();
  EXPECT_LE(from, QStringLiteral("1403/02/01"));
  EXPECT_EQ(form->lblToDate->text(), "1403/02/05");
}

// A deleted invoice's packet let go by hand waits to be asked about while the
// list shows nothing (everything it would show was accepted): the send and
// Ctrl+F3 still ask about it, and say what came of it.
TEST_F(ListWindowTest, AnEmptyListStillAsksAboutADeletedInvoicesPacket) {
  enum Way { bySend, byCtrlF3 };
  int day = 1;
  for (const Way way : {bySend, byCtrlF3}) {
    SCOPED_TRACE(way == bySend ? "the send" : "Ctrl+F3");
    // a packet the authority accepted, whose record was let go and whose invoice is gone
    const QString f = factorID(saleTo(seeded::kPartyAli, "1403/02/2" + QString::number(day++)), 1);
    openWindow();
    const QString id = record(f);
    list->TIK_Factor(id.toLongLong(), true);
    list->SEND_SORATHESAB();
    ASSERT_EQ(field(id, "Status"), "SUCCESS");
    const QString uid = field(id, "UID"), taxid = field(id, "TAXID");
    // as if its answer were not known yet, its record removed and its invoice deleted
    exec("UPDATE tbl_MovadianPacket SET Decision = NULL, DecidedSeq = NULL, LetGo = 1, FactorID = NULL "
         "WHERE MovadianID = :id",
         {{"id", id.toLongLong()}});
    exec("DELETE FROM tbl_Movadian WHERE ID = :id", {{"id", id.toLongLong()}});
    // a list that shows nothing
    TMovadianFilter none = list->Filter;
    none.FromDate = none.ToDate = QStringLiteral("1403/12/29");
    list->OpenList(none);
    form->ShowList();
    ASSERT_EQ(form->Model->rowCount(), 0);
    fake->ClearLog();
    answers.entries.clear();
    activate();
    if (way == bySend) form->btnSend->click();
    else QTest::keyClick(form->DBGridMain, Qt::Key_F3, Qt::ControlModifier);
    ASSERT_EQ(answers.texts().size(), 1) << answers.texts().join('|').toStdString();
    EXPECT_TRUE(answers.last().contains(QStringLiteral("صورت حساب ابطالی فاکتور حذف شده شماره"))) << answers.last().toStdString();
    EXPECT_EQ(fake->Log(FakeTaxAuthority::kByUid).size(), 1u);
    EXPECT_TRUE(fake->Log(FakeTaxAuthority::kEnqueue).empty());
    EXPECT_EQ(cancellationsOf(taxid), "1");
  }
}

// The server refuses the send for another's work at the same moment or a full
// lock table: the window says the send stopped half way, that no invoice goes
// twice, and to send again; sending again sends each invoice once, the one
// whose answer could not be stored asked about, not sent again. An inquiry
// refused so says its own sentence.
TEST_F(ListWindowTest, ARefusedSendOrInquirySaysSoAndNoInvoiceGoesTwice) {
  saleTo(seeded::kPartyAli, "1403/02/01");
  openWindow();
  ASSERT_GE(form->Model->rowCount(), 3);
  QStringList ids;
  for (int r = 0; r < 3; ++r) ids << QString::number(form->Model->RecordID(r));
  for (const QString& id : ids) list->TIK_Factor(id.toLongLong(), true);
  form->RefreshKeepRow();
  testsupport::ServerRefusal server(*fixture);
  server.onWrites(QStringLiteral("tbl_Movadian"), QStringLiteral("UPDATE"));
  const auto refusal = [](const char* state, DbWork work) {
    return QStringList{DbErrors::refusalText(QString::fromLatin1(state), work)};
  };
  // refused before the first request
  for (const char* state : testsupport::kRefusalStates) {
    SCOPED_TRACE(state);
    server.refuse(QString::fromLatin1(state));
    answers.entries.clear();
    form->btnSend->click();
    EXPECT_EQ(answers.texts(), refusal(state, DbWork::TaxSend));
    EXPECT_EQ(answers.entries.value(0).kind, int(ErrorMsg));
    EXPECT_TRUE(fake->Log(FakeTaxAuthority::kEnqueue).empty());
    EXPECT_FALSE(form->Busy());
    EXPECT_FALSE(frmWaiting && frmWaiting->isVisible());
    for (const QString& id : ids) EXPECT_EQ(tick(*list, id), "1");
  }
  // refused once the first invoice went: its answer is not stored
  server.refuse(QString());
  fake->Hold(FakeTaxAuthority::kEnqueue);
  QTimer watch;
  watch.setInterval(5);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (fake->HeldArrivals() != 1) return;
    watch.stop();
    server.refuse(QStringLiteral("40P01"));
    fake->StopHolding();
  });
  watch.start();
  answers.entries.clear();
  form->btnSend->click();
  watch.stop();
  fake->StopHolding();
  EXPECT_EQ(answers.texts(), refusal("40P01", DbWork::TaxSend));
  ASSERT_EQ(fake->Log(FakeTaxAuthority::kEnqueue).size(), 1u);
  EXPECT_EQ(field(ids[0], "Status"), "SENDING");

  // sent again: the first is asked about, the other two go, each once
  server.refuse(QString());
  answers.entries.clear();
  form->btnSend->click();
  const auto sent = fake->Log(FakeTaxAuthority::kEnqueue);
  ASSERT_EQ(sent.size(), 3u);
  std::set<std::string> taxids;
  for (const auto& r : sent) taxids.insert(r.taxid);
  EXPECT_EQ(taxids.size(), 3u);
  for (const QString& id : ids) EXPECT_EQ(field(id, "Status"), "SUCCESS");
  EXPECT_EQ(fake->AllProblems(), "");

  // an inquiry of a waiting record, refused so
  exec("UPDATE tbl_Movadian SET Status = 'PENDING' WHERE ID = :id", {{"id", ids[0].toLongLong()}});
  form->RefreshKeepRow();
  form->GotoRow(rowOf(ids[0]));
  for (const char* state : testsupport::kRefusalStates) {
    SCOPED_TRACE(state);
    server.refuse(QString::fromLatin1(state));
    answers.entries.clear();
    form->EstelamCurrent();
    EXPECT_EQ(answers.texts(), refusal(state, DbWork::TaxInquiry));
    answers.entries.clear();
    form->EstelamAll();
    EXPECT_EQ(answers.texts(), refusal(state, DbWork::TaxInquiry));
    EXPECT_FALSE(form->Busy());
    EXPECT_EQ(field(ids[0], "Status"), "PENDING");
  }
}

TEST_F(ListWindowTest, TheCancellationOfTheYearsOnlyInvoiceIsCollectedThroughTheDialogAndSent) {
  exec("DELETE FROM tbl_Factor_Header WHERE YearCode = 1");
  const qint64 n = saleTo(seeded::kPartyAli, "1403/02/10");
  const QString f = factorID(n, 1);
  {
    TMovadian_ListFactors c(nullptr, dm.get());
    collect(c);
    c.TIK_Factor(record(f).toLongLong(), true);
    c.SEND_SORATHESAB();
    ASSERT_EQ(field(record(f), "Status"), "SUCCESS");
  }
  const QString mainTaxId = field(record(f), "TAXID");
  open(1, QString::number(n), fEditMode);
  factor->MakeFactor_Editable(true);
  ASSERT_TRUE(factor->Delete_Factor_Manulay(QString::number(n)));
  factor.reset();
  const QString cancel = record(f, 3);
  ASSERT_FALSE(cancel.isEmpty());
  fake->ClearLog();

  TMainClass launcher(nullptr, dm.get());
  TaxSubmitLauncher::RegisterTaxSubmit(dm.get());
  pointLibraryAtFake();  // the registration set this computer's own tax settings
  bool shown = false, asked = false;
  WidgetDriver::whenShown<TfrmMovadian>([&](TfrmMovadian* w) {
    WidgetDriver::whenShown<TfrmMoavdian_FilterFactor>(
        [&](TfrmMoavdian_FilterFactor* d) {
          // the deleted invoice's date, though no invoice of the year is left
          EXPECT_EQ(d->edFromDate->GetValue(), "1403/02/10");
          EXPECT_EQ(d->edToDate->GetValue(), "1403/02/10");
          d->cmbMozo->setCurrentIndex(2);
          WidgetDriver::key(Qt::Key_F2);
        },
        &asked);
    w->btnJamAvary->click();
    ASSERT_TRUE(asked);
    ASSERT_EQ(w->Model->rowCount(), 1);
    EXPECT_EQ(w->Model->RecordID(0), cancel.toLongLong());
    // the deleted invoice's number
    EXPECT_EQ(w->Model->Text(0, TMovadianListModel::ColumnOf("Factor_Num")), QString::number(n));
    EXPECT_EQ(w->lblTedad->text(), "1");
    QApplication::setActiveWindow(w);
    w->DBGridMain->setFocus();
    w->GotoRow(0);
    QTest::keyClick(w->DBGridMain, Qt::Key_Space);
    ASSERT_TRUE(w->Model->Ticked(0));
    answers.entries.clear();
    w->btnSend->click();
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("نتیجه ارسال 1 صورت حساب :\nارسال موفق : 1")});
    shown = true;
  });
  launcher.ShowMoavdian();
  ASSERT_TRUE(shown);
  const auto log = fake->Log(FakeTaxAuthority::kEnqueue);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(fake->AllProblems(), "");
  EXPECT_EQ(log[0].invoice["header"]["ins"], 3);
  EXPECT_EQ(log[0].invoice["header"]["irtaxid"], mainTaxId.toStdString());
  EXPECT_EQ(field(cancel, "Status"), "SUCCESS");
}

TEST_F(ListWindowTest, TheListOpensAtTheScreensSizeWithItsMainColumnsInSight) {
  for (int i = 0; i < 4; ++i) saleTo(seeded::kPartyAli, "1403/02/0" + QString::number(i + 1));
  openWindow();
  // (how it opens on a screen of each size: tests/taxsubmit/pictures)
  exec("UPDATE tbl_Movadian SET Status = 'SUCCESS', TAXID = 'A11216053F200000000208', Ersal_Date = '1403/03/01', "
       "Ersal_Time = '10:15:00' WHERE ID = :id",
       {{"id", form->Model->RecordID(0)}});
  form->RefreshKeepRow();
  // the submission's state and identity and its amounts; at 1600 pixels the net and the customer too
  const QStringList main = {QStringLiteral("وضعیت"),          QStringLiteral("تاریخ\nفاکتور"),
                            QStringLiteral("شماره\nفاکتور"),   QStringLiteral("تاریخ\nارسال"),
                            QStringLiteral("سریال"),          QStringLiteral("شماره مالیاتی"),
                            QStringLiteral("جمع بعد\nاز تخفیف"), QStringLiteral("ارزش\nافزوده"),
                            QStringLiteral("سایر\nمالیات")};
  for (const QSize size : {QSize(1600, 1000), QSize(1280, 800)}) {
    SCOPED_TRACE(size.width());
    PictureCheck pic(form.get(), size);
    pic.save("tax_submission_list_main");
    EXPECT_TRUE(pic.Titled());
    EXPECT_TRUE(pic.ColumnsVisible(form->DBGridMain, main));
    if (size.width() >= 1600) {
      EXPECT_TRUE(pic.ColumnsVisible(form->DBGridMain, {QStringLiteral("خالص\nفاکتور"), QStringLiteral("مشتری")}));
      EXPECT_TRUE(pic.RightAligned(form->DBGridMain, QStringLiteral("مشتری")));
    }
    // every header title is read whole, on one line or two
    QHeaderView* h = form->DBGridMain->horizontalHeader();
    for (int c = 0; c < form->Model->columnCount(); ++c) {
      if (form->DBGridMain->isColumnHidden(c)) continue;
      const QString title = form->Model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
      int widest = 0;
      for (const QString& line : title.split('\n')) widest = qMax(widest, h->fontMetrics().horizontalAdvance(line));
      EXPECT_LE(widest + 8, h->sectionSize(c)) << title.toStdString();
      EXPECT_GE(h->height(), h->fontMetrics().height() * title.count('\n') + h->fontMetrics().height()) << title.toStdString();
    }
    for (QLabel* l : {form->lblFromDate, form->lblToDate, form->lblTedad, form->lblMablagh, form->lblStatus})
      EXPECT_TRUE(pic.Readable(l));
    EXPECT_TRUE(pic.Visible(form->btnSend));
    EXPECT_TRUE(pic.NotClipped(form->btnJamAvary));
  }
}

TEST_F(ListWindowTest, TheJsonPreviewIsAScrollableLeftToRightMonospaceText) {
  openWindow();
  ASSERT_GE(form->Model->rowCount(), 2);
  const qint64 good = form->Model->RecordID(0);
  const qint64 bad = form->Model->RecordID(1);
  exec("UPDATE tbl_Movadian SET Tasvieh = 3 WHERE ID = :id", {{"id", bad}});
  form->RefreshKeepRow();
  answers.entries.clear();
  bool shown = false;
  WidgetDriver::whenShown<TfrmMovadianJson>(
      [&](TfrmMovadianJson* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("نمایش جیسون"));
        EXPECT_EQ(d->memJson->layoutDirection(), Qt::LeftToRight);
        // every line is laid out left to right, the one with the Persian goods name too
        int persian = 0;
        for (QTextBlock b = d->memJson->document()->begin(); b.isValid(); b = b.next()) {
          EXPECT_EQ(b.textDirection(), Qt::LeftToRight) << b.text().toStdString();
          if (b.text().contains(QStringLiteral("شیر"))) ++persian;
        }
        EXPECT_GT(persian, 0);
        // monospaced as drawn, in the font the set-up installs (not whatever the system gives as its fixed one)
        ExpectMonospaced(d->memJson->font());
        EXPECT_EQ(QFontInfo(d->memJson->font()).family(), QString::fromLatin1(TfrmMovadianJson::kMonoFamily))
            << "scripts/setup installs fonts-dejavu-core";
        EXPECT_TRUE(d->memJson->isReadOnly());
        const QString text = d->memJson->toPlainText();
        EXPECT_TRUE(text.startsWith("{\n  \"header\": {\n    \"taxid\": \"taxid_\",\n    \"indatim\": fdate_,"))
            << text.left(200).toStdString();
        // the whole invoice is there, down to its last member
        EXPECT_TRUE(text.endsWith("\"extension\": null\n}")) << text.right(80).toStdString();
        for (const QSize size : {QSize(1600, 1000), QSize(1280, 800)}) {
          PictureCheck pic(d, size);
          pic.save("tax_json_preview");
          EXPECT_TRUE(pic.Titled());
          EXPECT_TRUE(pic.Visible(d->memJson));
          EXPECT_TRUE(pic.NotClipped(d->btnOK));
          // more lines than the box shows: it scrolls
          EXPECT_GT(d->memJson->verticalScrollBar()->maximum(), 0);
          // dark on white, starting at the box's left edge
          const QRect box(d->memJson->viewport()->mapTo(d, QPoint(0, 0)), d->memJson->viewport()->size());
          EXPECT_GT(PictureCheck::MaxContrast(pic.Image(), box), 7.0);
          const QRect ink = PictureCheck::InkBounds(pic.Image(), box);
          ASSERT_FALSE(ink.isEmpty());
          EXPECT_LT(ink.left() - box.left(), 20);
        }
      },
      &shown);
  form->GotoRow(0);
  ASSERT_EQ(form->CurrentID(), good);
  form->popJson->trigger();
  ASSERT_TRUE(shown);
  EXPECT_TRUE(answers.texts().isEmpty());

  // a record the checks refuse shows its messages, right to left
  shown = false;
  WidgetDriver::whenShown<TfrmMovadianJson>(
      [&](TfrmMovadianJson* d) {
        EXPECT_EQ(d->memJson->layoutDirection(), Qt::RightToLeft);
        EXPECT_EQ(d->memJson->document()->begin().textDirection(), Qt::RightToLeft);
        EXPECT_EQ(d->memJson->toPlainText(), QStringLiteral("نوع تسویه رو نقد یا نسیه انتخاب کنید"));
        PictureCheck pic(d, QSize(1280, 800));
        pic.save("tax_json_preview_refused");
        EXPECT_TRUE(pic.Readable(d->lblHeader));
      },
      &shown);
  form->GotoRow(1);
  form->popJson->trigger();
  EXPECT_TRUE(shown);
}

TEST_F(ListWindowTest, ThePreviewShowsWhatTheSendSendsAndNamesWhatTheLibraryFillsIn) {
  openWindow();
  ASSERT_GE(form->Model->rowCount(), 1);
  const qint64 id = form->Model->RecordID(0);
  auto preview = [&](QString& note) {
    QString text;
    bool shown = false;
    WidgetDriver::whenShown<TfrmMovadianJson>(
        [&](TfrmMovadianJson* d) {
          text = d->memJson->toPlainText();
          note = d->lblHeader->text();
        },
        &shown);
    form->GotoRow(0);
    form->popJson->trigger();
    EXPECT_TRUE(shown);
    return text;
  };
  QString note;
  const QString shown = preview(note);
  EXPECT_TRUE(shown.contains(QStringLiteral("\"tins\": \"%1\"").arg(kSellerCode))) << shown.toStdString();

  list->TIK_Factor(id, true);
  list->SEND_SORATHESAB();
  const auto log = fake->Log(FakeTaxAuthority::kEnqueue);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(fake->AllProblems(), "");
  const taxtest::ordered_json& sent = log[0].invoice;
  // every member the preview leaves for the library is named in its note
  static const QRegularExpression placeholder(QStringLiteral("\"(\\w+)\": \"?(taxid_|inno_|fdate_)"));
  QStringList filled;
  for (auto m = placeholder.globalMatch(shown); m.hasNext();) filled << m.next().captured(1);
  EXPECT_EQ(filled, (QStringList{"taxid", "indatim", "inno"}));
  for (const QString& member : filled) EXPECT_TRUE(note.contains(member)) << member.toStdString();
  // and with those filled in, the preview is the invoice the authority got
  QString filledIn = shown;
  filledIn.replace("\"taxid_\"", QString::fromStdString(taxtest::ordered_json(log[0].taxid).dump()));
  filledIn.replace("\"inno_\"", QString::fromStdString(sent.at("header").at("inno").dump()));
  filledIn.replace("fdate_", QString::number(sent.at("header").at("indatim").get<long long>()));
  EXPECT_EQ(taxtest::ordered_json::parse(filledIn.toStdString()), sent);

  // settings whose seller's code the send refuses: the preview refuses it too
  exec("UPDATE tbl_Movadian SET Status = NULL WHERE ID = :id", {{"id", id}});
  exec("UPDATE tbl_MovadianSetting SET CodeECO = '1234'");
  form->RefreshKeepRow();
  EXPECT_EQ(preview(note), QStringLiteral("شماره اقتصادی فروشنده معتبر نیست"));
}

// The preview's font where the system's fixed font is a proportional one (as
// on a machine with only the set-up's fonts): a child run of this program
// whose font configuration gives "monospace" as a proportional family.
TEST(JsonPreviewFont, IsMonospacedWhereTheSystemsFixedFontIsNot) {
  if (qEnvironmentVariableIsSet(kFontChildFlag)) GTEST_SKIP() << "the child's own run";
  QTemporaryDir dir;
  const QString conf = dir.filePath(QStringLiteral("fonts.conf"));
  QFile f(conf);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  const QString system = qEnvironmentVariable("FONTCONFIG_FILE", QStringLiteral("/etc/fonts/fonts.conf"));
  f.write(QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                         "  <include ignore_missing=\"yes\">%1</include>\n"
                         "  <match target=\"pattern\">\n"
                         "    <test name=\"family\"><string>monospace</string></test>\n"
                         "    <edit name=\"family\" mode=\"prepend\" binding=\"strong\"><string>%2</string></edit>\n"
                         "  </match>\n</fontconfig>\n")
              .arg(system, QString::fromLatin1(kProportional))
              .toUtf8());
  f.close();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("FONTCONFIG_FILE"), conf);
  env.insert(QString::fromLatin1(kFontChildFlag), QStringLiteral("1"));
  if (env.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty())
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  QProcess child;
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=JsonPreviewFontChild.*")});
  ASSERT_TRUE(child.waitForStarted(10000));
  ASSERT_TRUE(child.waitForFinished(120000));
  const QString out = QString::fromUtf8(child.readAll());
  EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
}

TEST(JsonPreviewFontChild, TheJsonIsDrawnMonospaced) {
  if (!qEnvironmentVariableIsSet(kFontChildFlag)) GTEST_SKIP() << "runs as the child of JsonPreviewFont";
  // the machine this stands for: its fixed font is not monospaced
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  fixed.setPixelSize(14);
  ASSERT_EQ(QFontInfo(fixed).family(), QString::fromLatin1(kProportional));
  ASSERT_NE(QFontMetrics(fixed).horizontalAdvance('i'), QFontMetrics(fixed).horizontalAdvance('W'));
  TfrmMovadianJson d;
  d.SetJson(QStringLiteral("{\"header\":{\"taxid\":\"taxid_\",\"tins\":\"14003778990\"},\"body\":[]}"));
  ExpectMonospaced(d.memJson->font());
}

TEST_F(ListWindowTest, F1ListsTheErrorsOfAFailedRecordNumbered) {
  openWindow();
  ASSERT_GE(form->Model->rowCount(), 1);
  const qint64 id = form->Model->RecordID(0);
  struct Case {
    const char* status;
    QString error;
    int server;
    QStringList lines;  // empty: the information message instead
    QString header;
    QColor back;
  };
  const QString server = QStringLiteral("خطاهای سمت سرور مالیاتی");
  const QString program = QStringLiteral("خطاهای سمت نرم افزار");
  const QList<Case> cases = {
      {"FAILED", QStringLiteral("کد اقتصادی خریدار نامعتبر است"), 1,
       {QStringLiteral("خطای 1 - کد اقتصادی خریدار نامعتبر است"), QString()}, server, QColor(0xFF, 0xFF, 0xC4)},
      {"FAILED", QStringLiteral("E1:first,E2:second"), 1,
       {QStringLiteral("خطای 1 - E1:first"), QString(), QStringLiteral("خطای 2 - E2:second"), QString()}, server,
       QColor(0xFF, 0xFF, 0xC4)},
      // the program's own list, as the send stores it
      {"FAILED",
       TMovadian_ListFactors::CommaText({QStringLiteral("شناسه کالا وارد نشده"), QStringLiteral("تاریخ، نامعتبر")}), 0,
       {QStringLiteral("خطای 1 - شناسه کالا وارد نشده"), QString(), QStringLiteral("خطای 2 - تاریخ، نامعتبر"),
        QString()},
       program, QColor(0xBB, 0xE9, 0xFF)},
      {"SUCCESS", QStringLiteral("x"), 1, {}, QString(), QColor()},
      {"SUCCESS", QString(), 1, {}, QString(), QColor()},
      {"PENDING", QStringLiteral("x,y"), 1, {}, QString(), QColor()},
      // sent without an answer: what that means, not an error list
      {"NO_ANSWER", TMovadian_ListFactors::CommaText({kNoAnswer}), 1, {}, QString(),
       QColor()},
  };
  const QString wayOut = kWayOut;
  for (const Case& c : cases) {
    exec("UPDATE tbl_Movadian SET Status = :s, Error = :e, IsServerError = :i WHERE ID = :id",
         {{"s", QString::fromLatin1(c.status)}, {"e", c.error}, {"i", c.server}, {"id", id}});
    form->RefreshKeepRow();
    form->GotoRow(0);
    activate();
    answers.entries.clear();
    bool shown = false;
    auto t = WidgetDriver::whenShown<TfrmMovadianErrors>(
        [&](TfrmMovadianErrors* d) {
          QStringList got;
          for (int i = 0; i < d->lstErrors->count(); ++i) {
            got << d->lstErrors->item(i)->text();
            // each numbered line has the drawn cross, whatever fonts are installed
            EXPECT_EQ(d->lstErrors->item(i)->icon().isNull(), d->lstErrors->item(i)->text().isEmpty()) << i;
          }
          EXPECT_EQ(got, c.lines);
          EXPECT_EQ(d->lblHeader->text(), c.header);
          EXPECT_EQ(d->lstErrors->palette().color(QPalette::Base), c.back);
          PictureCheck pic(d, QSize(900, 600));
          pic.save(QStringLiteral("tax_submission_errors_%1").arg(c.server));
          EXPECT_TRUE(pic.Readable(d->lblHeader));
          // the mark is drawn red beside the first line
          const QRect line = d->lstErrors->visualItemRect(d->lstErrors->item(0));
          const QRect inWindow(d->lstErrors->viewport()->mapTo(d, line.topLeft()), line.size());
          bool red = false;
          for (int x = inWindow.left(); x <= inWindow.right() && !red; ++x)
            for (int y = inWindow.top(); y <= inWindow.bottom() && !red; ++y) {
              const QColor px = pic.Image().pixelColor(x, y);
              red = px.red() > 180 && px.green() < 90 && px.blue() < 90;
            }
          EXPECT_TRUE(red);
        },
        &shown);
    QTest::keyClick(form->DBGridMain, Qt::Key_F1);
    if (c.lines.isEmpty()) {
      WidgetDriver::cancel(t);
      EXPECT_FALSE(shown);
      // what is stored is what is shown; a waiting record's with the way out of the wait
      const QString status = QLatin1String(c.status);
      const QString info = status == QLatin1String("NO_ANSWER") ? kNoAnswer + "\n" + wayOut
                           : status == QLatin1String("PENDING") ? QStringLiteral("x\ny\n") + wayOut
                           : c.error.isEmpty()                  ? QStringLiteral("این صورت حساب بدون خطا می باشد")
                                                                : c.error;
      EXPECT_EQ(answers.texts(), QStringList{info}) << c.status;
    } else {
      EXPECT_TRUE(shown) << c.error.toStdString();
      EXPECT_TRUE(answers.texts().isEmpty());
    }
  }
}

// F1 titles a refused record's list by who wrote it, as the send and the
// advanced edit store it: the authority's own errors, the program's checks,
// or the program's notes on the send (the authority not reached, held back by
// another packet of its invoice, refused by hand).
TEST_F(ListWindowTest, F1TitlesTheErrorsByWhoWroteThem) {
  openWindow();
  const QString server = QStringLiteral("خطاهای سمت سرور مالیاتی");
  const QString checks = QStringLiteral("خطاهای سمت نرم افزار");
  const QString notes = QStringLiteral("پیام های نرم افزار درباره ارسال صورت حساب");
  const QString refusal = QStringLiteral("کد اقتصادی خریدار نامعتبر است");
  auto send = [&](qint64 id) {
    list->TIK_Factor(id, true);
    form->RefreshKeepRow();
    form->btnSend->click();
  };
  struct Case {
    const char* what;
    std::function<void(qint64 id, const QString& factor)> make;
    QString header;
    QString first;  // what the first numbered line holds
  };
  const QList<Case> cases = {
      {"the authority refused it",
       [&](qint64 id, const QString&) {
         fake->SetInquiryAnswer("FAILED", taxtest::ordered_json::array(
                                              {{{"code", "E12"}, {"message", refusal.toStdString()}}}));
         send(id);
         fake->SetInquiryAnswer("SUCCESS", taxtest::ordered_json::array());
       },
       server, QStringLiteral("E12:") + refusal},
      {"the authority could not be reached",
       [&](qint64 id, const QString&) {
         fake->RefuseConnections();
         send(id);
         fake->Reopen();
       },
       notes, TaxSendOutcome::NotSentText()},
      {"the checks refused it",
       [&](qint64 id, const QString&) {
         exec("UPDATE tbl_Movadian SET Tasvieh = 3 WHERE ID = :id", {{"id", id}});
         send(id);
       },
       checks, QString()},
      {"refused by hand",
       [&](qint64 id, const QString&) {
         setStatusByHand(dm->MainADOConnection, id, "", "FAILED");
         form->RefreshKeepRow();
       },
       notes, QStringLiteral("وضعیت این صورت حساب به دست")},
      {"held back by another packet of its invoice",
       [&](qint64 id, const QString& factor) {
         exec("UPDATE tbl_Movadian SET Status = 'FAILED' WHERE ID = :id", {{"id", id}});
         exec("INSERT INTO tbl_MovadianPacket (FactorID, YearCode, Mozo, UID) VALUES (:f, 1, 1, :u)",
              {{"f", factor.toLongLong()}, {"u", QUuid::createUuid().toString(QUuid::WithoutBraces)}});
         send(id);
         exec("DELETE FROM tbl_MovadianPacket WHERE FactorID = :f AND MovadianID IS NULL", {{"f", factor.toLongLong()}});
       },
       notes, list->States().HeldBackText()},
  };
  int day = 1;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const QString f = factorID(saleTo(seeded::kPartyAli, "1403/02/1" + QString::number(day++)), 1);
    collect(*list);
    form->ShowList();
    const qint64 id = record(f).toLongLong();
    k.make(id, f);
    ASSERT_EQ(field(QString::number(id), "Status"), "FAILED");
    form->RefreshKeepRow();
    ASSERT_GE(rowOf(QString::number(id)), 0);
    form->GotoRow(rowOf(QString::number(id)));
    activate();
    QString header, first;
    bool shown = false;
    WidgetDriver::whenShown<TfrmMovadianErrors>(
        [&](TfrmMovadianErrors* d) {
          header = d->lblHeader->text();
          first = d->lstErrors->count() ? d->lstErrors->item(0)->text() : QString();
          if (k.header == notes) {
            PictureCheck pic(d, QSize(900, 600));
            pic.save("tax_submission_errors_notes");
            EXPECT_TRUE(pic.Readable(d->lblHeader));
          }
        },
        &shown);
    QTest::keyClick(form->DBGridMain, Qt::Key_F1);
    ASSERT_TRUE(shown);
    EXPECT_EQ(header.toStdString(), k.header.toStdString());
    // the program's notes are no errors: not numbered as one
    EXPECT_TRUE(first.startsWith(k.header == notes ? k.first : QStringLiteral("خطای 1 - ") + k.first))
        << first.toStdString();
  }
  EXPECT_EQ(fake->AllProblems(), "");
}

TEST_F(ListWindowTest, AManualCancellationNeedsA22CharacterReferenceAndIsSentAsOne) {
  // a main record sent elsewhere: its tax id is what the user types in
  const qint64 n = saleTo(seeded::kPartyAli, "1403/02/01");
  const QString f = factorID(n, 1);
  openWindow();
  list->TIK_Factor(record(f).toLongLong(), true);
  list->SEND_SORATHESAB();
  const QString taxid = field(record(f), "TAXID");
  ASSERT_EQ(taxid.size(), 22);

  openWindow(2);  // the cancellation list
  EXPECT_TRUE(form->popEbtalManualy->isVisible());
  EXPECT_EQ(form->pnlHeader->palette().color(QPalette::Window), QColor(0x80, 0x40, 0x40));
  EXPECT_FALSE(form->DBGridMain->isColumnHidden(TMovadianListModel::ColumnOf("Marja_TAXID")));
  const QString before = value("SELECT count(*) FROM tbl_Movadian");
  const QString nextSerial = value("SELECT (MAX(Serial) + 1)::text FROM tbl_Movadian");
  bool shown = false;
  WidgetDriver::whenShown<TfrmEbtalMovadian>(
      [&](TfrmEbtalMovadian* d) {
        EXPECT_EQ(d->edSerial->text(), nextSerial);
        d->edMarja_TAXID->setText(taxid.left(21) + "  ");
        WidgetDriver::key(Qt::Key_F2);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("طول شماره مالیاتی مرجع باید 22 کاراکتر باشد")});
        EXPECT_TRUE(d->edMarja_TAXID->hasFocus());
        EXPECT_EQ(value("SELECT count(*) FROM tbl_Movadian"), before);
        PictureCheck pic(d, d->sizeHint().expandedTo(QSize(700, 300)));
        pic.save("tax_manual_cancellation");
        EXPECT_TRUE(pic.Readable(d->edMarja_TAXID));
        EXPECT_TRUE(pic.Readable(d->edSerial));
        EXPECT_TRUE(pic.Visible(d->cmbOlgo));
        d->edMarja_TAXID->setText(" " + taxid + " ");
        d->cmbKindSorat->setCurrentIndex(1);
        d->cmbOlgo->setCurrentIndex(0);
        d->edDate->SetValue("1403/03/20");
        WidgetDriver::key(Qt::Key_F2);
        EXPECT_FALSE(d->isVisible());
      },
      &shown);
  form->popEbtalManualy->trigger();
  ASSERT_TRUE(shown);
  const QString id = value("SELECT ID::text FROM tbl_Movadian WHERE Mozo = 3 AND Marja_TAXID = :t", {{"t", taxid}});
  ASSERT_FALSE(id.isEmpty());
  EXPECT_EQ(field(id, "FactorID"), "");
  EXPECT_EQ(field(id, "YearCode"), "1");
  EXPECT_EQ(field(id, "Serial"), nextSerial);
  EXPECT_EQ(field(id, "KindSorat"), "2");
  EXPECT_EQ(field(id, "Olgo"), "1");
  EXPECT_EQ(field(id, "Tasvieh"), "1");
  EXPECT_EQ(field(id, "EslahEbtal_Date"), "1403/03/20");
  ASSERT_GE(rowOf(id), 0);  // in the list at once
  // it names no invoice of this program
  EXPECT_EQ(form->Model->Text(rowOf(id), TMovadianListModel::ColumnOf("Factor_Num")), "");

  fake->ClearLog();
  list->TIK_Factor(id.toLongLong(), true);
  list->SEND_SORATHESAB();
  const auto log = fake->Log(FakeTaxAuthority::kEnqueue);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(fake->AllProblems(), "");
  EXPECT_EQ(log[0].invoice["header"]["ins"], 3);
  EXPECT_EQ(log[0].invoice["header"]["irtaxid"], taxid.toStdString());
  EXPECT_EQ(field(id, "Status"), "SUCCESS");
}

}  // namespace
