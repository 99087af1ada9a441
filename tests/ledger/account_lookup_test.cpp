// The account lookup and the account editor.
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <QPainter>

#include "LedgerFixture.h"
#include "PictureCheck.h"
#include "LedgerLauncher.h"
#include "chart/TKol.h"
#include "controls/TEditBox.h"
#include "launcher/TMainClass.h"
#include "lookup/TEditHesab.h"

using namespace ledgertest;

namespace {

class LedgerLookupTest : public LedgerTest {
 protected:
  // Runs the lookup with a script; answers what ShowShearch answered.
  bool pick(TShowKind kind, std::function<void(TfrmSearchHesab*)> script) {
    bool shown = false;
    auto waiting = whenShown<TfrmSearchHesab>(std::move(script), &shown);
    const bool r = search->ShowShearch(kind);
    cancel(waiting);
    EXPECT_TRUE(shown);
    return r;
  }
  QString picked() const {
    return QStringList{search->sKolCode, search->sMoeenCode, search->sTaf1Code, search->sTaf2Code}.join('.') + " " +
           search->sHesabName;
  }
};

}  // namespace

TEST_F(LedgerLookupTest, ScopesListTheirAccountsAndAPickFillsTheResults) {
  search->sKol_Filter = "103";
  EXPECT_TRUE(pick(kKol, [&](TfrmSearchHesab* f) {
    EXPECT_EQ(f->pnlHeader->text(), QStringLiteral("جستجوی حساب ها با کل حساب های دریافتنی"));
    const QStringList codes = gridColumn(f->DBGridList, "HCode");
    EXPECT_EQ(codes.size(), 7);  // 103, its three subsidiaries, 103.1.1 and its two parties
    for (const QString& c : codes) EXPECT_TRUE(c.startsWith("103")) << c.toStdString();
    EXPECT_EQ(QApplication::focusWidget(), f->edSearch1);
    gotoRow(f->DBGridList, "HCode", "103-1-1-2");
    key(Qt::Key_Return);
  }));
  EXPECT_EQ(picked(), QStringLiteral("103.1.1.2 حساب های دریافتنی - بدهکاران تجاری - اشخاص - شرکت آلفا"));

  struct Case {
    TShowKind kind;
    QString kol, moeen, taf1, header;
    int rows;
  } cases[] = {
      {kTotal, "", "", "", QStringLiteral("جستجوی حساب ها"), -1},
      {kMoeen, "101", "2", "", QStringLiteral("جستجوی حساب ها با معین بانک ها"), 4},
      {kTafsili, "101", "2", "1", QStringLiteral("جستجویی حساب ها با تفصیلی  حساب های جاری"), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header.toStdString());
    search->sKol_Filter = c.kol;
    search->sMoeen_Filter = c.moeen;
    search->sTaf1_Filter = c.taf1;
    // Esc: no pick, and the earlier pick stays
    EXPECT_FALSE(pick(c.kind, [&](TfrmSearchHesab* f) {
      EXPECT_EQ(f->pnlHeader->text(), c.header);
      if (c.rows >= 0) EXPECT_EQ(f->DBGridList->RowCount(), c.rows);
      else EXPECT_EQ(f->DBGridList->RowCount(), value("SELECT count(*) FROM VW_HCodeTotal").toInt());
      key(Qt::Key_Escape);
    }));
    EXPECT_EQ(picked(), QStringLiteral("103.1.1.2 حساب های دریافتنی - بدهکاران تجاری - اشخاص - شرکت آلفا"));
  }
}

TEST_F(LedgerLookupTest, WordsAreSearchedInAnyOrderAndQuotesAreText) {
  exec("INSERT INTO tbl_Kol (Code, CName) VALUES (801, 'O''Brien & Co')");
  EXPECT_TRUE(pick(kTotal, [&](TfrmSearchHesab* f) {
    // "bank" then Space then "current": both words, either order of appearance
    type(f->edSearch1, QStringLiteral("جاری"));
    QTest::keyClick(f->edSearch1, Qt::Key_Space);
    EXPECT_EQ(QApplication::focusWidget(), f->edSearch2);
    EXPECT_EQ(f->edSearch1->text(), QStringLiteral("جاری"));  // the blank is not typed
    type(f->edSearch2, QStringLiteral("موجودی"));
    EXPECT_EQ(f->iSearchIndex, 2);
    EXPECT_EQ(gridColumn(f->DBGridList, "HCode"), QStringList({"101-2-1", "101-2-1-3", "101-2-1-4"}));
    QTest::keyClick(f->edSearch2, Qt::Key_Space);
    type(f->edSearch3, QStringLiteral("ملت"));
    EXPECT_EQ(gridColumn(f->DBGridList, "HCode"), QStringList{"101-2-1-3"});
    // editing box 1 alone searches with box 1 only
    f->edSearch1->setText(QString());
    EXPECT_EQ(f->iSearchIndex, 1);
    EXPECT_EQ(f->DBGridList->RowCount(), value("SELECT count(*) FROM VW_HCodeTotal").toInt());
    // a quote is part of the text
    f->edSearch1->setText("O'Brien");
    EXPECT_EQ(gridColumn(f->DBGridList, "HCode"), QStringList{"801"});
    // Ctrl+C empties the three boxes
    f->edSearch2->setFocus();
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(f->edSearch1->text().isEmpty() && f->edSearch2->text().isEmpty() && f->edSearch3->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), f->edSearch1);
    // Down moves the grid and a key in the grid returns to the first box
    f->edSearch1->setText(QStringLiteral("بانک"));
    const int first = f->DBGridList->CurrentViewRow();
    key(Qt::Key_Down);
    EXPECT_EQ(f->DBGridList->CurrentViewRow(), first + 1);
    key(Qt::Key_Down);
    QTest::qWait(20);
    EXPECT_EQ(QApplication::focusWidget(), f->edSearch1);
    f->edSearch1->setText("O'Brien");
    key(Qt::Key_Return);
  }));
  EXPECT_EQ(picked(), "801.0.0.0 O'Brien & Co");
  // an empty list picks nothing
  EXPECT_FALSE(pick(kTotal, [&](TfrmSearchHesab* f) {
    f->edSearch1->setText("no such account");
    EXPECT_EQ(f->DBGridList->RowCount(), 0);
    key(Qt::Key_Return);
  }));
  EXPECT_EQ(picked(), "801.0.0.0 O'Brien & Co");
}

TEST_F(LedgerLookupTest, BadScopeStopsBeforeTheDialog) {
  for (const QString& bad : {QString(), QStringLiteral("1 OR 1=1")}) {
    search->sKol_Filter = bad;
    EXPECT_THROW(search->ShowShearch(kKol), EConvertError);
    EXPECT_EQ(search->frmSearchHesab, nullptr);
  }
}

TEST_F(LedgerLookupTest, BalanceToggleIsKeptAndPartiesShowTheirContacts) {
  exec("UPDATE tbl_Setting SET Value = '1' WHERE Title = 'frmSearchHesabShowMande'");
  search->sKol_Filter = "201";
  EXPECT_FALSE(pick(kKol, [&](TfrmSearchHesab* f) {
    // the balance of the first row shows at once: 201 as a whole owes 7,000,000
    EXPECT_TRUE(f->MandeOn());
    EXPECT_EQ(f->tglMande->text(), QStringLiteral("مانده روشن"));
    EXPECT_TRUE(f->pnlMande->isVisibleTo(f));
    EXPECT_EQ(f->edMande->text(), "7,000,000");
    EXPECT_EQ(f->edStatus->text(), QStringLiteral("بستانکار"));
    EXPECT_EQ(f->edStatus->palette().color(QPalette::Base), QColor(0x80, 0x00, 0x40));
    // every row under the creditors' general account shows the contact fields
    EXPECT_TRUE(f->pnlTelMobile->isVisibleTo(f));
    gotoRow(f->DBGridList, "HCode", "201-1-1-2");
    EXPECT_TRUE(f->pnlTelMobile->isVisibleTo(f));
    EXPECT_TRUE(f->lb_Address->isVisibleTo(f));
    EXPECT_EQ(f->edMobile->text(), "09351112233");
    EXPECT_EQ(f->edAddress->toPlainText(), QStringLiteral("کرج، بلوار جمهوری"));
    // a click turns it off: the balance line goes
    f->tglMande->click();
    EXPECT_FALSE(f->pnlMande->isVisibleTo(f));
    key(Qt::Key_Escape);
  }));
  EXPECT_EQ(value("SELECT Value FROM tbl_Setting WHERE Title = 'frmSearchHesabShowMande'"), "0");
  // the next lookup opens with the balance off; a row outside the parties' general accounts hides the contacts
  search->sKol_Filter = "101";
  pick(kKol, [&](TfrmSearchHesab* f) {
    EXPECT_FALSE(f->MandeOn());
    EXPECT_FALSE(f->pnlMande->isVisibleTo(f));
    gotoRow(f->DBGridList, "HCode", "101-2-1-3");
    EXPECT_FALSE(f->pnlTelMobile->isVisibleTo(f));
    EXPECT_FALSE(f->lb_Address->isVisibleTo(f));
    EXPECT_FALSE(f->edAddress->isVisibleTo(f));
  });
}

TEST_F(LedgerLookupTest, EditorFromTheLookupRenamesAndRefreshes) {
  search->sKol_Filter = "103";
  pick(kKol, [&](TfrmSearchHesab* f) {
    gotoRow(f->DBGridList, "HCode", "103-1-1-1");
    const int row = f->DBGridList->CurrentViewRow();
    whenShown<TfrmEditHesab>([&](TfrmEditHesab* e) {
      EXPECT_EQ(e->lblHesabName->text(), QStringLiteral("نام حساب تفصیلی دوم"));
      EXPECT_EQ(e->edHesabName->text(), QStringLiteral("علی رضایی"));
      EXPECT_TRUE(e->fpnlPerson->isVisibleTo(e));
      EXPECT_FALSE(e->fpnlBank->isVisibleTo(e));
      EXPECT_EQ(e->edMobile->text(), "09121234567");
      EXPECT_EQ(e->edEtebar->text(), "50,000,000");
      EXPECT_EQ(e->cmboType->currentIndex(), 0);
      e->edHesabName->SetValue(QStringLiteral("علی رضایی نژاد"));
      e->edTel->SetValue("0211111");
      e->edEtebar->SetValue("60000000");
      e->cmboType->setCurrentIndex(3);
      key(Qt::Key_F2);
    });
    key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(f->DBGridList->CurrentViewRow(), row);
    EXPECT_TRUE(f->ADOQList.FieldByName("HesabName").AsString().endsWith(QStringLiteral(" - علی رضایی نژاد")));
    key(Qt::Key_Escape);
  });
  EXPECT_EQ(rows("SELECT CName, Telephone, Etebar, TAXPersonType, Mobile FROM tbl_Second_Tafsili WHERE Code = 1"),
            QStringList{QStringLiteral("علی رضایی نژاد|0211111|60000000|4|09121234567")});
}

TEST_F(LedgerLookupTest, EditorLevelsKindsAndNames) {
  struct Case {
    QString k, m, t1, t2;
    THesabLevel level;
    bool person, bank;
    QStringList codePanels;  // visible code boxes
  } cases[] = {
      {"10", "0", "0", "0", hlK, false, false, {"K"}},
      {"10", "2", "", "", hlM, false, false, {"K", "M"}},
      {"101", "2", "1", "0", hlT1, false, false, {"K", "M", "T1"}},  // under the banks: no panel
      {"101", "2", "1", "3", hlT2, false, true, {"K", "M", "T1", "T2"}},
      {"103", "1", "1", "1", hlT2, true, false, {"K", "M", "T1", "T2"}},
      {"601", "2", "1", "5", hlT2, false, false, {"K", "M", "T1", "T2"}},
  };
  exec("INSERT INTO tbl_Kol (Code, CName) VALUES (10, 'ده')");
  exec("INSERT INTO tbl_Moeen (KolCode, Code, CName) VALUES (10, 2, 'دو')");
  for (const Case& c : cases) {
    SCOPED_TRACE((c.k + "." + c.m + "." + c.t1 + "." + c.t2).toStdString());
    EXPECT_EQ(TEditHesab::LevelOf(c.k, c.m, c.t1, c.t2), c.level);
    TEditHesab editor;
    bool shown = false;
    whenShown<TfrmEditHesab>([&](TfrmEditHesab* e) {
      QStringList panels;
      if (e->pnlKol->isVisibleTo(e)) panels << "K";
      if (e->pnlMoeen->isVisibleTo(e)) panels << "M";
      if (e->pnlTaf1->isVisibleTo(e)) panels << "T1";
      if (e->pnlTaf2->isVisibleTo(e)) panels << "T2";
      EXPECT_EQ(panels, c.codePanels);
      EXPECT_EQ(e->fpnlPerson->isVisibleTo(e), c.person);
      EXPECT_EQ(e->fpnlBank->isVisibleTo(e), c.bank);
      key(Qt::Key_Escape);
    }, &shown);
    EXPECT_FALSE(editor.ShowEditHesab(c.k, c.m, c.t1, c.t2, "x"));  // cancelled
    EXPECT_TRUE(shown);
  }

  // names are unique over the chart: another level's name is refused, an
  // unchanged name is accepted although another account has it too
  exec("UPDATE tbl_Moeen SET CName = 'ده' WHERE KolCode = 10 AND Code = 2");
  TEditHesab editor;
  whenShown<TfrmEditHesab>([&](TfrmEditHesab* e) {
    e->edHesabName->SetValue(QStringLiteral("بانک ملت"));
    key(Qt::Key_F2);
    EXPECT_TRUE(e->isVisible());
    e->edHesabName->SetValue(QString());
    key(Qt::Key_F2);
    EXPECT_TRUE(e->isVisible());
    e->edHesabName->SetValue(QStringLiteral("ده"));
    key(Qt::Key_F2);
  });
  EXPECT_TRUE(editor.ShowEditHesab("10", "0", "0", "0", QStringLiteral("ده")));
  EXPECT_EQ(answers.texts(), QStringList({QStringLiteral("این نام حساب تکراری است!"),
                                          QStringLiteral("لطفا نام حساب را کامل وارد کنید.")}));

  // the bank's data
  TEditHesab bankEditor;
  whenShown<TfrmEditHesab>([&](TfrmEditHesab* e) {
    EXPECT_EQ(e->edBankHesabNumber->text(), "1234-5678");
    e->edBankTeminal->SetValue("777");
    e->mmoBankAddress->setPlainText(QStringLiteral("شعبه جدید"));
    key(Qt::Key_F2);
  });
  EXPECT_TRUE(bankEditor.ShowEditHesab("101", "2", "1", "3", QStringLiteral("بانک ملت")));
  EXPECT_EQ(rows("SELECT CName, Bank_Terminal, Bank_Address FROM tbl_Second_Tafsili WHERE Code = 3"),
            QStringList{QStringLiteral("بانک ملت|777|شعبه جدید")});

  // without the floating accounts' edit right the editor does not open
  restrictUser("(7, 6008, 1, 1, 0, 1)");
  answers.entries.clear();
  TEditHesab refused;
  EXPECT_FALSE(refused.ShowEditHesab("101", "2", "1", "3", "x"));
  EXPECT_EQ(answers.texts(), QStringList{TSecurity::RefusalText(gdEdit)});
}

// Ctrl+Enter on the lookup edits an account only for a user the chart's list
// of that account's level would let open and edit: refused either right, the
// message says which and the account keeps its name; with both, it is saved.
TEST_F(LedgerLookupTest, CtrlEnterAsksWhatTheChartsListAsks) {
  restrictUser("(7, 5004, 0, 0, 0, 0)");
  struct Case {
    const char* name;
    const char* row;  // the clerk's row on the role; null: none
    const char* hcode;
    const char* table;
    QString refusal;  // empty: the editor opens and saves
  } cases[] = {
      {"a subsidiary, the chart not opened", "(7, 6001, 0, 1, 1, 1)", "103-1", "tbl_Moeen WHERE KolCode = 103 AND Code = 1",
       TSecurity::RefusalText(gdView)},
      {"a subsidiary, no edit", "(7, 6001, 1, 1, 0, 1)", "103-1", "tbl_Moeen WHERE KolCode = 103 AND Code = 1",
       TSecurity::RefusalText(gdEdit)},
      {"a party, the floating accounts not opened", "(7, 6008, 0, 1, 1, 1)", "103-1-1-1",
       "tbl_Second_Tafsili WHERE Code = 1", TSecurity::RefusalText(gdView)},
      {"a party, the chart's roles not its own", "(7, 6001, 0, 0, 0, 0)", "103-1-1-1",
       "tbl_Second_Tafsili WHERE Code = 1", {}},
      {"a subsidiary, every right", nullptr, "103-1", "tbl_Moeen WHERE KolCode = 103 AND Code = 1", {}},
  };
  search->sKol_Filter = "103";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec("DELETE FROM tbl_UserRoles WHERE UserID = 7 AND RoleID IN (6001, 6008)");
    if (c.row)
      exec(QString("INSERT INTO tbl_UserRoles (UserID, RoleID, View_Grant, New_Grant, Edit_Grant, Delete_Grant) "
                   "VALUES %1").arg(c.row));
    const QString nameSql = QString("SELECT CName FROM %1").arg(c.table);
    const QString before = value(nameSql);
    answers.entries.clear();
    bool edited = false;
    pick(kKol, [&](TfrmSearchHesab* f) {
      gotoRow(f->DBGridList, "HCode", c.hcode);
      const QPointer<QTimer> wait = whenShown<TfrmEditHesab>(
          [&](TfrmEditHesab* e) {
            e->edHesabName->SetValue(before + QStringLiteral(" نو"));
            key(Qt::Key_F2);
          },
          &edited);
      key(Qt::Key_Return, Qt::ControlModifier);
      cancel(wait);
      key(Qt::Key_Escape);
    });
    EXPECT_EQ(edited, c.refusal.isEmpty());
    if (c.refusal.isEmpty()) {
      EXPECT_EQ(value(nameSql), before + QStringLiteral(" نو"));
      EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
    } else {
      EXPECT_EQ(value(nameSql), before);
      EXPECT_EQ(answers.texts(), QStringList{c.refusal});
    }
  }
}

TEST_F(LedgerLookupTest, F3OpensTheChartAndTheListIsReadAgain) {
  useLauncher();
  pick(kTotal, [&](TfrmSearchHesab* f) {
    const int before = f->DBGridList->RowCount();
    whenShown<TfrmKol>([&](TfrmKol* k) {
      k->DBGridList->setFocus();
      key(Qt::Key_Insert);
      k->edName->SetValue(QStringLiteral("حساب تازه"));
      key(Qt::Key_F2);
    });
    key(Qt::Key_F3);
    EXPECT_EQ(f->DBGridList->RowCount(), before + 1);
    key(Qt::Key_Escape);
  });
}

// The chart opened from the lookup goes through the launcher: without the
// chart's right it is refused with the rights message and does not open.
TEST_F(LedgerLookupTest, F3WithoutTheChartsRightIsRefused) {
  useLauncher();
  restrictUser("(7, 6001, 0, 0, 0, 0)");
  bool chart = false;
  pick(kTotal, [&](TfrmSearchHesab*) {
    auto waiting = whenShown<TfrmKol>([](TfrmKol*) {}, &chart);
    answers.entries.clear();
    key(Qt::Key_F3);
    cancel(waiting);
    EXPECT_EQ(answers.texts(), QStringList{TSecurity::RefusalText(gdView)});
    key(Qt::Key_Escape);
  });
  EXPECT_FALSE(chart);
}

TEST_F(LedgerLookupTest, LauncherEntriesAreInstalledAtStartUp) {
  TMainClass launcher;
  ASSERT_EQ(MainClassOBJ, &launcher);
  EXPECT_FALSE(launcher.Entries.Show_HesabKolForm.Installed());
  LedgerLauncher::RegisterLedgerChart();
  EXPECT_EQ(SearchHesab_OBJ, search.get());  // the one already made is kept
  bool shown = false;
  whenShown<TfrmKol>([](TfrmKol* k) { EXPECT_EQ(k->pnlHeader->text(), QStringLiteral("حساب های کل")); }, &shown);
  launcher.Show_HesabKolForm();
  EXPECT_TRUE(shown);
  whenShown<TfrmSearchHesab>([](TfrmSearchHesab* s) { EXPECT_EQ(s->pnlHeader->text(), QStringLiteral("جستجوی حساب ها")); },
                             &shown);
  shown = false;
  launcher.Show_SearchHesab();
  EXPECT_TRUE(shown);
}

namespace {

// Which columns of a rectangle hold ink, from the first inked column to the last.
QVector<bool> inkColumns(const QImage& img, const QRect& r) {
  const QColor bg = testsupport::PictureCheck::Background(img, r);
  QVector<bool> cols;
  for (int x = r.left(); x <= r.right(); ++x) {
    bool ink = false;
    for (int y = r.top(); y <= r.bottom() && !ink; ++y)
      ink = testsupport::PictureCheck::Contrast(img.pixelColor(x, y), bg) > 2.0;
    cols << ink;
  }
  while (!cols.isEmpty() && !cols.first()) cols.removeFirst();
  while (!cols.isEmpty() && !cols.last()) cols.removeLast();
  return cols;
}

// The ink columns of a text drawn left to right in a font.
QVector<bool> drawnLeftToRight(const QString& text, const QFont& font, QSize size) {
  QImage img(size, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setFont(font);
  p.setPen(Qt::black);
  p.setLayoutDirection(Qt::LeftToRight);
  p.drawText(QRect(QPoint(2, 0), size), int(Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextForceLeftToRight, text);
  p.end();
  return inkColumns(img, img.rect());
}

int mismatch(const QVector<bool>& a, const QVector<bool>& b) {
  int n = int(qAbs(a.size() - b.size()));
  for (int i = 0; i < qMin(a.size(), b.size()); ++i) n += a[i] != b[i];
  return n;
}

}  // namespace

// A four-part code reads left to right in the right-to-left grid: the picture
// of its cell matches the code drawn left to right, not its parts reversed.
TEST_F(LedgerLookupTest, AFourPartCodeReadsLeftToRight) {
  search->sKol_Filter = "103";
  pick(kKol, [&](TfrmSearchHesab* f) {
    testsupport::PictureCheck pic(f, QSize(1600, 1000));
    gotoRow(f->DBGridList, "HCode", "103-1-1-2");
    TDBGrid* grid = f->DBGridList;
    const QModelIndex cell = grid->model()->index(grid->currentIndex().row(), grid->Model()->columnOfField("HCode"));
    ASSERT_EQ(cell.data().toString(), "103-1-1-2");
    grid->clearSelection();  // the cell as an unselected row draws it
    pic.Refresh();
    pic.save("account_lookup");
    const QRect r = grid->visualRect(cell).translated(grid->viewport()->mapTo(f, QPoint(0, 0))).adjusted(2, 2, -2, -2);
    const QVector<bool> shown = inkColumns(pic.Image(), r);
    const QVariant cellFont = cell.data(Qt::FontRole);
    const QFont font = cellFont.isValid() ? cellFont.value<QFont>() : grid->font();
    const QVector<bool> ltr = drawnLeftToRight("103-1-1-2", font, r.size());
    const QVector<bool> reversed = drawnLeftToRight("2-1-1-103", font, r.size());
    EXPECT_LT(mismatch(shown, ltr), mismatch(shown, reversed));
    key(Qt::Key_Escape);
  });
}
