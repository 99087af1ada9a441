// The report window alone, driven by a stand-in report: the header boxes, the
// colouring rules, the row numbers and a long goods code, the title sort, the
// local search, closing and the reading modes, and the row actions on total rows.
#include <QCloseEvent>
#include <QLineEdit>
#include <QToolButton>

#include <climits>

#include "PictureCheck.h"
#include "ReportsFixture.h"
#include "controls/TEditBox.h"
#include "lookup/TEditHesab.h"
#include "tools/TfrmCalculator.h"

using namespace reportstest;

namespace {

// Counts what the window asks of its report.
struct FakeController : IFunctionController {
  QStringList calls;
  void ChangeDataVisual() override { calls << "ChangeDataVisual"; }
  void ExportToExcel() override { calls << "ExportToExcel"; }
  void Refresh() override { calls << "Refresh"; }
  void FillComboBoxChart() override { calls << "FillComboBoxChart"; }
  void ChooseColumn() override { calls << "ChooseColumn"; }
  void Print(bool p) override { calls << QString("Print(%1)").arg(p); }
  void RemoveFilter() override { calls << "RemoveFilter"; }
  void SearchInFactor(const QString& t, const QString& f) override { calls << "Search:" + f + "=" + t; }
  void ShowFilter() override { calls << "ShowFilter"; }
  void CustomPressEnter_Event(TADOQuery& q, QAction*) override {
    calls << "Custom:" + q.FieldByName("ID").AsString();
  }
};

class ReportViewTest : public ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    if (HasFatalFailure()) return;
    d = data();
    w = std::make_unique<TfrmReportView>(nullptr, dm.get());
    w->SetController(&fake, &d);
  }
  void TearDown() override {
    w.reset();
    ReportsTest::TearDown();
  }

  // Three goods and a total row, in the query's order.
  void load() {
    // the rows' values bound, as the program sends every value
    w->ADOQList.Open(dm->MainADOConnection,
                     "SELECT unnest(:ids::integer[]) AS ID, unnest(:codes::text[]) AS GoodsCode, "
                     "unnest(:names::text[]) AS GoodsName, unnest(:io::integer[]) AS IO, "
                     "unnest(:rec::integer[]) AS RecType",
                     {{"ids", "{2,0,1,3}"},
                      {"codes", "{B2,NULL,A1,C3}"},
                      {"names", QStringLiteral("{ماست,\"جمع کل\",\"شیر 'پاستوریزه' 100%\",كره}")},
                      {"io", "{1,0,2,1}"},
                      {"rec", "{0,1,0,0}"}});
    w->AddColumn("", "", 0, taCenter, true, Qt::black);
    w->AddColumn("ID", "ردیف", 60, taCenter, true, Qt::black);
    w->AddColumn("GoodsCode", "کد کالـا", 100, taCenter, true, Qt::black);
    w->AddColumn("GoodsName", "نام کالـا", 250, taLeftJustify, true, Qt::black);
    w->AddColumn("IO", "نوع", 60, taCenter, true, Qt::black);
    w->DataChanged();
  }
  // the rows' own ids in the grid's order
  QStringList ids() {
    QStringList out;
    for (int r = 0; r < w->GridModel->rowCount(); ++r) out << w->GridModel->fieldText(r, "ID");
    return out;
  }
  void gotoID(const QString& id) {
    for (int r = 0; r < w->GridModel->rowCount(); ++r)
      if (w->GridModel->fieldText(r, "ID") == id) w->DBGridList->setCurrentIndex(w->GridModel->index(r, 1));
  }

  FakeController fake;
  TData d;
  std::unique_ptr<TfrmReportView> w;
};

TEST_F(ReportViewTest, HeaderBoxesFollowTheFilterValues) {
  struct Case {
    const char* name;
    TSetDataKind related, necessary;
    QList<QPair<TDataKind, QString>> values;
    int boxes;
    QString goodsText = {}, goodsHint = {};
  };
  const QList<Case> cases = {
      {"code 0 hides the box", {dkStoreCode, dkStoreName, dkG1Code, dkG1Name}, {}, {}, 0},
      {"a code shows its name with the code as hint",
       {dkGoodsCode, dkGoodsName, dkStoreCode}, {}, {{dkGoodsCode, "V1"}, {dkGoodsName, "کالای آزمون"}}, 1,
       "کالای آزمون", "کد:V1"},
      {"empty dates hide the box", {dkSFactDate, dkEFactDate}, {}, {}, 0},
      {"empty dates shown when required", {dkSFactDate, dkEFactDate}, {dkSFactDate, dkEFactDate}, {}, 1},
      {"one date shows the box", {dkSFactDate, dkEFactDate}, {}, {{dkEFactDate, "1403/02/01"}}, 1},
      {"numbers 0 hide the box even when required", {dkSNumber, dkENumber}, {dkSNumber, dkENumber}, {}, 0},
      {"a pair counts once", {dkSNumber, dkENumber, dkStoreCode, dkStoreName},
       {}, {{dkSNumber, "1"}, {dkENumber, "5"}, {dkStoreCode, "1"}, {dkStoreName, "انبار مرکزی"}}, 2},
      {"account by its second detail", {dkAccKCode, dkAccMCode, dkAccT1Code, dkAccT2Code, dkAccountName}, {},
       {{dkAccT2Code, "2"}, {dkAccountName, "آلفا"}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    d = data();
    d.FRelatedDataTypes = c.related;
    d.FNecessaryDataTypes = c.necessary;
    for (const auto& [k, v] : c.values) d[k] = v;
    w->OrgenizeFields_RptView();
    EXPECT_EQ(w->FNumberOfVisibleHeaderElemnts, c.boxes);
    if (!c.goodsText.isEmpty()) {
      EXPECT_FALSE(w->pnlGoods.panel->isHidden());
      EXPECT_EQ(w->pnlGoods.ed1->text(), c.goodsText);
      EXPECT_EQ(w->pnlGoods.panel->toolTip(), c.goodsHint);
    }
  }
  // two rows at least, however few boxes
  EXPECT_EQ(w->CalculateHeaderHeight(0), w->CalculateHeaderHeight(1));
}

TEST_F(ReportViewTest, ColouringRulesWithAndWithoutTargetColumn) {
  load();
  const QColor green(0xAB, 0xFA, 0xB5), red(0xFF, 0xAE, 0xAE);
  w->AddColorForValue("IO", "1", TCellFormat{"GoodsName", green, taCenter, std::nullopt});
  w->AddColorForValue("IO", "2", TCellFormat{"", red, taRightJustify, std::nullopt});
  TReportGridModel* m = w->GridModel;
  const int name = m->columnOfField("GoodsName"), code = m->columnOfField("GoodsCode");
  // row 0 (ID 2, IO 1): only the target column; row 2 (ID 1, IO 2): every cell
  EXPECT_EQ(m->cellLook(0, name, false).background, green);
  EXPECT_EQ(m->cellLook(0, name, false).alignment, Qt::AlignCenter);
  EXPECT_EQ(m->cellLook(0, code, false).background, TReportGridModel::kOddRow);
  EXPECT_EQ(m->cellLook(2, code, false).background, red);
  EXPECT_EQ(m->cellLook(2, name, false).background, red);
  EXPECT_EQ(m->cellLook(2, name, false).alignment, Qt::AlignRight | Qt::AlignVCenter);
  // selected: the rule's colour darkened
  EXPECT_EQ(m->cellLook(2, code, true).background, TMainMethods::MakeColorDarker(red, 40));
  // a total row is grey whatever the rules say, and silver-dark when selected
  EXPECT_EQ(m->cellLook(1, code, false).background, TReportGridModel::kTotalRow);
  EXPECT_EQ(m->cellLook(1, code, true).background, TMainMethods::MakeColorDarker(TReportGridModel::kTotalRow, 40));
  EXPECT_EQ(m->cellLook(3, code, false).background, TReportGridModel::kEvenRow);
  EXPECT_EQ(m->cellLook(3, code, true).background, TReportGridModel::kSelected);
}

// Detail rows are numbered; a total row (ID 0) and a group's sum row (ID -1)
// show no number, and still are what they are to the colours and row actions.
// A thirteen-digit goods code shows whole in its column, in the picture too.
TEST_F(ReportViewTest, SumRowsAreNotNumberedAndLongCodesShowWhole) {
  // the rows' values bound, as the program sends every value
  w->ADOQList.Open(dm->MainADOConnection,
                   "SELECT unnest(:ids::integer[]) AS ID, unnest(:codes::text[]) AS GoodsCode, "
                   "unnest(:names::text[]) AS GoodsName, unnest(:rec::integer[]) AS RecType",
                   {{"ids", "{1,2,-1,0}"},
                    {"codes", "{1001000123456,1001000123457,NULL,NULL}"},
                    {"names", QStringLiteral("{ماست,شیر,\"جمع گروه\",\"جمع کل\"}")},
                    {"rec", "{0,0,0,1}"}});
  w->AddColumn("", "", 0, taCenter, true, Qt::black);
  w->AddColumn("ID", "ردیف", 60, taCenter, true, Qt::black);
  w->AddColumn("GoodsCode", "کد کالـا", 100, taCenter, true, Qt::black);
  w->AddColumn("GoodsName", "نام کالـا", 250, taLeftJustify, true, Qt::black);
  w->Setting->FMainFieldName = "GoodsName";
  w->DataChanged();
  EXPECT_EQ(shown(w.get(), {"ID", "GoodsCode"}), (QStringList{"1|1001000123456", "2|1001000123457", "|", "|"}));
  EXPECT_EQ(ids(), (QStringList{"1", "2", "-1", "0"}));
  EXPECT_EQ(w->GridModel->cellLook(3, 1, false).background, TReportGridModel::kTotalRow);
  EXPECT_TRUE(CodeColumnHoldsThirteenDigits(w.get()));

  testsupport::PictureCheck pic(w.get(), QSize(1600, 1000));
  pic.save("report_grid_codes");
  QTableView* grid = w->DBGridList;
  auto cell = [&](int row, int column) {
    return grid->visualRect(w->GridModel->index(row, column))
        .translated(grid->viewport()->mapTo(w.get(), QPoint(0, 0)))
        .adjusted(2, 2, -2, -2);
  };
  const int advance = QFontMetrics(grid->font()).horizontalAdvance(QStringLiteral("1001000123456"));
  for (int row : {0, 1}) {
    SCOPED_TRACE(row);
    const QRect box = cell(row, 2);
    const QRect ink = testsupport::PictureCheck::InkBounds(pic.Image(), box);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GT(ink.width(), advance * 8 / 10) << "the code is cut short";
    EXPECT_GT(ink.left(), box.left() + 1);
    EXPECT_LT(ink.right(), box.right() - 1);
  }
  for (int row : {2, 3}) EXPECT_TRUE(testsupport::PictureCheck::InkBounds(pic.Image(), cell(row, 1)).isEmpty()) << row;
}

TEST_F(ReportViewTest, TitleSortKeepsTotalRowsLast) {
  load();
  const int code = w->GridModel->columnOfField("GoodsCode");
  struct Step {
    QString sort;
    QStringList ids;
  };
  const QList<Step> steps = {
      {"RecType ASC, GoodsCode ASC", {"1", "2", "3", "0"}},
      {"RecType ASC, GoodsCode DESC", {"3", "2", "1", "0"}},
      {"RecType ASC, GoodsCode ASC", {"1", "2", "3", "0"}},
  };
  for (const Step& s : steps) {
    w->DBGridListTitleClick(code);
    EXPECT_EQ(w->GridModel->sortText(), s.sort);
    EXPECT_EQ(ids(), s.ids);
  }
  EXPECT_EQ(w->GridModel->markedColumn, code);
  // no sort while a query runs, nor when the report forbids it
  w->ChangeStyle_StartQuery();
  w->DBGridListTitleClick(code);
  EXPECT_EQ(w->GridModel->sortText(), steps.last().sort);
  w->ChangeStyle_FinishQuery();
  w->Setting->FCanChangeOrdering = false;
  w->DBGridListTitleClick(code);
  EXPECT_EQ(ids(), steps.last().ids);
}

TEST_F(ReportViewTest, LocalSearchFiltersTheLoadedRows) {
  load();
  w->Setting->FFieldSearch = "GoodsName";
  struct Case {
    bool canSearch;
    QString text;
    QStringList ids;
  };
  const QList<Case> cases = {
      {false, "شیر", {"2", "0", "1", "3"}},            // search off: nothing happens
      {true, "ماست", {"2"}},
      {true, "'پاستوریزه' 100%", {"1"}},               // quote and % are plain text
      {true, "کره", {"3"}},                            // the Arabic kaf of the row matches
      {true, "", {"2", "0", "1", "3"}},                // cleared: every row again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    w->Setting->FCanSearch = c.canSearch;
    w->SearchBox->setText(c.text);
    if (c.canSearch) {
      EXPECT_TRUE(w->Timer_SearchInTable.isActive());
      EXPECT_EQ(w->Timer_SearchInTable.interval(), 600);
      QTest::qWait(700);
    } else {
      EXPECT_FALSE(w->Timer_SearchInTable.isActive());
    }
    EXPECT_EQ(ids(), c.ids);
  }
  EXPECT_TRUE(fake.calls.filter("Search:").isEmpty());
  // the server search goes to the report
  w->Setting->FSearchByFillADOQ = true;
  w->SearchBox->setText("ش");
  QTest::qWait(700);
  EXPECT_EQ(fake.calls.filter("Search:"), QStringList{"Search:GoodsName=ش"});
}

TEST_F(ReportViewTest, ClosingAndReadingModes) {
  load();
  w->show();
  // refused while a query runs
  w->ChangeStyle_StartQuery();
  EXPECT_FALSE(w->btnFilter->isEnabled());
  EXPECT_TRUE(w->btnDataVisual->isEnabled());
  w->reject();
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(w->close());
  w->ChangeStyle_FinishQuery();
  EXPECT_TRUE(w->btnFilter->isEnabled());
  // Esc in focused mode returns to advanced mode
  w->ChangeReadingMode(rmFocus);
  EXPECT_TRUE(w->pnlHeader->isHidden());
  EXPECT_FALSE(w->pnlFocusModeInfo->isHidden());
  EXPECT_FALSE(w->popSearch->isEnabled());
  QTest::keyClick(w.get(), Qt::Key_Escape);
  EXPECT_EQ(w->FReadingMode, rmAdvance);
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(w->pnlHeader->isHidden());
  EXPECT_TRUE(w->FForm_Calculator->isHidden());
  // in advanced mode Esc closes
  w->reject();
  EXPECT_FALSE(w->isVisible());
}

TEST_F(ReportViewTest, RowActionsIgnoreTotalRows) {
  load();
  useLauncher();
  QStringList opened;
  launcher->Entries.Show_FactorByNumber.Install([&](int t, const QString& n) { opened << QString("%1/%2").arg(t).arg(n); });
  w->Setting->FFactorFieldName_Info.FTitleCode = "IO";
  w->Setting->FFactorFieldName_Info.FNumber = "GoodsCode";
  struct Case {
    TOpenForm_PressEtner kind;
    QString id;
    QStringList calls, opened;
  };
  const QList<Case> cases = {
      {opFactorDetail, "0", {}, {}},
      {opFactorDetail, "1", {}, {"2/A1"}},
      {opCustom, "0", {}, {}},
      {opCustom, "3", {"Custom:3"}, {}},
      {opNothing, "3", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id.toStdString());
    fake.calls.clear();
    opened.clear();
    w->Setting->SetPressEnter(c.kind);
    gotoID(c.id);
    w->PressEnterAction();
    w->EditDetailAction();
    EXPECT_EQ(fake.calls, c.calls);
    EXPECT_EQ(opened, c.opened);
  }
  // the edit-goods action on a total row does nothing either
  QStringList edited;
  hooks.set(TfrmReportView::EditGoodsHook, [&](const QString& code) {
    edited << code;
    return true;
  });
  w->Setting->SetPressEnter(opGoodsKardex);
  w->Setting->FGoodsFieldName_Info.FCode = "GoodsCode";
  gotoID("0");
  w->EditDetailAction();
  gotoID("3");
  w->EditDetailAction();
  EXPECT_EQ(edited, QStringList{"C3"});
  EXPECT_EQ(fake.calls, QStringList{"Refresh"});
}

}  // namespace

// Amounts as the grid shows them: fractions rounded, not cut, and a negative
// amount with its sign on the left, in the picture too (the first glyph from
// the left is the flat minus, the last one the tall digit).
TEST_F(ReportViewTest, AmountsRoundAndANegativeReadsMinusFirst) {
  // the amounts bound, as the program sends every value
  w->ADOQList.Open(dm->MainADOConnection,
                   "SELECT t.ID, t.SumMoney, 0 AS RecType "
                   "FROM unnest(string_to_array(:a, ',')::numeric[]) WITH ORDINALITY AS t(SumMoney, ID)",
                   {{"a", "12.3456,-1,9.9995,-1234567.5,-0.0004,-2.0005,12.3454"}});
  w->AddColumn("", "", 0, taCenter, true, Qt::black);
  w->AddColumn("ID", "ردیف", 60, taCenter, true, Qt::black);
  w->AddColumn("SumMoney", "مبلغ", 200, taCenter, true, Qt::black);
  w->DataChanged();
  const QString minus = QStringLiteral("\u200E-");
  EXPECT_EQ(shown(w.get(), {"SumMoney"}), (QStringList{"12.346", minus + "1", "10", minus + "1,234,567.5", "0",
                                                      minus + "2.001", "12.345"}));

  testsupport::PictureCheck pic(w.get(), QSize(1600, 1000));
  pic.save("report_grid_negative");
  QTableView* grid = w->DBGridList;
  const int row = w->GridModel->viewRow(1);  // the -1
  ASSERT_GE(row, 0);
  grid->scrollTo(w->GridModel->index(row, 2));
  pic.Refresh();
  const QRect cell = grid->visualRect(w->GridModel->index(row, 2))
                         .translated(grid->viewport()->mapTo(w.get(), QPoint(0, 0)))
                         .adjusted(2, 2, -2, -2);
  const QImage& img = pic.Image();
  const QColor bg = testsupport::PictureCheck::Background(img, cell);
  // the glyphs as runs of inked columns, each with its inked height
  QList<QPair<int, int>> glyphs;  // (first column, height)
  bool inGlyph = false;
  int top = 0, bottom = 0;
  for (int x = cell.left(); x <= cell.right() + 1; ++x) {
    int t = INT_MAX, b = -1;
    if (x <= cell.right())
      for (int y = cell.top(); y <= cell.bottom(); ++y)
        if (testsupport::PictureCheck::Contrast(img.pixelColor(x, y), bg) > 2.0) {
          t = qMin(t, y);
          b = qMax(b, y);
        }
    if (b >= 0) {
      if (!inGlyph) glyphs.append({x, 0}), top = t, bottom = b;
      top = qMin(top, t);
      bottom = qMax(bottom, b);
      inGlyph = true;
      glyphs.last().second = bottom - top + 1;
    } else {
      inGlyph = false;
    }
  }
  ASSERT_EQ(glyphs.size(), 2) << "the cell should show a minus and a one";
  EXPECT_LT(glyphs.first().second * 2, glyphs.last().second) << "the minus stands on the left";
}

// Ctrl+Enter on an account's row edits the account only for a user the
// chart's list of that account's level would let open and edit: refused, the
// rights message, no editor, the name kept and the report not read again;
// with the rights, the editor saves and the report is read again.
TEST_F(ReportViewTest, CtrlEnterOnAnAccountAsksWhatTheChartsListAsks) {
  restrictUser("(7, 5004, 0, 0, 0, 0)");
  w->ADOQList.Open(dm->MainADOConnection,
                   "SELECT 1 AS ID, 103 AS Kol, 1 AS Moeen, 1 AS Taf1, 1 AS Taf2, :n::text AS HName",
                   {{"n", value("SELECT CName FROM tbl_Second_Tafsili WHERE Code = 1")}});
  w->AddColumn("ID", "ردیف", 60, taCenter, true, Qt::black);
  w->AddColumn("HName", "نام حساب", 250, taLeftJustify, true, Qt::black);
  w->DataChanged();
  w->Setting->FAccountFieldName_Info = {"Kol", "Moeen", "Taf1", "Taf2", "HName"};
  w->Setting->SetPressEnter(opKarkardHesab);
  w->resize(1600, 1000);
  w->show();
  QApplication::setActiveWindow(w.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  const QString before = value("SELECT CName FROM tbl_Second_Tafsili WHERE Code = 1");
  for (const bool granted : {false, true}) {
    SCOPED_TRACE(granted ? "granted" : "refused");
    exec("DELETE FROM tbl_UserRoles WHERE UserID = 7 AND RoleID = 6008");
    if (!granted)
      exec("INSERT INTO tbl_UserRoles (UserID, RoleID, View_Grant, New_Grant, Edit_Grant, Delete_Grant) "
           "VALUES (7, 6008, 0, 1, 1, 1)");
    answers.entries.clear();
    fake.calls.clear();
    gotoID("1");
    w->DBGridList->setFocus();
    bool edited = false;
    const QPointer<QTimer> wait = whenShown<TfrmEditHesab>(
        [&](TfrmEditHesab* e) {
          e->edHesabName->SetValue(before + QStringLiteral(" نو"));
          key(Qt::Key_F2);
        },
        &edited);
    QTest::keyClick(w->DBGridList, Qt::Key_Return, Qt::ControlModifier);
    cancel(wait);
    EXPECT_EQ(edited, granted);
    EXPECT_EQ(value("SELECT CName FROM tbl_Second_Tafsili WHERE Code = 1"),
              granted ? before + QStringLiteral(" نو") : before);
    EXPECT_EQ(answers.texts(), granted ? QStringList() : QStringList{TSecurity::RefusalText(gdView)});
    EXPECT_EQ(fake.calls, granted ? QStringList{"Refresh"} : QStringList());
  }
}
