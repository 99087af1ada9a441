/*
 * Carries an invoice from the opening of its window through editing, saving, deletion and
 * settlement. Goods rows live in a work table behind TFactorRowsModel and header values in the
 * boxes of frmFactor; a row change passes Calc_Row before it is written and then reaches the
 * totals through rowsChanged. A document comes in through startNew or loadFactor, which set
 * FactorDataMode and sFactorID before they fill the boxes. The flags m_loading, m_dirty and
 * m_newStarted separate what the program fills in from what the user types. SaveOn and DeleteOn
 * call the server inside a transaction, and afterwards the window is filled again from the
 * database or emptied.
 */
#include "invoice/TFactors.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTime>

#include "common/LedgerDb.h"
#include "controls/TEditBox.h"
#include "controls/TTolvaneCoding.h"
#include "controls/TTolvanePNLValue.h"
#include "core/Exceptions.h"
#include "date/DocumentDate.h"
#include "date/TDateCls.h"
#include "date/TEditDate2.h"
#include "db/DbErrors.h"
#include "db/ServerCall.h"
#include "db/TADO.h"
#include "db/TADOQuery.h"
#include "db/TDMMain.h"
#include "db/Transaction.h"
#include "forms/WorkMemory.h"
#include "gui/MessageService.h"
#include "gui/TGUI.h"
#include "gui/TfrmAlarm.h"
#include "invoice/TfrmNewMoshtaryInFactor.h"
#include "invoice/TfrmPriceHistoInFactors.h"
#include "invoice/TfrmSaveSuccessFullFactor.h"
#include "invoice/TfrmSearchPrice.h"
#include "invoice/TFactorRowsModel.h"
#include "invoice/TfrmFactor_Detail.h"
#include "lookups/TMainMethods.h"
#include "print/TPrintFactor.h"
#include "security/TSecurity.h"
#include "temptables/TMakeTempTable.h"
#include "visitors/TDealer.h"
#include "vouchers/TDocument.h"
#include "vouchers/TfrmDocument_Detail.h"

// The hooks are tested before they are called, so leaving one unset switches its feature off
// instead of failing. Without SettlementHook the settlement buttons are hidden and
// Daryaft_Pardakht stops before handing anything over.
std::function<bool(const TFactorSettlement&)> TFactors::SettlementHook;
std::function<void(TMovadOperation, const QString&, QString&, int&)> TFactors::MovadianHook;
std::function<bool(const QString&, bool, Money&)> TFactors::FormolTolidHook;
std::function<void(const QString&)> TFactors::MasrafFactorHook;
// When set, gives the time stamped on a save or delete in place of the computer's clock.
// CallValues falls back to the clock as hh:mm, so a replacement should give the same form.
std::function<QString()> TFactors::NowHHNN;

namespace {
// Turns a blank code into "0", the form in which the comparisons in this code recognise "no code",
// and trims the rest: " 12 " gives "12".
QString orZero(const QString& s) { return s.trimmed().isEmpty() ? QStringLiteral("0") : s.trimmed(); }
// Reads an amount from a box as the user sees it. Grouping commas go first, so "1,250" is read as
// 1250; blank or unreadable text counts as zero without an error, which lets the totals run while
// a number is half typed.
Money boxMoney(const QLineEdit* e) {
  QString s = e->text().trimmed();
  s.remove(QLatin1Char(','));
  Money m;
  if (s.isEmpty() || !Money::tryParse(s, &m)) return Money();
  return m;
}
// The mask has no decimal places, so an amount worked out to four places loses its fraction on the
// screen, and boxMoney then reads back what is shown, not what was put in.
void setMoneyBox(QLineEdit* e, const Money& m) { e->setText(m.format("#,0")); }
const char* kTempSchema = "TEMPTolvaneDB";
// Builds the name used inside SQL text from the bracketed one: "[PC1Factor]" loses its brackets,
// is quoted as an identifier and is put after the quoted schema name.
QString qualified(const QString& bracketed) {
  QString bare = bracketed;
  bare.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
  return TADO::quoteIdentifier(QString::fromLatin1(kTempSchema)) + QLatin1Char('.') + TADO::quoteIdentifier(bare);
}
// A new invoice's header as noted beside its rows, the boxes as typed. Not
// its number: it comes back with the title's next one.
QString headerNote(const TFactorSaveValues& v) {
  // takeUpHeader reads these same keys, and the account arrays by position (K, M, T1, T2), so both
  // must change together. QJsonObject keeps its keys sorted and the output is compact, so equal
  // values give equal text; NoteNewHeader relies on that to skip needless writes.
  const QJsonObject h{{QStringLiteral("Date"), v.sFactorDate},
                      {QStringLiteral("Comment"), v.sFactorComment},
                      {QStringLiteral("Number"), v.Number},
                      {QStringLiteral("Hesab"), QJsonArray{v.Hesab_K, v.Hesab_M, v.Hesab_T1, v.Hesab_T2}},
                      {QStringLiteral("Taraf"), QJsonArray{v.Taraf_K, v.Taraf_M, v.Taraf_T1, v.Taraf_T2}},
                      {QStringLiteral("Store"), v.Anbar},
                      {QStringLiteral("StoreMaghsad"), v.AnbarMaghsad},
                      {QStringLiteral("Cost"), v.CostCode},
                      {QStringLiteral("Percent"), v.PercentDiscont},
                      {QStringLiteral("TotalDiscont"), v.TotalDiscont},
                      {QStringLiteral("CalcTAX"), v.bCalcTAX}};
  return QString::fromUtf8(QJsonDocument(h).toJson(QJsonDocument::Compact));
}
}  // namespace

// Table names given by the caller win; otherwise they come from TempTable_OBJ, or failing that are
// built from the computer's name. Both must be settled before the rows model is made, because
// FactorTableSql() is worked out from them at that moment.
TFactors::TFactors(QObject* owner, TDMMain* dm, const QString& factorTable, const QString& dealerTable)
    : QObject(owner), m_dm(dm), m_factorTable(factorTable), m_dealerTable(dealerTable) {
  const QString computer = TMainMethods::GET_ComputerName();
  if (m_factorTable.isEmpty())
    m_factorTable = TempTable_OBJ ? TempTable_OBJ->sTEMPFactorTableName : "[" + computer + "Factor]";
  if (m_dealerTable.isEmpty())
    m_dealerTable = TempTable_OBJ ? TempTable_OBJ->sTEMPDealer : "[" + computer + "Dealer]";
  // dm() throws when there is no data module, so construction fails here rather than at the first
  // query. The model is a child of this object and goes with it.
  m_rows = new TFactorRowsModel(this->dm().MainADOFun, this->dm().TEMPADOConnection, FactorTableSql(), this);
  m_rows->SetRowRule([this](TFactorRow& row, unsigned changed) { Calc_Row(row, changed); });
  // The order matters: CALC_SUM_Factor may rewrite the total discount box, and that box is part of
  // the header note, so the note is taken last. A signal that comes while m_loading is set is a
  // fill by the program and does not mark the invoice as changed.
  connect(m_rows, &TFactorRowsModel::rowsChanged, this, [this] {
    if (!m_loading) m_dirty = true;
    CALC_SUM_Factor();
    NoteNewHeader();
  });
}

TFactors::~TFactors() {
  // Done in the destructor's body, while the members still exist, because the window was built
  // with a pointer to this object and may use it as it closes.
  if (frmFactor) delete frmFactor.data();
}

// Prefers the module given to the constructor and falls back on the global one. It throws when
// both are missing, so callers can use the reference without a test.
TDMMain& TFactors::dm() const {
  TDMMain* d = m_dm ? m_dm : DMMain;
  if (!d) throw Exception(QStringLiteral("No data module"));
  return *d;
}

// This form is for SQL text built in the program. The server procedures get the plain
// m_factorTable and m_dealerTable as text arguments instead; the two forms are not
// interchangeable.
QString TFactors::FactorTableSql() const { return qualified(m_factorTable); }
QString TFactors::DealerTableSql() const { return qualified(m_dealerTable); }

// Uses the shared date object when the program has one and a local one otherwise, so a Shamsi date
// comes back even without the main methods object.
QString TFactors::today() const {
  if (Main_MethodsOBJ && Main_MethodsOBJ->DateOBJ) return Main_MethodsOBJ->DateOBJ->GetTodayShamsiDate();
  TDateCls d;
  return d.GetTodayShamsiDate();
}

// Empty when nobody is logged in; CallValues turns that into a NULL user instead of user 0.
QString TFactors::userID() const { return Security_OBJ ? Security_OBJ->sUSER_ID : QString(); }

// The permission tag of the current title. "0" stands for a title without one: the grant checks on
// opening, saving and deleting are then skipped.
QString TFactors::RoleTag() const { return QString::number(TSecurity::GET_FactorsTAG(FactorTitleCode)); }

int TFactors::StoredKind() const { return FactorBaseKind::StoredCode(FactorKind); }

// ---------------------------------------------------------------- opening

void TFactors::Show_Factor_Detail(const QString& FactorNum, TFactorDataMode myDataMode, bool bShowmodal, bool show) {
  // Rights come before anything is built, so a refusal leaves neither a window nor the showing
  // flag behind.
  if (RoleTag() != QLatin1String("0") && Security_OBJ && !Security_OBJ->Check_Grant(RoleTag(), true)) return;
  // The flag is shared through Main_MethodsOBJ, so it also stops a second window asked for by
  // another TFactors object; frmFactor covers this object when there is no shared one.
  if ((Main_MethodsOBJ && Main_MethodsOBJ->bShowingFactorForm) || frmFactor) {
    MessageService::alarm(QStringLiteral("پنجره فاکتور دیگری باز می باشد"), WarrningMsg);
    return;
  }
  frmFactor = new TfrmFactor_Detail(this);
  // its date is a day of the working year: a year typed into it is one of the year's
  DocumentDate::KeepTo(frmFactor->edFactor_Date, DocumentDate::Bounds(dm()));
  // Until startNew sets this again, NoteNewHeader writes nothing, so the blank boxes of a fresh
  // window cannot replace the header kept beside the unsaved rows before the user has been asked
  // about them.
  m_newStarted = false;
  // A window that is not modal deletes itself on closing. A modal one is still there after exec()
  // returns and is deleted with this object.
  if (!bShowmodal) frmFactor->setAttribute(Qt::WA_DeleteOnClose);
  if (Main_MethodsOBJ) Main_MethodsOBJ->bShowingFactorForm = true;
  FactorDataMode = myDataMode;
  // The title's settings have to be read first: PrepareFactor_BeforShowing lays the window out
  // from the switches and the kind they set.
  SET_FactorVariable();
  PrepareFactor_BeforShowing();
  m_rows->Requery();
  if (myDataMode == fInsertMode) {
    // rows kept for another title or year: the window does not open
    if (!NewFactor(false)) {
      delete frmFactor.data();
      return;
    }
  } else {
    // a list, a card, a report's row or a voucher: asked first, as a new invoice asks
    const TWorkMemory memory = readMemory();
    // Both callbacks hold references to locals of this function (memory, FactorNum), so they must
    // not be kept beyond this call. One starts a new invoice with the kept header, the other loads
    // the requested number.
    if (!WorkMemory::OpenAtSaved(memory, workWindow(), [this, &memory] { startNew(memory.Header); },
                                 [this, &FactorNum] { Fill_Factor(FactorNum); })) {
      delete frmFactor.data();
      return;
    }
  }
  // With show false the window is fully built and filled but stays hidden, and the caller decides
  // what to do with it.
  if (!show) return;
  if (bShowmodal) {
    frmFactor->setWindowState(Qt::WindowMaximized);
    frmFactor->exec();
  } else {
    frmFactor->showMaximized();
  }
}

// Reads the settings of the title FactorTitleCode from its row in tbl_FactorKind into the members
// that the layout, the checks and the save use. A title without a row raises an exception, so
// nothing runs on the settings of an earlier title.
void TFactors::SET_FactorVariable() {
  TADOQuery q;
  dm().MainADOFun.FillADOQuery(q, QStringLiteral("SELECT * FROM tbl_FactorKind WHERE Code = :c"),
                               dm().MainADOConnection, {{"c", FactorTitleCode}});
  if (q.IsEmpty()) throw Exception(QStringLiteral("عنوان فاکتور %1 وجود ندارد").arg(FactorTitleCode));
  // Switches are stored as numbers; anything other than 0 counts as on.
  auto on = [&q](const char* f) { return q.FieldByName(QString::fromLatin1(f)).AsInteger() != 0; };
  // RowStock compares this with 2 to recognise an invoice that takes goods out, and the save
  // passes it to the server unchanged.
  InOut = int(q.FieldByName("IO").AsInteger());
  // A stored code that matches no kind leaves FactorKind as it was.
  if (auto k = FactorBaseKind::FromStoredCode(int(q.FieldByName("FactorKind").AsInteger()))) FactorKind = *k;
  sFactorName = q.FieldByName("FactorName").AsString();
  bShow_Hesab = on("ShowHesab");
  bShow_TarafHesab = on("ShowTaraf");
  bSabt_Sanad = on("SabtSanad");
  bSabtDealer = on("SabtDealer");
  bSabtSanadDealer = on("SabtSanadDealer");
  bSabtVahedFari = on("SabtVahedFari");
  bSabtNumber = on("SabtNumber");
  bSabtBarCode = on("SabtBarCode");
  bShow_Anbar = on("SabtAnbar");
  bSabtAnbarRadifi = on("SabtAnbarRadifi");
  bShow_Cost = on("SabtHazine");
  bSabtHazineRadifi = on("SabtHazineRadifi");
  iAlarmMojody = int(q.FieldByName("AlarmMojody").AsInteger());
  bCalc_TAX_FactorKIND = on("IsCalcTAX");
  bShowOtherTAx = on("bShowOtherTAX");
  bIsONLYView = on("IsONLYView");
}

// Lays out the window in three passes: the kind picks colours, party words and default party;
// store documents then lose their money parts; last come the title's own switches. The later
// passes set visibility again, so something the kind must keep hidden needs a mark the last pass
// respects, as kindHidden does for the settlement button.
void TFactors::PrepareFactor_BeforShowing() {
  TfrmFactor_Detail* f = frmFactor;
  if (!f) return;
  using C = TFactorRowsModel;
  // Takes the default party the system holds for this kind of trade. Parts that come back blank
  // become "0", so the code boxes and the save get a number for each part.
  auto system = [this](THesabKind kind) {
    if (Main_MethodsOBJ) Main_MethodsOBJ->GetSystemHesab(kind, sDEF_Taraf_K, sDEF_Taraf_M, sDEF_Taraf_T1, sDEF_Taraf_T2);
    sDEF_Taraf_K = orZero(sDEF_Taraf_K);
    sDEF_Taraf_M = orZero(sDEF_Taraf_M);
    sDEF_Taraf_T1 = orZero(sDEF_Taraf_T1);
    sDEF_Taraf_T2 = orZero(sDEF_Taraf_T2);
  };
  auto zero = [this] { sDEF_Taraf_K = sDEF_Taraf_M = sDEF_Taraf_T1 = sDEF_Taraf_T2 = QStringLiteral("0"); };
  auto partyWords = [f](const QString& code, const QString& name) {
    f->lblHesabCode->setText(code);
    f->lblHesabName->setText(name);
  };
  bool storeLayout = false;
  // Reset here because Prepare_Factor_For_Store only ever sets it to true; otherwise the value of
  // an earlier title would stay.
  bHidePrice = false;
  f->pnlMaghsad->hide();
  f->mnuTolid->setEnabled(false);
  switch (FactorKind) {
    case fkSale:
      formColor = QColor(0xEC, 0xE9, 0xD8), captionColor = QColor(0x62, 0x62, 0x31);
      partyWords(QStringLiteral("کد مشتری :"), QStringLiteral("نام مشتری :"));
      system(hSale);
      break;
    case fkBakSale:
    case fkBuy:
    case fkBakBuy:
      if (FactorKind == fkBakSale) formColor = QColor(0xCE, 0xCE, 0xCE), captionColor = QColor(0x4E, 0x4E, 0x4E);
      if (FactorKind == fkBuy) formColor = QColor(0xC4, 0xE1, 0xE1), captionColor = QColor(0x30, 0x61, 0x61);
      if (FactorKind == fkBakBuy) formColor = QColor(0xDC, 0xDC, 0xED), captionColor = QColor(0x57, 0x57, 0xAC);
      // the party of a purchase and of its return is the one who sells to the shop
      if (FactorKind == fkBakSale) partyWords(QStringLiteral("کد مشتری :"), QStringLiteral("نام مشتری :"));
      else partyWords(QStringLiteral("کد فروشنده :"), QStringLiteral("نام فروشنده :"));
      system(FactorKind == fkBakSale ? hBAKSale : FactorKind == fkBuy ? hBuy : hBAKBuy);
      f->pnlMoavdian->hide();
      break;
    case fkAvalDore:
      formColor = QColor(0xD2, 0xFF, 0xE9), captionColor = QColor(0x00, 0x75, 0x3A);
      partyWords(QStringLiteral("کد حساب :"), QStringLiteral("نام حساب :"));
      zero();
      f->pnlMobile->hide();
      f->pnlMande->hide();
      storeLayout = true;
      break;
    case fkAmanat_Pardakht:
    case fkEnteghal:
    case fkKosorat:
      formColor = QColor(0xFF, 0xDF, 0xDF), captionColor = QColor(0x88, 0x00, 0x00);
      zero();
      storeLayout = true;
      break;
    case fkAmanat_Daryaft:
    case fkEzafat:
      formColor = QColor(0xD2, 0xFF, 0xE9), captionColor = QColor(0x00, 0x75, 0x3A);
      zero();
      storeLayout = true;
      break;
    case fkPishFactor:
      formColor = f->palette().color(QPalette::Button), captionColor = Qt::black;
      zero();
      // A plain hide() would be undone by the setVisible call on this button further down, so the
      // kind leaves a property for that call to test.
      f->btnTasvieh->setProperty("kindHidden", true);
      break;
    case fkTolid:
      formColor = QColor(0xD2, 0xFF, 0xE9), captionColor = QColor(0x00, 0x75, 0x3A);
      zero();
      f->lblMaghsadStore->setText(QStringLiteral("انبار مصرف : "));
      f->mnuTolid->setEnabled(true);
      storeLayout = true;
      break;
  }
  // Has to come before the party codes go into their boxes, since it sets the default party to
  // "0".
  if (storeLayout) Prepare_Factor_For_Store();
  // the new party is named as the dialog names it
  const QString newParty = TfrmNewMoshtaryInFactor::PartyWord(FactorKind) + QStringLiteral(" جدید");
  f->actNewCustomer->setText(newParty + QStringLiteral("\tF1"));
  f->actNewCustomer->setIconText(newParty);
  f->edTarafHesabCoding->SetKolCode(sDEF_Taraf_K);
  f->edTarafHesabCoding->SetMoeenCode(sDEF_Taraf_M);
  f->edTarafHesabCoding->SetTaf1Code(sDEF_Taraf_T1);
  f->edTarafHesabCoding->SetTaf2Code(sDEF_Taraf_T2);
  f->pnlCaption->setText(sFactorName);
  f->pnlCaption->setStyleSheet(QStringLiteral("QLabel { color: %1; font-size: 16pt; font-weight: bold; }")
                                   .arg(captionColor.name()));
  // the switches
  // the party box comes with its name, mobile, address, balance and tax status
  f->pnlHesab->setVisible(bShow_Hesab);
  if (!bShow_Hesab) {
    f->pnlMoavdian->hide();
    f->pnlMobile->hide();
    f->pnlMande->hide();
  }
  f->pnlTaraf->setVisible(bShow_TarafHesab);
  f->edSanad_Num->parentWidget()->setVisible(true);
  f->edSanad_Num->setVisible(bSabt_Sanad);
  f->lblSanad_Num->setVisible(bSabt_Sanad);
  f->lblNumber->setVisible(bSabtNumber);
  f->edNumber->setVisible(bSabtNumber);
  // A title keeps the store either once in the header or on each row. The header box shows in the
  // first case and the store column in the second; the cost centre below follows the same pattern.
  f->pnlStore->setVisible(bShow_Anbar && !bSabtAnbarRadifi);
  f->pnlCost->setVisible(bShow_Cost && !bSabtHazineRadifi);
  f->SetColumnVisible(C::cStoreCode, bSabtAnbarRadifi);
  f->SetColumnVisible(C::cCostCode, bSabtHazineRadifi);
  f->SetColumnVisible(C::cTedadFari, bSabtVahedFari);
  f->btnVizitor->setVisible(bSabtDealer && !storeLayout);
  f->actVizitor->setEnabled(bSabtDealer);
  f->SetColumnVisible(C::cTAXGoods, bCalc_TAX_FactorKIND);
  f->SetColumnVisible(C::cOtherTAX, bShowOtherTAx);
  f->lblTAX->setEnabled(bCalc_TAX_FactorKIND);
  f->edTAX->setEnabled(bCalc_TAX_FactorKIND);
  f->tglTAX->setEnabled(bCalc_TAX_FactorKIND);
  {
    // The toggle's signal is held back so that the switch takes effect once, through the explicit
    // TaxSwitchChanged call below, even when the checked state does not change.
    const QSignalBlocker block(f->tglTAX);
    f->tglTAX->setChecked(bCalc_TAX_FactorKIND);
  }
  f->TaxSwitchChanged(bCalc_TAX_FactorKIND);
  // the settlement belongs to the treasury; without it the buttons are hidden
  f->btnTasvieh->setVisible(SettlementHook && !storeLayout && !f->btnTasvieh->property("kindHidden").toBool());
  if (Main_MethodsOBJ) Main_MethodsOBJ->Get_DEF_Store(sDEF_StrhCode, sDEF_StrhName);
  if (!bSabtAnbarRadifi) {
    // With one store for the whole invoice, the box starts at the default store. ClearFactorForm
    // does not touch this box, so the store also carries over to the next new invoice.
    f->edStoreCode->sCodeValue = orZero(sDEF_StrhCode);
    f->edStoreCode->edValue->setText(sDEF_StrhName);
  }
  // A view-only title just has its actions disabled here; nothing is enabled, so the state the
  // window gave them stays for the other titles.
  for (QAction* a : {f->actNew, f->actSave, f->actEdit, f->actDelete, f->actCopyRow, f->actPasteRow,
                     f->actNewCustomer, f->actFari})
    if (bIsONLYView) a->setEnabled(false);
  f->setWindowTitle(sFactorName);
}

// Layout for documents that move stock instead of selling it: the discount and tax columns, the
// tax panel and the footer go. The second store shows for a transfer or a production document, the
// two kinds whose save demands one.
void TFactors::Prepare_Factor_For_Store() {
  TfrmFactor_Detail* f = frmFactor;
  using C = TFactorRowsModel;
  f->pnlMaghsad->setVisible(FactorKind == fkEnteghal || FactorKind == fkTolid);
  f->pnlMoavdian->hide();
  f->pnlFooter->hide();
  for (int c : {int(C::cPercentDiscont), int(C::cBeforDiscont), int(C::cGoodsDiscont), int(C::cTAXGoods),
                int(C::cOtherTAX)})
    f->SetColumnVisible(c, false);
  // Prices go as well for these three kinds, but only when the title books no voucher, because a
  // voucher needs amounts: Validate_Factor_BeforSaving refuses a net of zero when bSabt_Sanad is
  // on.
  if (!bSabt_Sanad && (FactorKind == fkEnteghal || FactorKind == fkEzafat || FactorKind == fkKosorat)) {
    bHidePrice = true;
    f->SetColumnVisible(C::cPrice, false);
    f->SetColumnVisible(C::cTotalPrice, false);
    f->pnlKhales->hide();
  }
  sDEF_Taraf_K = sDEF_Taraf_M = sDEF_Taraf_T1 = sDEF_Taraf_T2 = QStringLiteral("0");
}

// ---------------------------------------------------------------- blank and loaded invoices

QStringList TFactors::WorkTables() const { return {m_factorTable, m_dealerTable}; }

// Empties both work tables and lets the model see it. m_loading is held during the reading so that
// the vanishing rows do not count as an edit, and m_dirty ends false.
void TFactors::Clear_FactorMemory() {
  // a document's visitors go with its rows
  TWorkMemory::Clear(dm().MainADOConnection, WorkTables());
  m_loading = true;
  m_rows->Requery();
  m_loading = false;
  m_dirty = false;
}

// A new invoice without rows has nothing to lose and counts as saved even after changes.
bool TFactors::HasUnsavedRows() const {
  // an edit that took every row out is unsaved too
  return m_dirty && (FactorDataMode == fEditMode || m_rows->rowCount() > 0);
}

void TFactors::MarkSaved() { m_dirty = false; }

// With bResetTemp the work tables are emptied and a blank invoice starts without a question.
// Otherwise the unsaved work is offered first. True means that the window now holds a document,
// new or resumed; false means that the kept work stays where it is and the caller must not go on.
bool TFactors::NewFactor(bool bResetTemp) {
  TWorkMemory memory;
  if (bResetTemp) {
    Clear_FactorMemory();
  } else {
    memory = readMemory();
    switch (WorkMemory::TakeUp(memory, workWindow())) {
      case WorkMemory::TTakeUp::Resumed: return true;
      case WorkMemory::TTakeUp::Kept: return false;
      // Both answers lead to a new invoice here: no saved number was asked for, so there is
      // nothing to load.
      case WorkMemory::TTakeUp::Start:
      case WorkMemory::TTakeUp::Load: break;
    }
  }
  startNew(memory.Header);
  return true;
}

// Begins a new invoice on whatever rows the work table holds. ClearFactorForm empties the boxes
// but not the rows, so the proposed number and the kept header must be put in after it.
void TFactors::startNew(const QString& keptHeader) {
  FactorDataMode = fInsertMode;
  sFactorID.clear();
  TADOQuery q;
  // Only a proposal for the number box. Save_Factor goes on with the number the server returns,
  // which may be another one.
  dm().MainADOFun.FillADOQuery(q, QStringLiteral("SELECT FUN_GETMAX_FactorNum(:y::bigint, :t::bigint) AS FN"),
                               dm().MainADOConnection, {{"y", dm().sFinancialYear_Code}, {"t", FactorTitleCode}});
  const QString proposed = q.FieldByName("FN").AsString();
  // whatever rows stay are the new invoice's
  TWorkMemory::StartNew(dm().MainADOConnection, WorkTables(), QString::number(FactorTitleCode),
                        dm().sFinancialYear_Code);
  m_loading = true;
  m_rows->Requery();
  m_loading = false;
  // Rows left from earlier work were never saved, so the invoice counts as changed from the start.
  m_dirty = m_rows->rowCount() > 0;
  CALC_SUM_Factor();
  ClearFactorForm();
  // Forgetting the last note makes the NoteNewHeader call below write again, even when the new
  // header has the same text as the one before.
  m_notedHeader.clear();
  if (frmFactor) {
    frmFactor->edFactor_Num->setText(proposed);
    // rows kept come back whole: with the customer and the rest of the header they were typed with
    if (m_rows->rowCount() > 0) takeUpHeader(keptHeader);
    frmFactor->MarkHeaderFilled();
  }
  // Set after the boxes are filled, so in a freshly opened window a note asked for during the
  // filling is skipped and the first one written holds the complete header.
  m_newStarted = true;
  NoteNewHeader();
}

// Keeps the header of an unsaved new invoice in the database beside its rows, so that startNew can
// bring it back. Saved invoices are left out, since their header is read from the books again.
// Comparing with m_notedHeader spares a statement when nothing in the header has changed.
void TFactors::NoteNewHeader() {
  TfrmFactor_Detail* f = frmFactor;
  // before the window started its first invoice, the tables hold what it is yet to ask about
  if (!f || m_loading || FactorDataMode != fInsertMode || !m_newStarted) return;
  const QString header = headerNote(f->HeaderValues());
  if (header == m_notedHeader) return;
  TWorkMemory::NoteHeader(dm().MainADOConnection, WorkTables(), header);
  m_notedHeader = header;
}

// Puts back the header that headerNote wrote. Text that is empty or not JSON parses to an empty
// object, and the boxes then stay as ClearFactorForm left them.
void TFactors::takeUpHeader(const QString& header) {
  TfrmFactor_Detail* f = frmFactor;
  const QJsonObject h = QJsonDocument::fromJson(header.toUtf8()).object();
  if (!f || h.isEmpty()) return;
  auto text = [&h](const char* key) { return h.value(QLatin1String(key)).toString(); };
  // A missing key or a short array gives an undefined value, whose text is empty, so orZero makes
  // it "0".
  auto code = [&h](const char* key, int part) { return orZero(h.value(QLatin1String(key)).toArray().at(part).toString()); };
  // The note holds codes only, so the name is looked up again and shows the present one. Code "0"
  // leaves the name blank without a lookup.
  auto picked = [](TTolvanePNLValue* box, const QString& c, bool store) {
    box->sCodeValue = orZero(c);
    QString name;
    if (Main_MethodsOBJ && box->sCodeValue != QLatin1String("0"))
      name = store ? Main_MethodsOBJ->GET_StoreName(box->sCodeValue) : Main_MethodsOBJ->GET_CostCenterName(box->sCodeValue);
    box->edValue->setText(name);
  };
  // Held while the boxes change, because NoteNewHeader would otherwise overwrite the full note
  // with a half-restored header.
  m_loading = true;
  // a date the save would refuse (another year's day, no date at all) does
  // not come back: the new invoice keeps the day of its year it proposed
  if (DocumentDate::Check(text("Date"), DocumentDate::Bounds(dm())) == DocumentDate::Fault::None)
    f->edFactor_Date->SetDateValue(text("Date"));
  f->edFactorComment->setText(text("Comment"));
  f->edNumber->setText(text("Number"));
  setPartyBoxes(code("Hesab", 0), code("Hesab", 1), code("Hesab", 2), code("Hesab", 3));
  f->edTarafHesabCoding->SetKolCode(code("Taraf", 0));
  f->edTarafHesabCoding->SetMoeenCode(code("Taraf", 1));
  f->edTarafHesabCoding->SetTaf1Code(code("Taraf", 2));
  f->edTarafHesabCoding->SetTaf2Code(code("Taraf", 3));
  picked(f->edStoreCode, text("Store"), true);
  picked(f->edMaghsadStore, text("StoreMaghsad"), true);
  picked(f->edCostCode, text("Cost"), false);
  f->edPercent->setText(text("Percent"));
  f->edTotalDiscont->setText(text("TotalDiscont"));
  // The switch is disabled when the title does not work out taxes. The noted state is then ignored
  // and the title's own stays.
  if (f->tglTAX->isEnabled()) {
    const QSignalBlocker block(f->tglTAX);
    f->tglTAX->setChecked(h.value(QStringLiteral("CalcTAX")).toBool());
  }
  f->TaxSwitchChanged(f->tglTAX->isChecked());
  m_loading = false;
  // Runs after the loading flag is cleared and both discount boxes are back: a percent other than
  // zero now replaces the restored total discount with one worked out from the rows.
  CALC_SUM_Factor();
}

// Finds out what the work tables hold, measured against the present year and title. Called before
// anything is cleared or loaded, since startNew and Fill_Factor take the tables over.
TWorkMemory TFactors::readMemory() {
  return TWorkMemory::Read(dm().MainADOConnection, QStringLiteral("sal"), WorkTables(), dm().sFinancialYear_Code,
                           QString::number(FactorTitleCode));
}

// Describes this window to the shared question about unsaved work. The callbacks hold this
// object's pointer, so the result must not outlive it.
TWorkWindow TFactors::workWindow() {
  TWorkWindow w;
  w.DocName = [this](const QString& title) { return TitleName(title); };
  w.Scope = QString::number(FactorTitleCode);
  w.YearCode = dm().sFinancialYear_Code;
  w.NewQuestion = QStringLiteral("یک فاکتور ذخیره نشده در  حافظه است ، آن را تکمیل می کنید ؟");
  w.Clear = [this] { Clear_FactorMemory(); };
  w.Resume = [this](const TWorkMemory& m) { return Resume_Factor(m); };
  return w;
}

// Names the title of the unsaved rows, which may belong to another title than the open one. The
// present title needs no query, and a code without a row falls back on the general word for an
// invoice.
QString TFactors::TitleName(const QString& titleCode) {
  if (titleCode == QString::number(FactorTitleCode)) return sFactorName;
  TADOQuery q;
  dm().MainADOFun.FillADOQuery(q, QStringLiteral("SELECT FactorName FROM tbl_FactorKind WHERE Code = :c::integer"),
                               dm().MainADOConnection, {{"c", titleCode}});
  return q.IsEmpty() ? QStringLiteral("فاکتور") : q.FieldByName("FactorName").AsString();
}

// Returns to an interrupted edit of a saved invoice. If that invoice is no longer in the books it
// gives false and changes nothing.
bool TFactors::Resume_Factor(const TWorkMemory& memory) {
  TADOQuery q;
  dm().MainADOFun.FillADOQuery(q, QStringLiteral("SELECT 1 FROM tbl_Factor_Header WHERE FactorID = :f"),
                               dm().MainADOConnection, {{"f", memory.DocID}});
  if (q.IsEmpty()) return false;
  // the saved invoice's header, its rows and visitors as the edit left them
  loadFactor(QString::number(memory.DocNum), true);
  // loadFactor ends in view mode with m_dirty false, so both have to be set after it; in the
  // reverse order the resumed edit would be locked and could be left without a question.
  MakeFactor_Editable(true);
  m_dirty = true;  // unsaved: leaving it asks first
  return true;
}

// Empties the header boxes for a new invoice and makes the window editable. The goods rows, the
// store box and the second party stay as they are.
void TFactors::ClearFactorForm() {
  MakeFactor_Editable(true);
  sPAYID.clear();
  TfrmFactor_Detail* f = frmFactor;
  if (!f) return;
  // keys typed at a message over the invoice before never reach this one
  TfrmAlarm::DocumentStarts(f);
  // loadFactor locks the number box, so a window that showed a saved invoice needs it opened
  // again.
  f->edFactor_Num->setEnabled(true);
  // today, or the working year's nearest day when the year is another one: a date the save accepts
  f->edFactor_Date->SetDateValue(DocumentDate::Nearest(today(), DocumentDate::Bounds(dm())));
  for (QLineEdit* e : {f->edSanad_Num, f->edFactorComment, f->edNumber, f->edHesabName, f->edMobile, f->edAddress,
                       f->edMande, f->edPercent, static_cast<QLineEdit*>(f->edTotalDiscont), f->edRowDiscont,
                       f->edAfterDiscont, f->edKhales, f->edUserReg, f->edUserEdit, f->edDateReg, f->edDateEdit})
    e->clear();
  f->edHesabCoding->Clear();
  f->edMaghsadStore->sCodeValue = QStringLiteral("0");
  f->edMaghsadStore->edValue->clear();
  f->edCostCode->sCodeValue = QStringLiteral("0");
  f->edCostCode->edValue->clear();
  f->edMoavdian->setText(QStringLiteral("آماده ارسال"));
  f->edMoavdian->setStyleSheet(QStringLiteral("color: #0080C0;"));
  f->lblTasvieh->clear();
  // Kept rates belong to the invoice that was shown. Left here, they would override the catalog's
  // rates in the next one.
  m_kept.clear();
  f->lblTaxPrint->clear();
  f->lblTaxPrint->hide();
  f->actPasteRow->setEnabled(false);
  f->lstClipboard.clear();
  CALC_SUM_Factor();
  // Focus moves only in a window already on the screen; this also runs while the window is still
  // being prepared.
  if (f->isVisible() && f->pnlHesab->isVisible()) f->edHesabCoding->edKolCode->setFocus();
}

// The refresh comes after all four parts are set, so it works on the complete account and not on a
// mixture of the old and new codes.
void TFactors::setPartyBoxes(const QString& k, const QString& m, const QString& t1, const QString& t2) {
  TfrmFactor_Detail* f = frmFactor;
  f->edHesabCoding->SetKolCode(k);
  f->edHesabCoding->SetMoeenCode(m);
  f->edHesabCoding->SetTaf1Code(t1);
  f->edHesabCoding->SetTaf2Code(t2);
  f->RefreshHesab();
}

void TFactors::Fill_Factor(const QString& sFC_Num, bool bDropUnsaved) { loadFactor(sFC_Num, false, bDropUnsaved); }

// Shows the invoice with the given number of this title and year. bKeepRows leaves the work tables
// untouched, for an edit being resumed; otherwise the server fills them from the stored invoice. A
// loaded invoice ends in view mode, and a number not found ends as a new invoice.
void TFactors::loadFactor(const QString& sFC_Num, bool bKeepRows, bool bDropUnsaved) {
  TfrmFactor_Detail* f = frmFactor;
  TfrmAlarm::DocumentStarts(f);
  bool ok = false;
  // Text that is not a number skips the query and is treated like a number that does not exist.
  const qlonglong num = sFC_Num.trimmed().toLongLong(&ok);
  TADOQuery h;
  if (ok)
    dm().MainADOFun.FillADOQuery(h,
                                 QStringLiteral("SELECT * FROM tbl_Factor_Header WHERE Factor_Num = :n AND "
                                                "TitleCode = :t AND YearCode = :y::integer"),
                                 dm().MainADOConnection,
                                 {{"n", num}, {"t", FactorTitleCode}, {"y", dm().sFinancialYear_Code}});
  if (!ok || h.IsEmpty()) {
    // a number that does not exist: a new invoice that will carry it, with the rows kept
    FactorDataMode = fInsertMode;
    sFactorID.clear();
    TWorkMemory::StartNew(dm().MainADOConnection, WorkTables(), QString::number(FactorTitleCode),
                          dm().sFinancialYear_Code);
    ClearFactorForm();
    m_notedHeader.clear();
    if (f) {
      f->edFactor_Num->setText(sFC_Num.trimmed());
      // Locked after ClearFactorForm, which has just opened the box, so that the new invoice keeps
      // the number asked for.
      f->edFactor_Num->setEnabled(false);
      f->MarkHeaderFilled();
      f->FocusAfterLoad();
    }
    NoteNewHeader();
    return;
  }
  // Mode and ID come before loadKeptPrint and the queries below, which look up their data by
  // sFactorID.
  FactorDataMode = fEditMode;
  sFactorID = h.FieldByName("FactorID").AsString();
  loadKeptPrint();
  if (!bKeepRows) {
    TServerCall call(dm().MainADOConnection, QStringLiteral("SP_SAL_FillFactor"));
    call.Arg("Factor_NUM", num, "bigint")
        .Arg("TitleCode", FactorTitleCode, "integer")
        .Arg("iYearCode", dm().sFinancialYear_Code, "bigint")
        .Arg("TEMPFactorTable", m_factorTable, "text")
        .Arg("TEMPDealer", m_dealerTable, "text");
    // Sent only when asked for; without it the procedure's own default decides about unsaved rows.
    if (bDropUnsaved) call.Arg("bDropUnsaved", true, "boolean");
    call.Exec();
  }
  m_loading = true;
  m_rows->Requery();
  m_loading = false;
  // The rows now match either the books or a resumed edit; in the second case Resume_Factor sets
  // the flag again after this method.
  m_dirty = false;
  TADOQuery q;
  dm().MainADOFun.FillADOQuery(q,
                               QStringLiteral("SELECT PayID FROM tbl_Payment_Header WHERE FactorID = :f AND "
                                              "YearCode = :y::integer LIMIT 1"),
                               dm().MainADOConnection, {{"f", sFactorID.toLongLong()}, {"y", dm().sFinancialYear_Code}});
  // Stays empty when no payment is recorded. Daryaft_Pardakht passes it on, so the settlement can
  // tell the two cases apart.
  sPAYID = q.IsEmpty() ? QString() : q.FieldByName("PayID").AsString();
  if (!f) return;
  // The boxes are filled under the loading flag, because a row signal raised meanwhile must not
  // mark the invoice as changed.
  m_loading = true;
  f->edFactor_Num->setText(QString::number(num));
  f->edFactor_Date->SetDateValue(h.FieldByName("Factor_Date").AsString().trimmed());
  f->edFactorComment->setText(h.FieldByName("FactorComment").AsString());
  f->edNumber->setText(h.FieldByName("Number").AsString());
  setPartyBoxes(h.FieldByName("Hesab_K").AsString(), h.FieldByName("Hesab_M").AsString(),
                h.FieldByName("Hesab_T1").AsString(), h.FieldByName("Hesab_T2").AsString());
  f->edTarafHesabCoding->SetKolCode(orZero(h.FieldByName("Taraf_K").AsString()));
  f->edTarafHesabCoding->SetMoeenCode(orZero(h.FieldByName("Taraf_M").AsString()));
  f->edTarafHesabCoding->SetTaf1Code(orZero(h.FieldByName("Taraf_T1").AsString()));
  f->edTarafHesabCoding->SetTaf2Code(orZero(h.FieldByName("Taraf_T2").AsString()));
  f->edSanad_Num->clear();
  if (bSabt_Sanad) {
    dm().MainADOFun.FillADOQuery(q,
                                 QStringLiteral("SELECT Sanad_Num FROM tbl_Document_Header WHERE FactorID = :f AND "
                                                "YearCode = :y::integer"),
                                 dm().MainADOConnection,
                                 {{"f", sFactorID.toLongLong()}, {"y", dm().sFinancialYear_Code}});
    if (!q.IsEmpty()) f->edSanad_Num->setText(q.FieldByName("Sanad_Num").AsString());
  }
  // Fetches the store or cost centre shown in the header from the first stored row, as the header
  // box stands for all rows in such titles. The column name goes straight into the SQL text, so
  // pass fixed names only, not user input.
  auto firstDetail = [&](const char* column) {
    TADOQuery d;
    dm().MainADOFun.FillADOQuery(d,
                                 QStringLiteral("SELECT ") + QString::fromLatin1(column) +
                                     QStringLiteral(" AS C FROM tbl_Factor_Detail WHERE FactorID = :f AND "
                                                    "YearCode = :y::integer ORDER BY ID LIMIT 1"),
                                 dm().MainADOConnection,
                                 {{"f", sFactorID.toLongLong()}, {"y", dm().sFinancialYear_Code}});
    return d.IsEmpty() ? QStringLiteral("0") : orZero(d.FieldByName("C").AsString());
  };
  if (bShow_Anbar && !bSabtAnbarRadifi) {
    const QString s = firstDetail("StoreCode");
    f->edStoreCode->sCodeValue = s;
    f->edStoreCode->edValue->setText(Main_MethodsOBJ ? Main_MethodsOBJ->GET_StoreName(s) : QString());
  }
  if (FactorKind == fkEnteghal || FactorKind == fkTolid) {
    const QString s = orZero(h.FieldByName("StoreMaghsad").AsString());
    f->edMaghsadStore->sCodeValue = s;
    f->edMaghsadStore->edValue->setText(Main_MethodsOBJ ? Main_MethodsOBJ->GET_StoreName(s) : QString());
  }
  if (bShow_Cost && !bSabtHazineRadifi) {
    const QString s = firstDetail("CostCode");
    f->edCostCode->sCodeValue = s;
    f->edCostCode->edValue->setText(Main_MethodsOBJ && s != "0" ? Main_MethodsOBJ->GET_CostCenterName(s) : QString());
  }
  Moavdian_Operation(opCheckStatus);
  const Money percent = Money::fromVariant(h.FieldByName("DiscontPercent").Value());
  // A zero percent is shown as blank. CALC_SUM_Factor reads that as no percent and keeps the
  // stored total discount set on the next line instead of working it out.
  f->edPercent->setText(percent.isZero() ? QString() : percent.toString());
  setMoneyBox(f->edTotalDiscont, Money::fromVariant(h.FieldByName("TotalDiscont").Value()));
  {
    const QSignalBlocker block(f->tglTAX);
    f->tglTAX->setChecked(h.FieldByName("CalcTAX").AsInteger() != 0);
  }
  f->TaxSwitchChanged(f->tglTAX->isChecked());
  if (Security_OBJ) {
    f->edUserReg->setText(Security_OBJ->GET_UserNameByUserID(h.FieldByName("UserID_REG").AsString()));
    f->edUserEdit->setText(Security_OBJ->GET_UserNameByUserID(h.FieldByName("UserID_Edit").AsString()));
  }
  f->edDateReg->setText(h.FieldByName("Date_REG").AsString());
  f->edDateEdit->setText(h.FieldByName("Date_Edit").AsString());
  m_loading = false;
  CALC_SUM_Factor();
  Show_Info_Tasvieh();
  MakeFactor_Editable(false);
  // A stored invoice keeps its number: the save looks the document up by it, so it must not be
  // changed in the box.
  f->edFactor_Num->setEnabled(false);
  f->MarkHeaderFilled();
  f->FocusAfterLoad();
}

// ---------------------------------------------------------------- amounts

void TFactors::CALC_SUM_Factor() {
  // Adds up the rows and applies the invoice discount. With a gross of 1,000,000, row discounts of
  // 50,000 and 10 percent, the total discount is 10 percent of 950,000 = 95,000; 1,000,000 -
  // 145,000 leaves 855,000, and row taxes of 85,500 make a net of 940,500.
  TFactorTotals t;
  for (int r = 0; r < m_rows->rowCount(); ++r) {
    t.Gross += m_rows->BeforDiscont(r);
    t.RowDiscont += m_rows->Amount(r, ffGoodsDiscont);
    t.SumFari += m_rows->Amount(r, ffTedadFari);
    t.SumTedad += m_rows->Amount(r, ffTedad);
    // Taxes come from the rows alone, so a change of the invoice discount does not alter them.
    t.Tax += m_rows->Amount(r, ffTAXGoods) + m_rows->Amount(r, ffOtherTAX);
  }
  TfrmFactor_Detail* f = frmFactor;
  if (f) {
    const Money percent = boxMoney(f->edPercent);
    // A percent takes precedence and overwrites the amount box. With the percent blank or zero,
    // the amount typed there stands.
    if (!percent.isZero()) {
      t.TotalDiscont = Money::mulDiv(percent, t.Gross - t.RowDiscont, Money(100)).rounded(4);
      setMoneyBox(f->edTotalDiscont, t.TotalDiscont);
    } else {
      t.TotalDiscont = boxMoney(f->edTotalDiscont);
    }
  } else {
    // Without a window there are no boxes to read, so the discount from the previous totals is
    // carried on.
    t.TotalDiscont = Totals.TotalDiscont;
  }
  t.AfterDiscont = t.Gross - (t.RowDiscont + t.TotalDiscont);
  t.Net = t.AfterDiscont + t.Tax;
  Totals = t;
  if (f) f->ShowTotals();
}

// Fills m_kept with the tax rate and name recorded per goods code for a saved sale; for other
// kinds and new invoices it ends empty, and the catalog applies. It must run before taxes are
// worked out, which is why both loading and saving call it early. The rates are filled even
// without a window; just the notice needs one.
void TFactors::loadKeptPrint() {
  m_kept.clear();
  QString notice;
  if (FactorKind == fkSale && !sFactorID.isEmpty()) {
    TADOQuery q;
    dm().MainADOFun.FillADOQuery(
        q, QStringLiteral("SELECT GoodsCode, Tax, GoodsName FROM FUN_MOVADIAN_SaleGoodsKept(:f::bigint)"),
        dm().MainADOConnection, {{"f", sFactorID.toLongLong()}});
    for (q.First(); !q.Eof(); q.Next())
      m_kept.insert(q.FieldByName("GoodsCode").AsString(),
                    {Money::fromVariant(q.FieldByName("Tax").Value()), q.FieldByName("GoodsName").AsString()});
    if (!m_kept.isEmpty()) {
      dm().MainADOFun.FillADOQuery(q, QStringLiteral("SELECT FUN_MOVADIAN_SalePrintNotice(:f::bigint) AS N"),
                                   dm().MainADOConnection, {{"f", sFactorID.toLongLong()}});
      notice = q.FieldByName("N").AsString();
    }
  }
  if (!frmFactor) return;
  frmFactor->lblTaxPrint->setText(notice);
  frmFactor->lblTaxPrint->setVisible(!notice.isEmpty());
}

// Works out a row's two taxes. For 3 units at 1,000 less a discount of 500 the base is 2,500, so a
// rate of 9 gives 225. With a levy rate of 0 and a fixed amount of 20 per unit, the other tax is
// 60. Both stay zero when taxes are off or the goods code is unknown.
void TFactors::Calc_TAXGoods(const QString& sGoodsCode, const Money& cPrice, const Money& cDiscont,
                             const Money& cTedad, Money& cTAX, Money& cOtherTAX) {
  cTAX = Money();
  cOtherTAX = Money();
  // The window's switch decides while there is one, since the user can turn taxes off for a single
  // invoice; otherwise the title's setting does.
  const bool on = frmFactor ? frmFactor->tglTAX->isChecked() : bCalc_TAX_FactorKIND;
  if (!on) return;
  TGoodsTax g;
  // Filled only while RecalcAllRowsTAX runs. A code missing from it is missing in the catalog too,
  // so there is no second query.
  if (m_goodsTax) {
    const auto it = m_goodsTax->constFind(sGoodsCode);
    if (it == m_goodsTax->constEnd()) return;
    g = *it;
  } else {
    TADOQuery q;
    dm().MainADOFun.FillADOQuery(q, QStringLiteral("SELECT TAX, Avarez, OtherTAXMoney FROM tbl_Goods WHERE Code = :c"),
                                 dm().MainADOConnection, {{"c", sGoodsCode}});
    if (q.IsEmpty()) return;
    g = {q.FieldByName("TAX").Value(), q.FieldByName("Avarez").Value(), q.FieldByName("OtherTAXMoney").Value()};
  }
  // Truncated before the discount is taken off, in the same way as the model's BeforDiscont, so
  // the tax is based on the gross the row shows.
  const Money after = (cPrice * cTedad).truncated() - cDiscont;
  // a sent sale's rows at the rate kept for the goods item, as its save reckons them
  const auto kept = m_kept.constFind(sGoodsCode);
  const Money tax = kept != m_kept.cend() ? kept->Rate : Money::fromVariant(g.Tax);
  const Money levy = Money::fromVariant(g.Avarez);
  cTAX = Money::mulDiv(tax, after, Money(100)).rounded(4);
  const Money cLevy = Money::mulDiv(levy, after, Money(100)).rounded(4);
  // The percentage levy wins when it gives more than zero; otherwise the goods item's fixed amount
  // is charged per unit.
  cOtherTAX = cLevy > Money() ? cLevy : Money::fromVariant(g.OtherTAXMoney) * cTedad;
}

// Converts a sub-unit quantity by the goods item's factor: 2.5 with a factor of 12 gives 30. Zero
// means "no conversion", for an unknown item or a variable formula, and Calc_Row then leaves the
// quantity as typed.
Money TFactors::Calc_Tedad_From_Fari(const QString& sGoodsCode, const Money& cTedadFari) {
  TADOQuery q;
  dm().MainADOFun.FillADOQuery(q, QStringLiteral("SELECT UnitFormul, IsUnitFormulVar FROM tbl_Goods WHERE Code = :c"),
                               dm().MainADOConnection, {{"c", sGoodsCode}});
  if (q.IsEmpty() || q.FieldByName("IsUnitFormulVar").AsInteger() != 0) return Money();
  return (cTedadFari * Money::fromVariant(q.FieldByName("UnitFormul").Value())).rounded(4);
}

// The model's row rule: brings the dependent fields in line before the row is written. The steps
// build on each other, goods first, then quantity, discount and tax, because the discount needs
// the new quantity and the tax needs the new discount. It writes straight into r and does not call
// the model, so it cannot set itself off again.
void TFactors::Calc_Row(TFactorRow& r, unsigned changed) {
  using M = TFactorRowsModel;
  // Reads a field as the row holds it at that moment, so a later step sees what an earlier one
  // wrote. NULL or unreadable text counts as zero.
  auto amount = [&r](TFactorField f) {
    Money m;
    return Money::tryParse(r.v[f].toString().trimmed(), &m) ? m : Money();
  };
  const QString goods = r.v[ffGoodsCode].toString().trimmed();
  // a row names its goods item as the catalog does (a given name stays: a pasted row)
  if ((changed & M::Bit(ffGoodsCode)) && !(changed & M::Bit(ffGoodsName))) {
    QString name, unit, price1;
    const bool found = !goods.isEmpty() && Main_MethodsOBJ && Main_MethodsOBJ->GET_GoodsInfo(goods, name, unit, price1);
    // a code the catalog lacks never stands in a row, however its cell is left
    // ("0" asks for the goods lookup)
    if (!found && Main_MethodsOBJ && !goods.isEmpty() && goods != QLatin1String("0"))
      throw EConvertError(QStringLiteral("کد کالا یافت نشد!"));
    // a sent sale names an item as its packets do
    const auto kept = m_kept.constFind(goods);
    if (found && kept != m_kept.cend() && !kept->Name.isEmpty()) name = kept->Name;
    // An item not found clears both name and unit, so the row does not keep the words of the goods
    // it named before.
    r.v[ffGoodsName] = found ? QVariant(name) : QVariant();
    r.v[ffGoodsUnit] = found ? QVariant(unit) : QVariant();
  }
  // the sub-unit quantity gives the quantity, unless the goods' formula is variable
  if ((changed & M::Bit(ffTedadFari)) && !(changed & M::Bit(ffTedad)) && !goods.isEmpty()) {
    const Money t = Calc_Tedad_From_Fari(goods, amount(ffTedadFari));
    // Zero is not written, so a quantity entered by hand survives for goods whose formula is
    // variable.
    if (!t.isZero()) r.v[ffTedad] = t.toString();
  }
  // The fields that affect amounts. A change of store, cost centre or comment reaches no
  // calculation and leaves the taxes as they are.
  const unsigned inputs = M::Bit(ffGoodsCode) | M::Bit(ffTedadFari) | M::Bit(ffTedad) | M::Bit(ffPrice) |
                          M::Bit(ffPercentDiscont) | M::Bit(ffGoodsDiscont);
  if (changed & inputs) {
    // When amount and percent are set together, a percent above zero wins and the amount is worked
    // out again. A percent set to 0 leaves the present discount amount in place.
    if ((changed & M::Bit(ffGoodsDiscont)) && !(changed & M::Bit(ffPercentDiscont))) {
      // a discount typed as an amount is no longer the percent's
      if (!amount(ffPercentDiscont).isZero()) r.v[ffPercentDiscont] = QStringLiteral("0");
    } else if (amount(ffPercentDiscont) > Money()) {
      // whole Rials, as the table's column holds it, so the tax is worked out on what is stored
      r.v[ffGoodsDiscont] = Money::mulDiv(amount(ffPercentDiscont), amount(ffPrice) * amount(ffTedad), Money(100))
                                .rounded(4)
                                .rounded(0, Money::Rounding::HalfAwayFromZero)
                                .toString();
    }
  }
  // The tax field's own bit is let through as a way to ask for fresh taxes without touching the
  // discount; RecalcAllRowsTAX uses it. A value put in that field is therefore replaced by the
  // calculated one.
  if (!(changed & (inputs | M::Bit(ffTAXGoods)))) return;
  Money tax, other;
  Calc_TAXGoods(goods, amount(ffPrice), amount(ffGoodsDiscont), amount(ffTedad), tax, other);
  r.v[ffTAXGoods] = tax.toString();
  r.v[ffOtherTAX] = other.toString();
}

void TFactors::RecalcAllRowsTAX() {
  // the rates of every row's goods in one statement: one per row made a
  // 500-row save wait for 500 round trips
  QStringList codes;
  for (const TFactorRow& r : m_rows->Rows()) {
    const QString code = r.v[ffGoodsCode].toString().trimmed();
    if (!code.isEmpty()) codes << code;
  }
  // Created even when no row has a goods code, because its presence is what keeps Calc_TAXGoods
  // from querying row by row.
  m_goodsTax.emplace();
  // Dropped on the way out even if a row raises an error, so later edits read the present rates
  // and not this snapshot.
  const auto done = qScopeGuard([this] { m_goodsTax.reset(); });
  if (!codes.isEmpty()) {
    TADOQuery q;
    dm().MainADOFun.FillADOQuery(
        q, QStringLiteral("SELECT Code, TAX, Avarez, OtherTAXMoney FROM tbl_Goods WHERE Code = ANY(:c::text[])"),
        dm().MainADOConnection, {{"c", codes}});
    for (q.First(); !q.Eof(); q.Next())
      m_goodsTax->insert(q.FieldByName("Code").AsString(),
                         {q.FieldByName("TAX").Value(), q.FieldByName("Avarez").Value(),
                          q.FieldByName("OtherTAXMoney").Value()});
  }
  for (int r = 0; r < m_rows->rowCount(); ++r) m_rows->Recalc(r, TFactorRowsModel::Bit(ffTAXGoods));
}

// ---------------------------------------------------------------- save and delete

bool TFactors::Validate_Factor_BeforSaving(const QString& sFactorDate) {
  // Runs the checks from cheap to specific and stops at the first that fails, after a message. It
  // tests Totals and the rows as they stand, so Save_Factor reads the table and adds up before
  // calling it.
  TfrmFactor_Detail* f = frmFactor;
  const bool isNew = FactorDataMode == fInsertMode;
  if (Security_OBJ && RoleTag() != QLatin1String("0") &&
      !Security_OBJ->Check_Grant_Modify(RoleTag(), isNew ? gdNew : gdEdit, true))
    return false;
  // the rule the server holds every document to; the rows stay as typed
  if (const QString refused =
          DocumentDate::Refusal(sFactorDate, DocumentDate::Bounds(dm()), QStringLiteral("تاریخ فاکتور"));
      !refused.isEmpty()) {
    MessageService::alarm(refused, ErrorMsg);
    if (f) f->edFactor_Date->SetFocus();
    return false;
  }
  // An error raised while the codes are read or checked counts as an invalid account, so the user
  // gets the ordinary message. Without Main_MethodsOBJ no account can be checked and the save is
  // refused.
  auto valid = [](TTolvaneCoding* c) {
    try {
      return Main_MethodsOBJ &&
             Main_MethodsOBJ->Check_Hesab_Validate(c->KolCode(), c->MoeenCode(), c->Taf1Code(), c->Taf2Code());
    } catch (const EConvertError&) {
      return false;
    }
  };
  if (f && bShow_Hesab && !valid(f->edHesabCoding)) {
    MessageService::alarm(QStringLiteral("حساب معتبر نیست"), ErrorMsg);
    f->edHesabCoding->edKolCode->setFocus();
    return false;
  }
  if (f && bShow_TarafHesab && !valid(f->edTarafHesabCoding)) {
    MessageService::alarm(QStringLiteral("طرف حساب معتبر نیست"), ErrorMsg);
    return false;
  }
  // One row with goods or a quantity is enough; blank rows among the others do not stop the save.
  bool any = false;
  for (const TFactorRow& r : m_rows->Rows()) any = any || !TFactorRowsModel::IsBlank(r);
  if (!any) {
    MessageService::alarm(QStringLiteral("فاکتور خالی می باشد"), ErrorMsg);
    return false;
  }
  if (f && FactorKind == fkEnteghal && orZero(f->edMaghsadStore->sCodeValue) == "0") {
    MessageService::alarm(QStringLiteral("انبار مقصد را  مشخص نمایید"), ErrorMsg);
    return false;
  }
  if (f && FactorKind == fkTolid && orZero(f->edMaghsadStore->sCodeValue) == "0") {
    MessageService::alarm(QStringLiteral("انبار مصرف را مشخص نمایید"), ErrorMsg);
    return false;
  }
  // A voucher with nothing to book is refused here. It relies on the net that CALC_SUM_Factor has
  // just worked out.
  if (bSabt_Sanad && Totals.Net.isZero()) {
    MessageService::alarm(QStringLiteral("به دلیل روشن بودن ثبت سند حسابداری مبلغ  خالص نمی تواند صفر باشد"),
                          ErrorMsg);
    return false;
  }
  return true;
}

// Takes the values by copy because it completes them: boxes that are not shown are replaced by
// defaults before the server gets them. False means that nothing was saved and the typed rows are
// still in the work table.
bool TFactors::Save_Factor(TFactorSaveValues v) {
  m_rows->Requery();  // the checks and totals see what the table holds
  // every row's taxes as the title's rule gives them now, as the server works them out
  loadKeptPrint();
  RecalcAllRowsTAX();
  CALC_SUM_Factor();
  if (!Validate_Factor_BeforSaving(v.sFactorDate)) return false;
  TfrmFactor_Detail* f = frmFactor;
  // isVisible() is also false while the window itself is hidden, so an invoice saved without being
  // shown gets the title's default party as well.
  if (f && !f->pnlTaraf->isVisible()) {
    v.Taraf_K = sDEF_Taraf_K, v.Taraf_M = sDEF_Taraf_M, v.Taraf_T1 = sDEF_Taraf_T1, v.Taraf_T2 = sDEF_Taraf_T2;
  }
  if (!bSabtAnbarRadifi && f && !f->pnlStore->isVisible()) v.Anbar = sDEF_StrhCode;
  // With a store on each row, the header sends "0", whatever the box holds.
  if (bSabtAnbarRadifi) v.Anbar = QStringLiteral("0");
  if (bSabtHazineRadifi || orZero(v.CostCode) == "0") v.CostCode = QStringLiteral("0");
  bool okNum = false;
  const qlonglong num = v.sFactor_Number.trimmed().toLongLong(&okNum);
  if (!okNum || num <= 0) {
    MessageService::alarm(QStringLiteral("شماره فاکتور معتبر نیست"), ErrorMsg);
    return false;
  }
  // Remembered now because Fill_Factor below switches the window to edit mode; after it a new
  // invoice could no longer be told from an edited one.
  const bool isEdit = FactorDataMode == fEditMode;
  // the server refuses the same; said here before anything is sent
  if (isEdit && TaxAnswerRefuses(false)) return false;
  QString taxNotice;
  // Replaced by the number the server returns, and the window is filled by that one.
  qlonglong saved = num;
  try {
    saved = SaveOn(dm().MainADOConnection, CallValues(), isEdit, v, taxNotice);
  } catch (const EConnectionLost&) {
    // Caught ahead of the general database error and passed on, so that a broken connection is not
    // reported as a refused save.
    throw;
  } catch (const EDatabaseError& e) {
    // nothing was written; the typed rows stay in the work table
    MessageService::alarm(DbErrors::said(e, DbWork::Save), ErrorMsg);
    // refused for the state of its tax records: the tax box follows it
    if (e.sqlState() == QLatin1String("55000")) Moavdian_Operation(opCheckStatus);
    return false;
  }
  // Cleared before the reload, since the rows are now in the books and no longer unsaved.
  m_dirty = false;
  // the save is said over the invoice as the books now hold it (its balance,
  // stock, voucher and stamps), not over the figures from before it
  Fill_Factor(QString::number(saved));
  if (!taxNotice.isEmpty()) MessageService::alarm(taxNotice, InfoMsg);
  if (isEdit) {
    // the edit stays in sight as stored
    MessageService::alarm(QStringLiteral("فاکتور با موفقیت ذخیره شد"), InfoMsg);
    return true;
  }
  // Compares positions in the enum: kinds listed after fkBakBuy get no settlement offer and go
  // straight to the next blank invoice. A new kind must be placed with this in mind.
  if (int(FactorKind) > int(fkBakBuy)) {
    MessageService::alarm(QStringLiteral("فاکتور با موفقیت ذخیره شد"), InfoMsg);
    NewFactor(true);
    return true;
  }
  // The invoice was loaded above, so it is in edit mode with its ID and net set, as
  // Daryaft_Pardakht requires. If the user declines, a blank invoice follows.
  if (ShowSaveSuccess()) Daryaft_Pardakht();
  else NewFactor(true);
  return true;
}

bool TFactors::ShowSaveSuccess() {
  TfrmSaveSuccessFullFactor d(frmFactor);
  // Without a settlement hook the dialog only informs, since its button would lead nowhere.
  d.btnOK->setVisible(bool(SettlementHook));
  try {
    dm().Beep_Success();
  } catch (const Exception&) {
    // a missing sound is no reason to stop
  }
  d.exec();
  return d.bResult;
}

// Collects what a server call needs from this object. SaveOn and DeleteOn work from their
// arguments alone, so they do not depend on the window's state while they run.
TFactorCall TFactors::CallValues() const {
  TFactorCall c;
  c.sYear = dm().sFinancialYear_Code;
  c.TitleCode = FactorTitleCode;
  c.IO = InOut;
  c.User = userID().isEmpty() ? QVariant() : QVariant(userID().toInt());
  c.Day = today();
  c.Time = NowHHNN ? NowHHNN() : QTime::currentTime().toString(QStringLiteral("hh:mm"));
  c.FactorTable = m_factorTable;
  c.DealerTable = m_dealerTable;
  return c;
}

// Saves the header and the rows of the work table in one transaction and returns the number the
// invoice got. The rows are not sent: the procedure is told the names of the work tables. An error
// leaves before Commit and goes to the caller.
qlonglong TFactors::SaveOn(TADOConnection& conn, const TFactorCall& c, bool bEdit, const TFactorSaveValues& v,
                           QString& taxNotice) {
  auto money = [](const QString& s) {
    QString t = s.trimmed();
    t.remove(QLatin1Char(','));
    Money m;
    return (t.isEmpty() || !Money::tryParse(t, &m)) ? Money() : m;
  };
  // Blank text gives 0, and so does text that is not a number, because toLongLong returns 0 when
  // it fails.
  auto code = [](const QString& s) { return orZero(s).toLongLong(); };
  TTransaction tr(conn);
  TServerCall call(conn, QStringLiteral("SP_SAL_SaveFactor"));
  call.Arg("iNEW_EDIT", bEdit ? 1 : 0, "integer")
      .Arg("iYearCode", c.sYear, "bigint")
      .Arg("Factor_Num", v.sFactor_Number.trimmed().toLongLong(), "bigint")
      .Arg("Factor_Date", v.sFactorDate.trimmed(), "text")
      .Arg("TitleCode", c.TitleCode, "integer")
      .Arg("Number", v.Number, "text")
      .Arg("Hesab_K", code(v.Hesab_K), "bigint")
      .Arg("Hesab_M", code(v.Hesab_M), "bigint")
      .Arg("Hesab_T1", code(v.Hesab_T1), "bigint")
      .Arg("Hesab_T2", code(v.Hesab_T2), "bigint")
      .Arg("Taraf_K", code(v.Taraf_K), "bigint")
      .Arg("Taraf_M", code(v.Taraf_M), "bigint")
      .Arg("Taraf_T1", code(v.Taraf_T1), "bigint")
      .Arg("Taraf_T2", code(v.Taraf_T2), "bigint")
      .Arg("Store", code(v.Anbar), "bigint")
      .Arg("StoreMaghsad", code(v.AnbarMaghsad), "bigint")
      .Arg("Cost", code(v.CostCode), "bigint")
      .Arg("IO", c.IO, "integer")
      .Arg("DiscontPercent", money(v.PercentDiscont).toString(), "numeric")
      .Arg("TotalDiscont", money(v.TotalDiscont).toString(), "numeric")
      .Arg("FactorComment", v.sFactorComment, "text")
      .Arg("UserID_REG", c.User, "integer")
      .Arg("Date_REG", c.Day, "text")
      .Arg("Time_REG", c.Time, "text")
      .Arg("UserID_Edit", c.User, "integer")
      .Arg("Date_Edit", c.Day, "text")
      .Arg("Time_Edit", c.Time, "text")
      .Arg("CalcTAX", v.bCalcTAX ? 1 : 0, "integer")
      .Arg("TEMPFactorTable", c.FactorTable, "text")
      .Arg("TEMPDealer", c.DealerTable, "text");
  call.Exec();
  const qlonglong saved = call.Out(QStringLiteral("Return_FactorNumber")).AsInteger();
  const QString notice = call.Out(QStringLiteral("Return_TaxNotice")).AsString();
  tr.Commit();
  // Handed out after the commit, so a commit that fails does not leave the caller with a notice
  // about an invoice that was not saved.
  taxNotice = notice;
  return saved;
}

// Deletes by number, title and year in one transaction. The returned notice is empty when there is
// nothing to tell about tax records.
QString TFactors::DeleteOn(TADOConnection& conn, const TFactorCall& c, const QString& sFactorNumber) {
  TTransaction tr(conn);
  TServerCall call(conn, QStringLiteral("SP_SAL_DeleteFactor"));
  call.Arg("iYearCode", c.sYear, "bigint")
      .Arg("Factor_Num", sFactorNumber.trimmed(), "bigint")
      .Arg("TitleCode", c.TitleCode, "integer")
      .Arg("UserID_Delete", c.User, "integer")
      .Arg("Date_Delete", c.Day, "text")
      .Arg("Time_Delete", c.Time, "text")
      .Arg("TEMPFactorTable", c.FactorTable, "text")
      .Arg("TEMPDealer", c.DealerTable, "text");
  call.Exec();
  const QString notice = call.Out(QStringLiteral("Return_TaxNotice")).AsString();
  tr.Commit();
  return notice;
}

// Asks the server whether a pending tax answer blocks the change. Empty text means "go on", and an
// invoice without an ID gets that without a query.
QString TFactors::TaxAnswerAwaited(bool bDelete) {
  if (sFactorID.isEmpty()) return QString();
  TADOQuery q;
  dm().MainADOFun.FillADOQuery(q, QStringLiteral("SELECT FUN_MOVADIAN_AnswerAwaited(ARRAY[:f::bigint], :d) AS R"),
                               dm().MainADOConnection, {{"f", sFactorID.toLongLong()}, {"d", bDelete}});
  return q.FieldByName("R").AsString();
}

// True means stop, and the user has already been told why, so callers just return.
bool TFactors::TaxAnswerRefuses(bool bDelete) {
  const QString refusal = TaxAnswerAwaited(bDelete);
  if (refusal.isEmpty()) return false;
  MessageService::alarm(refusal, ErrorMsg);
  // the tax box says why: its send awaits an answer
  Moavdian_Operation(opCheckStatus);
  return true;
}

// Works only on a saved invoice opened for editing; a new one or one in view mode returns false
// without a message. The rights and the tax state are checked before the user is asked.
bool TFactors::Delete_Factor_Manulay(const QString& sFactorNumber) {
  if (FactorDataMode != fEditMode || FactorViewMode != fEditableMode) return false;
  if (Security_OBJ && RoleTag() != QLatin1String("0") && !Security_OBJ->Check_Grant_Modify(RoleTag(), gdDelete, true))
    return false;
  // refused before the question: nothing the user answers would change it
  if (TaxAnswerRefuses(true)) return false;
  // Built from the end forwards: each warning is put before the text so far, so the tax warning
  // comes first, then the stock warning, and the question itself stays last.
  QString question = QStringLiteral("از حذف فاکتور اطمینان دارید ؟");
  const QString shortfall = DeleteStockWarning();
  if (!shortfall.isEmpty()) question = shortfall + QLatin1Char('\n') + question;
  if (SentToTax())
    question = QStringLiteral("این فاکتور با موفقیت به سامانه مودیان ارسال شده است و با حذف آن صورت حساب ابطالی "
                              "صادر می شود.\n") +
               question;
  // a destructive question: Enter answers no
  if (!MessageService::askDestructive(question)) return false;
  QString taxNotice;
  try {
    taxNotice = DeleteOn(dm().MainADOConnection, CallValues(), sFactorNumber);
  } catch (const EConnectionLost&) {
    throw;
  } catch (const EDatabaseError& e) {
    MessageService::alarm(DbErrors::said(e, DbWork::Delete), ErrorMsg);
    if (e.sqlState() == QLatin1String("55000")) Moavdian_Operation(opCheckStatus);
    return false;
  }
  // the deleted invoice leaves the window before anything is said of it: no
  // header, tax badge or notice of it stays over its emptied rows
  NewFactor(true);
  if (!taxNotice.isEmpty()) MessageService::alarm(taxNotice, InfoMsg);
  MessageService::alarm(QStringLiteral("فاکتور با موفقیت حذف شد"), InfoMsg);
  return true;
}

// Lists the goods whose stock would go below zero if this invoice were deleted; empty text means
// there are none. It informs and does not block: the user can still confirm.
QString TFactors::DeleteStockWarning() {
  if (sFactorID.isEmpty()) return QString();
  TADOQuery q;
  dm().MainADOFun.FillADOQuery(q,
                               QStringLiteral("SELECT GoodsCode, GoodsName, StoreCode, StoreName, trim_scale(Mojody) AS M "
                                              "FROM FUN_SAL_DeleteStockWarning(:y::bigint, :f::bigint)"),
                               dm().MainADOConnection,
                               {{"y", dm().sFinancialYear_Code}, {"f", sFactorID.toLongLong()}});
  if (q.IsEmpty()) return QString();
  QStringList lines{QStringLiteral("هشدار موجودی منفی: حذف این فاکتور موجودی این کالاها را منفی می کند:")};
  const int shown = 10;
  // The heading counts as a line, so the test lets ten goods through. With 13 items the message
  // has the heading, ten goods and a last line for the other 3.
  for (q.First(); !q.Eof() && lines.size() <= shown; q.Next())
    lines << QStringLiteral("کالای %1 - %2 در انبار %3 - %4 (موجودی پس از حذف %5)")
                 .arg(q.FieldByName("GoodsCode").AsString(), q.FieldByName("GoodsName").AsString(),
                      q.FieldByName("StoreCode").AsString(), q.FieldByName("StoreName").AsString(),
                      q.FieldByName("M").AsString());
  if (q.RecordCount() > shown) lines << QStringLiteral("و %1 کالای دیگر").arg(q.RecordCount() - shown);
  return lines.join(QLatin1Char('\n'));
}

// Gives the stock of a goods item in a store. False means that the server gave no figure, and
// stock is then left untouched, so callers must not read it.
bool TFactors::RowStock(const QString& sGoodsCode, const QString& sStore, Money& stock) {
  bool ok = false;
  const qlonglong store = sStore.trimmed().toLongLong(&ok);
  TADOQuery q;
  dm().MainADOFun.FillADOQuery(q,
                               QStringLiteral("SELECT FUN_SAL_RowStock(:y::bigint, :s::bigint, :g, :f::bigint) AS M"),
                               dm().MainADOConnection,
                               {{"y", dm().sFinancialYear_Code},
                                {"s", ok ? store : 0},
                                {"g", sGoodsCode},
                                // a saved invoice taking goods out counts its own quantities back in
                                {"f", FactorDataMode == fEditMode && InOut == 2 ? sFactorID.toLongLong() : 0}});
  const QVariant m = q.FieldByName("M").Value();
  if (m.isNull()) return false;
  stock = Money::fromVariant(m);
  return true;
}

// ---------------------------------------------------------------- other commands

void TFactors::Daryaft_Pardakht() {
  // a settlement takes the stored invoice's net: what was typed would not be in
  // it, and the blank invoice that follows the settlement would drop it
  if (FactorDataMode == fInsertMode || (frmFactor ? frmFactor->HasUnsavedInput() : HasUnsavedRows())) {
    MessageService::alarm(QStringLiteral("بعد از ثبت فاکتور اقدام به تسویه نمایید"), InfoMsg);
    return;
  }
  CALC_SUM_Factor();
  if (!SettlementHook) return;
  TFactorSettlement s;
  // True for these two kinds, where the money goes to the party; other kinds pass false.
  s.bPayment = FactorKind == fkBakSale || FactorKind == fkBuy;
  s.currMoneyShouldPayRec = Totals.Net;
  s.FactorID = sFactorID;
  s.sPAYID = sPAYID;
  if (TfrmFactor_Detail* f = frmFactor) {
    s.sDefault_K = f->edHesabCoding->KolCode();
    s.sDefault_M = f->edHesabCoding->MoeenCode();
    s.sDefault_T1 = f->edHesabCoding->Taf1Code();
    s.sDefault_T2 = f->edHesabCoding->Taf2Code();
    s.sDefault_Cost = f->edCostCode->sCodeValue;
    s.sDefault_CosName = f->edCostCode->edValue->text();
  }
  // A blank invoice follows only when the hook reports success; otherwise the invoice stays open
  // for another try.
  if (SettlementHook(s)) NewFactor(true);
}

// The mode is stored before the signal goes out, so whoever receives it already sees the new state
// in FactorViewMode.
void TFactors::MakeFactor_Editable(bool bEditable) {
  FactorViewMode = bEditable ? fEditableMode : fViewMode;
  emit editableChanged(bEditable);
}

// Without the hook or a saved ID the answer is no, and the delete question then carries no tax
// warning.
bool TFactors::SentToTax() {
  if (!MovadianHook || sFactorID.isEmpty()) return false;
  QString text;
  int subject = 0;
  MovadianHook(opCheckStatus, sFactorID, text, subject);
  // the last accepted record of the invoice is its main one or a correction
  return subject == 1 || subject == 2;
}

// A status check writes its result into the tax box and returns empty text; other operations
// return the hook's text for the caller to show. opSodor is not handled here and returns at once.
QString TFactors::Moavdian_Operation(TMovadOperation op) {
  if (op == opSodor) return QString();
  QString text;
  int subject = 0;
  if (MovadianHook) MovadianHook(op, sFactorID, text, subject);
  if (op != opCheckStatus) return text;
  if (!frmFactor) return QString();
  if (text.isEmpty()) text = QStringLiteral("آماده ارسال");
  // Indexed by subject, held between 0 and 2, so a value beyond the list takes the last colour
  // instead of reading past the end.
  static const char* const colours[] = {"#0080C0", "#008000", "#800000"};
  frmFactor->edMoavdian->setText(text);
  // a send awaiting its answer in the warning's colour
  frmFactor->edMoavdian->setStyleSheet(QStringLiteral("color: %1;").arg(
      subject == kTaxAnswerAwaited ? "#C05800" : colours[qBound(0, subject, 2)]));
  return QString();
}

// Opens the voucher in a window of its own. The TDocument must live as long as that window, so it
// is deleted when the window is destroyed, or at once when no window came up.
void TFactors::Show_Document(const QString& sSanadNum) {
  if (sSanadNum.trimmed().isEmpty()) return;
  auto* doc = new TDocument(this, m_dm);
  doc->Show_Document_Detail(sSanadNum.trimmed(), dEditMode);
  if (!doc->frmDoc_Detail) {
    delete doc;
    return;
  }
  // a child window of the invoice, so a modal invoice does not block it
  if (frmFactor && frmFactor->isModal()) {
    // setParent hides a widget, so the window has to be shown again after it.
    doc->frmDoc_Detail->setParent(frmFactor, Qt::Window);
    doc->frmDoc_Detail->showMaximized();
  }
  connect(doc->frmDoc_Detail, &QObject::destroyed, doc, &QObject::deleteLater);
}

// Printing works from the stored invoice by its ID, so one that was never saved is refused.
void TFactors::PrintFactor() {
  if (FactorDataMode == fInsertMode) {
    MessageService::alarm(QStringLiteral("ابتدا باید فاکتور ثبت  شود"), ErrorMsg);
    return;
  }
  TPrintFactor p(this, m_dm);
  p.sFactorID = sFactorID;
  p.sFactorTitleCode = QString::number(FactorTitleCode);
  p.ShowPrintDialog(frmFactor);
}

void TFactors::Show_Vizitor() {
  if (m_rows->rowCount() == 0) {
    MessageService::alarm(QStringLiteral("فاکتور خالی است!"), ErrorMsg);
    return;
  }
  // The visitors' window works with the net, so the totals are brought up to date before it is
  // handed over.
  CALC_SUM_Factor();
  TDealer d(nullptr, m_dm, m_dealerTable);
  d.cKhalesFator = Totals.Net;
  d.sTitle = QStringLiteral("ثبت ویزیتور");
  d.ListForm<TfrmDealer>();
}

// Opens the production formula of the current row's goods and, in an editable invoice, takes over
// the cost it gives as the row's price.
void TFactors::Show_FormolTolid() {
  TfrmFactor_Detail* f = frmFactor;
  if (!f || !FormolTolidHook) return;
  const int row = f->CurrentRow();
  const QString goods = m_rows->Text(row, ffGoodsCode).trimmed();
  if (goods.isEmpty()) return;
  Money cost;
  const bool editable = FactorViewMode == fEditableMode;
  // The hook stands first in the test, so the formula can be looked at in view mode too; the price
  // is just not written then.
  if (!FormolTolidHook(goods, true, cost) || !editable) return;
  // Goes through the model, so Calc_Row brings the discount and taxes in line with the new price
  // and the totals follow.
  m_rows->SetField(row, ffPrice, cost.toString());
  MessageService::alarm(QStringLiteral("قیمت تمام شده کالـا بروز شد"), InfoMsg);
}

void TFactors::Show_MasrafFactor() {
  // the consumption invoice belongs to production, which registers it with the formulas
  if (MasrafFactorHook && FactorDataMode != fInsertMode) MasrafFactorHook(sFactorID);
}

void TFactors::NewCustomer() {
  // a new party is a floating detail account: what adding one in its list asks
  if (!LedgerRights::Change(LedgerRights::kFloatingTag, TEntityOperation::Add)) return;
  TfrmNewMoshtaryInFactor d(this, frmFactor);
  d.exec();
  // The window is tested again after the dialog, because it may have gone while exec() was
  // running.
  if (!d.bResult || !frmFactor) return;
  setPartyBoxes(d.sK, d.sM, d.sT1, d.sCode);
  frmFactor->edHesabCoding->edKolCode->setFocus();
}

void TFactors::Show_PriceHistory(const QString& sGoodsCode) {
  if (sGoodsCode.trimmed().isEmpty() || !frmFactor) return;
  TfrmPriceHistoInFactors d(this, sGoodsCode.trimmed(), frmFactor);
  d.exec();
}

// Shows how the invoice was settled. The label is cleared first, so each early return leaves it
// blank and not with the figures of another invoice.
void TFactors::Show_Info_Tasvieh() {
  if (!frmFactor) return;
  frmFactor->lblTasvieh->clear();
  TADOQuery q;
  // to_regclass gives NULL for a relation that does not exist, so a database without the payment
  // view is recognised here instead of failing in the query below.
  dm().MainADOFun.FillADOQuery(q, QStringLiteral("SELECT to_regclass('vw_paymentlist') IS NOT NULL AS E"),
                               dm().MainADOConnection);
  if (!q.FieldByName("E").AsBoolean() || sFactorID.isEmpty()) return;
  dm().MainADOFun.FillADOQuery(q, QStringLiteral("SELECT SumCash, SumPOS, SumCheck FROM VW_PaymentList WHERE FactorID = :f"),
                               dm().MainADOConnection, {{"f", sFactorID.toLongLong()}});
  if (q.IsEmpty()) return;
  QStringList parts;
  // Adds a payment form only when it has an amount: an invoice paid wholly in cash shows the cash
  // part alone.
  auto part = [&](const QString& label, const char* field) {
    const QString v = Money::fromVariant(q.FieldByName(QString::fromLatin1(field)).Value()).toString();
    if (v != QLatin1String("0")) parts << label + TGUI::ConvertTextToComma(v);
  };
  part(QStringLiteral("نقدی : "), "SumCash");
  part(QStringLiteral("کارت خوان : "), "SumPOS");
  part(QStringLiteral("چک : "), "SumCheck");
  frmFactor->lblTasvieh->setText(parts.join(QStringLiteral("  ")));
}
