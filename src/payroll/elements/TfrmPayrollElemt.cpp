/*
 * Lays out the editor for payroll elements and keeps its formula preview in step with the entry
 * boxes. A change in a box gathers the panel, and for a saved element its stored relations, into a
 * TFormulaInput; ElementFormula::Make turns that into texts and Makeformulla shows them. Two
 * members steer this: m_filling silences the reactions while TPayRollElemnt loads values, and
 * m_calcRule marks an element worked out by a rule of its own, whose formula boxes stay hidden.
 * The two relation dialogs open only for a saved element, and the preview is drawn again when they
 * close.
 */
#include "elements/TfrmPayrollElemt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/PayrollStore.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "controls/TTolvaneCoding.h"
#include "db/TADO.h"
#include "db/TADOQuery.h"
#include "elements/TfrmElemntAmel.h"
#include "elements/TfrmElemntAmelKarkerd.h"
#include "entity/TBaseEntity.h"
#include "filter/Pickers.h"
#include "forms/FormControls.h"
#include "forms/FormStyle.h"
#include "security/TIconColumn.h"

using namespace FormControls;

TfrmPayrollElemt::TfrmPayrollElemt(TBaseEntity* owner) : TfrmBaseEntity(owner) {
  setObjectName(QStringLiteral("frmPayrollElemt"));
  setWindowTitle(QStringLiteral("تعریف آیتم های حقوقی"));

  edName = Edit(pnlData, "edName", Str, 50);
  // The order of the choices in this list, the class, the tax type and the denominator type is
  // part of the stored data: index + 1 is the code, so a choice put in the middle would change the
  // meaning of saved rows.
  cmboKind = Combo(pnlData, "cmboKind", {QStringLiteral("مزایا"), QStringLiteral("کسورات")});
  CmboClass = Combo(pnlData, "CmboClass",
                    {QStringLiteral("قراردادی - ثابت"), QStringLiteral("محاسباتی"), QStringLiteral("ورود دستی")});
  chkTAX = new QCheckBox(QStringLiteral("مشمول مالیات"), pnlData);
  chkTAX->setObjectName(QStringLiteral("chkTAX"));
  chkTAX->setChecked(true);
  chkInsurance = new QCheckBox(QStringLiteral("مشمول بیمه"), pnlData);
  chkInsurance->setObjectName(QStringLiteral("chkInsurance"));
  chkInsurance->setChecked(true);
  cmboTaxType = Combo(pnlData, "cmboTaxType",
                      {QStringLiteral("پلکانی"), QStringLiteral("رفاهی و انگیزشی (مقطوع 10 درصد)")});
  chkUnrelated = new QCheckBox(QStringLiteral("محاسبه کامل با کمترین مقدار کارکرد مرتبط"), pnlData);
  chkUnrelated->setObjectName(QStringLiteral("chkUnrelated"));
  edZarib = Edit(pnlData, "edZarib", Float, 10);
  edFixMoney = Edit(pnlData, "edFixMoney", IntKama, 17);
  cmboMakhrajType = Combo(pnlData, "cmboMakhrajType", {QStringLiteral("عدد ثابت"), QStringLiteral("روزهای ماه")});
  edMakhraj = Edit(pnlData, "edMakhraj", Float, 10);
  edCoding = new TTolvaneCoding(pnlData);
  edCoding->setObjectName(QStringLiteral("edCoding"));

  Row(DataLayout, 0, QStringLiteral("نام آیتم :"), edName);
  Row(DataLayout, 0, QStringLiteral("نوع :"), cmboKind, 2);
  Row(DataLayout, 0, QStringLiteral("طبقه :"), CmboClass, 4);
  DataLayout->addWidget(chkTAX, 1, 1);
  lblTaxType = Row(DataLayout, 1, QStringLiteral("محاسبه مالیات :"), cmboTaxType, 2);
  DataLayout->addWidget(chkInsurance, 1, 5);
  DataLayout->addWidget(chkUnrelated, 2, 1);
  DataLayout->addWidget(new QLabel(QStringLiteral("ارتباط با کدینگ :"), pnlData), 2, 2);
  // the box is left-to-right inside, so its own right edge meets the caption
  DataLayout->addWidget(edCoding, 2, 3, 1, 3, Qt::AlignRight | Qt::AlignVCenter);
  lblZarib = Row(DataLayout, 3, QStringLiteral("ضریب ثابت :"), edZarib);
  lblFixMoney = Row(DataLayout, 3, QStringLiteral("مبلغ ثابت :"), edFixMoney, 2);
  lblMakhrajType = Row(DataLayout, 4, QStringLiteral("نوع مخرج :"), cmboMakhrajType);
  lblMakhraj = Row(DataLayout, 4, QStringLiteral("عدد مخرج :"), edMakhraj, 2);
  // The odd columns hold the entry boxes, so they share the spare width while the caption columns
  // keep their own.
  for (int c : {1, 3, 5}) DataLayout->setColumnStretch(c, 1);

  // the formula reads right to left: fixed amount + coefficient * numerator / denominator
  auto* formula = new QWidget(pnlData);
  formula->setObjectName(QStringLiteral("pnlFormula"));
  FormStyle::setBackground(formula, QColor(0xFF, 0xFB, 0xF0));
  auto label = [formula](const char* name, int pixels) {
    auto* l = new QLabel(formula);
    l->setObjectName(QLatin1String(name));
    l->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), pixels, true));
    l->setAlignment(Qt::AlignCenter);
    // the whole line of its font, whatever room the panel has
    l->setMinimumHeight(l->fontMetrics().height());
    return l;
  };
  lblFormulaFixMoney = label("lblFormulaFixMoney", 18);
  lblFormulaZarib = label("lblFormulaZarib", 18);
  lblFormulaSurat = label("lblFormulaSurat", 18);
  lblFormulaMakhraj = label("lblFormulaMakhraj", 18);
  lineFormula = new QFrame(formula);
  lineFormula->setObjectName(QStringLiteral("lineFormula"));
  lineFormula->setFrameShape(QFrame::HLine);
  lineFormula->setLineWidth(2);
  auto* fraction = new QVBoxLayout;
  fraction->addWidget(lblFormulaSurat);
  fraction->addWidget(lineFormula);
  fraction->addWidget(lblFormulaMakhraj);
  btnAmel = new QPushButton(QStringLiteral("عوامل قراردادی"), formula);
  btnAmel->setObjectName(QStringLiteral("btnAmel"));
  btnKarkerd = new QPushButton(QStringLiteral("کارکرد های موثر"), formula);
  btnKarkerd->setObjectName(QStringLiteral("btnKarkerd"));
  for (QPushButton* b : {btnAmel, btnKarkerd}) b->setMinimumWidth(140);
  auto* formulaRow = new QHBoxLayout(formula);
  formulaRow->addWidget(lblFormulaFixMoney);
  formulaRow->addWidget(lblFormulaZarib);
  formulaRow->addLayout(fraction, 1);
  formulaRow->addWidget(btnAmel);
  formulaRow->addWidget(btnKarkerd);
  // Spans all six columns of the panel's grid, below the rows of boxes.
  DataLayout->addWidget(formula, 5, 0, 1, 6);

  DBGridList->SetColumns({{QStringLiteral("ElementName"), QStringLiteral("نام آیتم"), 200},
                          {QStringLiteral("Zarib"), QStringLiteral("ضریب"), 70},
                          {QStringLiteral("FixMoney"), QStringLiteral("مبلغ ثابت"), 120},
                          {QStringLiteral("Class_View"), QStringLiteral("طبقه"), 120},
                          {QStringLiteral("Kind_View"), QStringLiteral("نوع"), 80},
                          {QStringLiteral("TaxType_View"), QStringLiteral("محاسبه مالیات"), 130},
                          {QStringLiteral("MakhrajType_View"), QStringLiteral("نوع مخرج"), 110},
                          {QStringLiteral("Makhraj_View"), QStringLiteral("مخرج"), 70},
                          {QStringLiteral("VTax"), QStringLiteral("مالیات"), 60},
                          {QStringLiteral("VIns"), QStringLiteral("بیمه"), 60}});
  // Makes an image chooser for one field: a stored 1 gives image 0, any other value image 1, and a
  // missing field -1 for none. The inner lambda keeps only the pointer to the name, so the name
  // must be a string literal, which outlives it.
  auto image = [this](const char* field) {
    return [this, field](int row) {
      const int fi = ADOQList.FieldIndex(QLatin1String(field));
      return fi < 0 ? -1 : (ADOQList.Value(row, fi).toInt() == 1 ? 0 : 1);
    };
  };
  VTax = new TIconColumn(DBGridList, TIconColumn::GrantImages(), image("Taxable"));
  VIns = new TIconColumn(DBGridList, TIconColumn::GrantImages(), image("IncuranceCov"));
  // The delegates are found by column name, so the columns must already be set.
  DBGridList->setItemDelegateForColumn(DBGridList->Model()->columnOfField(QStringLiteral("VTax")), VTax);
  DBGridList->setItemDelegateForColumn(DBGridList->Model()->columnOfField(QStringLiteral("VIns")), VIns);
  PayrollStore::HideSearchAndPrint(this);

  // Runs even while m_filling is up, because it only enables or disables and overwrites no value.
  connect(chkTAX, &QCheckBox::toggled, this, [this](bool on) {
    cmboTaxType->setEnabled(on);
    lblTaxType->setEnabled(on);
  });
  connect(CmboClass, &QComboBox::currentIndexChanged, this, [this](int i) {
    // While a row is loaded this must not run: picking class 3 would put zeros in the boxes and
    // the preview would mix the old row with the new.
    if (m_filling) return;
    PreperFormElemntClass(i + 1);
    Makeformulla();
  });
  connect(cmboMakhrajType, &QComboBox::currentIndexChanged, this, [this] {
    if (m_filling) return;
    // The user changed the type, so the denominator is reset to that type's default; loading a row
    // calls the same method with false.
    applyMakhrajType(true);
    Makeformulla();
  });
  // The preview follows these boxes as they change. Each redraw may query the database for
  // relations or rule lists, which m_filling also saves while a row is loaded.
  for (TEditBox* e : {edZarib, edFixMoney, edMakhraj})
    connect(e, &TEditBox::OnRealChange, this, [this] {
      if (!m_filling) Makeformulla();
    });
  connect(btnAmel, &QPushButton::clicked, this, &TfrmPayrollElemt::btnAmelClick);
  connect(btnKarkerd, &QPushButton::clicked, this, &TfrmPayrollElemt::btnKarkerdClick);
  connect(edCoding, &TTolvaneCoding::OnClickSearchBtn, this, [this] {
    IAccountPicker* picker = Pickers::accountPicker();
    TAccountPick pick;
    // Without a picker, or when no account is picked, the codes in the box stay as they were.
    // Otherwise all four parts are replaced together, so no part of the former account remains.
    if (!picker || !picker->PickAccount(edCoding, QString(), QString(), QString(), pick)) return;
    edCoding->SetKolCode(pick.KolCode);
    edCoding->SetMoeenCode(pick.MoeenCode);
    edCoding->SetTaf1Code(pick.Taf1Code);
    edCoding->SetTaf2Code(pick.Taf2Code);
  });
  PayrollStore::SizeWindow(this, 1400, 900);
}

// Shows the formula's boxes only for an element the general formula works out. It reads
// m_calcRule, which must therefore be set before the call.
void TfrmPayrollElemt::PreperFormElemntClass(int elementClass) {
  const bool show = elementClass != 3 && m_calcRule == 0;
  for (QWidget* w : std::initializer_list<QWidget*>{lblZarib, edZarib, lblFixMoney, edFixMoney, lblMakhrajType,
                                                    cmboMakhrajType, lblMakhraj, edMakhraj})
    w->setVisible(show);
  // A manual element has no formula, so its hidden boxes are zeroed and saved that way. An element
  // with a rule keeps its stored values though its boxes are hidden too. Switching back from
  // manual entry leaves the zeros in place: a fixed denominator must then be typed again, or
  // ValidateFormValue refuses the 0.
  if (elementClass == 3 && m_calcRule == 0) {
    for (TEditBox* e : {edZarib, edFixMoney, edMakhraj}) e->SetValue(QStringLiteral("0"));
  }
}

void TfrmPayrollElemt::applyMakhrajType(bool setValue) {
  const bool fixed = cmboMakhrajType->currentIndex() == 0;
  edMakhraj->setEnabled(fixed);
  lblMakhraj->setEnabled(fixed);
  // Only a change by the user resets the number: choosing days of the month writes 0 and disables
  // the box, and going back to a fixed number writes 30, not the number that stood there before.
  if (setValue) edMakhraj->SetValue(fixed ? QStringLiteral("30") : QStringLiteral("0"));
}

// Answers 0 for a new element or when the list has no current record; callers take that as "no
// relations can exist yet".
qint64 TfrmPayrollElemt::editedID() const {
  if (Entity()->DataEntryMode != tEdit || DBGridList->CurrentRecord() < 0) return 0;
  return ADOQList.FieldByName(QStringLiteral("ID")).AsInteger();
}

// Reads the panel as it stands, unsaved edits included, but takes relations and rule lists from
// the database. A preview can therefore combine a coefficient just typed with relations stored
// earlier.
TFormulaInput TfrmPayrollElemt::FormulaInput() const {
  TFormulaInput in;
  in.Class = CmboClass->currentIndex() + 1;
  in.ElementName = edName->Value();
  in.Zarib = edZarib->Value();
  in.FixMoney = edFixMoney->Value();
  in.FixMoneyText = edFixMoney->text();
  in.MakhrajType = cmboMakhrajType->currentIndex() + 1;
  in.Makhraj = edMakhraj->Value();
  in.CalcRule = m_calcRule;
  // A rule element needs the names of what its rule sums, not its relations, so it leaves before
  // those are read. All the lists are fetched for either rule; Make picks the ones it needs.
  if (in.CalcRule != 0) {
    auto names = [](const QString& sql) {
      TADOQuery q;
      TADO().FillADOQuery(q, sql, PayrollStore::Connection());
      QStringList out;
      for (q.First(); !q.Eof(); q.Next()) out << q.FieldByName(QStringLiteral("ElementName")).AsString();
      return out;
    };
    // the same lists the calculation sums
    in.InsuredBenefits = names(QStringLiteral("SELECT ElementName FROM FUN_PAR_BenefitElements(true, NULL)"));
    in.ProgressiveBenefits = names(QStringLiteral("SELECT ElementName FROM FUN_PAR_BenefitElements(false, 1)"));
    in.FlatBenefits = names(QStringLiteral("SELECT ElementName FROM FUN_PAR_BenefitElements(false, 2)"));
    // value(0) gives an empty name when no element carries rule 1, where plain indexing would fail
    // on an empty list.
    in.InsuredShareName =
        names(QStringLiteral("SELECT ElementName FROM tbl_WElement WHERE CalcRule = 1 ORDER BY ID LIMIT 1")).value(0);
    return in;
  }
  // A new element has no ID, so its preview has no relations.
  if (const qint64 id = editedID(); id > 0) {
    TADOQuery q;
    // Two coefficients come back under separate names: Zarib belongs to this one use of the item,
    // ZaribHogh to the related element itself. The outer join keeps a relation in the result even
    // if it finds no element for it.
    TADO().FillADOQuery(q,
                        QStringLiteral("SELECT E.ElementName, E.Kind, R.Zarib, E.Zarib AS ZaribHogh "
                                       "FROM tbl_WElemntRelation AS R LEFT OUTER JOIN tbl_WElement AS E "
                                       "ON R.RelatedElementID = E.ID WHERE R.ElementID = :id"),
                        PayrollStore::Connection(), {{QStringLiteral("id"), id}});
    for (q.First(); !q.Eof(); q.Next())
      in.Relations << TFormulaRelation{q.FieldByName(QStringLiteral("ElementName")).AsString(),
                                       int(q.FieldByName(QStringLiteral("Kind")).AsInteger()),
                                       q.FieldByName(QStringLiteral("Zarib")).AsString(),
                                       q.FieldByName(QStringLiteral("ZaribHogh")).AsString()};
  }
  return in;
}

// Draws the preview anew from the current panel; it is called after any change that can alter the
// formula, so it must not depend on what was shown before.
void TfrmPayrollElemt::Makeformulla() {
  const TFormulaText t = ElementFormula::Make(FormulaInput());
  lblFormulaSurat->setText(t.Numerator);
  lblFormulaMakhraj->setText(t.Denominator);
  lblFormulaZarib->setText(t.Coefficient);
  lblFormulaFixMoney->setText(t.FixedAmount);
  // The line is drawn only for a real fraction; a manual element's note and a one-line rule stand
  // in the numerator label alone.
  lineFormula->setVisible(!t.NoFormula && !t.OneLine);
  // the note of a manual element is larger and grey
  lblFormulaSurat->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), t.NoFormula ? 24 : 18, true));
  // The minimum height follows the font just set: it was first measured for 18 pixels, and the
  // 24-pixel note would be cut off in a tight layout.
  lblFormulaSurat->setMinimumHeight(lblFormulaSurat->fontMetrics().height());
  FormStyle::setTextColor(lblFormulaSurat, t.NoFormula ? QColor(0x80, 0x80, 0x80) : QColor(Qt::black));
}

void TfrmPayrollElemt::btnAmelClick() {
  const qint64 id = editedID();
  // Without a saved element the dialog would have no ID to relate anything to.
  if (id <= 0) return;
  TfrmElemntAmel dialog(this);
  dialog.GElemntID = id;
  dialog.exec();
  // Drawn again however the dialog was closed, since its changes are already stored by then.
  Makeformulla();
}

void TfrmPayrollElemt::btnKarkerdClick() {
  const qint64 id = editedID();
  if (id <= 0) return;
  TfrmElemntAmelKarkerd dialog(this);
  // Set before exec, because the dialog runs its query with this ID as it is shown.
  dialog.GElemntID = id;
  dialog.exec();
  Makeformulla();
}
