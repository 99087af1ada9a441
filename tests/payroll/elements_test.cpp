// Payroll elements: the editor's defaults and reactions, the formula, the two
// relation dialogs, the work-time items, and what may not be deleted.
#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QPushButton>

#include "PayrollFixture.h"
#include "PictureCheck.h"
#include "controls/TEditBox.h"
#include "controls/TTolvaneCoding.h"
#include "core/Exceptions.h"
#include "dialogs/TfrmValue.h"
#include "elements/ElementFormula.h"
#include "elements/ElementRows.h"
#include "elements/TPayRollElemnt.h"
#include "elements/TPayRollelemntKarkard.h"
#include "elements/TfrmElemntAmel.h"
#include "elements/TfrmElemntAmelKarkerd.h"
#include "elements/TfrmPayrollElemt.h"

using namespace payrolltest;

namespace {

const QString kDeleteQuestion = QStringLiteral("از حذف ردیف جاری اطمینان دارید؟");
const QString kShipped = QStringLiteral("امکان حذف آیتم پیش فرض نمی باشد");

// The shipped elements: 1 days worked and 2 overtime (work-time items), 3 base
// pay (contract-fixed, related to 1), 7 the worker's insurance and 8 the
// income tax (computed by rules of their own).
class PayrollElementsTest : public PayrollTest {
 protected:
  // Show_Elemnt returns after the form has closed, so the script is registered first and runs
  // while the form is open. The flag catches a form that did not come up, whose expectations would
  // otherwise be skipped silently.
  void withElements(const std::function<void(TfrmPayrollElemt*)>& script) {
    bool shown = false;
    whenShown<TfrmPayrollElemt>([&](TfrmPayrollElemt* f) { script(f); }, &shown);
    launcher->Show_Elemnt();
    EXPECT_TRUE(shown);
  }
  // Keys go to the widget with the focus, so the grid gets it before Ctrl+Enter opens the row in
  // the editor. The ASSERT leaves only this helper: after a failure the calling test goes on.
  static void editRow(TfrmPayrollElemt* f, const QString& id) {
    gotoRow(f->DBGridList, "ID", id);
    f->DBGridList->setFocus();
    key(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(f->InEntryState());
  }
  // Gives the formula in reading order: fixed amount, coefficient, numerator, a dash if the
  // fraction line is visible, and denominator. Tests can so compare the whole formula at once,
  // including whether the line is drawn.
  static QStringList formula(TfrmPayrollElemt* f) {
    return {f->lblFormulaFixMoney->text(), f->lblFormulaZarib->text(), f->lblFormulaSurat->text(),
            f->lineFormula->isVisible() ? QStringLiteral("—") : QString(), f->lblFormulaMakhraj->text()};
  }
};

}  // namespace

TEST_F(PayrollElementsTest, ANewBenefitTakesTheNextIdOverAllKindsAndTheDefaults) {
  // An item of another kind with a high number: the new benefit must become 21. Counted among
  // benefits alone it would get a lower number.
  exec("INSERT INTO tbl_WElement (ID, ElementName, Kind, KarkerdType) VALUES (20, 'شب کاری', 3, 2)");
  withElements([&](TfrmPayrollElemt* f) {
    EXPECT_EQ(f->pnlHeader->text(), QStringLiteral("آیتم های حقوق"));
    f->DBGridList->setFocus();
    key(Qt::Key_Insert);
    EXPECT_EQ(QApplication::focusWidget(), f->edName);
    EXPECT_EQ(f->CmboClass->currentIndex(), 0);
    EXPECT_EQ(f->edZarib->Value(), "1");
    EXPECT_EQ(f->edMakhraj->Value(), "30");
    EXPECT_TRUE(f->chkTAX->isChecked());
    EXPECT_TRUE(f->chkInsurance->isChecked());
    EXPECT_FALSE(f->btnAmel->isEnabled());
    EXPECT_FALSE(f->btnKarkerd->isEnabled());
    // the denominator: days of the month and back
    f->cmboMakhrajType->setCurrentIndex(1);
    // Choosing the days of the month sets the fixed number to 0 and locks it; going back puts in
    // the default 30. The other tests rely on this pairing of a 0 with the second choice.
    EXPECT_EQ(f->edMakhraj->Value(), "0");
    EXPECT_FALSE(f->edMakhraj->isEnabled());
    EXPECT_EQ(f->lblFormulaMakhraj->text(), ElementFormula::kDaysOfMonth);
    f->cmboMakhrajType->setCurrentIndex(0);
    EXPECT_EQ(f->edMakhraj->Value(), "30");
    EXPECT_TRUE(f->edMakhraj->isEnabled());
    // the tax method follows "مشمول مالیات"
    f->chkTAX->setChecked(false);
    EXPECT_FALSE(f->cmboTaxType->isEnabled());
    f->edName->SetValue(QStringLiteral("حق جذب"));
    f->edCoding->SetKolCode("601");
    f->edCoding->SetMoeenCode("2");
    key(Qt::Key_F2);
  });
  // The combo boxes count from 0 and the stored codes from 1, so the first class and the first
  // denominator type are stored as 1. trim_scale drops the trailing zeros, and the empty places in
  // row 20 are columns left NULL.
  EXPECT_EQ(rows("SELECT ID, ElementName, Kind, Class, Taxable, IncuranceCov, TaxType, trim_scale(Zarib) AS z, FixMoney, "
                 "MakhrajType, trim_scale(Makhraj) AS m, Kol, Moeen, Taf1, Taf2, IsDefault FROM tbl_WElement WHERE ID > 8"),
            (QStringList{QStringLiteral("20|شب کاری|3||0|0||1|0|||0|0|0|0|0"),
                         QStringLiteral("21|حق جذب|1|1|0|1|1|1|0|1|30|601|2|0|0|0")}));
}

// Manual entry hides and zeroes the formula's fields; once saved its formula
// is the note. A fixed denominator of 0 is refused; days of the month keep 0.
TEST_F(PayrollElementsTest, ManualEntryAndTheDenominator) {
  withElements([&](TfrmPayrollElemt* f) {
    f->DBGridList->setFocus();
    key(Qt::Key_Insert);
    f->edName->SetValue(QStringLiteral("پاداش"));
    f->edFixMoney->SetValue("5000");
    // Index 2 is stored as class 3, manual entry. The 5000 typed just before must be zeroed with
    // the other fields, or an amount the user no longer sees would be saved.
    f->CmboClass->setCurrentIndex(2);
    for (TEditBox* e : {f->edZarib, f->edFixMoney, f->edMakhraj}) {
      EXPECT_EQ(e->Value(), "0") << e->objectName().toStdString();
      EXPECT_FALSE(e->isVisible()) << e->objectName().toStdString();
    }
    EXPECT_FALSE(f->cmboMakhrajType->isVisible());
    key(Qt::Key_F2);  // a manual element has no denominator to check
    // computed, over a fixed number 0: refused
    f->edName->SetValue(QStringLiteral("صفر"));
    f->CmboClass->setCurrentIndex(1);
    EXPECT_TRUE(f->edMakhraj->isVisible());
    f->edMakhraj->SetValue("0");
    key(Qt::Key_F2);
    EXPECT_EQ(answers.texts(), QStringList{ElementRows::kMsgZeroMakhraj});
    EXPECT_EQ(QApplication::focusWidget(), f->edMakhraj);
    // The same 0 is now accepted, because with the days of the month the fixed number is not used.
    // Escape then leaves the entry so that a stored row can be opened.
    f->cmboMakhrajType->setCurrentIndex(1);
    key(Qt::Key_F2);
    key(Qt::Key_Escape);
    editRow(f, value("SELECT ID FROM tbl_WElement WHERE ElementName = 'پاداش'"));
    EXPECT_EQ(formula(f), QStringList({"", "", ElementFormula::kNoFormula, "", ""}));
    EXPECT_FALSE(f->btnAmel->isEnabled());
    EXPECT_FALSE(f->btnKarkerd->isEnabled());
  });
  EXPECT_EQ(rows("SELECT ElementName, Class, trim_scale(Zarib) AS z, FixMoney, MakhrajType, trim_scale(Makhraj) AS m "
                 "FROM tbl_WElement WHERE ID > 8 ORDER BY ID"),
            (QStringList{QStringLiteral("پاداش|3|0|0|1|0"), QStringLiteral("صفر|2|1|0|2|0")}));
  // the database refuses it too
  try {
    // MakhrajType 1 over the stored 0 breaks a check constraint, which PostgreSQL reports as
    // 23514. The manual element in the same table holds just that pair and is allowed, so the
    // constraint has to depend on the class too.
    exec("UPDATE tbl_WElement SET MakhrajType = 1 WHERE ElementName = 'صفر'");
    ADD_FAILURE() << "a fixed denominator of 0 was stored";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.sqlState(), "23514");
  }
}

// Base pay (contract-fixed) over the days worked with coefficient 1, days of the
// month: (B) * (A). Then a computed element with work-time relations of -1
// (asked in the value dialog) and a cancelled question, and a contract factor.
TEST_F(PayrollElementsTest, FormulaAndRelationDialogs) {
  // Element 9 is a contract-fixed benefit with a coefficient of 2.5, used later as a factor.
  // Element 12 is a computed deduction without relations, so what its formula shows is what the
  // dialogs add.
  exec("INSERT INTO tbl_WElement (ID, ElementName, Kind, Class, Zarib, FixMoney, MakhrajType, Makhraj) VALUES "
       "(9, 'کمک هزینه', 1, 1, 2.5, 0, 2, 0), (12, 'کسر کار', 2, 2, 1, 0, 1, 30)");
  withElements([&](TfrmPayrollElemt* f) {
    editRow(f, "3");
    EXPECT_EQ(formula(f), QStringList({"", "", QStringLiteral("(کارکرد روزانه) * (حقوق پایه)"), QStringLiteral("—"),
                                       ElementFormula::kDaysOfMonth}));
    EXPECT_FALSE(f->btnAmel->isEnabled());  // contract-fixed: no contract factors
    EXPECT_TRUE(f->btnKarkerd->isEnabled());
    key(Qt::Key_Escape);

    editRow(f, "12");
    EXPECT_TRUE(f->btnAmel->isEnabled());
    // work-time items: overtime with -1; then days worked, with the question cancelled
    bool asked = false, cancelled = false;
    whenShown<TfrmElemntAmelKarkerd>([&](TfrmElemntAmelKarkerd* d) {
      EXPECT_EQ(d->pnlHeader->text(), QStringLiteral("آیتم های کارکرد موثر"));
      EXPECT_EQ(gridColumn(d->DBGridList, "ElementName"),
                QStringList({QStringLiteral("کارکرد روزانه"), QStringLiteral("اضافه کاری")}));
      gotoRow(d->DBGridList, "ID", "2");
      // The minus sign comes from the check box and not from the number: 1 with chkMines ticked is
      // stored as -1.
      whenShown<TfrmValue>([&](TfrmValue* v) {
        EXPECT_EQ(v->Label1->text(), TfrmElemntAmelKarkerd::kZaribLabel);
        EXPECT_TRUE(v->chkMines->isVisible());
        v->edValue->SetValue("1");
        v->chkMines->setChecked(true);
        key(Qt::Key_F2);
      }, &asked);
      d->btnTik->click();
      // The first entry is the days worked, still unrelated, the second overtime. The cursor has
      // to stay on overtime, row 1 counted from 0, after the list is read again.
      EXPECT_EQ(gridColumn(d->DBGridList, "ZaribView"), QStringList({"", "-1"}));
      EXPECT_EQ(d->DBGridList->CurrentViewRow(), 1);
      gotoRow(d->DBGridList, "ID", "1");
      whenShown<TfrmValue>([&](TfrmValue*) { key(Qt::Key_Escape); }, &cancelled);
      d->btnTik->click();
      EXPECT_EQ(gridColumn(d->DBGridList, "ZaribView"), QStringList({"", "-1"}));
    });
    f->btnKarkerd->click();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(cancelled);
    // contract factors: Space toggles; the base pay stays, the allowance goes again
    whenShown<TfrmElemntAmel>([&](TfrmElemntAmel* d) {
      EXPECT_EQ(d->pnlHeader->text(), QStringLiteral("عوامل قراردادی- ثابت"));
      EXPECT_FALSE(d->btnOK->isVisible());
      // Element 9 is toggled three times, on, off and on again, so it ends up related, as does the
      // base pay after its single toggle. The stored rows 3 and 9 at the end show this.
      for (const char* id : {"3", "9", "9", "9"}) {
        gotoRow(d->DBGridList, "ID", id);
        d->DBGridList->setFocus();
        key(Qt::Key_Space);
      }
      EXPECT_EQ(d->ADOQList.FieldByName("ID").AsString(), "9");
    });
    f->btnAmel->click();
    // The -1 is the coefficient entered for the relation. The 2.5 is element 9's own coefficient,
    // as a contract factor stores none with the relation; the base pay's own 1 is left out.
    EXPECT_EQ(formula(f),
              QStringList({"", "", QStringLiteral("((-1)*اضافه کاری) * (حقوق پایه + (2.5)*کمک هزینه)"),
                           QStringLiteral("—"), "30"}));
    // The labels follow the fields while they are edited, before anything is saved. The fixed
    // amount is shown with separators although it was typed without them.
    f->edZarib->SetValue("1.5");
    f->edFixMoney->SetValue("20000");
    EXPECT_EQ(f->lblFormulaZarib->text(), "(1.5) * ");
    EXPECT_EQ(f->lblFormulaFixMoney->text(), "(20,000) + ");
  });
  // The element itself is not saved again in this test, so the relations were written by the two
  // dialogs. A "-" marks a relation without a coefficient.
  EXPECT_EQ(rows("SELECT RelatedElementID, COALESCE(trim_scale(Zarib)::text, '-') FROM tbl_WElemntRelation "
                 "WHERE ElementID = 12 ORDER BY RelatedElementID"),
            (QStringList{"2|-1", "3|-", "9|-"}));
}

TEST_F(PayrollElementsTest, FormulaTexts) {
  // The 3 is the kind of a work-time item. Such items take their coefficient from the third value,
  // while benefits and deductions use the fourth, their own.
  const TFormulaRelation days{QStringLiteral("B"), 3, "1.0000", "1.0000"};
  struct Case {
    const char* name;
    // The values are given by position, so a field added to TFormulaInput must not shift them.
    // Relations of kind 3 form the left bracket whatever their place in the list: B comes last in
    // one case and still stands first. The right bracket is the element itself when
    // contract-fixed, and its other relations when computed.
    TFormulaInput in;
    QStringList out;  // fixed amount, coefficient, numerator, denominator
  } cases[] = {
      {"the example", {1, "A", "1", "0", "0", 2, "0", {days}}, {"", "", "(B) * (A)", ElementFormula::kDaysOfMonth}},
      {"work coefficients 0, 1, above 1, negative",
       {1, "A", "1", "0", "0", 1, "30",
        {{"P", 3, "0.5000", "1"}, {"Q", 3, "1.0000", "1"}, {"R", 3, "2.0000", "1"}, {"S", 3, "-1.0000", "1"}}},
       {"", "", "(P + Q + (2)*R + (-1)*S) * (A)", "30"}},
      {"computed: own coefficients up to 1 are left out",
       {2, "C", "2", "1000", "1,000", 1, "26", {{"X", 1, "", "1.9000"}, {"Y", 2, "", "2.5000"}, days}},
       {"(1,000) + ", "(2) * ", "(B) * (X + (2.5)*Y)", "26"}},
      {"no work items", {1, "A", "", "", "", 1, "30", {}}, {"", "", " * (A)", "30"}},
      {"manual entry", {3, "M", "5", "7", "7", 1, "30", {days}}, {"", "", ElementFormula::kNoFormula, ""}},
      {"the insured's share: the rule, not the fields",
       {2, "I", "5", "7", "7", 1, "30", {days}, 1, {"P", "Q"}, {"P"}, {"B"}, "I"},
       {"", "(" + ElementFormula::kContractInsuredPercent + ") * ", "(P + Q)", "100"}},
      {"income tax with flat-rate benefits",
       {2, "T", "1", "0", "0", 1, "30", {}, 2, {"P"}, {"P", "Q"}, {"B"}, "I"},
       {"", "",
        ElementFormula::kProgressiveTax + "(P + Q - (" + ElementFormula::kContractInsuranceOffTax + ") * I) + 10 * (B) / 100",
        ""}},
      {"income tax, nothing taxable",
       {2, "T", "1", "0", "0", 1, "30", {}, 2, {}, {}, {}, ""},
       {"", "", ElementFormula::kProgressiveTax + "(0)", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TFormulaText t = ElementFormula::Make(c.in);
    EXPECT_EQ(QStringList({t.FixedAmount, t.Coefficient, t.Numerator, t.Denominator}), c.out);
    // A class of 3 means no formula only if the element has no calculation rule of its own. Cases
    // that leave CalcRule out count as 0.
    EXPECT_EQ(t.NoFormula, c.in.Class == 3 && c.in.CalcRule == 0);
    // The income tax, rule 2, is written on one line with no denominator, so there is no fraction
    // line to draw.
    EXPECT_EQ(t.OneLine, c.in.CalcRule == 2);
  }
}

// The list's denominator columns say what each row's value is divided by, as
// its formula does: the insured's share (a percentage) by 100 whatever its
// stored columns hold, the income tax and a typed element by nothing.
TEST_F(PayrollElementsTest, EachRowsDenominatorIsItsFormulas) {
  // One element with an ordinary fixed number and one of manual entry, whose stored 0 must not
  // show up in the list as a denominator.
  exec("INSERT INTO tbl_WElement (ID, ElementName, Kind, Class, MakhrajType, Makhraj) VALUES "
       "(9, 'حق سرپرستی', 1, 2, 1, 26), (10, 'پاداش', 1, 3, 1, 0)");
  withElements([&](TfrmPayrollElemt* f) {
    testsupport::PictureCheck pic(f, QSize(1600, 1000));
    pic.save(QStringLiteral("payroll_elements"));
    EXPECT_TRUE(pic.ColumnsVisible(f->DBGridList, {QStringLiteral("نوع مخرج"), QStringLiteral("مخرج")}));
    const QStringList names = gridColumn(f->DBGridList, "ElementName");
    const QStringList kinds = gridColumn(f->DBGridList, "MakhrajType_View");
    const QStringList numbers = gridColumn(f->DBGridList, "Makhraj_View");
    QHash<QString, QString> row;  // element -> "kind|number" as the list shows it
    // The three columns are read before any row is opened, so moving through the grid below cannot
    // change them. Names serve as keys and have to be unique.
    for (int i = 0; i < names.size(); ++i) row[names[i]] = kinds[i] + "|" + numbers[i];
    EXPECT_EQ(row[QStringLiteral("بیمه سهم کارگر")], QStringLiteral("عدد ثابت|100"));
    EXPECT_EQ(row[QStringLiteral("مالیات حقوق")], "|");
    EXPECT_EQ(row[QStringLiteral("حقوق پایه")], ElementFormula::kDaysOfMonth + "|");
    EXPECT_EQ(row[QStringLiteral("حق سرپرستی")], QStringLiteral("عدد ثابت|26"));
    EXPECT_EQ(row[QStringLiteral("پاداش")], "|");
    // and each reads as its formula's denominator
    for (const QString& name : names) {
      SCOPED_TRACE(name.toStdString());
      gotoRow(f->DBGridList, "ElementName", name);
      f->DBGridList->setFocus();
      key(Qt::Key_Return, Qt::ControlModifier);
      ASSERT_TRUE(f->InEntryState());
      // For days of the month the list puts the text into the kind column and leaves the number
      // empty, while the formula shows that text as its denominator. For other rows the number is
      // compared.
      const QString shown = row[name].section('|', 0, 0) == ElementFormula::kDaysOfMonth
                                ? ElementFormula::kDaysOfMonth
                                : row[name].section('|', 1, 1);
      EXPECT_EQ(shown, f->lblFormulaMakhraj->text());
      // A fraction line without a denominator, or the reverse, would misstate the formula, so the
      // two must appear together.
      EXPECT_EQ(!shown.isEmpty(), f->lineFormula->isVisible());
      key(Qt::Key_Escape);
    }
  });
}

TEST_F(PayrollElementsTest, CoefficientsAreNumbers) {
  struct Case {
    const char* text;
    const char* normalized;  // null: refused
  } cases[] = {{"1", "1"},         {"-1", "-1"},   {"2.75", "2.75"}, {"3.", "3"},     {"", nullptr},
               {"abc", nullptr},   {"1;DROP", nullptr}, {"--1", nullptr}, {"1e5", nullptr},
               {"123456789012345", nullptr}};
  for (const Case& c : cases) {
    QString n;
    // The text has to be a plain number from end to end: "3." is accepted and tidied to "3", while
    // an exponent, a doubled sign or letters after the digit are refused. The normalized text is
    // compared only for accepted input.
    EXPECT_EQ(ElementRows::ParseZarib(c.text, n), c.normalized != nullptr) << c.text;
    if (c.normalized) { EXPECT_EQ(n, c.normalized) << c.text; }
  }
}

// Coefficients and divisors keep four decimals: the list shows every one of them
// and none that is empty, and the editor takes them as they are.
TEST_F(PayrollElementsTest, TheListShowsEveryDecimalACoefficientKeeps) {
  // The values put a digit in the fourth decimal, once behind a thousands separator, or leave
  // decimals out. Rounding to fewer places would turn 1234.0005 into 1,234, and fixed places would
  // show 2 as 2.0000.
  exec("INSERT INTO tbl_WElement (ID, ElementName, Kind, Class, Zarib, MakhrajType, Makhraj) VALUES "
       "(20, 'حق سختی کار', 1, 2, 1.0625, 1, 22.5), (21, 'حق مهارت', 1, 2, 1234.0005, 1, 30), "
       "(22, 'حق جذب', 1, 2, 2, 1, 26.0001)");
  withElements([&](TfrmPayrollElemt* f) {
    const QStringList names = gridColumn(f->DBGridList, "ElementName");
    const QStringList zarib = gridColumn(f->DBGridList, "Zarib");
    const QStringList makhraj = gridColumn(f->DBGridList, "Makhraj_View");
    const struct {
      QString name;
      const char* zarib;
      const char* makhraj;
    } cases[] = {{QStringLiteral("حق سختی کار"), "1.0625", "22.5"},
                 {QStringLiteral("حق مهارت"), "1,234.0005", "30"},
                 {QStringLiteral("حق جذب"), "2", "26.0001"}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name.toStdString());
      const auto row = names.indexOf(c.name);
      // indexOf gives -1 for a name not in the list, and the lines below would then read outside
      // it; the ASSERT stops the test first.
      ASSERT_GE(row, 0);
      EXPECT_EQ(zarib[row], c.zarib);
      EXPECT_EQ(makhraj[row], c.makhraj);
    }
    editRow(f, "20");
    EXPECT_EQ(f->edZarib->Value(), "1.0625");
    EXPECT_EQ(f->edMakhraj->Value(), "22.5");
  });
}

// Shipped elements and elements in use stay; relations go with a deleted element.
TEST_F(PayrollElementsTest, WhatMayNotBeDeleted) {
  exec("INSERT INTO tbl_WElement (ID, ElementName, Kind, Class, MakhrajType, Makhraj) VALUES "
       "(9, 'در حکم', 1, 1, 2, 0), (10, 'آزاد', 1, 2, 1, 30), (11, 'کارکرد آزاد', 3, NULL, NULL, NULL)");
  // Element 10 points to work item 11 and to the base pay. Both 10 and 11 are deleted below, so
  // these rows show whether relations go along with either side.
  exec("INSERT INTO tbl_WElemntRelation (ElementID, RelatedElementID, Zarib) VALUES (10, 11, 1), (10, 3, NULL)");
  exec("INSERT INTO tbl_WKargah (Code, KargahName) VALUES (1, 'k')");
  exec("INSERT INTO tbl_WPersonel (ID, KargahCode, WorkerCode) VALUES (1, 1, 101)");
  exec("INSERT INTO tbl_WContract (ID, PersonelID) VALUES (1, 1)");
  exec("INSERT INTO tbl_WContractItem (ContractID, ElemntID, Value) VALUES (1, 9, 100)");
  withElements([&](TfrmPayrollElemt* f) {
    // The three rows stand for the three outcomes: 3 is shipped, 9 is used in a contract, 10 is
    // free. The question comes first in each case, so a free element leaves nothing but the
    // question.
    for (const char* id : {"3", "9", "10"}) {
      gotoRow(f->DBGridList, "ID", id);
      f->DBGridList->setFocus();
      key(Qt::Key_Delete);
    }
  });
  EXPECT_EQ(answers.texts(),
            QStringList({kDeleteQuestion, kShipped, kDeleteQuestion,
                         QStringLiteral("این آیتم در احکام حقوقی به کار رفته است، امکان حذف وجود ندارد"),
                         kDeleteQuestion}));
  // Leaves the messages of the first form out, so the list compared after the second form holds
  // its own alone.
  answers.entries.clear();
  whenShown<TfrmPayRollElemntKarkard>([&](TfrmPayRollElemntKarkard* f) {
    EXPECT_EQ(f->pnlHeader->text(), QStringLiteral("آیتم های کارکرد"));
    EXPECT_EQ(gridColumn(f->DBGridList, "KarkerdType_View"),
              QStringList({QStringLiteral("روز"), QStringLiteral("ساعتی - دقیقه"), ""}));
    // Item 1 is shipped and stays. Item 11 is free, its relation having gone with element 10
    // before, and is deleted.
    for (const char* id : {"1", "11"}) {
      gotoRow(f->DBGridList, "ID", id);
      f->DBGridList->setFocus();
      key(Qt::Key_Delete);
    }
    f->DBGridList->setFocus();
    key(Qt::Key_Insert);
    f->edName->SetValue(QStringLiteral("ماموریت"));
    f->cmboKind->setCurrentIndex(1);
    key(Qt::Key_F2);
  });
  launcher->Show_Elemnt_Karkard();
  EXPECT_EQ(answers.texts(), QStringList({kDeleteQuestion, kShipped, kDeleteQuestion}));
  // the new item takes the number of the deleted 10
  EXPECT_EQ(rows("SELECT ID FROM tbl_WElement WHERE ID > 8 ORDER BY ID"), QStringList({"9", "10"}));
  // Joining a NULL with || would make the whole text NULL, so the empty class is replaced by "-".
  // A work-time item is stored without a class.
  EXPECT_EQ(value("SELECT Kind || '|' || KarkerdType || '|' || COALESCE(Class::text, '-') FROM tbl_WElement WHERE ID = 10"),
            "3|2|-");
  // Since number 10 is in use again, a relation left over from the deleted element would now
  // belong to the new item. None may remain on either side.
  EXPECT_EQ(value("SELECT count(*) FROM tbl_WElemntRelation WHERE 10 IN (ElementID, RelatedElementID) "
                  "OR 11 IN (ElementID, RelatedElementID)"),
            "0");
}
