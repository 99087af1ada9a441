#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "ServerRefusal.h"
#include "TestEnv.h"
#include "core/Exceptions.h"
#include "db/TADO.h"
#include "tools/TfrmFilterChoosColumn.h"

using testsupport::TestServer;

namespace {

// A report type of its own, so the seeded columns do not matter.
constexpr int kType = 7;

const QString kCode = QStringLiteral("کد کالا");
const QString kName = QStringLiteral("نام کالا");
const QString kStoreA = QStringLiteral("موجودی در انبار مرکزی (بدون فیلتر)");
const QString kStoreB = QStringLiteral("موجودی در انبار شعبه (بدون فیلتر)");

void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
  QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), m);
}

// Types text the way a keyboard sends it (also outside Latin-1).
void typeText(QWidget* w, const QString& text) {
  for (QChar c : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

template <class W>
void runModal(W& w, std::function<void()> script) {
  bool ran = false;
  QTimer::singleShot(0, [&] {
    w.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    ran = true;
    script();
    if (w.isVisible()) w.close();
  });
  w.exec();
  EXPECT_TRUE(ran);
}

class ColumnChooser : public testsupport::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    if (HasFatalFailure()) return;
    dm->MainADOFun.ExecuteSQLCmd(
        "INSERT INTO tbl_ReportCreatorFields (FieldName, Title, Tik, ReportType, IsStore) VALUES "
        "('GoodsCode', :t1, 0, :type, 0), ('GoodsName', :t2, 1, :type, 0), "
        "('1', :t3, 0, :type, 1), ('2', :t4, 0, :type, 1)",
        dm->MainADOConnection,
        SqlParams{{"t1", kCode}, {"t2", kName}, {"t3", kStoreA}, {"t4", kStoreB}, {"type", kType}});
    ASSERT_TRUE(other.open(TestServer::get().params(database->name())));
  }

  // Tik of one row as a second computer reads it.
  int tikSeenElsewhere(const QString& fieldName) {
    const QStringList r = testsupport::queryRows(
        other, "SELECT Tik FROM tbl_ReportCreatorFields WHERE ReportType = :t AND FieldName = :f",
        {{"t", kType}, {"f", fieldName}});
    return r.isEmpty() ? -1 : r[0].toInt();
  }
  QMap<QString, int> ticksSeenElsewhere() {
    QMap<QString, int> m;
    for (const char* f : {"GoodsCode", "GoodsName", "1", "2"}) m[f] = tikSeenElsewhere(f);
    return m;
  }
  // The chooser's cached Tik per field name.
  static QMap<QString, int> cachedTicks(const TfrmFilterChoosColumn& w) {
    QMap<QString, int> m;
    for (int r = 0; r < w.ADOQList.RecordCount(); ++r)
      m[w.ADOQList.Value(r, w.ADOQList.FieldIndex("FieldName")).toString()] =
          w.ADOQList.Value(r, w.ADOQList.FieldIndex("Tik")).toInt();
    return m;
  }
  static int recordOf(const TfrmFilterChoosColumn& w, const QString& fieldName) {
    for (int r = 0; r < w.ADOQList.RecordCount(); ++r)
      if (w.ADOQList.Value(r, w.ADOQList.FieldIndex("FieldName")).toString() == fieldName) return r;
    return -1;
  }
  static void selectTitles(TfrmFilterChoosColumn& w, const QStringList& titles) {
    w.ListBoxSelectedCol->clearSelection();
    for (int i = 0; i < w.ListBoxSelectedCol->count(); ++i)
      if (titles.contains(w.ListBoxSelectedCol->item(i)->text())) w.ListBoxSelectedCol->item(i)->setSelected(true);
  }

  TADOConnection other;
};

}  // namespace

TEST_F(ColumnChooser, TickIsWrittenAtOnceAndUntickRestores) {
  TfrmFilterChoosColumn w;
  w.OpenColumns(dm->MainADOConnection, kType);
  EXPECT_EQ(w.ChosenTitles(), QStringList{kName});
  EXPECT_EQ(w.DBGridColumns->model()->rowCount(), 4);

  w.GotoRecord(recordOf(w, "GoodsCode"));
  w.ChangeCheckColumn();
  EXPECT_EQ(tikSeenElsewhere("GoodsCode"), 1);
  EXPECT_EQ(cachedTicks(w)["GoodsCode"], 1);
  EXPECT_EQ(w.ChosenTitles(), QStringList({kName, kCode}));

  w.ChangeCheckColumn();
  EXPECT_EQ(tikSeenElsewhere("GoodsCode"), 0);
  EXPECT_EQ(cachedTicks(w)["GoodsCode"], 0);
  EXPECT_EQ(w.ChosenTitles(), QStringList{kName});

  // an already ticked row leaves the list on untick
  w.GotoRecord(recordOf(w, "GoodsName"));
  w.ChangeCheckColumn();
  EXPECT_EQ(tikSeenElsewhere("GoodsName"), 0);
  EXPECT_TRUE(w.ChosenTitles().isEmpty());
  // the other report types are untouched
  const QStringList q =
      testsupport::queryRows(other, "SELECT count(*) FROM tbl_ReportCreatorFields WHERE ReportType = 1 AND Tik = 1");
  ASSERT_EQ(q.size(), 1);
  EXPECT_GT(q[0].toInt(), 0);
}

TEST_F(ColumnChooser, AddAllUnderSearchTicksOnlyFoundRowsAndKeepsListInStep) {
  TfrmFilterChoosColumn w;
  w.OpenColumns(dm->MainADOConnection, kType);
  w.SetFilterText(QStringLiteral("انبار"));
  EXPECT_EQ(w.VisibleRecords(), QList<int>({recordOf(w, "1"), recordOf(w, "2")}));
  w.AddAll();
  EXPECT_EQ(ticksSeenElsewhere(), (QMap<QString, int>{{"GoodsCode", 0}, {"GoodsName", 1}, {"1", 1}, {"2", 1}}));
  // the hidden ticked row keeps its title; the found rows follow in grid order
  EXPECT_EQ(w.ChosenTitles(), QStringList({kName, kStoreA, kStoreB}));
  EXPECT_EQ(w.CurrentRecord(), recordOf(w, "2"));  // ends on the last row

  // again under the same search: no duplicates
  w.AddAll();
  EXPECT_EQ(w.ChosenTitles(), QStringList({kName, kStoreA, kStoreB}));

  // an Arabic kaf in the search finds the Persian letter, case does not matter
  w.SetFilterText(QStringLiteral("\u0643د"));
  EXPECT_EQ(w.VisibleRecords(), QList<int>{recordOf(w, "GoodsCode")});

  // without a search every row, the list in the dataset's order
  w.SetFilterText(QString());
  w.AddAll();
  EXPECT_EQ(ticksSeenElsewhere(), (QMap<QString, int>{{"GoodsCode", 1}, {"GoodsName", 1}, {"1", 1}, {"2", 1}}));
  EXPECT_EQ(w.ChosenTitles(), QStringList({kCode, kName, kStoreA, kStoreB}));
  EXPECT_EQ(w.TickedColumns().size(), 4);
}

TEST_F(ColumnChooser, RemoveUnticksRowsAlsoWhenTheSearchHidesThem) {
  TfrmFilterChoosColumn w;
  w.OpenColumns(dm->MainADOConnection, kType);
  w.SetFilterText(QString());
  w.AddAll();
  w.SetFilterText(QStringLiteral("انبار"));  // hides the two goods rows
  selectTitles(w, {kName, kStoreB});
  w.RemoveSelected();
  EXPECT_EQ(ticksSeenElsewhere(), (QMap<QString, int>{{"GoodsCode", 1}, {"GoodsName", 0}, {"1", 1}, {"2", 0}}));
  EXPECT_EQ(cachedTicks(w), ticksSeenElsewhere());
  EXPECT_EQ(w.ChosenTitles(), QStringList({kCode, kStoreA}));

  // a title without a row leaves the list and changes no row
  w.ListBoxSelectedCol->addItem(QStringLiteral("ستون ناشناخته"));
  selectTitles(w, {QStringLiteral("ستون ناشناخته")});
  w.RemoveSelected();
  EXPECT_EQ(w.ChosenTitles(), QStringList({kCode, kStoreA}));
  EXPECT_EQ(ticksSeenElsewhere(), (QMap<QString, int>{{"GoodsCode", 1}, {"GoodsName", 0}, {"1", 1}, {"2", 0}}));

  // select all, remove: nothing chosen anywhere
  w.SelectAllChosen();
  w.RemoveSelected();
  EXPECT_TRUE(w.ChosenTitles().isEmpty());
  EXPECT_TRUE(w.TickedColumns().isEmpty());
  EXPECT_EQ(ticksSeenElsewhere(), (QMap<QString, int>{{"GoodsCode", 0}, {"GoodsName", 0}, {"1", 0}, {"2", 0}}));
}

TEST_F(ColumnChooser, SortOnceThenAppend) {
  TfrmFilterChoosColumn w;
  w.OpenColumns(dm->MainADOConnection, kType);
  for (const char* f : {"2", "GoodsCode", "1"}) {
    w.GotoRecord(recordOf(w, f));
    w.ChangeCheckColumn();
  }
  EXPECT_EQ(w.ChosenTitles(), QStringList({kName, kStoreB, kCode, kStoreA}));
  w.SortChosen();
  const QStringList sorted({kCode, kStoreB, kStoreA, kName});  // Persian alphabet order
  EXPECT_EQ(w.ChosenTitles(), sorted);
  w.SortChosen();
  EXPECT_EQ(w.ChosenTitles(), sorted);
  // an untick and a tick after the sort: the title goes to the end
  w.GotoRecord(recordOf(w, "GoodsCode"));
  w.ChangeCheckColumn();
  w.ChangeCheckColumn();
  EXPECT_EQ(w.ChosenTitles(), QStringList({kStoreB, kStoreA, kName, kCode}));
}

TEST_F(ColumnChooser, FailedPostChangesNeitherListNorCache) {
  TfrmFilterChoosColumn w;
  w.OpenColumns(dm->MainADOConnection, kType);
  ASSERT_EQ(testsupport::tryExec(other, "DELETE FROM tbl_ReportCreatorFields WHERE ReportType = 7 AND FieldName = '2'"),
            QString());
  w.GotoRecord(recordOf(w, "2"));
  EXPECT_THROW(w.ChangeCheckColumn(), EDatabaseError);
  EXPECT_EQ(w.ChosenTitles(), QStringList{kName});
  EXPECT_EQ(cachedTicks(w)["2"], 0);
  // add-all is all or nothing
  EXPECT_THROW(w.AddAll(), EDatabaseError);
  EXPECT_EQ(w.ChosenTitles(), QStringList{kName});
  EXPECT_EQ(tikSeenElsewhere("GoodsCode"), 0);
  EXPECT_EQ(tikSeenElsewhere("1"), 0);
}

// The server refusing a tick for another's work at the same moment or a full
// lock table: each way to tick says that nothing was recorded, and the table,
// the cache and the chosen list stay as they were.
TEST_F(ColumnChooser, ARefusedTickSaysNothingWasRecordedAndChangesNothing) {
  testsupport::ServerRefusal server(*fixture);
  server.onWrites("tbl_ReportCreatorFields", "UPDATE");
  TfrmFilterChoosColumn w;
  w.OpenColumns(dm->MainADOConnection, kType);
  // the table as another computer reads it, the chooser's cache, the chosen list
  const auto shown = [&] {
    QStringList cached;
    for (auto [field, tik] : cachedTicks(w).asKeyValueRange()) cached << field + "=" + QString::number(tik);
    return cached.join(',') + "|" + w.ChosenTitles().join(',');
  };
  // as read, with one row ticked, with every row ticked
  const QString none = "1=0,2=0,GoodsCode=0,GoodsName=1|" + kName;
  const QString one = "1=0,2=0,GoodsCode=1,GoodsName=1|" + QStringList{kName, kCode}.join(',');
  const QString all = "1=1,2=1,GoodsCode=1,GoodsName=1|" + QStringList{kCode, kName, kStoreA, kStoreB}.join(',');
  ASSERT_EQ(shown(), none);
  const auto stored = [&] {
    QStringList ticks;
    for (auto [field, tik] : ticksSeenElsewhere().asKeyValueRange()) ticks << field + "=" + QString::number(tik);
    return ticks;
  };
  const auto tick = [&](const std::function<void()>& how) {
    return [&, how] {
      how();
      return shown();
    };
  };
  // each work goes through once its refusals are done: the next starts from there
  const auto toggleCode = [&] {
    w.GotoRecord(recordOf(w, "GoodsCode"));
    w.ChangeCheckColumn();
  };
  testsupport::expectRefusals(
      [&](const QString& state) { server.refuse(state); }, answers,
      {
          {"one row ticked", testsupport::refusedRecord, tick(toggleCode), none, stored},
          {"one row unticked", testsupport::refusedRecord, tick(toggleCode), one, stored},
          {"every row added", testsupport::refusedRecord, tick([&] { w.AddAll(); }), none, stored},
          {"the chosen removed", testsupport::refusedRecord, tick([&] {
             w.SelectAllChosen();
             w.RemoveSelected();
           }),
           all, stored},
      });
  EXPECT_EQ(shown(), "1=0,2=0,GoodsCode=0,GoodsName=0|");
}

TEST_F(ColumnChooser, CallerProtocolAndConfirmedResult) {
  // the builder fills the dataset itself and adds the ticked titles as plain texts
  TfrmFilterChoosColumn w;
  dm->MainADOFun.FillADOQuery(w.ADOQList, "SELECT * FROM tbl_ReportCreatorFields WHERE ReportType = :t ORDER BY ID",
                              dm->MainADOConnection, SqlParams{{"t", kType}});
  w.ListBoxSelectedCol->addItem(kName);
  runModal(w, [&] {
    EXPECT_EQ(w.DBGridColumns->model()->rowCount(), 4);
    EXPECT_EQ(QApplication::focusWidget(), w.DBGridColumns);
    w.GotoRecord(recordOf(w, "GoodsName"));
    w.ChangeCheckColumn();  // the caller's plain title is found by its text
    EXPECT_TRUE(w.ChosenTitles().isEmpty());
    w.GotoRecord(recordOf(w, "1"));
    w.ChangeCheckColumn();
    w.edSearch->setFocus();
    typeText(w.edSearch, QStringLiteral("کالا"));
    EXPECT_EQ(w.DBGridColumns->model()->rowCount(), 2);
    key(Qt::Key_F2);
  });
  EXPECT_TRUE(w.bResult);
  EXPECT_EQ(w.FilterText(), "");  // confirming removes the search
  EXPECT_EQ(w.edSearch->text(), "");
  EXPECT_EQ(w.DBGridColumns->model()->rowCount(), 4);
  const QList<TChosenColumn> chosen = w.TickedColumns();
  ASSERT_EQ(chosen.size(), 1);
  EXPECT_EQ(chosen[0].FieldName, "1");
  EXPECT_EQ(chosen[0].Title, kStoreA);
  EXPECT_TRUE(chosen[0].IsStore);
}

TEST_F(ColumnChooser, KeyboardAndMouseCommands) {
  TfrmFilterChoosColumn w;
  w.OpenColumns(dm->MainADOConnection, kType);
  runModal(w, [&] {
    // Space in the grid: toggle, the grid moves on
    w.GotoRecord(recordOf(w, "GoodsCode"));
    w.DBGridColumns->setFocus();
    key(Qt::Key_Space);
    EXPECT_EQ(tikSeenElsewhere("GoodsCode"), 1);
    EXPECT_EQ(w.CurrentRecord(), recordOf(w, "GoodsName"));
    EXPECT_EQ(w.ChosenTitles(), QStringList({kName, kCode}));

    // F3 goes to the search box; typing filters; Down moves into the grid
    key(Qt::Key_F3);
    EXPECT_EQ(QApplication::focusWidget(), w.edSearch);
    typeText(w.edSearch, QStringLiteral("انبار"));
    EXPECT_EQ(w.VisibleRecords().size(), 2);
    EXPECT_EQ(w.CurrentRecord(), recordOf(w, "1"));
    // Space in the search box toggles the current row and types nothing
    key(Qt::Key_Space);
    EXPECT_EQ(w.edSearch->text(), QStringLiteral("انبار"));
    EXPECT_EQ(tikSeenElsewhere("1"), 1);
    key(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), w.DBGridColumns);
    EXPECT_EQ(w.CurrentRecord(), recordOf(w, "2"));

    // a click in the tick column toggles that row; in the title column it does not
    const QAbstractItemModel* m = w.DBGridColumns->model();
    const QRect tick = w.DBGridColumns->visualRect(m->index(1, 0));
    QTest::mouseClick(w.DBGridColumns->viewport(), Qt::LeftButton, {}, tick.center());
    EXPECT_EQ(tikSeenElsewhere("2"), 1);
    const QRect title = w.DBGridColumns->visualRect(m->index(0, 1));
    QTest::mouseClick(w.DBGridColumns->viewport(), Qt::LeftButton, {}, title.center());
    EXPECT_EQ(tikSeenElsewhere("1"), 1);
    EXPECT_EQ(w.CurrentRecord(), recordOf(w, "1"));

    // list menu: Ctrl+A selects all, Delete removes (and unticks)
    w.ListBoxSelectedCol->setFocus();
    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(w.ListBoxSelectedCol->selectedItems().size(), 4);
    key(Qt::Key_Delete);
    EXPECT_TRUE(w.ChosenTitles().isEmpty());
    EXPECT_EQ(ticksSeenElsewhere(), (QMap<QString, int>{{"GoodsCode", 0}, {"GoodsName", 0}, {"1", 0}, {"2", 0}}));

    // Ctrl+A in the grid is add-all (under the search); F1 in the list too
    w.DBGridColumns->setFocus();
    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(w.ChosenTitles(), QStringList({kStoreA, kStoreB}));
    w.SetFilterText(QString());
    w.ListBoxSelectedCol->setFocus();
    key(Qt::Key_F1);
    EXPECT_EQ(w.ChosenTitles(), QStringList({kCode, kName, kStoreA, kStoreB}));
    key(Qt::Key_F5);
    EXPECT_EQ(w.ChosenTitles(), QStringList({kCode, kStoreB, kStoreA, kName}));

    // Esc cancels; what was posted stays
    key(Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
  });
  EXPECT_FALSE(w.bResult);
  EXPECT_EQ(ticksSeenElsewhere(), (QMap<QString, int>{{"GoodsCode", 1}, {"GoodsName", 1}, {"1", 1}, {"2", 1}}));
}

TEST_F(ColumnChooser, GridPaintsRowsByTickAndSelection) {
  TfrmFilterChoosColumn w;
  w.OpenColumns(dm->MainADOConnection, kType);
  w.resize(724, 537);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  w.GotoRecord(recordOf(w, "GoodsName"));  // ticked and selected
  QApplication::processEvents();
  const QImage img = w.DBGridColumns->viewport()->grab().toImage();
  const QAbstractItemModel* m = w.DBGridColumns->model();
  // a point of the title cell away from its right-aligned text
  auto colourAt = [&](int viewRow) {
    const QRect r = w.DBGridColumns->visualRect(m->index(viewRow, 1));
    return QColor(img.pixel(r.left() + 4, r.center().y()));
  };
  EXPECT_EQ(colourAt(0), QColor("#EFEFDE"));  // record 1, not ticked
  EXPECT_EQ(colourAt(1), QColor("#0676D0"));  // selected and ticked
  EXPECT_EQ(colourAt(2), QColor("#EFEFDE"));  // record 3
  EXPECT_EQ(colourAt(3), QColor("#FFFBF0"));  // record 4
  w.GotoRecord(recordOf(w, "1"));
  QApplication::processEvents();
  const QImage after = w.DBGridColumns->viewport()->grab().toImage();
  const QRect r1 = w.DBGridColumns->visualRect(m->index(1, 1));
  EXPECT_EQ(QColor(after.pixel(r1.left() + 4, r1.center().y())), QColor("#FBE259"));  // ticked
  const QRect r2 = w.DBGridColumns->visualRect(m->index(2, 1));
  EXPECT_EQ(QColor(after.pixel(r2.left() + 4, r2.center().y())), QColor("#2C9DF8"));  // selected
}

TEST(ColumnChooserLook, RowColours) {
  struct Case {
    bool selected, ticked;
    int recNo;
    QColor colour;
  };
  const Case cases[] = {
      {true, true, 1, QColor("#0676D0")},  {true, false, 2, QColor("#2C9DF8")},
      {false, true, 3, QColor("#FBE259")}, {false, false, 1, QColor("#EFEFDE")},
      {false, false, 2, QColor("#FFFBF0")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TfrmFilterChoosColumn::RowColor(c.selected, c.ticked, c.recNo), c.colour)
        << c.selected << c.ticked << c.recNo;
}
