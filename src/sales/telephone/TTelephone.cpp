#include "telephone/TTelephone.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "accountcard/TAccountCard.h"
#include "catalog/CatalogPrint.h"
#include "common/LedgerDb.h"
#include "common/LedgerUi.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "core/Exceptions.h"
#include "core/TextSearch.h"
#include "db/DbErrors.h"
#include "db/TADOQuery.h"
#include "db/TDMMain.h"
#include "excel/TExcelOprations_Thread.h"
#include "forms/KeyboardNav.h"
#include "gui/MessageService.h"
#include "lookups/TMainMethods.h"
#include "telephone/TfrmTelephoneFields.h"

namespace {
const QString kMsgNoName = QStringLiteral("لطفا نام مخاطب را وارد کنید.");
const QString kMsgDuplicate = QStringLiteral("مخاطبی با این نام از قبل وجود دارد!");
const QString kMsgNoDelete = QStringLiteral("امکان حذف حساب وجود ندارد، از پنل تعریف کدینگ اقدام فرمایید.");
}  // namespace

// ================================================================ window

TfrmTelephone::TfrmTelephone(TBaseEntity* owner) : TfrmBaseEntity(owner) {
  setObjectName(QStringLiteral("frmTelephone"));
  DBGridList->SetColumns({{QStringLiteral("Code"), QStringLiteral("کد حساب"), 90},
                          {QStringLiteral("CName"), QStringLiteral("نام مخاطب"), 260},
                          {QStringLiteral("CALCMobile_VIEW"), QStringLiteral("موبایل"), 150},
                          {QStringLiteral("CALCTel_View"), QStringLiteral("تلفن"), 170},
                          {QStringLiteral("HesabType"), QStringLiteral("نوع شخص"), 110},
                          {QStringLiteral("Comment"), QStringLiteral("توضیات"), 220},
                          {QStringLiteral("Email"), QStringLiteral("ایمیل"), 200}});

  // the address of the current row, under the grid
  pnlAddressShow = new QWidget(this);
  pnlAddressShow->setObjectName(QStringLiteral("pnlAddressShow"));
  auto* al = new QHBoxLayout(pnlAddressShow);
  al->addWidget(new QLabel(QStringLiteral("آدرس:"), pnlAddressShow));
  lblAddressShow = new QLabel(pnlAddressShow);
  lblAddressShow->setObjectName(QStringLiteral("lblAddressShow"));
  lblAddressShow->setTextInteractionFlags(Qt::TextSelectableByMouse);
  al->addWidget(lblAddressShow, 1);
  if (auto* root = qobject_cast<QVBoxLayout*>(layout())) root->insertWidget(root->indexOf(DBGridList) + 1, pnlAddressShow);
  connect(DBGridList, &TDBGrid::CurrentRecordChanged, this, [this](int) { showAddress(); });

  auto* e = static_cast<TTelephone*>(owner);
  auto tool = [this](const char* name, const QString& text, std::function<void()> run) {
    QAction* a = ToolBar1->addAction(text);
    a->setObjectName(QLatin1String(name));
    connect(a, &QAction::triggered, this, std::move(run));
    return a;
  };
  btnExcel = tool("btnExcel", QStringLiteral("انتقال به اکسل"), [e] { e->Button_ExportToExcel(); });
  btnFilter = tool("btnFilter", QStringLiteral("فیلتر کردن"), [e] { e->Button_Filter(); });
  btnReFilter = tool("btnReFilter", QStringLiteral("حذف فیلتر"), [e] { e->Button_ReFilter(); });
  auto cmd = [this](const char* name, const QString& caption, const QList<QKeySequence>& keys,
                    std::function<void()> run) {
    QAction* a = KeyboardNav::addCommand(DBGridList, QLatin1String(name), caption, keys,
                                         Qt::WidgetWithChildrenShortcut, std::move(run));
    PopGrid->addAction(a);
    return a;
  };
  PopGrid->addSeparator();
  popAccountCard = cmd("popAccountCard", QStringLiteral("کارت حساب"), {Qt::Key_Return, Qt::Key_Enter},
                       [e] { e->Pop_AccountCad(); });
  N1 = cmd("N1", QStringLiteral("فیلتر کردن"), {QKeySequence(Qt::CTRL | Qt::Key_F)}, [e] { e->Button_Filter(); });
  N2 = cmd("N2", QStringLiteral("حذف فیلتر"), {}, [e] { e->Button_ReFilter(); });
  popPrintpreview->setText(QStringLiteral("چاپ همه ردیف ها"));

  edName = LedgerUi::Edit(pnlData, "edName", Str, 250);
  edTelephone = LedgerUi::Edit(pnlData, "edTelephone", Str, 11);
  edMobile = LedgerUi::Edit(pnlData, "edMobile", Str, 11);
  edEmail = LedgerUi::Edit(pnlData, "edEmail", Str, 255);
  edComment = LedgerUi::Edit(pnlData, "edComment", Str, 255);
  edAddress = LedgerUi::Edit(pnlData, "edAddress", Str, 500);
  LedgerUi::Row(DataLayout, 0, QStringLiteral(" نام مخاطب:"), edName);
  LedgerUi::Row(DataLayout, 1, QStringLiteral(" شماره تلفن:"), edTelephone);
  LedgerUi::Row(DataLayout, 2, QStringLiteral(" شماره موبایل:"), edMobile);
  LedgerUi::Row(DataLayout, 3, QStringLiteral(" پست الکترونیکی:"), edEmail);
  LedgerUi::Row(DataLayout, 4, QStringLiteral("توضیحات:"), edComment);
  LedgerUi::Row(DataLayout, 5, QStringLiteral(" آدرس:"), edAddress);
  btnOK->setText(QStringLiteral("ثبت (F2)"));
  btnCancel->setText(QStringLiteral("بازگشت"));
  btnProperties = new QPushButton(QStringLiteral("مشخصات (F4)"), pnlData);
  btnProperties->setObjectName(QStringLiteral("btnProperties"));
  btnProperties->setAutoDefault(false);
  DataLayout->addWidget(btnProperties, 6, 1, Qt::AlignLeft);
  connect(btnProperties, &QPushButton::clicked, this, [e] { e->Button_SetFields(); });
  KeyboardNav::addCommand(this, QStringLiteral("popProperties"), QStringLiteral("مشخصات"), {Qt::Key_F4},
                          Qt::WindowShortcut, [e] { e->Button_SetFields(); });
  setWindowState(windowState() | Qt::WindowMaximized);
  resize(1280, 760);
}

void TfrmTelephone::showAddress() {
  const int row = DBGridList->CurrentRecord();
  const int c = ADOQList.FieldIndex(QStringLiteral("Address"));
  lblAddressShow->setText(row >= 0 && c >= 0 && row < ADOQList.RecordCount() ? ADOQList.Value(row, c).toString()
                                                                             : QString());
}

void TfrmTelephone::btnOKClick() {
  const bool wasEdit = Entity()->DataEntryMode == tEdit;
  TfrmBaseEntity::btnOKClick();
  // in insert mode the panel stays open for the next entry
  if (wasEdit && !InEntryState()) pnlAddressShow->show();
  showAddress();
}

void TfrmTelephone::btnCancelClick() {
  TfrmBaseEntity::btnCancelClick();
  if (!InEntryState()) pnlAddressShow->show();  // kept typing: the panel stays
}

void TfrmTelephone::DBGridListDrawColumnCell(int viewRow, int datasetRow, int column, TCellStyle& style) {
  if (DBGridList->Model()->fieldName(column).compare(QLatin1String("HesabType"), Qt::CaseInsensitive) != 0) return;
  if (viewRow == DBGridList->CurrentViewRow()) return;
  const int c = ADOQList.FieldIndex(QStringLiteral("TAXPersonType"));
  if (c < 0 || datasetRow < 0 || datasetRow >= ADOQList.RecordCount()) return;
  int colour = 12171705;
  switch (ADOQList.Value(datasetRow, c).toInt()) {
    case 1: colour = 16777139; break;
    case 2: colour = 11468718; break;
    case 3: colour = 10223615; break;
    case 4: colour = 12171775; break;
    default: break;
  }
  style.background = LedgerUi::WinColor(colour);
}

// ================================================================ entity

TTelephone::TTelephone(QObject* parent) : TBaseEntity(parent) {
  sSQLMain = QStringLiteral(
      "SELECT Code, CName, Mobile, Telephone, Email, Address, Comment, HesabType, F1, F2, F3, F4, F5, F6, F7, F8, F9, "
      "F10, TAXPersonType, ID FROM FUN_ACC_Telephone() WHERE (1=1)");
}

TTelephone::~TTelephone() { delete FormFilterFields.data(); }

QString TTelephone::current(const char* field) const {
  const TADOQuery& q = f()->ADOQList;
  const int row = f()->DBGridList->CurrentRecord();
  const int c = q.FieldIndex(QString::fromLatin1(field));
  if (row < 0 || c < 0 || row >= q.RecordCount()) return QString();
  return q.Value(row, c).toString();
}

bool TTelephone::currentIsAccount() const { return current("ID").toLongLong() == 0; }

void TTelephone::openList(const QString& extra, const SqlParams& extraParams) {
  SqlParams p = FilterParams;
  p.append(extraParams);
  OpenList(QStringLiteral("SELECT L.*, FUN_ACC_MobileView(L.Mobile) AS CALCMobile_VIEW, "
                          "FUN_ACC_TelView(L.Telephone) AS CALCTel_View FROM (") +
               sSQLMain + sSQLFilter + extra + QStringLiteral(") AS L ORDER BY L.ID, L.Code"),
           p);
}

void TTelephone::FillADOQuery() {
  TBaseEntity::FillADOQuery();
  delete FormFilterFields.data();
  FormFilterFields = new TfrmTelephoneFields(frmEntity);
  FilterValues.clear();
  openList();
}

void TTelephone::Search() {
  TBaseEntity::Search();
  const QString text = f()->edSearch->Value();
  if (text.isEmpty()) {
    openList();
    return;
  }
  const auto c = TextSearch::contains(QStringLiteral("CName"), text, QStringLiteral("name"));
  openList(QStringLiteral(" AND (") + c.sql + QStringLiteral(") "), c.params);
}

bool TTelephone::write(const QString& sql, const SqlParams& p) {
  try {
    LedgerDb::Exec(sql, p);
    return true;
  } catch (const EConnectionLost&) {
    throw;
  } catch (const EDatabaseError& e) {
    MessageService::alarm(DbErrors::said(e, DbWork::Save), ErrorMsg);
    return false;
  }
}

void TTelephone::refillAt(int row) {
  f()->ADOQList.Requery();
  f()->RefreshGrid(false);
  if (!f()->DBGridList->IsEmpty()) f()->DBGridList->GotoViewRow(qMin(row, f()->DBGridList->RowCount() - 1));
}

void TTelephone::InsertRow() {
  TBaseEntity::InsertRow();
  TfrmTelephone* w = f();
  const QString name = w->edName->Value();
  if (!write(QStringLiteral("INSERT INTO tbl_Telephone (CName, Mobile, Telephone, Address, Email, Comment) "
                            "VALUES (:n, :m, :t, :a, :e, :c)"),
             {{"n", name},
              {"m", w->edMobile->Value()},
              {"t", w->edTelephone->Value()},
              {"a", w->edAddress->Value()},
              {"e", w->edEmail->Value()},
              {"c", w->edComment->Value()}}))
    throw EAbort();
  w->ADOQList.Requery();
  w->RefreshGrid(false);
  w->DBGridList->Locate(QStringLiteral("CName"), name);
}

void TTelephone::EditRow() {
  TBaseEntity::EditRow();
  TfrmTelephone* w = f();
  const int row = w->DBGridList->CurrentViewRow();
  SqlParams p{{"m", w->edMobile->Value()},
              {"t", w->edTelephone->Value()},
              {"a", w->edAddress->Value()},
              {"e", w->edEmail->Value()},
              {"c", w->edComment->Value()}};
  bool ok;
  if (!currentIsAccount()) {
    p.add("n", w->edName->Value()).add("id", current("ID").toLongLong());
    ok = write(QStringLiteral("UPDATE tbl_Telephone SET CName = :n, Mobile = :m, Telephone = :t, Address = :a, "
                              "Email = :e, Comment = :c WHERE ID = :id"),
               p);
  } else {
    // an account party's name belongs to the chart of accounts
    p.add("code", current("Code").toLongLong());
    ok = write(QStringLiteral("UPDATE tbl_Second_Tafsili SET Mobile = :m, Telephone = :t, Address = :a, Email = :e, "
                              "Comment = :c WHERE Code = :code"),
               p);
  }
  if (!ok) throw EAbort();
  refillAt(row);
}

void TTelephone::FillDataEntry() {
  TBaseEntity::FillDataEntry();
  TfrmTelephone* w = f();
  w->edName->SetValue(current("CName"));
  w->edMobile->SetValue(current("Mobile"));
  w->edTelephone->SetValue(current("Telephone"));
  w->edAddress->SetValue(current("Address"));
  w->edEmail->SetValue(current("Email"));
  w->edComment->SetValue(current("Comment"));
}

void TTelephone::DeleteRow() {
  TBaseEntity::DeleteRow();
  if (f()->DBGridList->CurrentRecord() < 0) return;
  if (currentIsAccount()) {
    MessageService::alarm(kMsgNoDelete, ErrorMsg);
    return;
  }
  LedgerDb::Exec(QStringLiteral("DELETE FROM tbl_Telephone WHERE ID = :id"), {{"id", current("ID").toLongLong()}});
}

void TTelephone::SetFocuseForm() {
  TBaseEntity::SetFocuseForm();
  TfrmTelephone* w = f();
  w->pnlAddressShow->hide();
  if (DataEntryMode == tInsert) {
    w->btnProperties->setEnabled(false);
    for (TEditBox* e : {w->edName, w->edMobile, w->edTelephone, w->edAddress, w->edEmail, w->edComment})
      e->SetValue(QString());
    w->edName->setEnabled(true);
    w->edName->setFocus();
    return;
  }
  w->btnProperties->setEnabled(true);
  if (currentIsAccount()) {
    w->edName->setEnabled(false);
    w->edMobile->setFocus();
  } else {
    w->edName->setEnabled(true);
    w->edName->setFocus();
  }
}

void TTelephone::ValidateFormValue(bool& bResalut) {
  TBaseEntity::ValidateFormValue(bResalut);
  TfrmTelephone* w = f();
  const QString name = w->edName->Value();
  if (name.trimmed().isEmpty()) {
    bResalut = false;
    MessageService::alarm(kMsgNoName, ErrorMsg);
    w->edName->setFocus();
    return;
  }
  // an account party's name is not changed here; a free contact's must stay
  // unique among the free contacts, apart from the row being edited
  if (DataEntryMode == tEdit && currentIsAccount()) return;
  const qint64 self = DataEntryMode == tEdit ? current("ID").toLongLong() : -1;
  if (LedgerDb::Exists(QStringLiteral("SELECT 1 FROM tbl_Telephone WHERE CName = :n AND ID <> :self"),
                       {{"n", name}, {"self", self}})) {
    bResalut = false;
    MessageService::alarm(kMsgDuplicate, ErrorMsg);
    w->edName->setFocus();
  }
}

void TTelephone::PrintPreview(bool bPreview) {
  TBaseEntity::PrintPreview(bPreview);
  TADOQuery list;
  LedgerDb::Fill(list, sSQLMain + sSQLFilter + QStringLiteral(" ORDER BY ID, Code"), FilterParams);
  CatalogPrint::PrintList(list, QStringLiteral("Telephone.fr3"), bPreview);
}

// ---------------------------------------------------------------- filter, fields, titles

QStringList TTelephone::FieldTitles() {
  TADOQuery q;
  LedgerDb::Fill(q, QStringLiteral("SELECT F1, F2, F3, F4, F5, F6, F7, F8, F9, F10 FROM tbl_Labels WHERE CType = :t"),
                 {{"t", QStringLiteral("T")}});
  QStringList l;
  for (int i = 1; i <= 10; ++i) l << (q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("F%1").arg(i)).AsString());
  return l;
}

QStringList TTelephone::ExcelCaptions() {
  return QStringList{QStringLiteral("کد حساب"), QStringLiteral("عنوان"),   QStringLiteral("موبایل"),
                     QStringLiteral("تلفن"),    QStringLiteral("ایمیل"),   QStringLiteral("آدرس"),
                     QStringLiteral("توضیحات"), QStringLiteral("نوع")} +
         FieldTitles();
}

void TTelephone::Button_ExportToExcel() {
  TExcelOprations_Thread excel(this);
  excel.Start(sSQLMain + sSQLFilter + QStringLiteral(" ORDER BY ID, Code"), FilterParams, QStringLiteral("دفتر تلفن"),
              ExcelCaptions(), LedgerDb::Connection());
}

void TTelephone::Button_Filter() {
  if (!FormFilterFields) FormFilterFields = new TfrmTelephoneFields(frmEntity);
  TfrmTelephoneFields* d = FormFilterFields;
  d->pnlHeader->setText(QStringLiteral("فیلتر لیسـت مخـاطبـین"));
  d->btnSetting->hide();
  d->pnlCheckBox->show();
  d->ReadLabels();
  d->SetValues(FilterValues);
  d->CheckBoxAccounts->setChecked(bFilterAccounts);
  d->CheckBoxContact->setChecked(bFilterContacts);
  d->adjustSize();
  d->exec();
  if (!d->bResult) return;
  FilterValues = d->Values();
  bFilterAccounts = d->CheckBoxAccounts->isChecked();
  bFilterContacts = d->CheckBoxContact->isChecked();
  sSQLFilter.clear();
  FilterParams = SqlParams();
  for (int i = 0; i < 10; ++i) {
    if (FilterValues.value(i).isEmpty()) continue;
    const QString name = QStringLiteral("f%1").arg(i + 1);
    sSQLFilter += QStringLiteral(" AND (F%1 = :%2)").arg(i + 1).arg(name);
    FilterParams.add(name, FilterValues.value(i));
  }
  if (bFilterAccounts != bFilterContacts)
    sSQLFilter += bFilterAccounts ? QStringLiteral(" AND (COALESCE(TAXPersonType, 0) <> 0) ")
                                  : QStringLiteral(" AND (COALESCE(TAXPersonType, 0) = 0) ");
  openList();
}

void TTelephone::Button_ReFilter() {
  f()->edSearch->blockSignals(true);
  f()->edSearch->SetValue(QString());
  f()->edSearch->blockSignals(false);
  FilterValues.clear();
  if (FormFilterFields) FormFilterFields->SetValues({});
  bFilterAccounts = bFilterContacts = true;
  sSQLFilter.clear();
  FilterParams = SqlParams();
  openList();
}

void TTelephone::Button_SetFields() {
  if (!frmEntity || f()->DBGridList->CurrentRecord() < 0) return;
  const int row = f()->DBGridList->CurrentViewRow();
  TfrmTelephoneFields d(frmEntity);
  d.pnlHeader->setText(QStringLiteral("مشخصــات مخاطــب"));
  d.btnSetting->show();
  d.pnlCheckBox->hide();
  d.OnSetting = [this] { Button_SetLabelName(); };
  d.ReadLabels();
  QStringList values;
  for (int i = 1; i <= 10; ++i) values << current(QStringLiteral("F%1").arg(i).toLatin1().constData());
  d.SetValues(values);
  d.adjustSize();
  d.exec();
  if (!d.bResult) return;
  const QStringList v = d.Values();
  SqlParams p;
  for (int i = 0; i < 10; ++i) p.add(QStringLiteral("f%1").arg(i + 1), v.value(i));
  const QString set = QStringLiteral("F1 = :f1, F2 = :f2, F3 = :f3, F4 = :f4, F5 = :f5, F6 = :f6, F7 = :f7, F8 = :f8, "
                                     "F9 = :f9, F10 = :f10");
  if (currentIsAccount()) {
    p.add("code", current("Code").toLongLong());
    write(QStringLiteral("UPDATE tbl_Second_Tafsili SET ") + set + QStringLiteral(" WHERE Code = :code"), p);
  } else {
    p.add("id", current("ID").toLongLong());
    write(QStringLiteral("UPDATE tbl_Telephone SET ") + set + QStringLiteral(" WHERE ID = :id"), p);
  }
  refillAt(row);
}

void TTelephone::Button_SetLabelName() {
  TfrmTelephoneFields d(frmEntity);
  d.pnlHeader->setText(QStringLiteral("عنـوان فیـلد هـای دفـتر تلفن"));
  d.btnSetting->hide();
  d.pnlCheckBox->hide();
  d.ReadLabels(true);
  d.SetValues(FieldTitles());
  d.adjustSize();
  d.exec();
  if (!d.bResult) return;
  const QStringList v = d.Values();
  SqlParams p{{"t", QStringLiteral("T")}};
  for (int i = 0; i < 10; ++i) p.add(QStringLiteral("f%1").arg(i + 1), v.value(i));
  write(QStringLiteral("INSERT INTO tbl_Labels (CType, F1, F2, F3, F4, F5, F6, F7, F8, F9, F10) VALUES "
                       "(:t, :f1, :f2, :f3, :f4, :f5, :f6, :f7, :f8, :f9, :f10) ON CONFLICT (CType) DO UPDATE SET "
                       "F1 = EXCLUDED.F1, F2 = EXCLUDED.F2, F3 = EXCLUDED.F3, F4 = EXCLUDED.F4, F5 = EXCLUDED.F5, "
                       "F6 = EXCLUDED.F6, F7 = EXCLUDED.F7, F8 = EXCLUDED.F8, F9 = EXCLUDED.F9, F10 = EXCLUDED.F10"),
        p);
}

void TTelephone::Pop_AccountCad() {
  if (!frmEntity || f()->DBGridList->CurrentRecord() < 0 || current("TAXPersonType").toInt() == 0) return;
  TMainMethods& m = LedgerDb::Methods();
  QString k, mo, t1;
  const QString name = m.GetCoding_SecondTaf(current("Code"), k, mo, t1);
  QString first, last;
  m.GET_MIN_MAX_Documnet_Date(first, last);
  // the card window is modeless; its controller goes with the book
  auto* card = new TAccountCard(this);
  card->Show_AccountCard_ByParams(accSimple, DMMain ? DMMain->sFinancialYear_Code : QString(), k, mo, t1,
                                  current("Code"), QStringLiteral("0"), name.isEmpty() ? current("CName") : name,
                                  first, last);
}
