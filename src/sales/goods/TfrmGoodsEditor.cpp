/*
 * Edits one stored goods row in a modal dialog and lets the user pick its measuring units from a
 * search pop-up. ShowGoodsEdit checks the right and keeps the code, FormShow reads the row into
 * ADOQGoods and the boxes, and OK runs validate and then save before the dialog closes. ADOQGoods
 * stays open as the picture of the row as it was read: it supplies the ID, the old code and the
 * three group codes, which the boxes do not hold. A unit box carries two values that must move
 * together, the name on show in edValue and the code in sCodeValue, and save writes the code.
 */
#include "goods/TfrmGoodsEditor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "catalog/GoodsSave.h"
#include "common/LedgerDb.h"
#include "common/LedgerUi.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "controls/TTolvanePNLValue.h"
#include "core/Exceptions.h"
#include "core/Money.h"
#include "core/TextSearch.h"
#include "forms/FormStyle.h"
#include "gui/MessageService.h"
#include "gui/TGUI.h"
#include "security/TSecurity.h"

namespace {

// The goods list's role tag: who may change goods may use the quick editor.
const QString kGoodsTag = QStringLiteral("6002");

// Button colours of the status switch: pale green while the item is active, pale red once it is
// deactivated.
const QColor kActiveColor(0xC8, 0xF0, 0xC8);
const QColor kInactiveColor(0xF5, 0xC8, 0xC8);

QString text(const TADOQuery& q, const char* field) { return q.FieldByName(QLatin1String(field)).AsString(); }

// A box's number, blank as 0; anything else that is not a number reads as 0 too.
Money number(const TEditBox* e) {
  Money m;
  return Money::tryParse(e->Value().trimmed().isEmpty() ? QStringLiteral("0") : e->Value().trimmed(), &m) ? m : Money();
}

// A percent box: blank becomes 0; above 100 the box takes the limit and the
// refusal is shown.
bool percentAccepted(TEditBox* e, const QString& limit, const QString& message) {
  // The zero is written into the box itself, because save sends the text of the percent boxes as
  // it stands and has no blank handling for them.
  if (e->Value().trimmed().isEmpty()) e->SetValue(QStringLiteral("0"));
  if (number(e) <= Money(100)) return true;
  // With a limit of 100, typing 120 leaves 100 in the box and returns false, so this save stops
  // and the user has to press OK again to accept the replaced value.
  e->SetValue(limit);
  MessageService::alarm(message, ErrorMsg);
  e->setFocus();
  return false;
}

// A blank box becomes a null value, which keeps "not given" apart from 0; other text is passed on
// trimmed but not parsed.
QVariant nullableNumber(const TEditBox* e) {
  const QString v = e->Value().trimmed();
  return v.isEmpty() ? QVariant() : QVariant(v);
}

}  // namespace

// ================================================================ unit picker

TfrmSearchUnits::TfrmSearchUnits(QWidget* parent) : TfrmBaseSearch(parent) {
  setObjectName(QStringLiteral("frmSearchUnits"));
  pnlHeader->setText(QStringLiteral("جستجوی واحدها"));
  DBGridSearch->SetColumns({{QStringLiteral("Code"), QStringLiteral("کد واحد"), 70},
                            {QStringLiteral("CName"), QStringLiteral("عنوان واحد"), 160},
                            {QStringLiteral("CodeTax"), QStringLiteral("کد مالیاتی"), 90}});
}

// UnitType chooses the caption here, so the caller has to set it before the form is shown.
void TfrmSearchUnits::FormShow() {
  TfrmBaseSearch::FormShow();
  pnlHeader->setText(UnitType == tUnit1 ? QStringLiteral("واحد اصلی") : QStringLiteral("واحد فرعی"));
  OpenList(QStringLiteral("SELECT * FROM tbl_Units ORDER BY Code"));
}

void TfrmSearchUnits::edSearchChange() {
  // Text put into the box before the form is on screen starts no query; FormShow opens the full
  // list by itself.
  if (!isVisible()) return;
  // The condition's SQL goes into the statement while its values are handed over in c.params, so
  // both have to come from the same call.
  const TextSearch::Condition c = TextSearch::contains(QStringLiteral("CName"), edSearch->Value(), QStringLiteral("pattern"));
  OpenList(QStringLiteral("SELECT * FROM tbl_Units WHERE %1 ORDER BY Code").arg(c.sql), c.params);
}

// ================================================================ editor

TfrmGoodsEditor::TfrmGoodsEditor(QWidget* parent) : TfrmBaseDialog(parent) {
  setObjectName(QStringLiteral("frmGoodsEditor"));
  setWindowTitle(QStringLiteral("اصلاح مشخصات کالـا"));
  resize(900, 560);

  pnlHeader = new QLabel(QStringLiteral("اصلاح مشخصات کالـا"), pnlMain);
  pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
  pnlHeader->setAlignment(Qt::AlignCenter);
  pnlHeader->setFixedHeight(45);
  pnlHeader->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 20, true));
  FormStyle::setBackground(pnlHeader, LedgerUi::WinColor(0x808040));
  FormStyle::setTextColor(pnlHeader, QColor(Qt::white));
  Body()->addWidget(pnlHeader);

  auto* boxes = new QWidget(pnlMain);
  auto* grid = new QGridLayout(boxes);
  Body()->addWidget(boxes, 1);

  auto edit = [&](const char* name, KindVar kind, int maxLength = 0) { return LedgerUi::Edit(boxes, name, kind, maxLength); };
  edCode = edit("edCode", Str, 255);
  // The code is on show but cannot be typed over; validate and save still read it from this box.
  edCode->setEnabled(false);
  edShenaseTAX = edit("edShenaseTAX", Str, 255);
  edCName = edit("edCName", Str, 255);
  edTax = edit("edTax", Float);
  edOtherTAXMoney = edit("edOtherTAXMoney", IntKama);
  edCLatin = edit("edCLatin", Str, 255);
  edPhysicalAddress = edit("edPhysicalAddress", Str, 255);
  edFaniNum = edit("edFaniNum", Str, 255);
  edTakhfif_Forosh = edit("edTakhfif_Forosh", Float);
  edTakhfif_Kharid = edit("edTakhfif_Kharid", Float);
  edBarCode = edit("edBarCode", Str, 255);
  edPorsant_Darsad = edit("edPorsant_Darsad", Float);
  edVazn = edit("edVazn", Float);
  cmboUnitFormulVar = LedgerUi::Combo(boxes, "cmboUnitFormulVar", {QStringLiteral("ثابت"), QStringLiteral("متغیر")});
  edUnitFormul = edit("edUnitFormul", Float);
  pnlUnit2 = new TTolvanePNLValue(boxes);
  pnlUnit2->setObjectName(QStringLiteral("pnlUnit2"));
  pnlUnit1 = new TTolvanePNLValue(boxes);
  pnlUnit1->setObjectName(QStringLiteral("pnlUnit1"));
  // order points are whole numbers
  edOrderPoint_Min = edit("edOrderPoint_Min", Int, 9);
  edOrderPoint_Max = edit("edOrderPoint_Max", Int, 9);
  // The temporary byte array behind constData lives until this full expression ends, so the name
  // is valid during the call but its pointer must not be kept.
  for (int i = 0; i < 5; ++i) edPrice[i] = edit(QStringLiteral("edPrice_%1").arg(i + 1).toLatin1().constData(), IntKama);
  tglIsActive = new QPushButton(boxes);
  tglIsActive->setObjectName(QStringLiteral("tglIsActive"));
  tglIsActive->setCheckable(true);
  tglIsActive->setFocusPolicy(Qt::StrongFocus);

  // two columns of boxes, each a caption and its box
  struct Cell {
    const char* caption;
    QWidget* box;
  };
  // The order of the entries is the order on screen from top to bottom. Captions are plain char
  // literals decoded with fromUtf8 below, so the source has to stay in UTF-8.
  const Cell right[] = {{"کد کالا:", edCode},
                        {"عنوان کالا:", edCName},
                        {"عنوان لاتین کالا:", edCLatin},
                        {"واحد اصلی کالا:", pnlUnit1},
                        {"واحد فرعی کالا:", pnlUnit2},
                        {"وضعیت تبدیل:", cmboUnitFormulVar},
                        {"فرمول تبدیل واحدها:", edUnitFormul},
                        {"کد فنی:", edFaniNum},
                        {"بارکد:", edBarCode},
                        {"آدرس فیزیکی:", edPhysicalAddress},
                        {"نقطه سفارش (حداقل):", edOrderPoint_Min},
                        {"نقطه سفارش (حداکثر):", edOrderPoint_Max},
                        {"وضعیت کالا:", tglIsActive}};
  const Cell left[] = {{"شناسه مالیاتی کالـا:", edShenaseTAX},
                       {"مالیات:", edTax},
                       {"مبلغ سایر مالیات:", edOtherTAXMoney},
                       {"تخفیف فروش:", edTakhfif_Forosh},
                       {"تخفیف خرید:", edTakhfif_Kharid},
                       {"پورسانت کالـا:", edPorsant_Darsad},
                       {"وزن کالـا:", edVazn},
                       {"قیمت 1:", edPrice[0]},
                       {"قیمت 2:", edPrice[1]},
                       {"قیمت 3:", edPrice[2]},
                       {"قیمت 4:", edPrice[3]},
                       {"قیمت 5:", edPrice[4]}};
  int row = 0;
  // The last argument is the grid column where the pair starts, 0 here and 2 for the other list.
  // The row counter restarts in between so that both lists begin level.
  for (const Cell& c : right) LedgerUi::Row(grid, row++, QString::fromUtf8(c.caption), c.box, 0);
  row = 0;
  for (const Cell& c : left) LedgerUi::Row(grid, row++, QString::fromUtf8(c.caption), c.box, 2);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  grid->setColumnMinimumWidth(2, 40);

  // Caption and colour follow the check state through this signal, whether the user clicked or
  // FormShow set the switch.
  connect(tglIsActive, &QPushButton::toggled, this, [this](bool on) { SetDeactivated(on); });
  connect(pnlUnit1, &TTolvanePNLValue::OnClickSearchBtn, this, [this] { SearchUnit(pnlUnit1, tUnit1); });
  connect(pnlUnit2, &TTolvanePNLValue::OnClickSearchBtn, this, [this] { SearchUnit(pnlUnit2, tUnit2); });
  // A new button is already unchecked, so this call does not fire toggled; it is here to give the
  // switch its first caption and colour.
  SetDeactivated(false);
}

void TfrmGoodsEditor::SetDeactivated(bool deactivated) {
  // setChecked fires toggled, which enters this method again with the same value. The comparison
  // stops the second call from setting the state once more, and both calls paint the same look.
  if (tglIsActive->isChecked() != deactivated) tglIsActive->setChecked(deactivated);
  tglIsActive->setText(deactivated ? QStringLiteral("غیر فعال") : QStringLiteral("فعال"));
  QPalette p = tglIsActive->palette();
  p.setColor(QPalette::Button, deactivated ? kInactiveColor : kActiveColor);
  tglIsActive->setPalette(p);
  tglIsActive->setAutoFillBackground(true);
}

// The button is the one place the state is kept, so what save writes cannot differ from what is on
// screen.
bool TfrmGoodsEditor::Deactivated() const { return tglIsActive->isChecked(); }

void TfrmGoodsEditor::ShowGoodsEdit(const QString& AGoodsCode) {
  // Cleared before the checks, so a refused right or an exception leaves the caller with false and
  // not with the result of an earlier run.
  bResult = false;
  // the editor writes what the goods list guards: opening the list and editing there
  if (!Security_OBJ) throw Exception(QStringLiteral("The rights service does not exist"));
  if (!Security_OBJ->Check_Grant_Change(kGoodsTag, gdEdit, true)) return;
  // FormShow looks the row up by this code, so it has to be set before exec starts the dialog.
  FGoodsCode = AGoodsCode;
  exec();
}

void TfrmGoodsEditor::FormShow() {
  TfrmBaseDialog::FormShow();
  try {
    // The unit names come from subqueries, so a unit code without a match gives a NULL name and
    // the goods row is still returned; an inner join would drop it.
    LedgerDb::Fill(ADOQGoods,
                   QStringLiteral("SELECT G.*, (SELECT CName FROM tbl_Units AS U WHERE U.Code = G.UnitCode) AS UnitName, "
                                  "(SELECT CName FROM tbl_Units AS U WHERE U.Code = G.Unit2Code) AS Unit2Name "
                                  "FROM tbl_Goods AS G WHERE (G.Code = :code)"),
                   {{"code", FGoodsCode}});
    const TADOQuery& q = ADOQGoods;
    edCode->SetValue(text(q, "Code"));
    edCName->SetValue(text(q, "CName"));
    edCLatin->SetValue(text(q, "CLatin"));
    pnlUnit1->edValue->SetValue(text(q, "UnitName"));
    // A missing unit code is held as "0", the value that validate refuses for the main unit and
    // that save turns into null for the second one.
    pnlUnit1->sCodeValue = text(q, "UnitCode").isEmpty() ? QStringLiteral("0") : text(q, "UnitCode");
    pnlUnit2->edValue->SetValue(text(q, "Unit2Name"));
    pnlUnit2->sCodeValue = text(q, "Unit2Code").isEmpty() ? QStringLiteral("0") : text(q, "Unit2Code");
    edUnitFormul->SetValue(text(q, "UnitFormul"));
    // A stored value other than 1 shows as index 0, the fixed conversion, and save would write it
    // back as 0.
    cmboUnitFormulVar->setCurrentIndex(q.FieldByName(QStringLiteral("IsUnitFormulVar")).AsInteger() == 1 ? 1 : 0);
    edFaniNum->SetValue(text(q, "FaniNum"));
    edTax->SetValue(text(q, "Tax"));
    edOrderPoint_Min->SetValue(text(q, "OrderPoint_Min"));
    edOrderPoint_Max->SetValue(text(q, "OrderPoint_Max"));
    edPhysicalAddress->SetValue(text(q, "PhysicalAddress"));
    edBarCode->SetValue(text(q, "BarCode"));
    edShenaseTAX->SetValue(text(q, "ShenaseTAX"));
    edOtherTAXMoney->SetValue(text(q, "OtherTAXMoney"));
    edTakhfif_Forosh->SetValue(text(q, "Takhfif_Forosh"));
    edTakhfif_Kharid->SetValue(text(q, "Takhfif_Kharid"));
    edPorsant_Darsad->SetValue(text(q, "Porsant_Darsad"));
    edVazn->SetValue(text(q, "Vazn"));
    // The column is 1 for a deactivated item, the reverse of what its name suggests. save writes
    // it the same way round, so both places have to change together.
    SetDeactivated(q.FieldByName(QStringLiteral("isACTIVE")).AsInteger() == 1);
    for (int i = 0; i < 5; ++i) edPrice[i]->SetValue(text(q, QStringLiteral("Price_%1").arg(i + 1).toLatin1().constData()));
    edCName->setFocus();
  } catch (const EConnectionLost&) {
    // A lost connection is passed up to the caller, while other errors are reported below and
    // leave the dialog open. btnOKClick then refuses to save if no row was loaded.
    throw;
  } catch (const Exception& e) {
    MessageService::alarm(QStringLiteral("در هنگام خواندن اطلاعات کالـا خطایی رخ داده است:") + QLatin1Char('\n') +
                              e.message(),
                          ErrorMsg);
  }
}

void TfrmGoodsEditor::SearchUnit(TTolvanePNLValue* pnl, TUnitType type) {
  try {
    // The picker lives on the stack, so the chosen row has to be read from its list before this
    // block ends.
    TfrmSearchUnits picker(this);
    picker.UnitType = type;
    TGUI::ShowSearchForm(&picker, pnl->edValue);
    // A cancelled search, a list that is not open or a missing current row leaves the unit as it
    // was. Past this point name and code are replaced together, so they describe the same unit.
    if (!picker.bResult || !picker.ADOQList.Active() || picker.DBGridSearch->CurrentRecord() < 0) return;
    pnl->edValue->SetValue(picker.ADOQList.FieldByName(QStringLiteral("CName")).AsString());
    pnl->sCodeValue = picker.ADOQList.FieldByName(QStringLiteral("Code")).AsString();
  } catch (const EConnectionLost&) {
    throw;
  } catch (const Exception& e) {
    MessageService::alarm(QStringLiteral("هنگام جستجوی واحد ها خطایی رخ داده است:") + QLatin1Char('\n') + e.message(),
                          ErrorMsg);
  }
}

// The checks run one after another and the first failure ends them. This is more than a test:
// percentAccepted may change the percent boxes on the way.
bool TfrmGoodsEditor::validate() {
  if (edCName->Value().trimmed().isEmpty()) {
    MessageService::alarm(QStringLiteral("لطفا نام کالا را وارد کنید."), ErrorMsg);
    edCName->setFocus();
    return false;
  }
  // A name on show is not enough, since save links the item by the code; a name with an empty code
  // or the code 0 is refused as well.
  if (pnlUnit1->edValue->Value().trimmed().isEmpty() || pnlUnit1->sCodeValue.trimmed().isEmpty() ||
      pnlUnit1->sCodeValue.trimmed() == QLatin1String("0")) {
    MessageService::alarm(QStringLiteral("لطفا یک واحد اصلی را برای کالا مشخص کنید."), ErrorMsg);
    pnlUnit1->edValue->setFocus();
    return false;
  }
  // Blank text converts to 0, and a maximum of 0 skips the comparison. A minimum of 10 passes with
  // a maximum of 0, 10 or 20 and is refused with 5.
  const qint64 minPoint = edOrderPoint_Min->Value().toLongLong();
  const qint64 maxPoint = edOrderPoint_Max->Value().toLongLong();
  if (maxPoint != 0 && maxPoint < minPoint) {
    MessageService::alarm(QStringLiteral("نقطه سفارش حداکثر باید بیشتر از نقطه سفارش حداقل) باشد."), ErrorMsg);
    edOrderPoint_Max->setFocus();
    return false;
  }
  if (!percentAccepted(edTax, QStringLiteral("99.99"), QStringLiteral("درصد مالیات نمی تواند بزرگتر از 100 باشد!")))
    return false;
  if (!percentAccepted(edPorsant_Darsad, QStringLiteral("100"), QStringLiteral("درصد پورسانت نمی تواند بزرگتر از 100 باشد!")))
    return false;
  if (!percentAccepted(edTakhfif_Forosh, QStringLiteral("100"),
                       QStringLiteral("درصد تخفیف فروش نمی تواند بزرگتر از 100 باشد!")))
    return false;
  if (!percentAccepted(edTakhfif_Kharid, QStringLiteral("100"),
                       QStringLiteral("درصد تخفیف خرید نمی تواند بزرگتر از 100 باشد!")))
    return false;
  const QString code = edCode->Value().trimmed();
  // The lookup runs only when the box differs from the code that was read; otherwise an unchanged
  // item would find itself and be reported as a duplicate.
  if (code != text(ADOQGoods, "Code")) {
    try {
      if (LedgerDb::Exists(QStringLiteral(" SELECT G1Code FROM tbl_Goods WHERE (Code = :code)"), {{"code", code}})) {
        MessageService::alarm(QStringLiteral("کد کالا تکراری است."), ErrorMsg);
        edCode->setFocus();
        return false;
      }
    } catch (const EConnectionLost&) {
      throw;
    } catch (const Exception& e) {
      MessageService::alarm(QStringLiteral("هنگام صحت سنجی داده ها خطایی رخ داده است:") + QLatin1Char('\n') + e.message(),
                            ErrorMsg);
      // When the lookup itself fails it is not known whether the code is free, so the save is
      // refused.
      return false;
    }
  }
  return true;
}

bool TfrmGoodsEditor::save() {
  // The second unit is optional and goes out as null for code 0. Conversion formula, weight and
  // prices go out as null when blank, whereas a blank other-tax amount or order point becomes 0.
  // The percent texts are sent unconverted, so validate has to have run first.
  SqlParams p{{"Code", edCode->Value().trimmed()},
              {"CName", edCName->Value()},
              {"CLatin", edCLatin->Value()},
              {"UnitCode", LedgerDb::Code(pnlUnit1->sCodeValue)},
              {"Unit2Code", LedgerDb::Code(pnlUnit2->sCodeValue) == 0 ? QVariant() : QVariant(LedgerDb::Code(pnlUnit2->sCodeValue))},
              {"UnitFormul", nullableNumber(edUnitFormul)},
              {"IsUnitFormulVar", cmboUnitFormulVar->currentIndex() == 1 ? 1 : 0},
              {"Tax", edTax->Value()},
              {"ShenaseTAX", edShenaseTAX->Value()},
              {"OtherTAXMoney", number(edOtherTAXMoney).toString()},
              {"FaniNum", edFaniNum->Value()},
              {"OrderPoint_Min", edOrderPoint_Min->Value().toLongLong()},
              {"OrderPoint_Max", edOrderPoint_Max->Value().toLongLong()},
              {"PhysicalAddress", edPhysicalAddress->Value()},
              {"BarCode", edBarCode->Value()},
              {"Vazn", nullableNumber(edVazn)},
              {"Takhfif_Forosh", edTakhfif_Forosh->Value()},
              {"Takhfif_Kharid", edTakhfif_Kharid->Value()},
              {"Porsant_Darsad", edPorsant_Darsad->Value()},
              {"isACTIVE", Deactivated() ? 1 : 0}};
  // Column names count from 1 and the array from 0, so edPrice[0] goes to Price_1 and edPrice[4]
  // to Price_5.
  for (int i = 0; i < 5; ++i) p.add(QStringLiteral("Price_%1").arg(i + 1), nullableNumber(edPrice[i]));
  // the catalog's save: the same transaction, locks and messages
  TGoodsSave s;
  // ID and old code come from the row as it was read, so they name the stored item even if edCode
  // holds another code.
  s.id = ADOQGoods.FieldByName(QStringLiteral("ID")).AsInteger();
  s.oldCode = text(ADOQGoods, "Code");
  s.columns = p;
  // The dialog has no boxes for the three group levels, so the codes the item was read with are
  // handed over.
  s.groupKey = {{"g1", ADOQGoods.FieldByName(QStringLiteral("G1Code")).AsInteger()},
                {"g2", ADOQGoods.FieldByName(QStringLiteral("G2Code")).AsInteger()},
                {"g3", ADOQGoods.FieldByName(QStringLiteral("G3Code")).AsInteger()}};
  s.unitCode = LedgerDb::Code(pnlUnit1->sCodeValue);
  s.msgDuplicate = TGoodsSave::kGoodsDuplicate;
  s.msgUsed = TGoodsSave::kGoodsUsed;
  const TGoodsSave::Result r = s.Save();
  if (r.saved) return true;
  // A refused save leaves the boxes as typed. The focus goes to the code or main unit box if the
  // result names one of them, and to the name box otherwise.
  MessageService::alarm(r.message, ErrorMsg);
  using F = TGoodsSave::Field;
  (r.field == F::Code ? edCode : r.field == F::Unit ? pnlUnit1->edValue : edCName)->setFocus();
  return false;
}

void TfrmGoodsEditor::btnOKClick() {
  // FormShow may have failed or found no row for the code, and without a loaded row save has no ID
  // to work with.
  if (!ADOQGoods.Active() || ADOQGoods.IsEmpty()) {
    MessageService::alarm(QStringLiteral("هیچ رکوردی برای ویرایش وجود ندارد."), ErrorMsg);
    return;
  }
  // validate comes first because it fills in the blank percents that save sends. Either failure
  // returns before the base handler below, so the dialog is not accepted without a save.
  if (!validate() || !save()) return;
  MessageService::alarm(QStringLiteral("اطلاعات کالا با موفقیت ذخیره شد."), InfoMsg);
  TfrmBaseDialog::btnOKClick();
}
