/*
 * Maintains production formulas: rows of tbl_FormolTolid that tie a product (TolidGoods) to each
 * material it uses (MasrafGoods), with quantities, a price and two sets of account parts. The
 * window frmFormul holds a product grid and a material grid; the current product decides which
 * materials are loaded and which cost is shown, so a refresh runs in the order openTolid,
 * openMasraf, CALC_SUM. Changes go straight to the table by SQL, and the grids are then read
 * again. m_entryProduct holds the product of an entry dialog while it is open. Copy and paste,
 * price updates, an Excel export and the view of a consumption invoice complete the class.
 */
#include "tolid/TTolid.h"

#include <QLabel>
#include <QPushButton>

#include "common/LedgerDb.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "core/Exceptions.h"
#include "core/TextSearch.h"
#include "db/DbErrors.h"
#include "db/TADOQuery.h"
#include "db/Transaction.h"
#include "excel/TExcelOprations_Thread.h"
#include "gui/MessageService.h"
#include "tolid/TfrmFormulTolid.h"
#include "tolid/TfrmTolid_DataEntry.h"
#include "tolid/TfrmView_MasrafFactor.h"

namespace {
// Shown both by the check before saving and when the database itself refuses a duplicate material.
const QString kMsgUsed = QStringLiteral("این کد کالا در فرمول تولید استفاده شده");
const QString kMsgNoGoods = QStringLiteral("کالای مصرف را انتخاب نمایید");
const QString kMsgTedadZero = QStringLiteral("تعداد نمی تواند صفر باشد");
const QString kMsgTolidZero = QStringLiteral("تعداد تولید نمی تواند صفر باشد");
const QString kMsgNoCopy = QStringLiteral("فرمولی در حافظه  وجود ندارد");
const QString kMsgPasteNotEmpty = QStringLiteral("برای چسباندن فرمول باید فرمول کالای انتخابی خالی باشد");

// An unknown field or a row out of range, such as -1 for no current record, gives an empty string,
// so callers can test the text alone.
QString textOf(const TADOQuery& q, int row, const char* field) {
  const int c = q.FieldIndex(QString::fromLatin1(field));
  if (c < 0 || row < 0 || row >= q.RecordCount()) return QString();
  return q.Value(row, c).toString();
}

// A blank box becomes "0": the zero checks can then refuse it, and the ::numeric casts, which fail
// on empty text, get a number.
QString partOrZero(const QString& v) { return v.trimmed().isEmpty() ? QStringLiteral("0") : v.trimmed(); }
}  // namespace

TTolid::TTolid(QObject* parent) : QObject(parent) {}

// The window may still exist if it was prepared without show_FormolTolid; deleting a null pointer
// does nothing.
TTolid::~TTolid() { delete frmFormul.data(); }

// ---------------------------------------------------------------- window

void TTolid::PrepareFormolTolid() {
  // Each preparation starts from a new window, so an earlier search text or copied formula does
  // not carry over.
  delete frmFormul.data();
  frmFormul = new TfrmFormulTolid(this);
  const QString cols = QStringLiteral("SELECT Code, CName, G1_Name, G2_Name, G3_Name, UnitName, FaniNum FROM VW_Goods ");
  // The (1=1) gives openTolid a WHERE to which it can append its search with AND. The one-product
  // text has the :code parameter instead.
  sSQL_Tolid = bShow_JustMasrafFor_ONEGoods ? cols + QStringLiteral("WHERE Code = :code") : cols + QStringLiteral("WHERE (1=1)");
  sSQL_Masraf = QStringLiteral(
      "SELECT G.CName, F.ID, F.TolidGoods, F.MasrafGoods, F.Tedad, F.Price, F.TedadTolid, F.Bed_K, F.Bed_M, "
      "F.Bed_T1, F.Bed_T2, F.Bes_K, F.Bes_M, F.Bes_T1, F.Bes_T2 FROM tbl_FormolTolid AS F "
      "LEFT OUTER JOIN tbl_Goods AS G ON F.MasrafGoods = G.Code WHERE F.TolidGoods = :Code");
  if (bShow_JustMasrafFor_ONEGoods) frmFormul->SetOneProduct();
  // openMasraf reads the product from the grid that openTolid fills, so this order matters.
  openTolid();
  openMasraf();
  CALC_SUM();
}

void TTolid::show_FormolTolid() {
  PrepareFormolTolid();
  frmFormul->exec();
  delete frmFormul.data();
}

void TTolid::openTolid() {
  TfrmFormulTolid* f = frmFormul;
  SqlParams p;
  QString sql = sSQL_Tolid;
  // The parameter is bound only in one-product mode, since only that text contains :code; the
  // search text is ignored in that mode.
  if (bShow_JustMasrafFor_ONEGoods) p.add("code", sMainToidGoodsCode);
  const QString text = f->edSearchTolid->Value();
  if (!bShow_JustMasrafFor_ONEGoods && !text.isEmpty()) {
    const auto c = TextSearch::contains(QStringLiteral("CName"), text, QStringLiteral("name"));
    sql += QStringLiteral(" AND ") + c.sql;
    p.append(c.params);
  }
  // At most 200 products are listed, lowest codes first; a product beyond them is reached by a
  // narrower search.
  LedgerDb::Fill(f->ADOQTolid, sql + QStringLiteral(" ORDER BY Code LIMIT 200"), p);
  f->DBGridTolid->RefreshData();
}

void TTolid::openMasraf() {
  TfrmFormulTolid* f = frmFormul;
  // The product comes from the current row of the other grid, so this must run again whenever that
  // row changes.
  SqlParams p{{"Code", SelectedProduct()}};
  QString sql = sSQL_Masraf;
  const QString text = f->edSearchMasraf->Value();
  if (!text.isEmpty()) {
    const auto c = TextSearch::contains(QStringLiteral("G.CName"), text, QStringLiteral("name"));
    sql += QStringLiteral(" AND ") + c.sql;
    p.append(c.params);
  }
  LedgerDb::Fill(f->ADOQMasraf, sql + QStringLiteral(" ORDER BY F.ID"), p);
  f->DBGridMasraf->RefreshData();
}

// Used after a change to the rows: refilling the query can lose the current row, so the material
// just worked on is located again. An empty code skips that.
void TTolid::requeryMasraf(const QString& sLocateMaterial) {
  openMasraf();
  if (!sLocateMaterial.isEmpty()) frmFormul->DBGridMasraf->Locate(QStringLiteral("MasrafGoods"), sLocateMaterial);
  CALC_SUM();
}

QString TTolid::SelectedProduct() const {
  if (!frmFormul) return QString();
  return textOf(frmFormul->ADOQTolid, frmFormul->DBGridTolid->CurrentRecord(), "Code");
}

// A new product search can change the current product, so its materials and cost are read again
// too.
void TTolid::Seaerch_Tolid() {
  if (!frmFormul) return;
  openTolid();
  openMasraf();
  CALC_SUM();
}

void TTolid::Seaerch_Masraf() {
  if (!frmFormul) return;
  openMasraf();
  CALC_SUM();
}

// ---------------------------------------------------------------- cost price

Money TTolid::Calc_FinalPrice(const QString& sGoodsCode) {
  const QString s = LedgerDb::Scalar(
      QStringLiteral("SELECT round(COALESCE(SUM(Tedad * Price), 0), 4) AS S FROM tbl_FormolTolid WHERE TolidGoods = :g"),
      {{"g", sGoodsCode.trimmed()}}, QStringLiteral("S"));
  return s.isEmpty() ? Money() : Money::parse(s);
}

QString TTolid::CALC_SUM() {
  if (!frmFormul) return QString();
  const QString product = SelectedProduct();
  const Money cost = product.isEmpty() ? Money() : Calc_FinalPrice(product);
  // A cost of zero, or no product at all, empties the label instead of showing a price of 0.
  const QString text = cost > Money() ? QStringLiteral("قیمت تمام شده : ") + cost.format(QStringLiteral("#,##0.####")) +
                                            QStringLiteral(" ریال ")
                                      : QString();
  frmFormul->lblSum->setText(text);
  return text;
}

// ---------------------------------------------------------------- rows

bool TTolid::Check_MasrafGoods_Exist(const QString& sMasrafCode) {
  // During an entry the product is the one the dialog was opened for; outside it, the one selected
  // in the grid.
  const QString product = m_entryProduct.isEmpty() ? SelectedProduct() : m_entryProduct;
  return LedgerDb::Exists(QStringLiteral("SELECT 1 FROM tbl_FormolTolid WHERE TolidGoods = :p AND MasrafGoods = :m"),
                          {{"p", product}, {"m", sMasrafCode.trimmed()}});
}

// Returns false after the first failed check, with a message and the focus in the box to correct;
// nothing is written here. The order is duplicate material, missing goods item, quantity, produced
// quantity.
bool TTolid::ValidateEntry(TfrmTolid_DataEntry* d) {
  auto refuse = [](const QString& text, QWidget* focus) {
    MessageService::alarm(text, ErrorMsg);
    focus->setFocus();
    return false;
  };
  const QString code = d->GoodsCode();
  // Only a new row is tested for a duplicate: the material of an edited row is already in the
  // formula and would always be found.
  if (d->bNew && code != QLatin1String("0") && Check_MasrafGoods_Exist(code)) {
    // The name is cleared so that no goods name stays beside a refused code.
    d->edGoodsName->SetValue(QString());
    return refuse(kMsgUsed, d->edGoodsCode);
  }
  // a typed code that names no goods item is no material either
  if (code == QLatin1String("0") ||
      !LedgerDb::Exists(QStringLiteral("SELECT 1 FROM tbl_Goods WHERE Code = :c"), {{"c", code}})) {
    d->edGoodsName->SetValue(QString());
    return refuse(kMsgNoGoods, d->edGoodsCode);
  }
  if (partOrZero(d->edTedad->Value()).toLongLong() == 0) return refuse(kMsgTedadZero, d->edTedad);
  if (partOrZero(d->edTedadTolid->Value()).toLongLong() == 0) return refuse(kMsgTolidZero, d->edTedadTolid);
  return true;
}

// Writes one entry. The account parts are taken in the order K, M, T1, T2, the same order in which
// EDIT_Masraf passes them to SetBed and SetBes; changing one side alone would store parts in the
// wrong columns.
void TTolid::saveEntry(TfrmTolid_DataEntry* d, bool bNew, const QString& sProduct, qint64 id) {
  SqlParams p{{"p", sProduct},
              {"m", d->GoodsCode()},
              {"t", partOrZero(d->edTedad->Value())},
              {"pr", Money::parse(partOrZero(d->edPrice->Value())).toVariant()},
              {"tt", partOrZero(d->edTedadTolid->Value())},
              {"bk", d->sBed.value(0).toLongLong()},
              {"bm", d->sBed.value(1).toLongLong()},
              {"bt1", d->sBed.value(2).toLongLong()},
              {"bt2", d->sBed.value(3).toLongLong()},
              {"sk", d->sBes.value(0).toLongLong()},
              {"sm", d->sBes.value(1).toLongLong()},
              {"st1", d->sBes.value(2).toLongLong()},
              {"st2", d->sBes.value(3).toLongLong()},
              {"id", id}};
  // The insert leaves ID to the database and ignores the id argument. The update never changes
  // product or material; it uses them with the ID to find the row, so if another computer deleted
  // that row, nothing is updated.
  const QString sql =
      bNew ? QStringLiteral(
                 "INSERT INTO tbl_FormolTolid (TolidGoods, MasrafGoods, Tedad, Price, TedadTolid, Bed_K, Bed_M, Bed_T1, "
                 "Bed_T2, Bes_K, Bes_M, Bes_T1, Bes_T2) VALUES (:p, :m, :t::numeric, :pr::numeric, :tt::numeric, :bk, "
                 ":bm, :bt1, :bt2, :sk, :sm, :st1, :st2)")
           : QStringLiteral(
                 "UPDATE tbl_FormolTolid SET Tedad = :t::numeric, Price = :pr::numeric, TedadTolid = :tt::numeric, "
                 "Bed_K = :bk, Bed_M = :bm, Bed_T1 = :bt1, Bed_T2 = :bt2, Bes_K = :sk, Bes_M = :sm, Bes_T1 = :st1, "
                 "Bes_T2 = :st2 WHERE ID = :id AND TolidGoods = :p AND MasrafGoods = :m");
  try {
    LedgerDb::Exec(sql, p);
  } catch (const EDatabaseError& e) {
    // another computer added the material meanwhile
    if (e.sqlState() == QLatin1String("23505")) MessageService::alarm(kMsgUsed, ErrorMsg);
    else throw;
  }
}

void TTolid::ADD_Masraf(const QString& sProductCode) {
  if (!frmFormul || sProductCode.trimmed().isEmpty()) return;
  // Set before the dialog opens, because Check_MasrafGoods_Exist looks for duplicates under this
  // product.
  m_entryProduct = sProductCode.trimmed();
  TfrmTolid_DataEntry d(this, true, frmFormul);
  frmDTEntery = &d;
  d.exec();
  // The dialog lives on the stack, so the pointer must not outlast this method.
  frmDTEntery = nullptr;
  if (d.bResult) saveEntry(&d, true, m_entryProduct, 0);
  // Read from the dialog while it exists; the grid goes to this material only if the entry was
  // accepted.
  const QString material = d.GoodsCode();
  m_entryProduct.clear();
  requeryMasraf(d.bResult ? material : QString());
}

void TTolid::EDIT_Masraf() {
  if (!frmFormul) return;
  const TADOQuery& q = frmFormul->ADOQMasraf;
  const int row = frmFormul->DBGridMasraf->CurrentRecord();
  if (row < 0 || row >= q.RecordCount()) return;
  // Taken from the row itself, so the update targets the formula the row belongs to.
  m_entryProduct = textOf(q, row, "TolidGoods");
  TfrmTolid_DataEntry d(this, false, frmFormul);
  const QString material = textOf(q, row, "MasrafGoods");
  d.SetGoods(material);
  // The material is part of the key in the update's WHERE, so it cannot be changed here; another
  // material needs a delete and a new row.
  d.edGoodsCode->setEnabled(false);
  d.lblGoods->setEnabled(false);
  d.btnSearchGoods->setEnabled(false);
  d.edTedad->SetValue(Money::parse(partOrZero(textOf(q, row, "Tedad"))).toString());
  d.edTedadTolid->SetValue(Money::parse(partOrZero(textOf(q, row, "TedadTolid"))).toString());
  d.edPrice->SetValue(Money::parse(partOrZero(textOf(q, row, "Price"))).toString());
  d.SetBed({partOrZero(textOf(q, row, "Bed_K")), partOrZero(textOf(q, row, "Bed_M")),
            partOrZero(textOf(q, row, "Bed_T1")), partOrZero(textOf(q, row, "Bed_T2"))});
  d.SetBes({partOrZero(textOf(q, row, "Bes_K")), partOrZero(textOf(q, row, "Bes_M")),
            partOrZero(textOf(q, row, "Bes_T1")), partOrZero(textOf(q, row, "Bes_T2"))});
  // Read before exec, together with the other values, since the query behind the row is refilled
  // at the end.
  const qint64 id = textOf(q, row, "ID").toLongLong();
  frmDTEntery = &d;
  d.exec();
  frmDTEntery = nullptr;
  if (d.bResult) saveEntry(&d, false, m_entryProduct, id);
  m_entryProduct.clear();
  // Runs after a cancel as well, which also brings in changes made elsewhere, and returns to the
  // edited material.
  requeryMasraf(material);
}

void TTolid::DELETE_Masraf() {
  if (!frmFormul) return;
  const TADOQuery& q = frmFormul->ADOQMasraf;
  const int row = frmFormul->DBGridMasraf->CurrentRecord();
  if (row >= 0 && row < q.RecordCount() &&
      MessageService::askDestructive(QStringLiteral("از حذف این کالا از فرمول اطمینان دارید ؟"))) {
    // The row's values are bound before openMasraf refills the query they come from.
    LedgerDb::Exec(QStringLiteral("DELETE FROM tbl_FormolTolid WHERE TolidGoods = :p AND MasrafGoods = :m"),
                   {{"p", textOf(q, row, "TolidGoods")}, {"m", textOf(q, row, "MasrafGoods")}});
    openMasraf();
  }
  CALC_SUM();
}

void TTolid::DELETE_ALLFormula() {
  // Without a window SelectedProduct is empty, so this one test covers that case too.
  const QString product = SelectedProduct();
  if (product.isEmpty()) return;
  // No has the focus: a whole formula is not deleted by a stray Enter
  if (!MessageService::askDestructive(QStringLiteral("از حذف کامل فرمول تولید اطمینان دارید ؟"))) return;
  // Removes all materials of the product, including those a material search has hidden from the
  // grid.
  LedgerDb::Exec(QStringLiteral("DELETE FROM tbl_FormolTolid WHERE TolidGoods = :p"), {{"p", product}});
  requeryMasraf(QString());
}

// ---------------------------------------------------------------- copy and paste

void TTolid::CopyFormula() {
  const QString product = SelectedProduct();
  if (!frmFormul || product.isEmpty()) return;
  // Reads the table and not the grid, so an active material search does not shorten the copy. The
  // copy belongs to the window and goes with it; copying again replaces it.
  LedgerDb::Fill(frmFormul->ADOQCopy, QStringLiteral("SELECT * FROM tbl_FormolTolid WHERE TolidGoods = :p ORDER BY ID"),
                 {{"p", product}});
  frmFormul->bHasCopy = true;
}

void TTolid::PasteFormula() {
  if (!frmFormul) return;
  TADOQuery& copy = frmFormul->ADOQCopy;
  // Copying a product without a formula sets bHasCopy but leaves the query empty, so both are
  // tested.
  if (!frmFormul->bHasCopy || copy.IsEmpty()) {
    MessageService::alarm(kMsgNoCopy, ErrorMsg);
    return;
  }
  const QString product = SelectedProduct();
  if (product.isEmpty()) return;
  // Paste never merges: one existing row is enough to refuse it. This also stops a paste onto the
  // copied product while its formula still stands.
  if (LedgerDb::Exists(QStringLiteral("SELECT 1 FROM tbl_FormolTolid WHERE TolidGoods = :p"), {{"p", product}})) {
    MessageService::alarm(kMsgPasteNotEmpty, ErrorMsg);
    return;
  }
  // the whole copy, every time, and all of it or nothing
  TTransaction tr(LedgerDb::Connection());
  try {
    for (copy.First(); !copy.Eof(); copy.Next()) {
      // Reads the current record of the copy, so the values follow copy.Next(). Only the product
      // code is replaced; quantities, prices and account parts go over as copied.
      auto v = [&](const char* f) { return copy.FieldByName(QString::fromLatin1(f)).Value(); };
      LedgerDb::Exec(
          QStringLiteral("INSERT INTO tbl_FormolTolid (TolidGoods, MasrafGoods, Tedad, TedadTolid, Price, Bed_K, Bed_M, "
                         "Bed_T1, Bed_T2, Bes_K, Bes_M, Bes_T1, Bes_T2) VALUES (:p, :m, :t::numeric, :tt::numeric, "
                         ":pr::numeric, :bk::integer, :bm::integer, :bt1::bigint, :bt2::bigint, :sk::integer, "
                         ":sm::integer, :st1::bigint, :st2::bigint)"),
          {{"p", product}, {"m", v("MasrafGoods")}, {"t", v("Tedad")}, {"tt", v("TedadTolid")}, {"pr", v("Price")},
           {"bk", v("Bed_K")}, {"bm", v("Bed_M")}, {"bt1", v("Bed_T1")}, {"bt2", v("Bed_T2")}, {"sk", v("Bes_K")},
           {"sm", v("Bes_M")}, {"st1", v("Bes_T1")}, {"st2", v("Bes_T2")}});
    }
    tr.Commit();
  } catch (const EDatabaseError& e) {
    // another computer gave the product a formula meanwhile, or the server
    // refused the paste for another's work: the copy stays for another paste
    const bool taken = e.sqlState() == QLatin1String("23505");
    // Only a duplicate or a refusal recognised by DbErrors is reported here; anything else is
    // passed on.
    if (!taken && !DbErrors::isRefusal(e)) throw;
    tr.Rollback();
    MessageService::alarm(taken ? kMsgPasteNotEmpty : DbErrors::said(e, DbWork::Record), ErrorMsg);
  }
  // The loop moves through the copy, so it is put back on its first record.
  copy.First();
  requeryMasraf(QString());
}

// ---------------------------------------------------------------- prices

void TTolid::Update_Price(TUpdatePrice kind, const QString& sProductCode) {
  if (sProductCode.trimmed().isEmpty()) return;
  // one reading of the purchase prices for the whole formula; a material never
  // bought gets 0
  const QString column = kind == tLast ? QStringLiteral("LastPrice") : QStringLiteral("AVGPrice_Advari");
  // The left join keeps materials without a purchase price, whose null becomes 0. With a last
  // price of 500 for one material and none for another, the rows get 500 and 0, and a price typed
  // earlier for the second is overwritten.
  LedgerDb::Exec(QStringLiteral("UPDATE tbl_FormolTolid AS F SET Price = COALESCE(N.P, 0) FROM ("
                                "SELECT X.ID, GP.") + column +
                     QStringLiteral(" AS P FROM tbl_FormolTolid AS X LEFT JOIN FUN_SAL_GoodsPrice(0, '', '') AS GP "
                                    "ON GP.GoodsCode = X.MasrafGoods WHERE X.TolidGoods = :p) AS N WHERE F.ID = N.ID"),
                 {{"p", sProductCode.trimmed()}});
  // The update needs only the product code and works without a window; an open one is read again
  // to show the new prices and cost.
  if (frmFormul) requeryMasraf(QString());
  MessageService::alarm(QStringLiteral("قیمت ها بروز شد"), InfoMsg);
}

// ---------------------------------------------------------------- consumption invoice, Excel

void TTolid::Show_MasrafFactor(const QString& sFactorID) {
  const QString masraf = LedgerDb::Scalar(QStringLiteral("SELECT MasrafFactorID FROM tbl_Factor_Header WHERE FactorID = :f"),
                                          {{"f", sFactorID.trimmed().toLongLong()}}, QStringLiteral("MasrafFactorID"));
  // The cast gives null when the owner is not a widget, and the viewer then opens without a parent
  // window.
  TfrmView_MasrafFactor viewer(qobject_cast<QWidget*>(parent()));
  frmMasrafViewer = &viewer;
  viewer.Open(masraf);
  viewer.exec();
}

void TTolid::ExportFormulaToExcel() {
  const QString product = SelectedProduct();
  if (product.isEmpty()) return;
  TExcelOprations_Thread excel(this);
  // Exports the stored formula, not the filtered grid. The five headings below must keep the order
  // of the five selected columns.
  excel.Start(QStringLiteral("SELECT F.MasrafGoods, G.CName, F.Tedad, F.Price, F.TedadTolid FROM tbl_FormolTolid AS F "
                             "LEFT OUTER JOIN tbl_Goods AS G ON F.MasrafGoods = G.Code WHERE F.TolidGoods = :p "
                             "ORDER BY F.ID"),
              {{"p", product}}, QStringLiteral("فرمول تولید ") + product,
              {QStringLiteral("کد کالـا"), QStringLiteral("نام کالـا"), QStringLiteral("تعداد"), QStringLiteral("قیمت"),
               QStringLiteral("تعداد تولید")},
              LedgerDb::Connection());
}
