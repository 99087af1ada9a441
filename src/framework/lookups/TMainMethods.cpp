/*
 * Answers the program's questions about accounts, stores, goods, invoices, checks and the working
 * year, mostly with one SQL statement and bound parameters. Most methods go through lookup, which
 * fills the member query myADOQuery; firstText, found and minMax build on it, read the result and
 * close it. Because that query is shared, a result must be copied out before the next lookup, and
 * a few methods use a local query instead. Account, store and cost centre codes pass through
 * LookupArgs, so a text that is not a number raises before its statement runs. DMMain supplies the
 * connection and receives the working context.
 */
#include "lookups/TMainMethods.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPalette>
#include <QScreen>
#include <QSettings>
#include <QSysInfo>
#include <QTableView>

#include "core/AppPaths.h"
#include "core/ComputerName.h"
#include "core/Exceptions.h"
#include "date/TDateCls.h"
#include "controls/TEditBox.h"
#include "controls/TTolvanePNLValue.h"
#include "db/TDMMain.h"
#include "forms/TfrmSearchCost.h"
#include "forms/TfrmSearchStore.h"
#include "gui/TGUI.h"
#include "lookups/LookupArgs.h"
#include "lookups/TfrmSettingGoods.h"

using LookupArgs::codeValue;

// Points to the first TMainMethods constructed and still alive; null before that and again after
// that object is destroyed.
TMainMethods* Main_MethodsOBJ = nullptr;

namespace {

const char* kMsgSaved = "تغییرات با موفقیت ثبت شد";
const char* kMsgFailed = "عملیات با خطا روبرو شد";
// This text and the next one are headings: the message of the caught exception is appended on a
// new line.
const char* kMsgCheckRow = "خطا در یافتن ردیف چک ها: ";
const char* kMsgCheckSaresid = "وجود خطا در واکشی تاریخ سررسید چک ها: ";

// The longest suffix of a per-computer scratch table ("Payment_Vagozry") and the
// server's limit on a name's length in bytes.

QVariant yearValue() { return QVariant::fromValue(LookupArgs::workingYear()); }

// Four account parts, blank parts zeroed.
SqlParams accountParams(const QString& sK, const QString& sM, const QString& sT1, const QString& sT2) {
  // The names k, m, t1 and t2 must match the placeholders of the statements this is used with.
  // Parts "1", "", " 20 " and "0" bind as 1, 0, 20 and 0; a part such as "2a" raises here.
  return SqlParams{{"k", codeValue(sK)}, {"m", codeValue(sM)}, {"t1", codeValue(sT1)}, {"t2", codeValue(sT2)}};
}

}  // namespace

// DateOBJ is owned by this object. A second instance leaves the global pointer alone, so code
// using Main_MethodsOBJ keeps talking to the first.
TMainMethods::TMainMethods() : DateOBJ(new TDateCls) {
  if (!Main_MethodsOBJ) Main_MethodsOBJ = this;
}

// The global is cleared only by the instance it points to; destroying a later instance must not
// take the first one away from its users.
TMainMethods::~TMainMethods() {
  delete DateOBJ;
  if (Main_MethodsOBJ == this) Main_MethodsOBJ = nullptr;
}

// Runs a statement in the shared member query and hands back a reference to it, not a copy. The
// next lookup on this object refills the same query, so callers read what they need and close it
// before they call anything else that may look up.
TADOQuery& TMainMethods::lookup(const QString& sql, const SqlParams& params) {
  if (!DMMain) throw Exception(QStringLiteral("Missing Connection or ConnectionString"), QStringLiteral("EADOError"));
  DMMain->MainADOFun.FillADOQuery(myADOQuery, sql, DMMain->MainADOConnection, params);
  return myADOQuery;
}

// For statements whose answer is one field of the first row. The text is copied before Close, as
// the query's row is not to be read afterwards.
QString TMainMethods::firstText(const QString& sql, const SqlParams& params, const QString& field) {
  TADOQuery& q = lookup(sql, params);
  const QString s = q.FieldByName(field).AsString();
  q.Close();
  return s;
}

// Tests only whether a row came back, which is why its statements may select a bare 1.
bool TMainMethods::found(const QString& sql, const SqlParams& params) {
  TADOQuery& q = lookup(sql, params);
  const bool any = !q.IsEmpty();
  q.Close();
  return any;
}

// The statement must name its two columns MN and MX. An aggregate without GROUP BY returns one row
// even when nothing matches, with NULL in both columns unless the statement uses COALESCE.
void TMainMethods::minMax(const QString& sql, const SqlParams& params, QString& sMin, QString& sMax) {
  TADOQuery& q = lookup(sql, params);
  sMin = q.FieldByName(QStringLiteral("MN")).AsString();
  sMax = q.FieldByName(QStringLiteral("MX")).AsString();
  q.Close();
}

// Gives the text that tbl_AccSetting holds in KindCode for a kind of system account;
// GetSystemHesab binds it. Changing a text here breaks the match with the stored rows.
QString TMainMethods::HesabKindCode(THesabKind kind) {
  switch (kind) {
    case hCash: return QStringLiteral("Cash");
    case hBanks: return QStringLiteral("Bank");
    case hBedehkar: return QStringLiteral("Bedehkar");
    case hBestankar: return QStringLiteral("Bestankar");
    case hDaryaftyAsnad: return QStringLiteral("RecDoc");
    case hPardakhtyAsnad: return QStringLiteral("PayDoc");
    case hSale: return QStringLiteral("Sale");
    case hBAKSale: return QStringLiteral("BackSale");
    case hBuy: return QStringLiteral("Buy");
    case hBAKBuy: return QStringLiteral("BackBuy");
    case hTarazAval: return QStringLiteral("TarazAvalDore");
    case hDarjaryanVosol: return QStringLiteral("JaryanVosol");
    case hZayeat: return QStringLiteral("CostZayeat");
  }
  // Reached only for a value none of the cases lists. The switch has no default, so a compiler can
  // warn when a new kind is left out.
  return QString();
}

// ---------------------------------------------------------------- account names

QString TMainMethods::AccountLevelName(TLevelCoding level, qint64 K, qint64 M, qint64 T1, qint64 T2) {
  // the codes compare as bigint: a number too large for a code column is simply not found
  if (!DMMain) throw Exception(QStringLiteral("Missing Connection or ConnectionString"), QStringLiteral("EADOError"));
  // The level picks the table and also which codes are bound; codes of levels that are not needed
  // are ignored, so callers pass 0 for them.
  QString sql;
  SqlParams params;
  switch (level) {
    case lKol:
      sql = QStringLiteral("SELECT CName FROM tbl_Kol WHERE Code = :k::bigint");
      params = {{"k", K}};
      break;
    case lMoeen:
      sql = QStringLiteral("SELECT CName FROM tbl_Moeen WHERE KolCode = :k::bigint AND Code = :m::bigint");
      params = {{"k", K}, {"m", M}};
      break;
    case lTafsili1:
      sql = QStringLiteral("SELECT CName FROM tbl_First_Tafsili "
                           "WHERE KolCode = :k::bigint AND MoeenCode = :m::bigint AND Code = :t1::bigint");
      params = {{"k", K}, {"m", M}, {"t1", T1}};
      break;
    case lTafsili2:
      // A second detail account is found by its own code alone, without its parents, unlike the
      // first detail level above, which needs all three codes.
      sql = QStringLiteral("SELECT CName FROM tbl_Second_Tafsili WHERE Code = :t2::bigint");
      params = {{"t2", T2}};
      break;
  }
  // A local query, so a caller still reading the shared myADOQuery does not lose its rows when it
  // asks for a name.
  TADOQuery q;
  DMMain->MainADOFun.FillADOQuery(q, sql, DMMain->MainADOConnection, params);
  // A missing account gives an empty name, not an error.
  return q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("CName")).AsString();
}

// The three name methods below and here convert their texts first: a blank part is looked up as
// code 0, and a text that is not a number raises EConvertError.
QString TMainMethods::GetHesabKol_Name(const QString& sK) {
  return AccountLevelName(lKol, LookupArgs::code(sK), 0, 0, 0);
}

QString TMainMethods::GetHesabMoeen_Name(const QString& sK, const QString& sM) {
  return AccountLevelName(lMoeen, LookupArgs::code(sK), LookupArgs::code(sM), 0, 0);
}

QString TMainMethods::GetHesabTafsili_Name(const QString& sK, const QString& sM, const QString& sT) {
  return AccountLevelName(lTafsili1, LookupArgs::code(sK), LookupArgs::code(sM), LookupArgs::code(sT), 0);
}

// Shared by GetHesab_Name and Check_Hesab_Validate, so both judge an account by the same rows. All
// four parts are compared, so an account that ends at a higher level is matched with 0 in its
// lower parts.
static const char* kHCodeQuery =
    "SELECT HesabName FROM VW_HCode WHERE Kol = :k::bigint AND Moeen = :m::bigint "
    "AND FirstTafsili = :t1::bigint AND SecondTafsili = :t2::bigint";

// Needs the full four-part account, unlike the per-level names above: with "1", "2", "" and "" it
// looks for the row 1, 2, 0, 0.
QString TMainMethods::GetHesab_Name(const QString& sK, const QString& sM, const QString& sT1, const QString& sT2) {
  return firstText(QString::fromLatin1(kHCodeQuery), accountParams(sK, sM, sT1, sT2), QStringLiteral("HesabName"));
}

// ---------------------------------------------------------------- tests of a code

bool TMainMethods::Check_Hesab_Validate(const QString& sK, const QString& sM, const QString& sT1,
                                        const QString& sT2) {
  // True when the four parts together form a row of the view; CheckHesabExist instead tests a
  // single level in that level's own table or relation.
  return found(QString::fromLatin1(kHCodeQuery), accountParams(sK, sM, sT1, sT2));
}

bool TMainMethods::CheckHesabExist(TLevelCoding CodeLevel, const QString& sK, const QString& sM,
                                   const QString& sT1, const QString& sT2) {
  // Only the parts down to the asked level are converted, so lower parts may hold any text without
  // raising.
  switch (CodeLevel) {
    case lKol:
      return found(QStringLiteral("SELECT 1 FROM tbl_Kol WHERE Code = :k::bigint"), {{"k", codeValue(sK)}});
    case lMoeen:
      return found(QStringLiteral("SELECT 1 FROM tbl_Moeen WHERE KolCode = :k::bigint AND Code = :m::bigint"),
                   {{"k", codeValue(sK)}, {"m", codeValue(sM)}});
    case lTafsili1:
      return found(QStringLiteral("SELECT 1 FROM tbl_First_Tafsili "
                                  "WHERE KolCode = :k::bigint AND MoeenCode = :m::bigint AND Code = :t1::bigint"),
                   {{"k", codeValue(sK)}, {"m", codeValue(sM)}, {"t1", codeValue(sT1)}});
    // Here the second detail must be linked to the three parents given. A code that exists in
    // tbl_Second_Tafsili but has no such row in VW_HesabRelation answers false.
    case lTafsili2:
      return found(QStringLiteral("SELECT 1 FROM VW_HesabRelation WHERE KolCode = :k::bigint "
                                  "AND MoeenCode = :m::bigint AND Taf1Code = :t1::bigint AND Taf2Code = :t2::bigint"),
                   accountParams(sK, sM, sT1, sT2));
  }
  return false;
}

bool TMainMethods::HaveChild_Hesab(TLevelCoding CodeLevel, const QString& sK, const QString& sM,
                                   const QString& sT1) {
  // Looks one level down: first details under lMoeen, linked second details under lTafsili1. sT1
  // is read only for the latter.
  switch (CodeLevel) {
    case lMoeen:
      return found(QStringLiteral("SELECT 1 FROM tbl_First_Tafsili WHERE KolCode = :k::bigint AND MoeenCode = :m::bigint"),
                   {{"k", codeValue(sK)}, {"m", codeValue(sM)}});
    case lTafsili1:
      return found(QStringLiteral("SELECT 1 FROM VW_HesabRelation "
                                  "WHERE KolCode = :k::bigint AND MoeenCode = :m::bigint AND Taf1Code = :t1::bigint"),
                   {{"k", codeValue(sK)}, {"m", codeValue(sM)}, {"t1", codeValue(sT1)}});
    // No statement runs for these two levels; the answer is fixed, whatever the codes.
    case lKol:
    case lTafsili2:
      return false;
  }
  return false;
}

bool TMainMethods::Check_HesabMoeen_IsSystem(const QString& sK, const QString& sM, const QString& sT1,
                                             const QString& sT2) {
  // Matches all four parts, blank ones as 0, against the system accounts, restricted to rows with
  // IsMoeen = 0.
  return found(QStringLiteral("SELECT 1 FROM tbl_AccSetting WHERE IsMoeen = 0 AND KolCode = :k::bigint "
                              "AND MoeenCode = :m::bigint AND FirstTafasiliCode = :t1::bigint "
                              "AND SecondTafsiliCode = :t2::bigint"),
               accountParams(sK, sM, sT1, sT2));
}

bool TMainMethods::Check_HesabTafsili_IsSystem(const QString& sK, const QString& sM, const QString& sT1,
                                               const QString& sT2) {
  // The same match as in Check_HesabMoeen_IsSystem without the IsMoeen condition, so an account
  // accepted there is accepted here too.
  return found(QStringLiteral("SELECT 1 FROM tbl_AccSetting WHERE KolCode = :k::bigint AND MoeenCode = :m::bigint "
                              "AND FirstTafasiliCode = :t1::bigint AND SecondTafsiliCode = :t2::bigint"),
               accountParams(sK, sM, sT1, sT2));
}

// ---------------------------------------------------------------- system accounts and balances

void TMainMethods::GetSystemHesab(THesabKind Hesab_Kind, QString& sK, QString& sM, QString& sT1, QString& sT2) {
  // The statement has no ORDER BY, so it counts on one row per kind. The four outputs are
  // overwritten in any case, and GetDefaultBank relies on blank parts to recognise a missing
  // account.
  TADOQuery& q = lookup(QStringLiteral("SELECT KolCode, MoeenCode, FirstTafasiliCode, SecondTafsiliCode "
                                       "FROM tbl_AccSetting WHERE KindCode = :kind"),
                        {{"kind", HesabKindCode(Hesab_Kind)}});
  sK = q.FieldByName(QStringLiteral("KolCode")).AsString();
  sM = q.FieldByName(QStringLiteral("MoeenCode")).AsString();
  sT1 = q.FieldByName(QStringLiteral("FirstTafasiliCode")).AsString();
  sT2 = q.FieldByName(QStringLiteral("SecondTafsiliCode")).AsString();
  q.Close();
}

// The balance is worked out by the server function for the working year, so this raises when no
// year is chosen, before anything is sent.
Money TMainMethods::GET_HesabMande(const QString& sK, const QString& sM, const QString& sT1, const QString& sT2) {
  SqlParams p = accountParams(sK, sM, sT1, sT2);
  p.add(QStringLiteral("y"), yearValue());
  const QString mande = firstText(
      QStringLiteral("SELECT FUN_GETHesabMande(:y::bigint, :k::bigint, :m::bigint, :t1::bigint, :t2::bigint) AS Mande"), p,
      QStringLiteral("Mande"));
  // An empty answer counts as a zero balance instead of being handed to parse.
  return mande.isEmpty() ? Money() : Money::parse(mande);
}

// The sign carries the side: above zero is a debtor balance, below zero a creditor balance, and
// exactly zero has no side and gives an empty text.
QString TMainMethods::Get_MandeType(const Money& rMande) {
  if (rMande > Money()) return QStringLiteral("بدهکار");
  if (rMande < Money()) return QStringLiteral("بستانکار");
  return QString();
}

QColor TMainMethods::clBtnFace() {
  // The palette belongs to the GUI application object. Under a plain QCoreApplication, or with no
  // application at all, the cast gives null and the fixed light grey is used instead.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Button);
  return QColor(0xF0, 0xF0, 0xF0);
}

// Splits on the same signs as Get_MandeType, so colour and word agree; a zero balance takes the
// button face colour.
QColor TMainMethods::Get_MandeColor(const Money& rMande) {
  if (rMande > Money()) return QColor(0x00, 0x40, 0x80);
  if (rMande < Money()) return QColor(0x80, 0x00, 0x40);
  return clBtnFace();
}

// ---------------------------------------------------------------- second detail accounts

void TMainMethods::Get_KolMoeenTaf1_From_Taf2Code(const QString& sTaf2Code, const QString& sGroupCode, QString& sK,
                                                  QString& sM, QString& sT) {
  // A second detail may hang under several accounts of the group; ordering before LIMIT 1 makes
  // the choice repeatable: the lowest Kol, then Moeen, then FirstTafsili. Blank codes are refused
  // here, not read as 0.
  TADOQuery& q = lookup(QStringLiteral("SELECT Kol, Moeen, FirstTafsili FROM VW_HCodeTotal "
                                       "WHERE SecondTafsili = :t2::bigint AND GroupCode = :g::bigint "
                                       "ORDER BY Kol, Moeen, FirstTafsili LIMIT 1"),
                        {{"t2", codeValue(sTaf2Code, false)}, {"g", codeValue(sGroupCode, false)}});
  sK = q.FieldByName(QStringLiteral("Kol")).AsString();
  sM = q.FieldByName(QStringLiteral("Moeen")).AsString();
  sT = q.FieldByName(QStringLiteral("FirstTafsili")).AsString();
  q.Close();
}

QString TMainMethods::GetCoding_SecondTaf(const QString& SecondTafCode, QString& sK, QString& sM, QString& sT1) {
  // Cleared before the lookup, so a raised error leaves blanks and not the parts of an earlier
  // account. SecondTafCode must therefore not be the same string object as one of the outputs: it
  // is read only after the clearing.
  sK.clear();
  sM.clear();
  sT1.clear();
  TADOQuery& q = lookup(QStringLiteral("SELECT Kol, Moeen, FirstTafsili, HesabName FROM VW_HCodeTotal "
                                       "WHERE SecondTafsili = :t2::bigint ORDER BY Kol, Moeen, FirstTafsili LIMIT 1"),
                        {{"t2", codeValue(SecondTafCode, false)}});
  // The row is the lowest parent account, as in Get_KolMoeenTaf1_From_Taf2Code but over all
  // groups. All four texts are copied before the shared query is closed.
  sK = q.FieldByName(QStringLiteral("Kol")).AsString();
  sM = q.FieldByName(QStringLiteral("Moeen")).AsString();
  sT1 = q.FieldByName(QStringLiteral("FirstTafsili")).AsString();
  const QString name = q.FieldByName(QStringLiteral("HesabName")).AsString();
  q.Close();
  return name;
}

void TMainMethods::GET_Hesab_MaliatiInfo(const QString& sT2, QString& sTAXCodeMeli, QString& TAXShenaseMeli,
                                         QString& TAXCodePosti, QString& TAXCodeShobe, int& iTAXPersonType) {
  // An empty code leaves the five outputs as the caller set them, so the caller has to initialise
  // them. A text of blanks only is not empty and raises in codeValue.
  if (sT2.isEmpty()) return;
  TADOQuery& q = lookup(QStringLiteral("SELECT TAXCodeMeli, TAXShenaseMeli, TAXCodePosti, TAXCodeShobe, TAXPersonType "
                                       "FROM tbl_Second_Tafsili WHERE Code = :t2::bigint"),
                        {{"t2", codeValue(sT2, false)}});
  sTAXCodeMeli = q.FieldByName(QStringLiteral("TAXCodeMeli")).AsString();
  TAXShenaseMeli = q.FieldByName(QStringLiteral("TAXShenaseMeli")).AsString();
  TAXCodePosti = q.FieldByName(QStringLiteral("TAXCodePosti")).AsString();
  TAXCodeShobe = q.FieldByName(QStringLiteral("TAXCodeShobe")).AsString();
  // The person type is a number, unlike the four codes, which stay texts so that leading zeros are
  // not lost.
  iTAXPersonType = int(q.FieldByName(QStringLiteral("TAXPersonType")).AsInteger());
  q.Close();
}

void TMainMethods::GET_Hesab_TelAddress(const QString& sT2, QString& sMobile, QString& sTel, QString& sAddress) {
  // As in GET_Hesab_MaliatiInfo, an empty code returns with the outputs untouched.
  if (sT2.isEmpty()) return;
  TADOQuery& q = lookup(QStringLiteral("SELECT Mobile, Telephone, Address FROM tbl_Second_Tafsili WHERE Code = :t2::bigint"),
                        {{"t2", codeValue(sT2, false)}});
  sMobile = q.FieldByName(QStringLiteral("Mobile")).AsString();
  sTel = q.FieldByName(QStringLiteral("Telephone")).AsString();
  sAddress = q.FieldByName(QStringLiteral("Address")).AsString();
  q.Close();
}

// Turns the first letter typed into an empty name box into a form of address: for example ش into
// "شرکت محترم ". A box that already holds a value is left alone, and so is the key.
void TMainMethods::Make_AghaKhanom_BeforName(QChar& Key, TEditBox* edName) {
  if (!edName || !edName->Value().isEmpty()) return;
  QString text;
  int caret = 0;
  switch (Key.unicode()) {
    case 0x062C:  // ج
    case 0x0622:  // آ
    case 0x0627:  // ا
      text = QStringLiteral("جناب آقای ");
      caret = 11;
      break;
    case 0x0634:  // ش
      text = QStringLiteral("شرکت محترم ");
      caret = 11;
      break;
    case 0x0641:  // ف
      text = QStringLiteral("فروشگاه محترم  ");
      caret = 14;
      break;
    case 0x0633:  // س
    case 0x062E:  // خ
      text = QStringLiteral("سرکار خانم  ");
      caret = 14;
      break;
    // Any other letter returns before Key is cleared, so it can be typed as usual.
    default:
      return;
  }
  // Key is a reference: clearing it hands the caller a null character in place of the letter,
  // which the inserted words replace.
  Key = QChar();
  edName->SetValue(text);
  // The caret is limited to the length of the box's text. The words for ج are 10 characters long,
  // so a caret of 11 becomes 10; in those for ف, 15 long, 14 lies before the last blank.
  edName->setCursorPosition(qMin(caret, edName->text().size()));
}


// ---------------------------------------------------------------- display helpers

void TMainMethods::FillDBGrid_ByMainColumn(QTableView* AGridList, const QString& AMainFieldName,
                                           int AMinimumMainColWidth) {
  // Uses the screen the grid is on, or the primary one when the grid is null or has none; without
  // a screen there is no width to fill and nothing happens. The overload below does the work.
  QScreen* screen = AGridList && AGridList->screen() ? AGridList->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  FillDBGrid_ByMainColumn(AGridList, AMainFieldName, AMinimumMainColWidth, screen->geometry().width());
}

// Takes the screen width as a number, so the sizing does not depend on a real screen. It gives the
// main column what the other visible columns leave over.
void TMainMethods::FillDBGrid_ByMainColumn(QTableView* AGridList, const QString& AMainFieldName,
                                           int AMinimumMainColWidth, int screenWidth) {
  if (!AGridList || !AGridList->model()) return;
  QAbstractItemModel* model = AGridList->model();
  int sum = 0;
  int mainColumn = -1;
  for (int c = 0; c < model->columnCount(); ++c) {
    // Columns are recognised by the field name the model keeps under kFieldNameRole, not by their
    // visible header, and without regard to case.
    const QString field = model->headerData(c, Qt::Horizontal, kFieldNameRole).toString();
    if (field.compare(AMainFieldName, Qt::CaseInsensitive) == 0) {
      mainColumn = c;
    } else if (!AGridList->isColumnHidden(c)) {
      // Hidden columns take no room and are left out; the main column is left out too, as its
      // width is what is being worked out.
      sum += AGridList->columnWidth(c);
    }
  }
  // No column has the field name, so no width is changed.
  if (mainColumn < 0) return;
  // With a screen of 1366, other columns of 600 and a minimum of 200, 1366 exceeds 800 and the
  // column becomes 1366 - 650 = 716. On a screen of 800 the test fails and it gets the minimum,
  // 200.
  if (screenWidth > sum + AMinimumMainColWidth)
    AGridList->setColumnWidth(mainColumn, screenWidth - (sum + 50));
  else
    AGridList->setColumnWidth(mainColumn, AMinimumMainColWidth);
}

// Takes Intensity off each of red, green and blue and stops at 0; alpha is kept. With 40, (200,
// 100, 30) becomes (160, 60, 0).
QColor TMainMethods::MakeColorDarker(const QColor& AColor, int Intensity) {
  auto darker = [Intensity](int c) { return c <= Intensity ? 0 : c - Intensity; };
  const QColor rgb = AColor.toRgb();
  return QColor(darker(rgb.red()), darker(rgb.green()), darker(rgb.blue()), rgb.alpha());
}

// ---------------------------------------------------------------- stores, cost centres, regions

bool TMainMethods::CheckAnbarExist(const QString& sCode) {
  // A blank code is not refused but looked up as store 0; the cost centre test and the name
  // lookups below treat blanks the same way.
  return found(QStringLiteral("SELECT 1 FROM tbl_StoreHouse WHERE Code = :c::bigint"), {{"c", codeValue(sCode)}});
}

bool TMainMethods::CheckCostExist(const QString& sCode) {
  return found(QStringLiteral("SELECT 1 FROM tbl_CostCenter WHERE Code = :c::bigint"), {{"c", codeValue(sCode)}});
}

QString TMainMethods::GET_StoreName(const QString& sCode) {
  return firstText(QStringLiteral("SELECT CName FROM tbl_StoreHouse WHERE Code = :c::bigint"), {{"c", codeValue(sCode)}},
                   QStringLiteral("CName"));
}

QString TMainMethods::GET_CostCenterName(const QString& sCode) {
  return firstText(QStringLiteral("SELECT CName FROM tbl_CostCenter WHERE Code = :c::bigint"), {{"c", codeValue(sCode)}},
                   QStringLiteral("CName"));
}

// Regions are found by ID, while stores and cost centres are found by Code.
QString TMainMethods::GET_MantagheName(const QString& sCode) {
  return firstText(QStringLiteral("SELECT Mantaghe FROM tbl_Manategh WHERE ID = :c::bigint"), {{"c", codeValue(sCode)}},
                   QStringLiteral("Mantaghe"));
}

void TMainMethods::Get_DEF_Store(QString& StrhCode, QString& StrhName) {
  // There is no stored default: the store with the lowest code is taken.
  TADOQuery& q = lookup(QStringLiteral("SELECT Code, CName FROM tbl_StoreHouse ORDER BY Code LIMIT 1"), {});
  StrhCode = q.FieldByName(QStringLiteral("Code")).AsString();
  StrhName = q.FieldByName(QStringLiteral("CName")).AsString();
  q.Close();
}

void TMainMethods::Get_DEF_TafsiliGroup(QString& GroupCode, QString& GroupName, int iType) {
  // The lowest code among the groups of the given iType, chosen like the default store.
  TADOQuery& q = lookup(QStringLiteral("SELECT Code, CName FROM tbl_Second_Tafsili_Group "
                                       "WHERE iType = :t::integer ORDER BY Code LIMIT 1"),
                        {{"t", iType}});
  GroupCode = q.FieldByName(QStringLiteral("Code")).AsString();
  GroupName = q.FieldByName(QStringLiteral("CName")).AsString();
  q.Close();
}

void TMainMethods::SearchCost(TTolvanePNLValue* pnl) {
  if (!pnl) return;
  TfrmSearchCost frm;
  // bResult is read straight after this call, so the form has to be finished when it returns. frm
  // lives on the stack, so its results are copied into the panel before the method ends.
  TGUI::ShowSearchForm(&frm, pnl->edValue);
  if (frm.bResult) {
    pnl->edValue->setText(frm.sCostName);
    // The code is set after the name, so whatever the text change does to sCodeValue at once is
    // overwritten by the chosen code.
    pnl->sCodeValue = frm.sCostCode;
  }
}

void TMainMethods::SearchStore(TTolvanePNLValue* pnl) {
  if (!pnl) return;
  TfrmSearchStore frm;
  TGUI::ShowSearchForm(&frm, pnl->edValue);
  // Without a choice the panel keeps both its old name and its old code; the two must change
  // together.
  if (frm.bResult) {
    pnl->edValue->setText(frm.sStoreName);
    pnl->sCodeValue = frm.sStoreCode;
  }
}

bool TMainMethods::GetDefaultBank(QString& sK, QString& sM, QString& sT1, QString& sT2, int iSort) {
  // The outputs serve as working variables: the bank system account lands in them first, and its
  // first two parts then limit the search.
  GetSystemHesab(hBanks, sK, sM, sT1, sT2);
  // Without a bank system account there is no bank to find.
  if (sK.trimmed().isEmpty() || sM.trimmed().isEmpty()) {
    // All four are blanked, so a half-filled system account does not reach the caller together
    // with a false.
    sK.clear();
    sM.clear();
    sT1.clear();
    sT2.clear();
    return false;
  }
  // The detail parts of the system account are not used: any bank below its Kol and Moeen with the
  // sort position iSort qualifies, and the lowest detail codes win.
  TADOQuery& q = lookup(QStringLiteral("SELECT Kol, Moeen, FirstTafsili, SecondTafsili FROM VW_HCodeTotal "
                                       "WHERE Bank_SortPos = :s::integer AND Kol = :k::bigint AND Moeen = :m::bigint "
                                       "ORDER BY FirstTafsili, SecondTafsili LIMIT 1"),
                        {{"s", iSort}, {"k", codeValue(sK, false)}, {"m", codeValue(sM, false)}});
  // Taken before Close, since the query can no longer tell afterwards. The outputs are overwritten
  // even when no row was found, so the caller must look at the result.
  const bool any = !q.IsEmpty();
  sK = q.FieldByName(QStringLiteral("Kol")).AsString();
  sM = q.FieldByName(QStringLiteral("Moeen")).AsString();
  sT1 = q.FieldByName(QStringLiteral("FirstTafsili")).AsString();
  sT2 = q.FieldByName(QStringLiteral("SecondTafsili")).AsString();
  q.Close();
  return any;
}

// ---------------------------------------------------------------- goods

bool TMainMethods::GET_GoodsInfo(const QString& sGoodsCode, QString& sCName, QString& sUnitName, QString& sPrice_1) {
  // Goods codes are bound as text and do not pass through codeValue, so letters and leading zeros
  // count: "007" and "7" are different goods.
  TADOQuery& q = lookup(QStringLiteral("SELECT CName, UnitName, UnitNameFari, Price_1 FROM VW_Goods WHERE Code = :g"),
                        {{"g", sGoodsCode}});
  const bool any = !q.IsEmpty();
  sCName = q.FieldByName(QStringLiteral("CName")).AsString();
  sUnitName = q.FieldByName(QStringLiteral("UnitName")).AsString();
  sPrice_1 = q.FieldByName(QStringLiteral("Price_1")).AsString();
  q.Close();
  return any;
}

Money TMainMethods::GET_GoodsMojody(const QString& sStrhCode, const QString& sGoodsCode) {
  // Reads one article out of the server function's stock list for the working year and one store.
  // A blank store code is sent as 0; a goods code is sent as typed.
  const QString m = firstText(QStringLiteral("SELECT Mojody FROM FUN_INV_MojodyGoodsInStore(:y::bigint, :s::bigint, 0, 0, 0) "
                                             "WHERE GoodsCode = :g"),
                              {{"y", yearValue()}, {"s", codeValue(sStrhCode)}, {"g", sGoodsCode}},
                              QStringLiteral("Mojody"));
  // An empty answer, as for goods not in the list, counts as a stock of zero.
  return m.isEmpty() ? Money() : Money::parse(m);
}

QString TMainMethods::GET_LastBUYPrice(const QString& sGoodsCode) {
  // The price is handed back as text, not as Money like the sale price below, and depends on the
  // working year, so it raises when none is chosen.
  return firstText(QStringLiteral("SELECT LastPrice FROM FUN_SAL_GoodsPrice(:y::bigint, '', '') WHERE GoodsCode = :g"),
                   {{"y", yearValue()}, {"g", sGoodsCode}}, QStringLiteral("LastPrice"));
}

Money TMainMethods::GET_LastSalePrice(const QString& sGoodsCode, const QString& sACC_K, const QString& sACC_M,
                                      const QString& sACC_T1, const QString& sACC_T2) {
  const QString goods = sGoodsCode.trimmed();
  // No goods chosen: zero is returned before the account parts are converted, so blank parts raise
  // only when there is an article to price.
  if (goods.isEmpty() || goods == QLatin1String("0")) return Money();
  TADOQuery q;  // a query of its own
  TADOConnection& conn = DMMain->MainADOConnection;
  DMMain->MainADOFun.FillADOQuery(
      q,
      QStringLiteral("SELECT ID, Price FROM VW_Factor WHERE GoodsCode = :g "
                     "AND (Hesab_K = :k::bigint AND Hesab_M = :m::bigint AND Hesab_T1 = :t1::bigint AND Hesab_T2 = :t2::bigint) "
                     "AND FactorKind = 1 ORDER BY Factor_Date DESC, ID DESC LIMIT 1"),
      conn,
      SqlParams{{"g", sGoodsCode},
                {"k", codeValue(sACC_K, false)},
                {"m", codeValue(sACC_M, false)},
                {"t1", codeValue(sACC_T1, false)},
                {"t2", codeValue(sACC_T2, false)}});
  // This account has no such row, so the latest price given to anyone is used. The query object is
  // refilled, and the reading below does not care which statement supplied the row.
  if (q.IsEmpty())
    DMMain->MainADOFun.FillADOQuery(q,
                                    QStringLiteral("SELECT ID, Price FROM VW_Factor WHERE GoodsCode = :g "
                                                   "AND FactorKind = 1 ORDER BY Factor_Date DESC, ID DESC LIMIT 1"),
                                    conn, SqlParams{{"g", sGoodsCode}});
  const QString price = q.FieldByName(QStringLiteral("Price")).AsString();
  return price.isEmpty() ? Money() : Money::parse(price);
}

// ---------------------------------------------------------------- invoices and payments

QString TMainMethods::GET_FactorID_From_PayID(const QString& sPayID) {
  // COALESCE gives "0" for a payment that exists but has no invoice, so it can be told from one
  // that has.
  return firstText(QStringLiteral("SELECT COALESCE(FactorID, 0) AS F FROM tbl_Payment_Header WHERE PayID = :p::bigint"),
                   {{"p", codeValue(sPayID, false)}}, QStringLiteral("F"));
}

QString TMainMethods::GET_FactorNumberandName(const QString& FactorID, int iK) {
  // An empty ID answers "0" whichever field was asked for, the name included.
  if (FactorID.isEmpty()) return QStringLiteral("0");
  static const char* fields[] = {"Factor_Num", "FactorName", "TitleCode"};
  // Guards the index into fields, where 0 is the number, 1 the name and 2 the title code. It has
  // to stay ahead of the lookup below.
  if (iK < 0 || iK > 2) return QString();
  return firstText(QStringLiteral("SELECT Factor_Num, FactorName, TitleCode FROM VW_Factor "
                                  "WHERE FactorID = :f::bigint LIMIT 1"),
                   {{"f", codeValue(FactorID, false)}}, QString::fromLatin1(fields[iK]));
}

// ---------------------------------------------------------------- goods-group levels and settings

int TMainMethods::GET_GoodsNumberLevel() {
  // A value that is blank or not a whole number counts as level 0, so callers get a number without
  // handling an error.
  const QString v = GET_Setting(QStringLiteral("iGoodsLevel")).trimmed();
  bool ok = false;
  const int n = v.toInt(&ok);
  return ok ? n : 0;
}

namespace {
// Writes one setting row, inserting it when missing; answers how many rows were written.
const char* kWriteSetting =
    "WITH u AS (UPDATE tbl_Setting SET Value = :v WHERE Title = :t RETURNING 1), "
    "i AS (INSERT INTO tbl_Setting (Title, Value) SELECT :t, :v WHERE NOT EXISTS (SELECT 1 FROM u) RETURNING 1) "
    "SELECT (SELECT count(*) FROM u) + (SELECT count(*) FROM i) AS n";
}  // namespace

// Makes sure the number of goods levels is settled before groups are made; true means the caller
// may go on.
bool TMainMethods::check_Goods_Level() {
  // Once a group exists the question is not asked again and the stored level stays as it is.
  if (found(QStringLiteral("SELECT 1 FROM tbl_GoodsGroup LIMIT 1"), {})) return true;
  // When chooseGoodsLevel is set it answers in place of the dialog, which lets a caller run this
  // without a window.
  const int item = chooseGoodsLevel ? chooseGoodsLevel() : TfrmSettingGoods::ChooseLevel();
  // The choices are 0, 1 and 2; anything else counts as no choice and ends quietly, with no
  // message and nothing written.
  if (item < 0 || item > 2) return false;
  bool written = false;
  try {
    written = lookup(QString::fromLatin1(kWriteSetting),
                     {{"v", QString::number(item + 2)}, {"t", QStringLiteral("iGoodsLevel")}})
                  .FieldByName(QStringLiteral("n"))
                  .AsInteger() > 0;
    // The count has been read by now, so the shared query can be released. An error above skips
    // this line.
    myADOQuery.Close();
  } catch (const Exception&) {
    // A failed write ends in the same message as one that wrote no row; the text of the exception
    // is not shown.
    written = false;
  }
  if (!written) {
    DMMain->MainGUIFun.Alarm(QString::fromUtf8(kMsgFailed), ErrorMsg);
    return false;
  }
  DMMain->MainGUIFun.Alarm(QString::fromUtf8(kMsgSaved), InfoMsg);
  return true;
}

QString TMainMethods::GET_Setting(const QString& ATitle) {
  // The title is bound and compared as it stands, so it must be spelled as stored.
  return firstText(QStringLiteral("SELECT Value FROM tbl_Setting WHERE Title = :t"), {{"t", ATitle}},
                   QStringLiteral("Value"));
}

void TMainMethods::SET_Setting(const QString& ATitle, const QString& AValue) {
  // The write goes through lookup because the statement ends in a SELECT and returns a row. The
  // count in it is not looked at here; a database error reaches the caller, unlike in
  // check_Goods_Level.
  lookup(QString::fromLatin1(kWriteSetting), {{"v", AValue}, {"t", ATitle}});
  myADOQuery.Close();
}

// ---------------------------------------------------------------- checks

QString TMainMethods::GET_CheckGUID() {
  // Each call uses up a number, and a sequence does not take numbers back on a rollback, so the
  // numbers are unique but may have gaps.
  return firstText(QStringLiteral("SELECT nextval('seq_CheckGUID') AS G"), {}, QStringLiteral("G"));
}

// A status means something only together with its kind: 3 is "در جریان وصول" for kind 1 but "برگشت
// پرداختنی" for kind 2.
QString TMainMethods::Get_CHECK_StatusName(int AKind, int AStatus) {
  if (AKind == 1) {
    switch (AStatus) {
      case 2: return QStringLiteral("وصول");
      case 3: return QStringLiteral("در جریان وصول");
      case 4: return QStringLiteral("واگذاری");
      case 5: return QStringLiteral("برگشت دریافتنی");
      case 6: return QStringLiteral("عودت دریافتی");
      case 7: return QStringLiteral("عودت در جریان وصول");
      case 8: return QStringLiteral("عودت واگذاری");
      // A status not listed, 1 among them, is named as unknown; an unknown kind has a text of its
      // own at the end.
      default: return QStringLiteral("نامشخص");
    }
  }
  if (AKind == 2) {
    switch (AStatus) {
      case 2: return QStringLiteral("پاس");
      case 3: return QStringLiteral("برگشت پرداختنی");
      case 4: return QStringLiteral("عودت پرداختی");
      default: return QStringLiteral("نامشخص");
    }
  }
  return QStringLiteral("نوع نامعتبر");
}

// ---------------------------------------------------------------- working context

QString TMainMethods::GET_MAXFinancialYear() {
  TADOQuery q;  // a query of its own
  // The latest year is judged by YearName, but its Code is returned: if code 5 is named 1402 and
  // code 2 is named 1403, the answer is 2. Of equal names the lowest code wins.
  DMMain->MainADOFun.FillADOQuery(q,
                                  QStringLiteral("SELECT Code AS M FROM tbl_FinancialYears "
                                                 "WHERE YearName = (SELECT MAX(YearName) FROM tbl_FinancialYears) "
                                                 "ORDER BY Code LIMIT 1"),
                                  DMMain->MainADOConnection);
  return q.FieldByName(QStringLiteral("M")).AsString();
}

// Loads the name, title, dates and colour of a year into the data module. It does not set
// sFinancialYear_Code, which LookupArgs::workingYear reads, so the caller has to keep that in
// step.
void TMainMethods::SET_FinancialYear_Variable(const QString& sCode) {
  TADOQuery q;  // a query of its own
  DMMain->MainADOFun.FillADOQuery(
      q, QStringLiteral("SELECT YearName, Title, StartDate, EndDate, FColor FROM tbl_FinancialYears WHERE Code = :c::bigint"),
      DMMain->MainADOConnection, SqlParams{{"c", codeValue(sCode, false)}});
  // Nothing is assigned until the query has been filled, so a refused code or a database error
  // leaves the earlier year's values standing.
  DMMain->sFinancialYear_Name = q.FieldByName(QStringLiteral("YearName")).AsString();
  DMMain->sFinancailYear_Title = q.FieldByName(QStringLiteral("Title")).AsString();
  DMMain->sFinancailYear_StartDATE = q.FieldByName(QStringLiteral("StartDate")).AsString();
  DMMain->sFinancailYear_EndDATE = q.FieldByName(QStringLiteral("EndDate")).AsString();
  // The stored colour passes through YearColorText first; the other fields are taken over as they
  // are.
  DMMain->sFinancialYear_Color = TDMMain::YearColorText(q.FieldByName(QStringLiteral("FColor")).AsString());
}

void TMainMethods::GET_MyCompanyProperties() {
  TADOQuery& q = lookup(QStringLiteral("SELECT CompanyName, CodeMeli, ShenaseMeli, CodePosti, PersonType, Tel, Mobile, "
                                       "Adderss FROM tbl_Company LIMIT 1"),
                        {});
  // Copies the company row into the data module's fields, where other code can read it without a
  // query. A later change to tbl_Company shows up there only after another call.
  DMMain->sCompamy_Name_ReportTitle = q.FieldByName(QStringLiteral("CompanyName")).AsString();
  DMMain->sCompamy_CodeMeli = q.FieldByName(QStringLiteral("CodeMeli")).AsString();
  DMMain->sCompamy_ShenaseMeli = q.FieldByName(QStringLiteral("ShenaseMeli")).AsString();
  DMMain->sCompamy_CodePosti = q.FieldByName(QStringLiteral("CodePosti")).AsString();
  DMMain->sCompamy_PersonTyp = q.FieldByName(QStringLiteral("PersonType")).AsString();
  DMMain->sCompamy_Tel = q.FieldByName(QStringLiteral("Tel")).AsString();
  DMMain->sCompamy_Mobile = q.FieldByName(QStringLiteral("Mobile")).AsString();
  // The field name must be spelled exactly as in the SELECT above, "Adderss".
  DMMain->sCompamy_Address = q.FieldByName(QStringLiteral("Adderss")).AsString();
  q.Close();
}

void TMainMethods::UpdateCompanyPropName(const QString& sName) {
  // Run as a command since it returns no rows, so the shared query is left alone.
  DMMain->MainADOFun.ExecuteSQLCmd(
      QStringLiteral("UPDATE tbl_Company SET CompanyName = :n WHERE CompanyName = '' OR CompanyName IS NULL"),
      DMMain->MainADOConnection, SqlParams{{"n", sName}});
}

QString TMainMethods::CleanComputerName(const QString& raw) { return ComputerName::Reduce(raw); }

// The one rule for this computer's name, shared with the scratch tables.
QString TMainMethods::GET_ComputerName() { return ComputerName::ForTables(); }

// Without a data module the answer is an empty name, not an error as in lookup.
QString TMainMethods::GetCurrentDBName() { return DMMain ? DMMain->MainADOConnection.databaseName() : QString(); }

// ---------------------------------------------------------------- first and last values of the year

void TMainMethods::GET_MIN_MAX_Documnet_Date(QString& sMin, QString& sMax) {
  // There is no COALESCE here: a year without documents has no first or last date, and the server
  // answers NULL for both.
  minMax(QStringLiteral("SELECT MIN(Sanad_Date) AS MN, MAX(Sanad_Date) AS MX FROM tbl_Document_Header "
                        "WHERE YearCode = :y::bigint"),
         {{"y", yearValue()}}, sMin, sMax);
}

void TMainMethods::GET_MIN_MAX_Documnet_Number(QString& sMin, QString& sMax) {
  // A year without documents gives 1 and 1, so the caller has a usable number range; with numbers
  // 4 to 90 it gives 4 and 90.
  minMax(QStringLiteral("SELECT COALESCE(MIN(Sanad_Num), 1) AS MN, COALESCE(MAX(Sanad_Num), 1) AS MX "
                        "FROM tbl_Document_Header WHERE YearCode = :y::bigint"),
         {{"y", yearValue()}}, sMin, sMax);
}

void TMainMethods::GET_MIN_MAX_Factore_Date(QString& sMin, QString& sMax) {
  minMax(QStringLiteral("SELECT MIN(Factor_Date) AS MN, MAX(Factor_Date) AS MX FROM tbl_Factor_Header "
                        "WHERE YearCode = :y::bigint"),
         {{"y", yearValue()}}, sMin, sMax);
}

void TMainMethods::GET_MIN_MAX_Factore_Number(QString& sMin, QString& sMax) {
  // Unlike the document numbers, an empty year is not turned into 1 here; the variant by title
  // code below does that.
  minMax(QStringLiteral("SELECT MIN(Factor_Num) AS MN, MAX(Factor_Num) AS MX FROM tbl_Factor_Header "
                        "WHERE YearCode = :y::bigint"),
         {{"y", yearValue()}}, sMin, sMax);
}

void TMainMethods::GET_MIN_MAX_Factore_Number_TitleCode(QString& sMin, QString& sMax, const QString& sTitleCode) {
  // Limits the range to one invoice title; a blank title code raises, as it would otherwise be
  // searched as 0.
  minMax(QStringLiteral("SELECT COALESCE(MIN(Factor_Num), 1) AS MN, COALESCE(MAX(Factor_Num), 1) AS MX "
                        "FROM tbl_Factor_Header WHERE TitleCode = :t::bigint AND YearCode = :y::bigint"),
         {{"t", codeValue(sTitleCode, false)}, {"y", yearValue()}}, sMin, sMax);
}

bool TMainMethods::GET_MIN_MAX_Check_Row(QString& AMinRow, QString& AMaxRow) {
  try {
    // Read into locals first, so on failure the caller's two values stay as they were and only the
    // false result tells of it.
    QString mn, mx;
    minMax(QStringLiteral("SELECT MIN(Check_ROW) AS MN, MAX(Check_ROW) AS MX FROM VW_Check WHERE YearCode = :y::bigint"),
           {{"y", yearValue()}}, mn, mx);
    AMinRow = mn;
    AMaxRow = mx;
    return true;
  } catch (const Exception& e) {
    // The error ends here: the user sees the heading with the server's or converter's own text
    // below it, and the caller gets false instead of an exception.
    DMMain->MainGUIFun.Alarm(QString::fromUtf8(kMsgCheckRow) + QLatin1Char('\n') + e.message(), ErrorMsg);
    return false;
  }
}

bool TMainMethods::GET_MIN_MAX_Check_Saresid(QString& AMinSaresid, QString& AMaxSaresid) {
  try {
    // The same pattern as for the row numbers: locals first, outputs only after success, and an
    // alarm with false on failure.
    QString mn, mx;
    minMax(QStringLiteral("SELECT MIN(SarResid_Date) AS MN, MAX(SarResid_Date) AS MX FROM VW_Check "
                          "WHERE YearCode = :y::bigint"),
           {{"y", yearValue()}}, mn, mx);
    AMinSaresid = mn;
    AMaxSaresid = mx;
    return true;
  } catch (const Exception& e) {
    DMMain->MainGUIFun.Alarm(QString::fromUtf8(kMsgCheckSaresid) + QLatin1Char('\n') + e.message(), ErrorMsg);
    return false;
  }
}

// ---------------------------------------------------------------- conversion

QJsonArray TMainMethods::ADOQueryToJSONArray(TADOQuery& Q) {
  // Walks the query from its first row to the end and leaves it there, so a caller that wants to
  // read on must go back itself. A query without rows gives an empty array.
  QJsonArray rows;
  const QStringList fields = Q.FieldNames();
  for (Q.First(); !Q.Eof(); Q.Next()) {
    QJsonObject row;
    // Values are written as strings whatever their column type, so a number 12 becomes "12". Keys
    // are unique in a JSON object, so columns sharing a name end up as one entry.
    for (const QString& f : fields) row.insert(f, Q.FieldByName(f).AsString());
    rows.append(row);
  }
  return rows;
}
