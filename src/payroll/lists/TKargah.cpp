/*
 * Maintains the workshops, whose typed code is both the key of a row and a value that can be
 * edited. ValidateFormValue checks the panel, panelValues gathers it for InsertRow and EditRow,
 * and writeRow turns a refused duplicate into a readable message. The check before the write
 * answers early; the one in writeRow covers a code taken between check and write. The account box
 * is filtered while typing, checked as a whole by ParseAccountOrSheba and stored in its normalized
 * form.
 */
#include "lists/TKargah.h"

#include <QGridLayout>
#include <QKeyEvent>

#include "common/PayrollStore.h"
#include "common/PayrollValues.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "core/Exceptions.h"
#include "db/TADO.h"
#include "db/TADOQuery.h"
#include "forms/FormControls.h"
#include "gui/MessageService.h"

using namespace FormControls;

namespace {
const QString kMsgCodeTaken = QStringLiteral("این کد کارگاه قبلا ثبت شده است");

// An account number takes digits, a Sheba number "IR" before them: other
// typed characters are dropped.
class AccountFilter : public QObject {
 public:
  using QObject::QObject;
  // Returning true swallows the key press. Characters below 0x20, such as those of Backspace and
  // Enter, pass because they edit or confirm instead of adding text. With Ctrl or Alt held nothing
  // is tested, which keeps shortcuts working; pasted text is therefore left to ValidateFormValue.
  // isDigit also accepts Persian digits.
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::KeyPress) {
      auto* ke = static_cast<QKeyEvent*>(e);
      if (!(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        for (const QChar c : ke->text())
          if (c.unicode() >= 0x20 && !c.isDigit() && !QStringLiteral("IRir ").contains(c)) return true;
    }
    return QObject::eventFilter(watched, e);
  }
};

// Runs a write; a code another computer took since the check gets the user's message.
template <class F>
void writeRow(F write) {
  try {
    write();
  } catch (const EConnectionLost&) {
    // A lost connection is passed on before the SQLSTATE is looked at, so it is not taken for a
    // refused row.
    throw;
  } catch (const EDatabaseError& e) {
    // 23505 is PostgreSQL's SQLSTATE for a unique violation; other database errors go on
    // unchanged.
    if (e.sqlState() == QLatin1String("23505")) throw Exception(kMsgCodeTaken);
    throw;
  }
}
}  // namespace

TfrmKargah::TfrmKargah(TBaseEntity* owner) : TfrmBaseEntity(owner) {
  setObjectName(QStringLiteral("frmKargah"));
  setWindowTitle(QStringLiteral("تعریف کارگاه"));
  edCode = Edit(pnlData, "edCode", Int, 10);
  edName = Edit(pnlData, "edName", Str, 255);
  edKarfarma = Edit(pnlData, "edKarfarma", Str, 255);
  edRadif = Edit(pnlData, "edRadif", Str, 10);
  DigitsOnly(edRadif);
  edAdderss = Edit(pnlData, "edAdderss", Str, 500);
  edAccnum = Edit(pnlData, "edAccnum", Str, 50);
  // The box is the filter's parent, so Qt deletes the filter together with it.
  edAccnum->installEventFilter(new AccountFilter(edAccnum));
  Row(DataLayout, 0, QStringLiteral("کد کارگاه :"), edCode);
  Row(DataLayout, 0, QStringLiteral("نام کارگاه :"), edName, 2);
  Row(DataLayout, 1, QStringLiteral("نام کارفرما :"), edKarfarma);
  Row(DataLayout, 1, QStringLiteral("ردیف پیمان :"), edRadif, 2);
  Row(DataLayout, 2, QStringLiteral("آدرس :"), edAdderss);
  Row(DataLayout, 2, QStringLiteral("شماره حساب/ شبا :"), edAccnum, 2);
  DataLayout->setColumnStretch(1, 1);
  DataLayout->setColumnStretch(3, 1);
  // The field names have to match columns of tbl_WKargah, which FillADOQuery reads with SELECT *.
  DBGridList->SetColumns({{QStringLiteral("Code"), QStringLiteral("کد کارگاه"), 90},
                          {QStringLiteral("KargahName"), QStringLiteral("نام کارگاه"), 220},
                          {QStringLiteral("Karfarma"), QStringLiteral("نام کارفرما"), 180},
                          {QStringLiteral("Address"), QStringLiteral("آدرس"), 300},
                          {QStringLiteral("RadifPeyman"), QStringLiteral("ردیف پیمان"), 110},
                          {QStringLiteral("AccountNumber"), QStringLiteral("شماره حساب یا شبا"), 220}});
  PayrollStore::HideSearchAndPrint(this);
  PayrollStore::SizeWindow(this, 1180, 620);
}

void TKargah::FillADOQuery() {
  TBaseEntity::FillADOQuery();
  OpenList(QStringLiteral("SELECT * FROM tbl_WKargah ORDER BY Code"));
}

// Needs a code that passed ValidateFormValue, as toLongLong answers 0 for text that is no number.
// The names serve as parameters in InsertRow and as column names in EditRow, so a new column needs
// an entry here and a place in the INSERT text.
SqlParams TKargah::panelValues() const {
  return {{QStringLiteral("Code"), f()->edCode->Value().trimmed().toLongLong()},
          {QStringLiteral("KargahName"), f()->edName->Value()},
          {QStringLiteral("Karfarma"), f()->edKarfarma->Value()},
          {QStringLiteral("RadifPeyman"), f()->edRadif->Value()},
          {QStringLiteral("Address"), f()->edAdderss->Value()},
          {QStringLiteral("AccountNumber"), accountNumber()}};
}

QString TKargah::accountNumber() const {
  QString normalized;
  // The answer of the parse is not tested here: ValidateFormValue runs the same parse on the same
  // box and refuses what fails it.
  PayrollValues::ParseAccountOrSheba(f()->edAccnum->Value(), &normalized, nullptr);
  return normalized;
}

void TKargah::InsertRow() {
  TBaseEntity::InsertRow();
  const SqlParams v = panelValues();
  writeRow([&] {
    TADO().ExecuteSQLCmd(QStringLiteral("INSERT INTO tbl_WKargah (Code, KargahName, Karfarma, RadifPeyman, Address, "
                                        "AccountNumber) VALUES (:Code, :KargahName, :Karfarma, :RadifPeyman, "
                                        ":Address, :AccountNumber)"),
                         PayrollStore::Connection(), v);
  });
}

void TKargah::EditRow() {
  TBaseEntity::EditRow();
  // the code may change too: the persons and monthly rows follow it
  writeRow([&] {
    // The key is the code of the list row, not the one in the box: when 5 is changed to 8, the row
    // with Code 5 is looked up and receives 8.
    PayrollStore::Update(PayrollStore::Connection(), QStringLiteral("tbl_WKargah"), panelValues(),
                         QStringLiteral("Code"), f()->ADOQList.FieldByName(QStringLiteral("Code")).AsInteger());
  });
}

void TKargah::FillDataEntry() {
  TBaseEntity::FillDataEntry();
  const TADOQuery& q = f()->ADOQList;
  f()->edCode->SetValue(q.FieldByName(QStringLiteral("Code")).AsString());
  f()->edName->SetValue(q.FieldByName(QStringLiteral("KargahName")).AsString());
  f()->edKarfarma->SetValue(q.FieldByName(QStringLiteral("Karfarma")).AsString());
  f()->edRadif->SetValue(q.FieldByName(QStringLiteral("RadifPeyman")).AsString());
  f()->edAdderss->SetValue(q.FieldByName(QStringLiteral("Address")).AsString());
  f()->edAccnum->SetValue(q.FieldByName(QStringLiteral("AccountNumber")).AsString());
}

void TKargah::DeleteRow() {
  TBaseEntity::DeleteRow();
  // The code comes from the list row, so text typed in the code box has no effect on which
  // workshop goes.
  PayrollStore::DeleteRow(PayrollStore::Connection(), QStringLiteral("SP_PAR_DeleteKargah"),
                          QStringLiteral("KargahCode"), f()->ADOQList.FieldByName(QStringLiteral("Code")).AsInteger());
}

void TKargah::SetFocuseForm() {
  TBaseEntity::SetFocuseForm();
  // A new workshop starts with zeros. ValidateFormValue refuses the code 0, so the user has to
  // replace it before saving.
  if (DataEntryMode == tInsert) {
    f()->edCode->SetValue(QStringLiteral("0"));
    f()->edRadif->SetValue(QStringLiteral("0"));
    f()->edAccnum->SetValue(QStringLiteral("0"));
  }
  f()->edCode->setFocus();
}

// bResalut is only lowered to false here, so a refusal by the base check is kept.
void TKargah::ValidateFormValue(bool& bResalut) {
  TBaseEntity::ValidateFormValue(bResalut);
  // both checks run, so an entry with neither code nor name shows both messages
  const QString code = f()->edCode->Value().trimmed();
  if (code.isEmpty() || code == QLatin1String("0")) {
    MessageService::alarm(QStringLiteral("لطفا کد کارگاه را وارد نمایید"), ErrorMsg);
    f()->edCode->setFocus();
    bResalut = false;
  } else if (!PayrollStore::FitsInteger(code)) {
    MessageService::alarm(QStringLiteral("کد کارگاه بیش از حد مجاز است"), ErrorMsg);
    f()->edCode->setFocus();
    bResalut = false;
  } else {
    // An edit that keeps its code skips the query, because the row would find itself. Changing 5
    // to 8 looks for 8; leaving 5 asks nothing. The size was tested above, before the text is used
    // as a number.
    const bool changed = DataEntryMode == tInsert ||
                         f()->ADOQList.FieldByName(QStringLiteral("Code")).AsInteger() != code.toLongLong();
    TADOQuery q;
    if (changed) {
      TADO().FillADOQuery(q, QStringLiteral("SELECT 1 FROM tbl_WKargah WHERE Code = :c"), PayrollStore::Connection(),
                          {{QStringLiteral("c"), code.toLongLong()}});
      if (!q.IsEmpty()) {
        MessageService::alarm(kMsgCodeTaken, ErrorMsg);
        f()->edCode->setFocus();
        bResalut = false;
      }
    }
  }
  // When the code fails too, the focus ends on the name, as it is set last.
  if (f()->edName->Value().trimmed().isEmpty()) {
    MessageService::alarm(QStringLiteral("لطفا نام کارگاه را وارد نمایید"), ErrorMsg);
    f()->edName->setFocus();
    bResalut = false;
  }
  QString why;
  // Runs when nothing was refused so far, so its message does not follow another one. The reason
  // is wanted here, the normalized text in accountNumber().
  if (bResalut && !PayrollValues::ParseAccountOrSheba(f()->edAccnum->Value(), nullptr, &why)) {
    MessageService::alarm(why, ErrorMsg);
    f()->edAccnum->setFocus();
    bResalut = false;
  }
}
