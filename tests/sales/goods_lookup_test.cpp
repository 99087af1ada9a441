// The goods lookup, the quick goods editor and the unit picker.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <tuple>

#include "SalesFixture.h"
#include "SalesLauncher.h"
#include "controls/TEditBox.h"
#include "controls/TTolvanePNLValue.h"
#include "filter/Pickers.h"
#include "forms/TPagedListModel.h"
#include "forms/UnsavedChanges.h"
#include "goods/TSearchGoods.h"
#include "goods/TfrmGoodsEditor.h"
#include "launcher/TMainClass.h"
#include "main/TMainMenu.h"
#include "titles/TFactorKind.h"
#include "titles/TSelectFactor.h"

using namespace salestest;

namespace {

// Both texts are compared letter for letter with what answers collected, so a changed word or mark
// in the editor's message fails the tests that use them.
const QString kTaxRefused = QStringLiteral("درصد مالیات نمی تواند بزرگتر از 100 باشد!");
const QString kSaved = QStringLiteral("اطلاعات کالا با موفقیت ذخیره شد.");

// Each test starts with its own TSearchGoods and four extra items beside the rows the base fixture
// supplies. In isACTIVE, 0 marks an item in use and 1 a deactivated one, so G6 stays out of the
// list while G3, G4 and G5 appear in it.
class GoodsLookupTest : public SalesTest {
 protected:
  void SetUp() override {
    SalesTest::SetUp();
    // A fatal failure in the base set-up only returns from that function, so without this check
    // the insert below would run on a half-built fixture.
    if (HasFatalFailure()) return;
    lookup = std::make_unique<TSearchGoods>();
    // names typed either way, an apostrophe, an Arabic kaf and yeh, a deactivated item
    exec("INSERT INTO tbl_Goods (Code, CName, G1Code, G2Code, UnitCode, Tax, isACTIVE) VALUES "
         "('G3', 'پنیر شیر', 1, 1, 1, 9, 0), ('G4', 'O''Brien قهوه', 1, 0, 1, 0, 0), "
         "('G5', 'كيك شكلاتي', 1, 0, 1, 0, 0), ('G6', 'شیر کاکائو', 1, 1, 1, 0, 1)");
  }
  void TearDown() override {
    // The lookup is released while the base fixture it was built on still stands.
    lookup.reset();
    SalesTest::TearDown();
  }
  // Reads the codes through the model in row order, so comparing the result checks the sorting as
  // well as the filtering. The column is found by field name and does not depend on the grid's
  // layout.
  static QStringList codes(TfrmSearchGoods* f) {
    QStringList l;
    const int c = f->Model->ColumnOfField("Code");
    for (int r = 0; r < f->Model->rowCount(); ++r) l << f->Model->index(r, c).data().toString();
    return l;
  }
  // Stops at the first row with that code. A missing code is recorded as a non-fatal failure and
  // the calling script goes on with whatever row was current, so later failures in that script may
  // only follow from this one.
  static void gotoCode(TfrmSearchGoods* f, const QString& code) {
    const int c = f->Model->ColumnOfField("Code");
    for (int r = 0; r < f->Model->rowCount(); ++r)
      if (f->Model->index(r, c).data().toString() == code) return f->GotoRow(r);
    ADD_FAILURE() << "no row " << code.toStdString();
  }
  // The script is registered before ShowShearch because that call returns only when the window is
  // done; the script therefore has to end by choosing a row or pressing Esc. The result is true
  // for a pick and false for a cancel. Checking shown matters, since expectations inside a script
  // that never ran would otherwise pass unnoticed.
  bool pick(std::function<void(TfrmSearchGoods*)> script) {
    bool shown = false;
    whenShown<TfrmSearchGoods>(std::move(script), &shown);
    const bool r = lookup->ShowShearch();
    EXPECT_TRUE(shown);
    return r;
  }
  std::unique_ptr<TSearchGoods> lookup;
};

}  // namespace

TEST_F(GoodsLookupTest, WordsNarrowTheActiveItems) {
  struct Case {
    const char* name;
    QString box1, box2, box3;
    // Decides which words count: with 1, the texts in boxes 2 and 3 are ignored even though they
    // are filled, which is why the same two words give G3 with 2 but 1001 and G3 with 1.
    int changed;  // the box typed last
    QStringList codes;
  };
  // The expected codes are in list order. G6 has the word of the second case in its name too, yet
  // only 1001 and G3 are expected there, because G6 is deactivated.
  const Case cases[] = {
      {"nothing typed: every active item", "", "", "", 1, {"1001", "1002", "G3", "G4", "G5", "S01"}},
      {"one word", "شیر", "", "", 1, {"1001", "G3"}},
      {"two words", "شیر", "پنیر", "", 2, {"G3"}},
      {"two words the other way round", "پنیر", "شیر", "", 2, {"G3"}},
      {"box 1 typed last drops the other words", "شیر", "پنیر", "", 1, {"1001", "G3"}},
      {"three words", "شیر", "پنیر", "ماست", 3, {}},
      {"an apostrophe is text", "o'brien", "", "", 1, {"G4"}},
      {"Persian letters find Arabic kaf and yeh", "کیک شکلاتی", "", "", 1, {"G5"}},
      {"a wildcard is text", "%", "", "", 1, {}},
  };
  EXPECT_FALSE(pick([&](TfrmSearchGoods* f) {
    EXPECT_EQ(f->pnlHeader->text(), QStringLiteral("جستجوی کالـاها / خدمات"));
    EXPECT_EQ(QApplication::focusWidget(), f->edSearch1);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // the boxes are set quietly, then the last one typed into
      const QString texts[] = {c.box1, c.box2, c.box3};
      int i = 0;
      for (TEditBox* e : {f->edSearch1, f->edSearch2, f->edSearch3}) {
        // Without the blocker each setText would start a search of its own and the box typed last
        // would no longer be known. It ends with each pass of the loop, so the signal sent by hand
        // below gets through.
        QSignalBlocker block(e);
        e->setText(texts[i++]);
      }
      TEditBox* last = c.changed == 1 ? f->edSearch1 : c.changed == 2 ? f->edSearch2 : f->edSearch3;
      // Sent by hand because setText emits nothing when the text stays the same, as in the first
      // case where the boxes are already empty.
      emit last->textChanged(last->text());
      EXPECT_EQ(codes(f), c.codes);
    }
    // Ctrl+C empties the search: every item again
    f->edSearch1->setFocus();
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(f->edSearch1->text(), QString());
    // The last case left a search that matched nothing, so six rows (1001, 1002, G3, G4, G5 and
    // S01) show that the list was read again and not just the box cleared.
    EXPECT_EQ(codes(f).size(), 6);
    key(Qt::Key_Escape);
  }));
  // the deactivated item is still found by its code
  QString name, unit, price;
  EXPECT_TRUE(methods->GET_GoodsInfo("G6", name, unit, price));
  EXPECT_EQ(name, QStringLiteral("شیر کاکائو"));
}

// The three picks share one lookup on purpose: each successful pick must replace the results of
// the one before, and the cancelled third must leave those of the second.
TEST_F(GoodsLookupTest, APickFillsTheResultsAndEscKeepsThem) {
  EXPECT_TRUE(pick([&](TfrmSearchGoods* f) {
    f->edSearch1->setText(QStringLiteral("شیر"));
    // Down in a search box moves into the list
    f->edSearch1->setFocus();
    key(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), f->DBGridList);
    // The search leaves 1001 and G3 in that order, so being on G3 means that Down also moved one
    // row on from the first.
    EXPECT_EQ(f->Current("Code"), "G3");
    key(Qt::Key_Return);
  }));
  // G3 was inserted without a second unit, so sGoodsUnitFari must come back empty; the pick of
  // 1001 below covers an item that has both units.
  EXPECT_EQ(QStringList({lookup->sGoodsCode, lookup->sGoodsName, lookup->sGoodsUnit, lookup->sGoodsUnitFari}),
            QStringList({"G3", QStringLiteral("پنیر شیر"), QStringLiteral("عدد"), QString()}));
  EXPECT_TRUE(pick([&](TfrmSearchGoods* f) {
    gotoCode(f, "1001");
    f->btnSelect->click();
  }));
  EXPECT_EQ(QStringList({lookup->sGoodsCode, lookup->sGoodsUnit, lookup->sGoodsUnitFari}),
            QStringList({"1001", QStringLiteral("کارتن"), QStringLiteral("عدد")}));
  EXPECT_FALSE(pick([&](TfrmSearchGoods* f) {
    gotoCode(f, "G4");
    key(Qt::Key_Escape);
  }));
  // G4 was the current row when Esc was pressed, so a lookup that copied the row on every move
  // would show G4 here.
  EXPECT_EQ(lookup->sGoodsCode, "1001");
}

TEST_F(GoodsLookupTest, TheListReadsOnlyWhatItShows) {
  // Makes the codes B00001 to B03000. isACTIVE is not given, and the row count below relies on its
  // default leaving these items active.
  exec("INSERT INTO tbl_Goods (Code, CName, G1Code, UnitCode) "
       "SELECT 'B' || lpad(i::text, 5, '0'), 'کالای انبوه ' || i, 1, 1 FROM generate_series(1, 3000) AS i");
  pick([&](TfrmSearchGoods* f) {
    // A fixed size limits how many rows the first paint can ask for, which keeps the page count
    // below independent of the window's default size.
    f->resize(1600, 1000);
    f->grab();  // the first screen painted
    // 3000 new items and the 6 active ones from before. The full count has to be known although no
    // more than two pages of rows were read.
    EXPECT_EQ(f->Model->rowCount(), 3006);
    EXPECT_LE(f->Model->PagesRead(), 2);
    key(Qt::Key_Escape);
  });
}

TEST_F(GoodsLookupTest, TheQuickEditorSavesTheCurrentItem) {
  bool edited = false;
  EXPECT_FALSE(pick([&](TfrmSearchGoods* f) {
    gotoCode(f, "G3");
    const int row = f->CurrentRow();
    // Registered before Ctrl+Enter is pressed further down, because the editor opens, runs this
    // script and closes inside that key press. The lines after the key press therefore already see
    // the saved item.
    whenShown<TfrmGoodsEditor>(
        [&](TfrmGoodsEditor* e) {
          EXPECT_EQ(e->edCode->Value(), "G3");
          EXPECT_FALSE(e->edCode->isEnabled());
          EXPECT_EQ(e->edCName->Value(), QStringLiteral("پنیر شیر"));
          EXPECT_EQ(e->pnlUnit1->edValue->Value(), QStringLiteral("عدد"));
          EXPECT_EQ(e->tglIsActive->text(), QStringLiteral("فعال"));
          EXPECT_EQ(QApplication::focusWidget(), e->edCName);
          // a tax of 150 is refused and the box shows 99.99
          e->edTax->SetValue("150");
          key(Qt::Key_F2);
          // The refusal itself puts 99.99 in the box. The script never types a tax again, so this
          // is the value the second F2 saves and the query at the end reads.
          EXPECT_EQ(e->edTax->Value(), "99.99");
          EXPECT_TRUE(e->isVisible());
          e->edCName->SetValue(QStringLiteral("پنیر لیقوان"));
          e->edPorsant_Darsad->SetValue("100");
          e->edPrice[0]->SetValue("1250000");
          e->edOrderPoint_Min->SetValue("5");
          e->edOrderPoint_Max->SetValue("0");  // 0: no maximum, whatever the minimum
          key(Qt::Key_F2);
        },
        &edited);
    key(Qt::Key_Return, Qt::ControlModifier);
    // The saved values must show in the list without the user losing the place, so the row number
    // taken before the edit is compared again.
    EXPECT_EQ(f->CurrentRow(), row);
    EXPECT_EQ(f->Current("CName"), QStringLiteral("پنیر لیقوان"));
    EXPECT_EQ(f->Current("Price_1"), "1250000");
    key(Qt::Key_Escape);
  }));
  EXPECT_TRUE(edited);
  // One refusal and one success, in this order: the first F2 must not have reported a save, and
  // the second must not have raised another refusal.
  EXPECT_EQ(answers.texts(), (QStringList{kTaxRefused, kSaved}));
  EXPECT_EQ(value("SELECT CName || '|' || Tax || '|' || Porsant_Darsad || '|' || Price_1 || '|' || OrderPoint_Min || '|' "
                  "|| OrderPoint_Max || '|' || isACTIVE FROM tbl_Goods WHERE Code = 'G3'"),
            QStringLiteral("پنیر لیقوان|99.99|100.00|1250000|5|0|0"));
}

TEST_F(GoodsLookupTest, TheQuickEditorsRefusals) {
  struct Case {
    const char* name;
    std::function<void(TfrmGoodsEditor*)> input;
    QString message;
    // Runs after the refusal while the editor is still open, to see where the focus went or what
    // the box was set back to. The percent boxes checked here fall back to 100, unlike the tax box
    // with its 99.99.
    std::function<void(TfrmGoodsEditor*)> check;
  };
  const Case cases[] = {
      {"no name", [](TfrmGoodsEditor* e) { e->edCName->SetValue(""); }, QStringLiteral("لطفا نام کالا را وارد کنید."),
       [](TfrmGoodsEditor* e) { EXPECT_EQ(QApplication::focusWidget(), e->edCName); }},
      {"no main unit",
       [](TfrmGoodsEditor* e) {
         e->pnlUnit1->edValue->SetValue("");
         // The panel keeps the unit's code apart from the name it displays, so both are emptied to
         // stand for an item without a main unit.
         e->pnlUnit1->sCodeValue = "0";
       },
       QStringLiteral("لطفا یک واحد اصلی را برای کالا مشخص کنید."), [](TfrmGoodsEditor*) {}},
      {"a maximum order point below the minimum",
       [](TfrmGoodsEditor* e) {
         e->edOrderPoint_Min->SetValue("10");
         e->edOrderPoint_Max->SetValue("3");
       },
       QStringLiteral("نقطه سفارش حداکثر باید بیشتر از نقطه سفارش حداقل) باشد."), [](TfrmGoodsEditor*) {}},
      {"a commission above 100", [](TfrmGoodsEditor* e) { e->edPorsant_Darsad->SetValue("100.5"); },
       QStringLiteral("درصد پورسانت نمی تواند بزرگتر از 100 باشد!"),
       [](TfrmGoodsEditor* e) { EXPECT_EQ(e->edPorsant_Darsad->Value(), "100"); }},
      {"a sale discount above 100", [](TfrmGoodsEditor* e) { e->edTakhfif_Forosh->SetValue("120"); },
       QStringLiteral("درصد تخفیف فروش نمی تواند بزرگتر از 100 باشد!"),
       [](TfrmGoodsEditor* e) { EXPECT_EQ(e->edTakhfif_Forosh->Value(), "100"); }},
      {"a purchase discount above 100", [](TfrmGoodsEditor* e) { e->edTakhfif_Kharid->SetValue("101"); },
       QStringLiteral("درصد تخفیف خرید نمی تواند بزرگتر از 100 باشد!"),
       [](TfrmGoodsEditor* e) { EXPECT_EQ(e->edTakhfif_Kharid->Value(), "100"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The answers pile up over the whole test, and each case compares the complete list, so what
    // the case before left has to go first.
    answers.entries.clear();
    // A new editor for each case keeps one case's refused input from reaching the next.
    TfrmGoodsEditor editor;
    whenShown<TfrmGoodsEditor>([&](TfrmGoodsEditor* e) {
      c.input(e);
      key(Qt::Key_F2);
      EXPECT_TRUE(e->isVisible());
      c.check(e);
      key(Qt::Key_Escape);
    });
    editor.ShowGoodsEdit("1002");
    EXPECT_FALSE(editor.bResult);
    // Esc on the refused input asks before dropping it
    EXPECT_EQ(answers.texts(), QStringList({c.message, UnsavedChanges::DefaultQuestion()}));
  }
  // The first case emptied this name and was refused, so the old name still being there shows that
  // nothing was written.
  EXPECT_EQ(value("SELECT CName FROM tbl_Goods WHERE Code = '1002'"), QStringLiteral("ماست"));
  // an item that is not there any more
  answers.entries.clear();
  TfrmGoodsEditor editor;
  whenShown<TfrmGoodsEditor>([&](TfrmGoodsEditor*) { key(Qt::Key_F2); });
  editor.ShowGoodsEdit("NONE");
  EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("هیچ رکوردی برای ویرایش وجود ندارد.")});
}

TEST_F(GoodsLookupTest, TheQuickEditorSavesThroughTheCatalogsSave) {
  // the catalog's refusals: a unit or a row gone meanwhile, a code in use
  struct Case {
    const char* name;
    // Called between the typing and F2, so the editor has already loaded the item when its data
    // stops being valid. Only the save can notice this.
    std::function<void(TfrmGoodsEditor*)> meanwhile;
    QString message;
  };
  // The order counts: the second case really deletes G3, which the first still needs in order to
  // open the editor.
  const Case cases[] = {
      {"the main unit deleted by another computer",
       [&](TfrmGoodsEditor* e) { e->pnlUnit1->sCodeValue = "999"; },
       QStringLiteral("واحد انتخاب شده وجود ندارد.")},
      {"the row deleted by another computer",
       [&](TfrmGoodsEditor*) { exec("DELETE FROM tbl_Goods WHERE Code = 'G3'"); },
       QStringLiteral("این ردیف توسط کاربر دیگری حذف شده است.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answers.entries.clear();
    TfrmGoodsEditor editor;
    whenShown<TfrmGoodsEditor>([&](TfrmGoodsEditor* e) {
      e->edCName->SetValue(QStringLiteral("ماست محلی"));
      c.meanwhile(e);
      key(Qt::Key_F2);
      EXPECT_TRUE(e->isVisible());
      key(Qt::Key_Escape);
    });
    editor.ShowGoodsEdit("G3");
    EXPECT_FALSE(editor.bResult);
    EXPECT_EQ(answers.texts(), QStringList({c.message, UnsavedChanges::DefaultQuestion()}));
  }
  // Zero rows rule out both a name saved despite the refusal and a deleted row brought back by the
  // save.
  EXPECT_EQ(value("SELECT count(*) FROM tbl_Goods WHERE CName = 'ماست محلی'"), "0");
}

// The quick editor asks what the goods list asks: to open it, and to edit there.
TEST_F(GoodsLookupTest, TheQuickEditorNeedsTheGoodsEditRight) {
  restrictUser("(7, 5004, 0, 0, 0, 0)");
  // The last four numbers are the view, new, edit and delete grants. Each row withholds just one
  // of the two rights needed, edit in the first and view in the second, so the refusal text tells
  // which check stopped the user.
  const struct {
    const char* row;
    TGrant_Detail refused;
  } cases[] = {{"(7, 6002, 1, 1, 0, 1)", gdEdit}, {"(7, 6002, 0, 1, 1, 1)", gdView}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    // Leaves user 7 with a single row for this role in each round, so the grants of the round
    // before cannot decide the result.
    exec("DELETE FROM tbl_UserRoles WHERE UserID = 7 AND RoleID = 6002");
    exec(QString("INSERT INTO tbl_UserRoles (UserID, RoleID, View_Grant, New_Grant, Edit_Grant, Delete_Grant) "
                 "VALUES %1").arg(c.row));
    answers.entries.clear();
    bool shown = false;
    EXPECT_FALSE(pick([&](TfrmSearchGoods*) {
      auto editor = whenShown<TfrmGoodsEditor>([&](TfrmGoodsEditor*) { shown = true; });
      key(Qt::Key_Return, Qt::ControlModifier);
      // The editor is expected not to open, so its waiting script is withdrawn before the search
      // window is closed; otherwise it could still be waiting when a later editor appears.
      cancel(editor);
      key(Qt::Key_Escape);
    }));
    EXPECT_FALSE(shown);
    EXPECT_EQ(answers.texts(), QStringList{TSecurity::RefusalText(c.refused)});
  }
}

TEST_F(GoodsLookupTest, TheUnitPickerFillsTheUnitBoxes) {
  TfrmGoodsEditor editor;
  whenShown<TfrmGoodsEditor>([&](TfrmGoodsEditor* e) {
    // The item starts with عدد as its main unit, so choosing کارتن for the main unit and عدد for
    // the second makes a real change, and a mix-up of the two panels would show.
    for (auto [pnl, header, unit] : {std::tuple{e->pnlUnit1, QStringLiteral("واحد اصلی"), QStringLiteral("کارتن")},
                                     std::tuple{e->pnlUnit2, QStringLiteral("واحد فرعی"), QStringLiteral("عدد")}}) {
      whenShown<TfrmSearchUnits>([&](TfrmSearchUnits* u) {
        EXPECT_EQ(u->pnlHeader->text(), header);
        u->edSearch->setText(unit);
        key(Qt::Key_Return);
      });
      // The picker opens and closes while this signal is being handled, so its script has to be
      // registered above and the box can be read on the next line.
      emit pnl->OnClickSearchBtn();
      EXPECT_EQ(pnl->edValue->Value(), unit);
    }
    // The codes must follow the names, because the codes are what the row stores: carton 2 and
    // piece 1 become the 2|1 read back after the save.
    EXPECT_EQ(e->pnlUnit1->sCodeValue, "2");
    EXPECT_EQ(e->pnlUnit2->sCodeValue, "1");
    key(Qt::Key_F2);
  });
  editor.ShowGoodsEdit("1002");
  EXPECT_TRUE(editor.bResult);
  EXPECT_EQ(value("SELECT UnitCode || '|' || Unit2Code FROM tbl_Goods WHERE Code = '1002'"), "2|1");
}

TEST_F(GoodsLookupTest, StartUpRegistersTheLookupAndTheMenuEntries) {
  // The fixture's own lookup is given up first, so the one tested below is the one the
  // registration sets up.
  lookup.reset();
  TMainClass launcher(nullptr, dm.get());
  SalesLauncher::RegisterSales(launcher);
  // Fatal checks, since the lines below call through the picker and would crash on a null pointer.
  ASSERT_NE(SearchGoods_OBJ, nullptr);
  ASSERT_NE(Pickers::goodsPicker(), nullptr);
  // the report filter's goods button reaches the lookup
  TGoodsPick picked;
  whenShown<TfrmSearchGoods>([&](TfrmSearchGoods* f) {
    gotoCode(f, "1002");
    key(Qt::Key_Return);
  });
  EXPECT_TRUE(Pickers::goodsPicker()->PickGoods(nullptr, picked));
  EXPECT_EQ(QStringList({picked.Code, picked.Name, picked.UnitName}), QStringList({"1002", QStringLiteral("ماست"), QStringLiteral("عدد")}));
  // the three menu rows call the installed bodies
  int found = 0;
  // Rows are recognised by caption, so their position in the menu may change. A caption that no
  // longer matches is simply passed over here, and the count after the loop is what reports it.
  for (const TMenuEntryDef& d : TMainMenu::Table()) {
    const QString caption = QString::fromUtf8(d.caption);
    if (caption == QStringLiteral("جستجوی کالـا/خدمات")) {
      ++found;
      bool shown = false;
      whenShown<TfrmSearchGoods>([](TfrmSearchGoods*) { key(Qt::Key_Escape); }, &shown);
      d.launch(launcher);
      EXPECT_TRUE(shown);
    } else if (caption == QStringLiteral("تنظیمات فاکتور ها")) {
      ++found;
      bool shown = false;
      whenShown<TfrmFactorKind>(
          [](TfrmFactorKind* f) { EXPECT_EQ(f->pnlHeader->text(), QStringLiteral("تنظیمات فاکتورها")); }, &shown);
      d.launch(launcher);
      EXPECT_TRUE(shown);
    } else if (caption == QStringLiteral("صدور سایر فاکتورها")) {
      ++found;
      bool shown = false;
      whenShown<TfrmSelectFactor>([](TfrmSelectFactor*) { key(Qt::Key_Escape); }, &shown);
      d.launch(launcher);
      EXPECT_TRUE(shown);
    }
  }
  EXPECT_EQ(found, 3);
  EXPECT_TRUE(launcher.Entries.Show_Factors.Installed());
  EXPECT_TRUE(launcher.Entries.Show_FactorKind.Installed());
  EXPECT_TRUE(launcher.Entries.Show_SearchGoods.Installed());
  // the invoice window serves the menu rows and the reports' open-invoice action
  EXPECT_TRUE(launcher.Entries.Show_Factor.Installed());
  EXPECT_TRUE(launcher.Entries.Show_FactorByNumber.Installed());
  // The registered lookup belongs to no fixture member, so the test deletes it itself, and the
  // picker is cleared so that later tests do not find one still registered.
  delete SearchGoods_OBJ;
  Pickers::setGoodsPicker(nullptr);
}
