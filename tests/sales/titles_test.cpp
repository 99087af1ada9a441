// Invoice titles: the base kinds, the title editor and the title picker.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include "SalesFixture.h"
#include "controls/TEditBox.h"
#include "forms/UnsavedChanges.h"
#include "sound/ToneService.h"
#include "titles/TFactorBaseKind.h"
#include "titles/TFactorKind.h"
#include "titles/TSelectFactor.h"

using namespace salestest;

namespace {

// Drives the real title windows with key presses and checks both what the user is told and what
// ends up in tbl_FactorKind. The editor test is a table of cases: each arranges rows, runs a
// script on the open title list, then compares the recorded messages and the stored title. The
// cases share one database and one data module, so changes left by one are seen by the next. The
// picker test works the same way, but also counts tones. The base kind test needs no fixture and
// checks the code and direction tables directly.
const QString kHasInvoices = QStringLiteral("امکان حذف این نوع فاکتور به علت داشتن فاکتور ثبتی نمی باشد");
const QString kDuplicate = QStringLiteral("کد فاکتور تکراری است");
const QString kDropQuestion = UnsavedChanges::DefaultQuestion();  // Esc on a panel still holding what was typed

// Stands in for the sound service and counts requests to play, whatever tone was asked for. The
// picker test sets the count back to 0 before each case.
struct ToneRecorder : IToneService {
  int tones = 0;
  void play(int, int) override { ++tones; }
};

// Adds to the sales fixture the helpers for arranging a title, reading it back as one line of
// text, and running a script inside the title list window.
class TitleTest : public SalesTest {
 protected:
  // A user title of a base kind, with its stock direction.
  void userTitle(int code, int kind) {
    // Names only some of the columns, so the rest take their table defaults. Title 500 below reads
    // back as "2|1|0|عنوان 500|0|1|1": SabtNumber 0, AlarmMojody 1 and Active 1 come from the
    // defaults.
    exec("INSERT INTO tbl_FactorKind (Code, FactorKind, FactorName, IO, IsSystem) VALUES (:c, :k, :n, :io, 0)",
         {{"c", code}, {"k", kind}, {"n", QStringLiteral("عنوان ") + QString::number(code)},
          {"io", TFactorKind::GetIOBaseOnFactorkind(kind)}});
  }
  // The title's row as one string, so that a single comparison covers kind, direction, system
  // flag, name and switches. The tests rely on a code without a row giving an empty string.
  QString title(int code) {
    return value("SELECT FactorKind || '|' || IO || '|' || IsSystem || '|' || FactorName || '|' || SabtNumber || '|' || "
                 "AlarmMojody || '|' || Active FROM tbl_FactorKind WHERE Code = :c",
                 {{"c", code}});
  }
  // Opens the title list and runs the script on it.
  void withList(const std::function<void(TfrmFactorKind*)>& script) {
    bool shown = false;
    // Registered before the list is opened, because the script has to run while ListForm is still
    // busy with the window. The flag catches a window that never appeared, in which case the
    // script's own checks would have been skipped silently.
    whenShown<TfrmFactorKind>(script, &shown);
    TFactorKind entity;
    entity.sTitle = QStringLiteral("تنظیمات فاکتورها");
    entity.ListForm<TfrmFactorKind>();
    EXPECT_TRUE(shown);
  }
  // Enters a new title through the keyboard and saves it with F2. kindItem is a position in the
  // combo box, not a stored kind code: item 5 is stored as 7 and item 6 as 10. A failed assertion
  // here leaves only this helper, and the calling script goes on.
  static void add(TfrmFactorKind* f, const QString& name, int kindItem) {
    f->DBGridList->setFocus();
    key(Qt::Key_Insert);
    ASSERT_TRUE(f->InEntryState());
    f->edName->SetValue(name);
    f->cmboFactorKind->setCurrentIndex(kindItem);
    key(Qt::Key_F2);
  }
};

}  // namespace

// Both arrays are indexed by the enum value, so their order must follow the enum from fkSale to
// fkKosorat. For instance index 2 expects stored code 2 with direction 1, and index 5 expects
// stored code 8 with direction 0.
TEST(FactorBaseKind, StoredCodesAndDirections) {
  const int codes[] = {1, 4, 2, 3, 5, 8, 88, 10, 9, 12, 6, 7};
  const int io[] = {2, 1, 1, 2, 0, 0, 0, 0, 0, 0, 1, 2};
  for (int k = fkSale; k <= fkKosorat; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(FactorBaseKind::StoredCode(TFactorBaseKind(k)), codes[k]);
    EXPECT_EQ(FactorBaseKind::FromStoredCode(codes[k]), TFactorBaseKind(k));
    EXPECT_EQ(TFactorKind::GetIOBaseOnFactorkind(codes[k]), io[k]);
  }
  // a code that names no kind: none, and no stock direction
  EXPECT_FALSE(FactorBaseKind::FromStoredCode(11).has_value());
  // An unknown code gives the same 0 as kinds that move no stock, such as 10, so the direction
  // alone does not tell whether a code is valid.
  EXPECT_EQ(TFactorKind::GetIOBaseOnFactorkind(11), 0);
  EXPECT_EQ(FactorBaseKind::PersianName(fkKosorat), QStringLiteral("حواله"));
}

TEST_F(TitleTest, TheEditorsEdgeCases) {
  // One editor scenario. The messages are compared as a whole list in order, so a missing, extra
  // or misplaced message fails the case too.
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::function<void(TfrmFactorKind*)> script;
    QStringList messages;
    std::function<void()> check;
  };
  const QList<Case> cases = {
      {"a new store issue goes out, a new pre-invoice moves nothing", [] {},
       [](TfrmFactorKind* f) {
         f->chkSabtNumber->setChecked(true);
         add(f, QStringLiteral("حواله فروشگاه"), 5);
         // ready for the next title: next code, empty name, first items, switches kept
         EXPECT_TRUE(f->InEntryState());
         // The title just saved took 274, so the panel now proposes 275. The cases that create
         // titles 300 and up come later in the table.
         EXPECT_EQ(f->edCode->Value(), "275");
         EXPECT_EQ(f->edName->Value(), QString());
         EXPECT_EQ(f->cmboFactorKind->currentIndex(), 0);
         EXPECT_EQ(f->cmboAlarmMojody->currentIndex(), 0);
         EXPECT_TRUE(f->chkSabtNumber->isChecked());
         f->edName->SetValue(QStringLiteral("پیش فاکتور فروشگاه"));
         f->cmboFactorKind->setCurrentIndex(6);
         // The stored AlarmMojody is one more than the item's position: item 2 is read back as 3,
         // and the untouched item 0 of the first title as 1.
         f->cmboAlarmMojody->setCurrentIndex(2);
         key(Qt::Key_F2);
       },
       {},
       [this] {
         EXPECT_EQ(title(274), "7|2|0|حواله فروشگاه|1|1|1");
         EXPECT_EQ(title(275), "10|0|0|پیش فاکتور فروشگاه|1|3|1");
       }},
      {"an edit keeps code, base kind and stock direction", [this] { userTitle(300, 1); },
       [](TfrmFactorKind* f) {
         gotoRow(f->DBGridList, "Code", "300");
         f->DBGridList->setFocus();
         key(Qt::Key_Return, Qt::ControlModifier);
         ASSERT_TRUE(f->InEntryState());
         EXPECT_FALSE(f->cmboFactorKind->isEnabled());
         EXPECT_TRUE(f->cmboFactorKind->isVisibleTo(f));
         EXPECT_TRUE(f->edCode->isReadOnly());
         // Both setters work from code even though the combo box is disabled and the code box
         // read-only. This forces different values into them, to show that the save itself ignores
         // them: the row keeps kind 1 and direction 2, and no title 301 appears.
         f->cmboFactorKind->setCurrentIndex(3);
         f->edCode->SetValue("301");
         f->edName->SetValue(QStringLiteral("فروش عمده"));
         f->chkSabtNumber->setChecked(true);
         f->chkActive->setChecked(false);
         key(Qt::Key_F2);
         // Saving an edit closes the panel, whereas saving a new title leaves it open for the next
         // one.
         EXPECT_FALSE(f->InEntryState());
       },
       {},
       [this] {
         EXPECT_EQ(title(300), "1|2|0|فروش عمده|1|1|0");
         EXPECT_EQ(title(301), QString());
       }},
      {"a system title hides its base kind", [] {},
       [](TfrmFactorKind* f) {
         gotoRow(f->DBGridList, "Code", "2");
         f->DBGridList->setFocus();
         key(Qt::Key_Return, Qt::ControlModifier);
         EXPECT_FALSE(f->cmboFactorKind->isVisibleTo(f));
         EXPECT_FALSE(f->lblFactorKind->isVisibleTo(f));
         // Nothing was typed, so Esc closes the panel without the question about dropping changes;
         // the case expects no messages.
         key(Qt::Key_Escape);
       },
       {}, [] {}},
      {"a title with invoices in an earlier year is not deleted",
       [this] {
         userTitle(302, 2);
         exec("INSERT INTO tbl_Factor_Header (YearCode, Factor_Num, TitleCode) VALUES (1, 1, 302)");
         // The invoice is in year 1 while the program works in another, empty year. A check
         // limited to the current year would find nothing and let the title go.
         dm->sFinancialYear_Code = QString::number(seeded::kEmptyYear);
       },
       [](TfrmFactorKind* f) {
         gotoRow(f->DBGridList, "Code", "302");
         f->DBGridList->setFocus();
         key(Qt::Key_Delete);
       },
       {QStringLiteral("از حذف ردیف جاری اطمینان دارید؟"), kHasInvoices},
       [this] {
         EXPECT_FALSE(title(302).isEmpty());
         // The data module is shared with the cases that follow, so the working year has to be put
         // back.
         dm->sFinancialYear_Code = QString::number(seeded::kYear);
       }},
      {"a title that gained an invoice meanwhile is not deleted", [this] { userTitle(303, 1); },
       [this](TfrmFactorKind* f) {
         gotoRow(f->DBGridList, "Code", "303");
         // Inserted after the list was opened and the row selected, so the refusal has to come
         // from a look at the database at deletion time, not from what the list had loaded.
         exec("INSERT INTO tbl_Factor_Header (YearCode, Factor_Num, TitleCode) VALUES (1, 1, 303)");
         f->DBGridList->setFocus();
         key(Qt::Key_Delete);
       },
       {QStringLiteral("از حذف ردیف جاری اطمینان دارید؟"), kHasInvoices}, [this] { EXPECT_FALSE(title(303).isEmpty()); }},
      {"a user title without invoices is deleted", [this] { userTitle(304, 1); },
       [](TfrmFactorKind* f) {
         gotoRow(f->DBGridList, "Code", "304");
         f->DBGridList->setFocus();
         key(Qt::Key_Delete);
       },
       {QStringLiteral("از حذف ردیف جاری اطمینان دارید؟")}, [this] { EXPECT_EQ(title(304), QString()); }},
      {"a system title is not deleted", [] {},
       [](TfrmFactorKind* f) {
         // The confirmation is asked first and the refusal comes after it, so two messages are
         // expected here.
         gotoRow(f->DBGridList, "Code", "1");
         f->DBGridList->setFocus();
         key(Qt::Key_Delete);
       },
       {QStringLiteral("از حذف ردیف جاری اطمینان دارید؟"), QStringLiteral("امکان حذف فاکتور سیستمی وجود ندارد")},
       [this] { EXPECT_FALSE(title(1).isEmpty()); }},
      {"a read-only title is not opened for editing", [] {},
       [](TfrmFactorKind* f) {
         gotoRow(f->DBGridList, "Code", "13");
         f->DBGridList->setFocus();
         key(Qt::Key_Return, Qt::ControlModifier);
         EXPECT_FALSE(f->InEntryState());
       },
       {}, [] {}},
      {"other tax without tax is refused", [] {},
       [](TfrmFactorKind* f) {
         f->DBGridList->setFocus();
         key(Qt::Key_Insert);
         f->chkIsCalcTAX->setChecked(true);
         f->chkShowOtherTAX->setChecked(true);
         f->chkIsCalcTAX->setChecked(false);  // unticking the tax unticks the other tax
         EXPECT_FALSE(f->chkShowOtherTAX->isChecked());
         // Ticked again while the tax is off, since unticking the tax has just cleared it. This is
         // the way to reach the combination that the save must refuse, with the focus put on the
         // offending box.
         f->chkShowOtherTAX->setChecked(true);
         f->edName->SetValue(QStringLiteral("بی مالیات"));
         key(Qt::Key_F2);
         EXPECT_TRUE(f->InEntryState());
         EXPECT_EQ(QApplication::focusWidget(), f->chkShowOtherTAX);
         key(Qt::Key_Escape);
       },
       {QStringLiteral("وقتی محاسبه مالیات خاموش است سایر مالیات نباید تیک خورده باشد"), kDropQuestion},
       [this] { EXPECT_EQ(value("SELECT count(*) FROM tbl_FactorKind WHERE FactorName = 'بی مالیات'"), "0"); }},
      {"no code, no name and a duplicate code are refused together", [] {},
       [](TfrmFactorKind* f) {
         f->DBGridList->setFocus();
         key(Qt::Key_Insert);
         // Code 0 counts as no code, and the name is still empty, so this one F2 gives two
         // messages. The next F2 gives the duplicate message, and the last one the limit message,
         // as 99999999999 does not fit a 32-bit integer.
         f->edCode->SetValue("0");
         key(Qt::Key_F2);
         f->edCode->SetValue("1");
         f->edName->SetValue(QStringLiteral("تکراری"));
         key(Qt::Key_F2);
         f->edCode->SetValue("99999999999");
         key(Qt::Key_F2);
         EXPECT_TRUE(f->InEntryState());
         key(Qt::Key_Escape);
       },
       {QStringLiteral("لطفا کد فاکتور را وارد نمایید"), QStringLiteral("لطفا عنوان فاکتور را وارد نمایید"), kDuplicate,
        QStringLiteral("کد وارد شده بیش از حد مجاز است"), kDropQuestion},
       [] {}},
      {"a code another computer took meanwhile gets the same refusal", [] {},
       [this](TfrmFactorKind* f) {
         f->DBGridList->setFocus();
         key(Qt::Key_Insert);
         f->edCode->SetValue("500");
         f->edName->SetValue(QStringLiteral("عنوان من"));
         bool ok = true;
         // Validation and saving are called separately to open a gap between them. Code 500 is
         // free when validated and taken before the save, so the save has to turn the clash into
         // the duplicate message, abort, and leave the typed name in the panel.
         f->Entity()->ValidateFormValue(ok);
         EXPECT_TRUE(ok);
         userTitle(500, 2);
         EXPECT_THROW(f->Entity()->SaveData(), EAbort);
         EXPECT_TRUE(f->InEntryState());
         EXPECT_EQ(f->edName->Value(), QStringLiteral("عنوان من"));
         key(Qt::Key_Escape);
       },
       {kDuplicate, kDropQuestion}, [this] { EXPECT_EQ(title(500), "2|1|0|عنوان 500|0|1|1"); }},
      {"switches a selected title's base kind cannot use stay disabled", [] {},
       [](TfrmFactorKind* f) {
         const QList<QCheckBox*> visitors{f->chkSabtDealer, f->chkSabtSanadDealer};
         const QList<QCheckBox*> taxes{f->chkIsCalcTAX, f->chkShowOtherTAX};
         // Opens a new entry while the given title is the selected row, leaving any panel still
         // open first. Nothing is typed in these panels, so that Esc asks no question.
         auto open = [&](const char* code) {
           if (f->InEntryState()) key(Qt::Key_Escape);
           gotoRow(f->DBGridList, "Code", code);
           f->DBGridList->setFocus();
           key(Qt::Key_Insert);
         };
         // Has to come first: boxes once disabled stay so while the window is open, so the later
         // steps build on each other. Title 11 disables the visitor boxes, 10 adds the tax boxes,
         // and 2 enables none of them again.
         open("1");
         for (QCheckBox* c : visitors + taxes) EXPECT_TRUE(c->isEnabled());
         open("11");  // a pre-invoice: the visitor boxes only
         for (QCheckBox* c : visitors) EXPECT_FALSE(c->isEnabled());
         for (QCheckBox* c : taxes) EXPECT_TRUE(c->isEnabled());
         open("10");  // a transfer: the tax boxes too
         for (QCheckBox* c : visitors + taxes) EXPECT_FALSE(c->isEnabled());
         open("2");  // until the window closes
         for (QCheckBox* c : visitors + taxes) EXPECT_FALSE(c->isEnabled());
         key(Qt::Key_Escape);
       },
       {}, [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answers.entries.clear();
    // Arranged before the list opens, so that gotoRow finds the new title among the loaded rows.
    // The check runs after the window has closed.
    c.arrange();
    withList(c.script);
    EXPECT_EQ(answers.texts(), c.messages);
    c.check();
  }
}

TEST_F(TitleTest, TheListShowsTheSwitchesAndNoSearch) {
  withList([](TfrmFactorKind* f) {
    EXPECT_EQ(f->pnlHeader->text(), QStringLiteral("تنظیمات فاکتورها"));
    EXPECT_FALSE(f->edSearch->isVisibleTo(f));
    EXPECT_FALSE(f->btnFind->isVisible());
    EXPECT_FALSE(f->popSearch->isEnabled());
    gotoRow(f->DBGridList, "Code", "13");
    // Reads a cell of the current row by field name, so the test does not depend on the order of
    // the columns.
    auto cell = [f](const char* field, int role) {
      const int c = f->DBGridList->Model()->columnOfField(QLatin1String(field));
      return f->DBGridList->Model()->index(f->DBGridList->CurrentViewRow(), c).data(role);
    };
    EXPECT_EQ(cell("CALC_IsSystem", Qt::DisplayRole).toString(), QStringLiteral("سیستمی"));
    EXPECT_EQ(cell("CALC_IsActive", Qt::DisplayRole).toString(), QStringLiteral("غیر فعال"));
    EXPECT_EQ(cell("CALC_IsONLYView", Qt::DisplayRole).toString(), QStringLiteral("فقط نمایش"));
    EXPECT_EQ(cell("SabtAnbar", Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(cell("SabtSanad", Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // A switch column is drawn as a check box alone, so its display text must be empty.
    EXPECT_EQ(cell("SabtSanad", Qt::DisplayRole).toString(), QString());
  });
}

TEST_F(TitleTest, ThePickerFindsTitlesByTypedCode) {
  ToneRecorder tones;
  ToneService::setService(&tones);
  // Takes the recorder out of the service however the test ends. It is declared after tones and
  // therefore destroyed before it, so the service is never left pointing at a dead recorder.
  struct Restore {
    ~Restore() { ToneService::setService(nullptr); }
  } restore;
  struct Case {
    const char* name;
    std::function<void()> arrange;
    QList<int> keys;
    QString typed;       // the code typed when Enter is pressed
    // 0 stands for no pick, as after Esc, even when a code had been typed.
    int picked;          // what the picker answers
    int beeps;
  };
  // The order matters: the second case switches title 12 off and it stays off for the rest, so the
  // case that picks 12 comes before it. With 7, 7 the second digit is refused with one beep, the
  // code stays "7", and Enter picks title 7.
  const Case cases[] = {
      {"1 then 2 goes to title 12", [] {}, {Qt::Key_1, Qt::Key_2, Qt::Key_Return}, "12", 12, 0},
      {"without an active title 12 the 2 is dropped with a beep",
       [this] { exec("UPDATE tbl_FactorKind SET Active = 0 WHERE Code = 12"); },
       {Qt::Key_1, Qt::Key_2, Qt::Key_Return}, "1", 1, 1},
      {"Backspace drops a digit, Space clears", [] {},
       {Qt::Key_1, Qt::Key_5, Qt::Key_Backspace, Qt::Key_Space, Qt::Key_2, Qt::Key_Return}, "2", 2, 0},
      {"a code that is no title's beeps and stays", [] {}, {Qt::Key_7, Qt::Key_7, Qt::Key_Return}, "7", 7, 1},
      {"Esc picks nothing", [] {}, {Qt::Key_1, Qt::Key_Escape}, "1", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    tones.tones = 0;
    TSelectFactor picker;
    QString typed;
    whenShown<TfrmSelectFactor>([&](TfrmSelectFactor* f) {
      EXPECT_EQ(QApplication::focusWidget(), f->DBGridList);
      for (int k : c.keys) {
        // Read before the key is sent, because Enter or Esc ends the picker.
        if (k == Qt::Key_Return || k == Qt::Key_Escape) typed = f->TypedCode();
        key(k);
      }
    });
    EXPECT_EQ(picker.SelectFactorTitleCode(), c.picked);
    EXPECT_EQ(typed, c.typed);
    EXPECT_EQ(tones.tones, c.beeps);
  }
  // only active titles are offered; a pick opens a blank invoice of it
  exec("UPDATE tbl_FactorKind SET Active = 1 WHERE Code = 12");
  TSelectFactor picker;
  QList<int> opened;
  picker.OpenFactor = [&](int code) { opened << code; };
  whenShown<TfrmSelectFactor>([&](TfrmSelectFactor* f) {
    // Title 13 is the inactive one from the list test, so the picker must not contain it.
    EXPECT_FALSE(f->DBGridList->Locate("Code", "13"));
    EXPECT_FALSE(f->DBGridList->Model()->data(f->DBGridList->Model()->index(0, 2), Qt::DecorationRole).isNull());
    key(Qt::Key_2);
    key(Qt::Key_Return);
  });
  picker.Show_FactorDetail();
  EXPECT_EQ(opened, QList<int>{2});
  whenShown<TfrmSelectFactor>([&](TfrmSelectFactor*) { key(Qt::Key_Escape); });
  picker.Show_FactorDetail();
  // Esc must not call OpenFactor: the list still holds just the 2 from the first pick.
  EXPECT_EQ(opened, QList<int>{2});
}
