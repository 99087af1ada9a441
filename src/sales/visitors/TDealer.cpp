/*
 * Maintains a list of dealer accounts, each with a commission percent and amount, in a table whose
 * name is passed to the constructor. TfrmDealer lays out the boxes and columns, while TDealer
 * overrides the steps of TBaseEntity and calls the base version first in each. FillADOQuery loads
 * the list and connects the controls, FillDataEntry copies the current row to the boxes,
 * ValidateFormValue requires an account, and InsertRow and EditRow store what the boxes hold. The
 * amount is worked out from the percent, but it is the content of its box that is saved.
 */
#include "visitors/TDealer.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "controls/TTolvaneCoding.h"
#include "core/Exceptions.h"
#include "db/TADO.h"
#include "db/TDMMain.h"
#include "gui/MessageService.h"
#include "lookup/TSearchHesab.h"
#include "lookups/TMainMethods.h"

TfrmDealer::TfrmDealer(TBaseEntity* owner) : TfrmBaseEntity(owner) {
  setWindowTitle(QStringLiteral("ثبت ویزیتور"));
  edHesabCoding = new TTolvaneCoding(pnlData);
  edHesbName = new TEditBox(pnlData);
  // The name follows from the account codes, so it cannot be typed and Tab passes it by.
  edHesbName->setReadOnly(true);
  edHesbName->setFocusPolicy(Qt::NoFocus);
  edPercent = new TEditBox(pnlData);
  edPercent->SetVar(Float);
  edPercent->SetMaxLength(10);
  edPercent->SetBoxName(QStringLiteral("درصد پورسانت"));
  edMoney = new TEditBox(pnlData);
  edMoney->SetVar(IntKama);
  edMoney->SetMaxLength(17);
  edMoney->SetBoxName(QStringLiteral("مبلغ پورسانت"));
  btnCalc = new QPushButton(QStringLiteral("محاسبه پورسانت"), pnlData);
  btnCalc->setAutoDefault(false);
  DataLayout->addWidget(new QLabel(QStringLiteral("کد ویزیتور :"), pnlData), 0, 0);
  DataLayout->addWidget(edHesabCoding, 0, 1);
  DataLayout->addWidget(new QLabel(QStringLiteral("نام ویزیتور :"), pnlData), 1, 0);
  DataLayout->addWidget(edHesbName, 1, 1);
  DataLayout->addWidget(new QLabel(QStringLiteral("درصد پورسانت :"), pnlData), 2, 0);
  DataLayout->addWidget(edPercent, 2, 1);
  DataLayout->addWidget(new QLabel(QStringLiteral("مبلغ پورسانت :"), pnlData), 3, 0);
  DataLayout->addWidget(edMoney, 3, 1);
  DataLayout->addWidget(btnCalc, 3, 2);
  // PRC_Text is the formatted amount made by the query in FillADOQuery. The plain PRC has no
  // column, yet the query must keep it because FillDataEntry reads it.
  DBGridList->SetColumns({{QStringLiteral("Taf2Code"), QStringLiteral("تفصیلی 2"), 70},
                          {QStringLiteral("Taf1Code"), QStringLiteral("تفصیلی 1"), 70},
                          {QStringLiteral("MoeenCode"), QStringLiteral("معین"), 60},
                          {QStringLiteral("KolCode"), QStringLiteral("کل"), 60},
                          {QStringLiteral("HesabName"), QStringLiteral("نام ویزیتور"), 300},
                          {QStringLiteral("PRCT"), QStringLiteral("درصد"), 70},
                          {QStringLiteral("PRC_Text"), QStringLiteral("مبلغ"), 130},
                          {QStringLiteral("ID"), QString(), 0, false}});
  btnFind->setVisible(false);
  btnPrint->setVisible(false);
  pnlFooter->hide();
  resize(900, 520);
}

void TfrmDealer::FormShow() { TfrmBaseEntity::FormShow(); }

// dm may be null; the global DMMain is then used. The table name may come with or without square
// brackets.
TDealer::TDealer(QObject* owner, TDMMain* dm, const QString& dealerTable)
    : TBaseEntity(owner), m_dm(dm), m_table(dealerTable) {}

// Chosen anew at each call, so DMMain may be created after this object. With neither module
// present it throws instead of returning a null reference.
TDMMain& TDealer::dm() const {
  TDMMain* d = m_dm ? m_dm : DMMain;
  if (!d) throw Exception(QStringLiteral("No data module"));
  return *d;
}

// A table name cannot be a bound parameter, so it is quoted into the SQL text. The brackets go
// first, so [Dealers] and Dealers both end as the quoted name Dealers in the fixed schema.
QString TDealer::tableSql() const {
  QString bare = m_table;
  bare.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
  return TADO::quoteIdentifier(QStringLiteral("TEMPTolvaneDB")) + QLatin1Char('.') + TADO::quoteIdentifier(bare);
}

// Percent times cKhalesFator over 100, rounded to 4 decimals: 2.5 percent of 1,000,000 is
// 2,500,000 / 100 = 25,000.
Money TDealer::CalcDealerMoney(const Money& percent) const {
  return Money::mulDiv(percent, cKhalesFator, Money(100)).rounded(4);
}

// A blank or unreadable percent counts as 0 and gives the amount 0. Whatever stood in the amount
// box is overwritten.
void TDealer::CalcButton() {
  Money p;
  if (!Money::tryParse(f()->edPercent->Value().trimmed().isEmpty() ? "0" : f()->edPercent->Value().trimmed(), &p))
    p = Money();
  f()->edMoney->SetValue(CalcDealerMoney(p).toString());
}

// trim_scale drops trailing zeros, so 2.5000 lists as 2.5. The to_char pattern has no decimals, so
// 1250000.4 lists as 1,250,000 while PRC keeps the fraction; its last 0 makes a zero amount show
// as 0 and not as blank.
void TDealer::FillADOQuery() {
  TBaseEntity::FillADOQuery();
  // the amount shows with thousands separators; the list keeps the number too
  OpenList(QStringLiteral("SELECT ID, KolCode, MoeenCode, Taf1Code, Taf2Code, HesabName, trim_scale(PRCT) AS PRCT, PRC, "
                          "to_char(PRC, 'FM999,999,999,999,999,999,990') AS PRC_Text FROM ") +
           tableSql() + QStringLiteral(" ORDER BY ID"));
  TfrmDealer* w = f();
  // The list can be filled many times for one window, and connecting again each time would run the
  // handlers several times per click. The mark sits on the window, so a new window gets its own
  // connections.
  if (!w->property("wired").toBool()) {
    w->setProperty("wired", true);
    QObject::connect(w->btnCalc, &QPushButton::clicked, this, [this] { CalcButton(); });
    // A cancelled search leaves the account alone. A choice sets all four codes and the name
    // together, so they belong to the same account.
    QObject::connect(w->edHesabCoding, &TTolvaneCoding::OnClickSearchBtn, this, [this] {
      if (!SearchHesab_OBJ || !SearchHesab_OBJ->ShowShearch(kTotal)) return;
      TTolvaneCoding* c = f()->edHesabCoding;
      c->SetKolCode(SearchHesab_OBJ->sKolCode);
      c->SetMoeenCode(SearchHesab_OBJ->sMoeenCode);
      c->SetTaf1Code(SearchHesab_OBJ->sTaf1Code);
      c->SetTaf2Code(SearchHesab_OBJ->sTaf2Code);
      f()->edHesbName->SetValue(SearchHesab_OBJ->sHesabName);
    });
    // editingFinished comes with Enter or when the box loses the focus, so the amount follows the
    // percent without the button. An amount typed by hand is replaced the next time this fires.
    QObject::connect(w->edPercent, &QLineEdit::editingFinished, this, [this] { CalcButton(); });
    // The name depends on all four codes, so a change in one of them looks it up again with the
    // whole set.
    for (QLineEdit* part : {w->edHesabCoding->edKolCode, w->edHesabCoding->edMoeenCode, w->edHesabCoding->edTaf1,
                            w->edHesabCoding->edTaf2})
      QObject::connect(part, &QLineEdit::editingFinished, this, [this] {
        // A conversion error is caught here and leaves the name as it was; it must not pass out of
        // a Qt slot. Other exceptions are not caught.
        try {
          TTolvaneCoding* c = f()->edHesabCoding;
          if (Main_MethodsOBJ)
            f()->edHesbName->SetValue(
                Main_MethodsOBJ->GetHesab_Name(c->KolCode(), c->MoeenCode(), c->Taf1Code(), c->Taf2Code()));
        } catch (const EConvertError&) {
        }
      });
  }
}

void TDealer::Search() { TBaseEntity::Search(); }

void TDealer::PrintPreview(bool bPreview) { TBaseEntity::PrintPreview(bPreview); }

// A new row starts with empty boxes and the focus on the account. In the other modes the boxes
// keep their contents and the focus goes to the percent.
void TDealer::SetFocuseForm() {
  TBaseEntity::SetFocuseForm();
  if (DataEntryMode == tInsert) {
    f()->edHesabCoding->Clear();
    f()->edHesbName->SetValue(QString());
    f()->edPercent->SetValue(QString());
    f()->edMoney->SetValue(QString());
    f()->edHesabCoding->edKolCode->setFocus();
  } else {
    f()->edPercent->setFocus();
  }
}

void TDealer::FillDataEntry() {
  TBaseEntity::FillDataEntry();
  const TADOQuery& q = f()->ADOQList;
  f()->edHesabCoding->SetKolCode(q.FieldByName("KolCode").AsString());
  f()->edHesabCoding->SetMoeenCode(q.FieldByName("MoeenCode").AsString());
  f()->edHesabCoding->SetTaf1Code(q.FieldByName("Taf1Code").AsString());
  f()->edHesabCoding->SetTaf2Code(q.FieldByName("Taf2Code").AsString());
  f()->edHesbName->SetValue(q.FieldByName("HesabName").AsString());
  f()->edPercent->SetValue(q.FieldByName("PRCT").AsString());
  // Taken from PRC and not from PRC_Text, whose separators and rounding are meant for the list.
  f()->edMoney->SetValue(Money::fromVariant(q.FieldByName("PRC").Value()).toString());
}

// bResalut is set to false but not to true, so a refusal by the base class stands. A first code of
// "0" counts as no account chosen.
void TDealer::ValidateFormValue(bool& bResalut) {
  TBaseEntity::ValidateFormValue(bResalut);
  if (f()->edHesabCoding->KolCode() == QLatin1String("0")) {
    MessageService::alarm(QStringLiteral("ویزیتور را انتخاب نمایید"), ErrorMsg);
    f()->edHesabCoding->edKolCode->setFocus();
    bResalut = false;
  }
}

namespace {
// Shared by insert and update, so the names here must match the placeholders in both statements. A
// code that is not a number becomes 0 through toLongLong.
SqlParams dealerValues(TfrmDealer* w) {
  // Removes the thousands separators before parsing: 1,250,000 becomes 1250000, and blank or
  // unreadable text becomes 0. The result stays text and the SQL casts it to numeric, so no
  // floating-point value comes between.
  auto num = [](const QString& s) {
    QString t = s.trimmed();
    t.remove(QLatin1Char(','));
    Money m;
    return (t.isEmpty() || !Money::tryParse(t, &m)) ? QString("0") : m.toString();
  };
  return {{"k", w->edHesabCoding->KolCode().toLongLong()},
          {"m", w->edHesabCoding->MoeenCode().toLongLong()},
          {"t1", w->edHesabCoding->Taf1Code().toLongLong()},
          {"t2", w->edHesabCoding->Taf2Code().toLongLong()},
          {"n", w->edHesbName->Value()},
          {"prct", num(w->edPercent->Value())},
          {"prc", num(w->edMoney->Value())}};
}
}  // namespace

// ID is not among the inserted columns, so the table has to supply it; edit and delete find the
// row by it.
void TDealer::InsertRow() {
  TBaseEntity::InsertRow();
  dm().MainADOFun.ExecuteSQLCmd(QStringLiteral("INSERT INTO ") + tableSql() +
                                    QStringLiteral(" (KolCode, MoeenCode, Taf1Code, Taf2Code, HesabName, PRCT, PRC) "
                                                   "VALUES (:k, :m, :t1, :t2, :n, :prct::numeric, :prc::numeric)"),
                                dm().MainADOConnection, dealerValues(f()));
}

// The ID comes from the current record of the list, not from the boxes, so the list must still
// stand on the row that was opened for editing.
void TDealer::EditRow() {
  TBaseEntity::EditRow();
  SqlParams p = dealerValues(f());
  p.add("id", f()->ADOQList.FieldByName("ID").AsInteger());
  dm().MainADOFun.ExecuteSQLCmd(QStringLiteral("UPDATE ") + tableSql() +
                                    QStringLiteral(" SET KolCode = :k, MoeenCode = :m, Taf1Code = :t1, Taf2Code = :t2, "
                                                   "HesabName = :n, PRCT = :prct::numeric, PRC = :prc::numeric "
                                                   "WHERE ID = :id"),
                                dm().MainADOConnection, p);
}

// Deletes by the ID of the list's current record, so the list must not move between the user's
// choice and this call.
void TDealer::DeleteRow() {
  TBaseEntity::DeleteRow();
  dm().MainADOFun.ExecuteSQLCmd(QStringLiteral("DELETE FROM ") + tableSql() + QStringLiteral(" WHERE ID = :id"),
                                dm().MainADOConnection, {{"id", f()->ADOQList.FieldByName("ID").AsInteger()}});
}
