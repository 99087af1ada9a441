// The ledger's main windows and prints as a bookkeeper sees them, at the
// screen size of the run (1600x1000 and 1280x800): amounts in sight, Persian
// text at the right, header boxes readable, print bands in order. The
// pictures stay in <build>/pictures for a look.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include "LedgerFixture.h"
#include "PictureCheck.h"
#include "ReportFakes.h"
#include "TestFiles.h"
#include "accountcard/TAccountCard.h"
#include "accountcard/TfrmAccountCard.h"
#include "date/TEditDate2.h"
#include "doclist/TDocumentList.h"
#include "doclist/TDocumentSearch.h"
#include "report/ReportUi.h"
#include "report/TfrmPrintReports.h"
#include "taraz/TTarazAzmayeshi.h"
#include "turnover/TRizGardeshHesab.h"
#include "turnover/TfrmRizGardeshHesab.h"
#include "taraz/TfrmTarazAzmayeshi.h"
#include "vouchers/TDocLinesModel.h"
#include "vouchers/TDocument.h"
#include "vouchers/TfrmDocument_Detail.h"
#include "vouchers/TfrmFltDocumentPrint.h"

namespace {

using namespace ledgertest;
using testsupport::PictureCheck;

// Keeps the report a window would have previewed, to write it as a PDF.
struct PdfPresenter : IReportPresenter {
  QString path;
  void preview(TReport& r, QWidget*) override { ASSERT_TRUE(r.ExportToPdf(path)); }
  void design(TReport& r, QWidget*) override { ASSERT_TRUE(r.ExportToPdf(path)); }
};

class LedgerPictures : public LedgerTest {
 protected:
  void SetUp() override {
    LedgerTest::SetUp();
    if (HasFatalFailure()) return;
    dm->sCompamy_Name_ReportTitle = QStringLiteral("شرکت نمونه کلوارو");
    makeScratchTables(*dm);
    hooks.install(&ReportUi::setPresenter, &pdf);
  }
  // A PDF under the pictures folder, with a PNG of its first page beside it.
  QString pdfPath(const QString& name) {
    const QSize s = QGuiApplication::primaryScreen()->size();
    return PictureCheck::PictureDir() + QStringLiteral("/%1_%2x%3.pdf").arg(name).arg(s.width()).arg(s.height());
  }
  static void pdfToPng(const QString& pdf) {
    QProcess p;
    QString base = pdf;
    base.chop(4);
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdftoppm")),
            {"-png", "-r", "80", "-f", "1", "-l", "1", "-singlefile", pdf, base});
    p.waitForFinished(30000);
  }

  PdfPresenter pdf;
};

TEST_F(LedgerPictures, VoucherEditorWithALoadedVoucher) {
  TDocument doc(nullptr, dm.get());
  doc.Show_Document_Detail("1", dEditMode);
  TfrmDocument_Detail* f = doc.frmDoc_Detail;
  ASSERT_NE(f, nullptr);
  PictureCheck pic(f);
  pic.save("voucher_editor");
  EXPECT_TRUE(pic.Titled());
  // a loaded voucher is read-only: its header still reads black on light
  const QList<QWidget*> boxes = {f->edSanadNum, f->edSanadDate->edDay, f->edSanadDate->edMonth, f->edSanadDate->edYear,
                                 f->edSanadComment, f->edKind, f->edTaraz, f->edSumBed, f->edSumBes};
  for (QWidget* box : boxes)
    EXPECT_TRUE(pic.Readable(box));
  EXPECT_TRUE(pic.ColumnsVisible(f->DBGridDoc, {"بدهکار", "بستانکار", "نام حساب", "کل", "معین"}));
  EXPECT_TRUE(pic.RightAligned(f->DBGridDoc, "نام حساب"));
  EXPECT_TRUE(pic.NothingClipped());
  // the line's description is drawn under the account name
  const int name = 6;
  QTableView* g = f->DBGridDoc;
  ASSERT_EQ(g->model()->headerData(name, Qt::Horizontal).toString(), "نام حساب");
  QRect cell = g->visualRect(g->model()->index(0, name));
  cell.translate(g->viewport()->mapTo(f, QPoint(0, 0)));
  const QRect lower(cell.left() + 2, cell.top() + cell.height() * 3 / 5, cell.width() - 4, cell.height() * 2 / 5 - 2);
  EXPECT_FALSE(PictureCheck::InkBounds(pic.Image(), lower).isEmpty()) << "no description under the first line's name";
  f->close();
}

// A new voucher whose description was pasted with Ctrl+V: the text stands in
// the box, the lines stay as they were.
TEST_F(LedgerPictures, VoucherWithAPastedDescription) {
  exec("INSERT INTO \"TEMPTolvaneDB\"." + TADO::quoteIdentifier(TMainMethods::GET_ComputerName() + "DocDetail") +
       " (kol, moeen, firsttaf, secondtaf, hesabname, bed, bes, comment) VALUES "
       "(101, 1, 0, 0, 'صندوق', 2500000, 0, 'نقد'), (301, 1, 0, 0, 'سرمایه اولیه', 0, 2500000, 'سرمایه')");
  TDocument doc(nullptr, dm.get());
  doc.Show_Document_Detail("0", dInsertMode);
  TfrmDocument_Detail* f = doc.frmDoc_Detail;
  ASSERT_NE(f, nullptr);
  PictureCheck pic(f);
  QApplication::setActiveWindow(f);
  ASSERT_TRUE(QTest::qWaitForWindowActive(f));
  const QString text = QStringLiteral("آورده نقدی شریک، طبق صورتجلسه اردیبهشت");
  QApplication::clipboard()->setText(text);
  f->edSanadComment->setFocus();
  QTest::keyClick(f->edSanadComment, Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(f->edSanadComment->text(), text);
  ASSERT_EQ(doc.Lines()->rowCount(), 2);
  pic.Refresh();
  pic.save("voucher_pasted_description");
  EXPECT_TRUE(pic.Readable(f->edSanadComment));
  EXPECT_TRUE(pic.NotClipped(f->edSanadComment));
  EXPECT_TRUE(pic.ColumnsVisible(f->DBGridDoc, {"بدهکار", "بستانکار", "نام حساب"}));
  EXPECT_TRUE(pic.NothingClipped());
  f->close();
}

// The edit of voucher 1 that an abnormal end left behind, taken up by the
// next new voucher: the voucher's own number and header, editable, with the
// changed lines.
TEST_F(LedgerPictures, VoucherEditTakenUpAfterAnAbnormalEnd) {
  {
    TDocument before(nullptr, dm.get());
    before.Show_Document_Detail("1", dEditMode, false);
    ASSERT_TRUE(before.frmDoc_Detail);
    before.frmDoc_Detail->EditToggle();
    before.Lines()->SetField(0, "Comment", "آورده نقدی شریک اول");
    delete before.frmDoc_Detail.data();  // the program ends without closing anything
  }
  TDocument doc(nullptr, dm.get());
  answers.answers = {true};
  doc.Show_Document_Detail("0", dInsertMode);
  TfrmDocument_Detail* f = doc.frmDoc_Detail;
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(doc.DocMode, dEditMode);
  PictureCheck pic(f);
  pic.save("voucher_edit_taken_up");
  EXPECT_EQ(f->edSanadNum->text(), "1");
  EXPECT_EQ(f->edSanadComment->text(), "سند افتتاحیه");
  EXPECT_TRUE(f->edSanadComment->isEnabled());
  EXPECT_TRUE(pic.Readable(f->edSanadComment));
  EXPECT_TRUE(pic.ColumnsVisible(f->DBGridDoc, {"بدهکار", "بستانکار", "نام حساب", "کل", "معین"}));
  EXPECT_TRUE(pic.NothingClipped());
  f->close();
}

TEST_F(LedgerPictures, VoucherList) {
  TDocumentList list(nullptr, dm.get());
  list.FData[dkYearCode] = "1";
  list.ReadDocumentList();
  QWidget* f = list.FForm_DocumentList;
  PictureCheck pic(f);
  pic.save("voucher_list");
  EXPECT_TRUE(pic.Titled());
  EXPECT_TRUE(pic.ColumnsVisible(list.FForm_DocumentList->DBGridList, {"جمع بدهکار", "جمع بستانکار", "سند", "تاریخ"}));
  EXPECT_TRUE(pic.RightAligned(list.FForm_DocumentList->DBGridList, "توضیحات"));
  EXPECT_TRUE(pic.NothingClipped());
  f->close();
}

TEST_F(LedgerPictures, ArticleSearch) {
  TDocumentSearch search(nullptr, dm.get());
  search.FData[dkYearCode] = "1";
  search.CreateForm();
  search.ReadArticles(false);
  QWidget* f = search.Form_DocumentSearch;
  PictureCheck pic(f);
  pic.save("article_search");
  EXPECT_TRUE(pic.Titled());
  EXPECT_TRUE(pic.ColumnsVisible(search.Form_DocumentSearch->DBGridList, {"بدهکار", "بستانکار", "نام حساب"}));
  EXPECT_TRUE(pic.RightAligned(search.Form_DocumentSearch->DBGridList, "نام حساب"));
  EXPECT_TRUE(pic.RightAligned(search.Form_DocumentSearch->DBGridList, "شرح"));
  EXPECT_TRUE(pic.NothingClipped());
  f->close();
}

TEST_F(LedgerPictures, AccountCardAndItsPrint) {
  TAccountCard card(nullptr, dm.get());
  card.Show_AccountCard_ByParams(accSimple, "1", "101", "1", "0", "0", "0", QString(), "1403/01/01", "1403/12/30");
  TfrmAccountCard* w = card.frmAccCard;
  ASSERT_NE(w, nullptr);
  w->showMaximized();
  PictureCheck pic(w);
  pic.save("account_card");
  EXPECT_TRUE(pic.Titled());
  EXPECT_TRUE(pic.Readable(w->lblHesabName));
  EXPECT_TRUE(pic.ColumnsVisible(w->DBGridList, {"تاریخ سند", "شماره سند", "شرح", "بدهکار", "بستانکار", "مانده", "وضعیت"}));
  EXPECT_TRUE(pic.RightAligned(w->DBGridList, "شرح"));
  EXPECT_TRUE(pic.NothingClipped());
  // dates whole, not cut to "1403/01/..."
  TDBGrid* g = w->DBGridList;
  const int date = g->Model()->columnOfField("Sanad_Date");
  EXPECT_GE(g->columnWidth(date), g->fontMetrics().horizontalAdvance("1403/01/05") + 6);

  pdf.path = pdfPath("account_card_print");
  card.Print(true, w);
  ASSERT_TRUE(QFile::exists(pdf.path));
  pdfToPng(pdf.path);
  const QString text = testsupport::pdfText(pdf.path);
  // the label and its date apart, not run together (where the reader of the
  // PDF puts the colon between a Persian label and a date is its own guess)
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("تاریخ چاپ( :)? \\d{4}/\\d{2}/\\d{2}"))))
      << text.toStdString();
  w->close();
}

TEST_F(LedgerPictures, TrialBalanceKol) {
  hooks.install(&ReportUi::setPresenter, &pdf);
  TTarazAzmayeshi t(nullptr, dm.get());
  t.sSSanad = "1";
  t.sESanad = "5";
  t.sSDate = "1403/01/01";
  t.sEDate = "1403/12/30";
  bool shown = false;
  whenShown<TfrmTarazAzmayeshi_Kol>(
      [&](TfrmTarazAzmayeshi_Kol* w) {
        PictureCheck pic(w);
        pic.save("trial_balance_kol");
        EXPECT_TRUE(pic.Titled());
        EXPECT_TRUE(pic.ColumnsVisible(w->DBGridTaraz,
                                       {"کد حساب", "نام حساب", "بدهکار", "بستانکار", "مانده بدهکار", "مانده بستانکار"}));
        EXPECT_TRUE(pic.RightAligned(w->DBGridTaraz, "نام حساب"));
        EXPECT_TRUE(pic.NothingClipped());
        // the grid's menu names each command's key whole
        EXPECT_TRUE(PictureCheck::KeysWhole(w->PopupGrid, "trial_balance_kol_menu"));
        w->close();
      },
      &shown);
  t.Show_TarazAzmayeshi_Kol();
  EXPECT_TRUE(shown);
}

TEST_F(LedgerPictures, Turnover) {
  TRizGardeshHesab riz(nullptr, dm.get());
  TData d;
  for (int i = 0; i < kDataKindCount; ++i) d[TDataKind(i)] = TData::EmptyValue(TDataKind(i));
  d[dkAccKCode] = "101", d[dkAccMCode] = "1", d[dkAccT1Code] = "0", d[dkAccT2Code] = "0";
  d[dkAccountName] = QStringLiteral("صندوق");
  riz.SetValues(d);
  bool shown = false;
  whenShown<TfrmRizGardeshHesab>(
      [&](TfrmRizGardeshHesab* f) {
        PictureCheck pic(f);
        pic.save("turnover");
        EXPECT_TRUE(pic.Titled());
        EXPECT_TRUE(pic.ColumnsVisible(f->DBGridList, {"بدهکار", "بستانکار", "مانده"}));
        EXPECT_TRUE(pic.RightAligned(f->DBGridList, "شرح/کالا"));
        EXPECT_TRUE(pic.NothingClipped());
        f->close();
      },
      &shown);
  riz.ShowRizGardeshHesab(false);
  EXPECT_TRUE(shown);
}

TEST_F(LedgerPictures, VoucherPrint) {
  // a long name prints whole
  exec("UPDATE tbl_Kol SET CName = 'دارایی های جاری' WHERE Code = 101");
  exec("UPDATE tbl_Moeen SET CName = 'صندوق مرکزی' WHERE KolCode = 101 AND Code = 1");
  TfrmFltDocumentPrint d(nullptr, dm.get());
  d.FillDocNumber(1);
  d.SetLayout(0);
  const QString path = pdfPath("voucher_print");
  pdf.path = path;
  ASSERT_TRUE(d.PrintReport(true));
  pdfToPng(path);
  const QString text = testsupport::pdfText(path);
  const int title = text.indexOf(QStringLiteral("سند حسابداری"));
  const int captions = text.indexOf(QStringLiteral("بستانکار"));
  EXPECT_GE(title, 0) << text.toStdString();
  EXPECT_GT(captions, title) << text.toStdString();
  // the whole name, on one line (the reader of the PDF may move the blanks around the dash)
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("دارایی های جاری *- *صندوق مرکزی"))))
      << text.toStdString();
  // the prepared page: the voucher's title above the column captions
  auto prepared = d.LastPrint()->frxReportMain.PrepareReport();
  ASSERT_GT(prepared->pageCount(), 0);
  double titleTop = -1, captionTop = -1;
  for (const auto& item : prepared->pages[0].items) {
    if (item.object->Name == QLatin1String("memoReportName")) titleTop = item.rect.top();
    if (item.object->Name == QLatin1String("lblHesabName")) captionTop = item.rect.top();
  }
  EXPECT_GE(titleTop, 0);
  EXPECT_GT(captionTop, titleTop);
}

}  // namespace
