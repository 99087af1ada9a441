// A window's save and the date box it saves: whichever way the save starts (its
// key pressed in the date, its tool-bar or OK button clicked with the mouse),
// the box is asked first. A date on screen that the user had, or typed whole,
// is the one stored; a part left empty by a refused digit is said again in the
// box's words and nothing is stored; a date the user never typed is never stored.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <functional>
#include <memory>

#include "controls/TEditBox.h"
#include "controls/TTolvaneCoding.h"
#include "date/TEditDate2.h"
#include "invoice/TfrmSaveSuccessFullFactor.h"
#include "payment/TPayment.h"
#include "payment/TfrmPayCheckDaryaft.h"
#include "payment/TfrmPayment_Detail.h"
#include "sales/InvoiceFixture.h"
#include "vouchers/TDocument.h"
#include "vouchers/TfrmDocument_Detail.h"

namespace {

const QString kHalfYear = QStringLiteral("روزها  در شش ماه دوم سال ۳۱ روزه نیست.");
const QString kMonth = QStringLiteral("فرمت ماه ورودی اشتباه است.");

// A window that saves a date, while it is up.
struct Saving {
  QWidget* window = nullptr;
  TEditDate2* date = nullptr;
  QKeySequence key;             // its save key
  QWidget* button = nullptr;    // the save's button, for the mouse
  std::function<QString()> stored;  // the date it stored; empty: none
  std::function<void()> close;
};

class DateBoxSavesTest : public salestest::InvoiceTest {
 public:
  // A new voucher of two balanced lines.
  Saving voucher() {
    const QString lines = TMakeTempTable::SqlName(temp->sTEMPDocumentTABLeName);
    // lines of a new voucher, as the window writes them
    exec("INSERT INTO " + lines + " (kol, moeen, firsttaf, secondtaf, hesabname, bed, bes, comment) "
         "VALUES (101, 1, 0, 0, 'صندوق', 100, 0, 'نقد'), (301, 1, 0, 0, 'سرمایه', 0, 100, 'نقد')");
    exec("SELECT FUN_WorkOriginSet(ARRAY[:t], 0, NULL, NULL, '')", {{"t", temp->sTEMPDocumentTABLeName}});
    m_doc = std::make_unique<TDocument>(nullptr, dm.get());
    m_doc->Show_Document_Detail(QStringLiteral("0"), dInsertMode, false);
    TfrmDocument_Detail* f = m_doc->frmDoc_Detail;
    Saving s;
    s.window = f;
    s.date = f->edSanadDate;
    s.key = QKeySequence(Qt::CTRL | Qt::Key_S);
    s.button = toolButton(f, QStringLiteral("ذخیره سند حسابداری"));
    const QString last = value("SELECT COALESCE(max(Sanad_Num), 0) FROM tbl_Document_Header WHERE YearCode = 1");
    s.stored = [this, last] {
      return value("SELECT string_agg(Sanad_Date, ',') FROM tbl_Document_Header WHERE YearCode = 1 AND Sanad_Num > :n",
                   {{"n", last}});
    };
    s.close = [f] { f->hide(); };
    return s;
  }
  // A new sale of milk to Ali.
  Saving invoice() {
    put({{seeded::kGoodsMilk, "1", "1000"}});
    asNewInvoice(1);
    open(1);
    TfrmFactor_Detail* f = form();
    f->edHesabCoding->SetKolCode("103");
    f->edHesabCoding->SetMoeenCode("1");
    f->edHesabCoding->SetTaf1Code("1");
    f->edHesabCoding->SetTaf2Code(QString::number(seeded::kPartyAli));
    Saving s;
    s.window = f;
    s.date = f->edFactor_Date;
    s.key = QKeySequence(Qt::CTRL | Qt::Key_S);
    s.button = toolButton(f, QStringLiteral("ذخیره فاکتور"));
    const QString last = value("SELECT COALESCE(max(FactorID), 0) FROM tbl_Factor_Header");
    s.stored = [this, last] {
      return value("SELECT string_agg(Factor_Date, ',') FROM tbl_Factor_Header WHERE FactorID > :id", {{"id", last}});
    };
    s.close = [f] { f->hide(); };
    // the saved sale is not settled
    whenShown<TfrmSaveSuccessFullFactor>([](TfrmSaveSuccessFullFactor* d) { d->btnCancel->click(); });
    return s;
  }
  // A new receipt from Ali of one cash line.
  Saving receipt() {
    exec("INSERT INTO " + TMakeTempTable::SqlName(temp->sTEMPPayment_CASH) +
         " (PayKind, Kol, Moeen, Taf1, Taf2, CashMoney, CashKind, KarMozd) VALUES (1, 101, 1, 0, 0, 5000, 1, 0)");
    // a new receipt's line, as the window writes it
    exec("SELECT FUN_WorkOriginSet(ARRAY[:c, :k, :v], 0, NULL, NULL, '1/0')",
         {{"c", temp->sTEMPPayment_CASH}, {"k", temp->sTEMPPayment_Check}, {"v", temp->sTEMPPayment_Vagozary}});
    m_pay = std::make_unique<TPayment>(nullptr, dm.get(), temp->sTEMPPayment_CASH, temp->sTEMPPayment_Check,
                                       temp->sTEMPPayment_Vagozary);
    m_pay->PayKind = pkDaryaft;
    m_pay->PayMode = pmInsert;
    m_pay->ShowPayment_Detail_Form(QString(), false);
    TfrmPayment_Detail* f = m_pay->frmPay;
    TTolvaneCoding* party = f->edCustomer;
    party->SetKolCode(QStringLiteral("103"));
    party->SetMoeenCode(QStringLiteral("1"));
    party->SetTaf1Code(QStringLiteral("1"));
    party->SetTaf2Code(QString::number(seeded::kPartyAli));
    m_pay->PartyCodeEdited();
    Saving s;
    s.window = f;
    s.date = f->edPayDate;
    s.key = QKeySequence(Qt::CTRL | Qt::Key_S);
    s.button = f->btnSaveDoc;
    const QString last = value("SELECT COALESCE(max(PayID), 0) FROM tbl_Payment_Header");
    s.stored = [this, last] {
      return value("SELECT string_agg(PayDate, ',') FROM tbl_Payment_Header WHERE PayID > :id", {{"id", last}});
    };
    s.close = [f] { f->hide(); };
    return s;
  }
  // A received check of a receipt, filled but for its due date.
  Saving check() {
    auto* d = new TfrmPayCheckDaryaft(pkDaryaft);
    d->edCheckNum->setText(QStringLiteral("123"));
    d->edMonay->SetValue(QStringLiteral("1000"));
    d->edTarafCode->SetKolCode(QStringLiteral("103"));
    d->edTarafCode->SetMoeenCode(QStringLiteral("1"));
    d->edTarafCode->SetTaf1Code(QStringLiteral("1"));
    d->edTarafCode->SetTaf2Code(QStringLiteral("1"));
    d->edTarafName->setText(QStringLiteral("علی"));
    d->AccountRefusal = [](const QString&, const QString&, const QString&, const QString&) { return QString(); };
    auto taken = std::make_shared<QString>();
    QObject::connect(d, &QDialog::accepted, d, [d, taken] { *taken = d->edDate->GetDateValue(); });
    Saving s;
    s.window = d;
    s.date = d->edDate;
    s.key = QKeySequence(Qt::Key_F2);
    s.button = d->btnOK;
    s.stored = [taken] { return *taken; };
    s.close = [d] { d->hide(); };
    m_checks << d;
    return s;
  }

 protected:
  void TearDown() override {
    for (const QPointer<QWidget>& d : m_checks) delete d.data();
    m_doc.reset();
    m_pay.reset();
    InvoiceTest::TearDown();
  }
  static QWidget* toolButton(QWidget* window, const QString& caption) {
    for (QToolBar* bar : window->findChildren<QToolBar*>())
      for (QAction* a : bar->actions())
        if (a->text().startsWith(caption)) return bar->widgetForAction(a);
    ADD_FAILURE() << "no tool-bar button " << caption.toStdString();
    return nullptr;
  }

  std::unique_ptr<TDocument> m_doc;
  std::unique_ptr<TPayment> m_pay;
  QList<QPointer<QWidget>> m_checks;
};

// Keys typed into the date box, from where the focus is: a digit string, "m"
// for a click on the month.
void typeInto(TEditDate2* date, const QString& steps) {
  for (QChar c : steps) {
    if (c == QLatin1Char('m')) {
      QTest::mouseClick(date->edMonth, Qt::LeftButton);
    } else {
      QWidget* w = QApplication::focusWidget();
      ASSERT_NE(w, nullptr);
      QTest::sendKeyEvent(QTest::Click, w, Qt::Key(Qt::Key_0 + c.digitValue()), QString(c), Qt::NoModifier);
    }
    QApplication::processEvents();
  }
}

TEST_F(DateBoxSavesTest, EveryWayToSaveAsksTheDateBoxFirst) {
  const struct Window {
    const char* name;
    Saving (DateBoxSavesTest::*open)();
  } windows[] = {{"voucher", &DateBoxSavesTest::voucher},
                 {"invoice", &DateBoxSavesTest::invoice},
                 {"receipt", &DateBoxSavesTest::receipt},
                 {"check", &DateBoxSavesTest::check}};
  const struct Way {
    const char* name;
    bool mouse;
  } ways[] = {{"its key", false}, {"its button by the mouse", true}};
  // the window puts 1403/01/10 in the box, the user comes into the year
  const struct Path {
    const char* name;
    const char* steps;
    QStringList said;   // as typed
    const char* shown;
    const char* stored;  // empty: the save waits, the refusal said again
  } paths[] = {
      {"a day refused after the month typed", "14030731", {kHalfYear}, "1403/07/", ""},
      {"a month refused over the date the user had", "m15", {kMonth}, "1403/01/10", "1403/01/10"},
      {"a month refused over a date typed whole", "14030631m12", {kHalfYear}, "1403/06/31", "1403/06/31"},
  };
  const auto said = [this] { return answers.texts().join(" | ").toStdString(); };
  for (const Window& w : windows)
    for (const Way& way : ways)
      for (const Path& p : paths) {
        SCOPED_TRACE(std::string(w.name) + ", " + way.name + ", " + p.name);
        // the lines left in the work table are this document's
        answers.answers = {true};
        Saving s = (this->*w.open)();
        answers.entries.clear();
        ASSERT_NE(s.button, nullptr);
        s.date->SetDateValue(QStringLiteral("1403/01/10"));
        s.window->show();
        QApplication::setActiveWindow(s.window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(s.window));
        s.date->SetFocus();
        QApplication::processEvents();
        typeInto(s.date, QString::fromLatin1(p.steps));
        EXPECT_EQ(said(), p.said.join(" | ").toStdString());
        EXPECT_EQ(s.date->GetDateValue().toStdString(), p.shown);
        answers.entries.clear();
        if (way.mouse) {
          QTest::mouseClick(s.button, Qt::LeftButton);
        } else {
          QWidget* f = QApplication::focusWidget();
          ASSERT_NE(f, nullptr);
          QTest::keyClick(f, Qt::Key(s.key[0].key()), s.key[0].keyboardModifiers());
        }
        QApplication::processEvents();
        EXPECT_EQ(s.stored().toStdString(), p.stored) << said();
        if (!*p.stored) {
          // said again in the box's words, the user on the part to type
          EXPECT_EQ(said(), p.said.join(" | ").toStdString());
          EXPECT_EQ(s.date->GetDateValue().toStdString(), p.shown);
          EXPECT_TRUE(s.date->edDay->hasFocus());
        }
        s.close();
        factor.reset();
        m_doc.reset();
        m_pay.reset();
        for (const QString& t : {temp->sTEMPDocumentTABLeName, temp->sTEMPPayment_CASH, factorTable})
          exec("DELETE FROM " + TMakeTempTable::SqlName(t));
      }
}

}  // namespace
