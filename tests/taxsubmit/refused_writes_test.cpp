// Writes of the tax submission windows that the server refuses for another's
// work at the same moment or a full lock table: each says what was not done
// and what to do, leaves nothing half-written, and a dialog that comes back
// holds what was typed.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "ServerRefusal.h"
#include "TaxSubmitFixture.h"
#include "TfrmEbtalMovadian.h"
#include "TfrmMoavdian_FilterFactor.h"
#include "TfrmMovadian.h"
#include "TfrmMovadian_AdvancEdit.h"
#include "TfrmMovadian_Factor.h"
#include "TfrmMovadian_GOLD.h"
#include "WidgetDriver.h"
#include "controls/TDBGrid.h"

namespace {

using namespace taxsubmittest;
using testsupport::WidgetDriver;

class RefusedTaxWritesTest : public TaxSubmitTest {
 protected:
  void TearDown() override {
    form.reset();
    list.reset();
    TaxSubmitTest::TearDown();
  }
  std::unique_ptr<TMovadian_ListFactors> list;
  std::unique_ptr<TfrmMovadian> form;
};

}  // namespace

TEST_F(RefusedTaxWritesTest, EachSaysItsWorkAndWritesNothing) {
  // a gold invoice's record, listed in the window
  const qint64 n = saleTo(seeded::kPartyAli, "1403/02/01", {{"1001", "1", "5000000", "0", "0"}});
  list = std::make_unique<TMovadian_ListFactors>(nullptr, dm.get());
  collect(*list);
  const QString id = record(factorID(n, 1));
  exec("UPDATE tbl_Movadian SET Olgo = 3 WHERE ID = :id", {{"id", id.toLongLong()}});
  form = std::make_unique<TfrmMovadian>(list.get());
  list->frmMovad = form.get();
  form->ShowList();
  form->show();
  // an invoice saved since, for the collecting
  saleTo(seeded::kPartyAlpha, "1403/02/02");

  testsupport::ServerRefusal server(*fixture);
  server.onWrites("tbl_Movadian", "INSERT OR UPDATE");
  server.onWrites("tbl_Factor_Detail", "UPDATE");
  const QString reference = QStringLiteral("A11216053F200000000208");
  const QString listed = QStringLiteral("%1 rows").arg(form->Model->rowCount());
  // a dialog that comes back is left with Esc; one that does not is not waited for
  QPointer<QTimer> again;
  const auto records = [&] {
    return rows("SELECT ID || '|' || COALESCE(Status, '') || '|' || COALESCE(Marja_TAXID, '') FROM tbl_Movadian "
                "ORDER BY ID");
  };

  testsupport::expectRefusals(
      [&](const QString& state) { server.refuse(state); }, answers,
      {
          {"the invoices collected into the list", testsupport::refusedRecord,
           [&] {
             bool asked = false;
             auto filter = WidgetDriver::whenShown<TfrmMoavdian_FilterFactor>(
                 [](TfrmMoavdian_FilterFactor*) { WidgetDriver::key(Qt::Key_F2); }, &asked);
             form->btnJamAvary->click();
             WidgetDriver::cancel(filter);
             return QStringLiteral("%1 rows, %2").arg(form->Model->rowCount()).arg(asked ? "filter asked" : "not asked");
           },
           listed + ", not asked", records},
          {"a cancellation typed in", testsupport::refusedSave,
           [&] {
             QString back = "closed";
             WidgetDriver::whenShown<TfrmEbtalMovadian>([&](TfrmEbtalMovadian* d) {
               d->edMarja_TAXID->setText(reference);
               WidgetDriver::key(Qt::Key_F2);
               // refused: the dialog comes back with what was typed
               again = WidgetDriver::whenShown<TfrmEbtalMovadian>([&](TfrmEbtalMovadian* shown) {
                 back = "back with " + shown->edMarja_TAXID->text();
                 WidgetDriver::key(Qt::Key_Escape);
               });
             });
             list->EbtalManualy();
             WidgetDriver::cancel(again);
             return back;
           },
           "back with " + reference, records},
          // the rows before the status: an accepted record's rows are not changed
          {"a gold row's wage", testsupport::refusedRecord,
           [&] {
             QString shown;
             WidgetDriver::whenShown<TfrmMovadian_Factor>([&](TfrmMovadian_Factor* w) {
               WidgetDriver::whenShown<TfrmMovadian_GOLD>([](TfrmMovadian_GOLD* d) {
                 d->edOjrat->setText("1000000");
                 WidgetDriver::key(Qt::Key_F2);
               });
               w->btnGold->click();
               shown = w->DBGridFactor->Model()->index(0, w->DBGridFactor->Model()->columnOfField("GOLD_Ojrat"))
                           .data()
                           .toString();
             });
             list->Show_FactorDetail(id.toLongLong());
             return shown;
           },
           "",
           [&] {
             return rows("SELECT COALESCE(GOLD_Ojrat::text, 'none') FROM tbl_Factor_Detail WHERE FactorID = :f",
                         {{"f", factorID(n, 1).toLongLong()}});
           }},
          {"a record's status", testsupport::refusedSave,
           [&] {
             QString back = "closed";
             WidgetDriver::whenShown<TfrmMovadian_AdvancEdit>([&](TfrmMovadian_AdvancEdit* d) {
               d->cmbStatus->setCurrentIndex(0);
               d->edMarja_TAXID->setText("typed");
               // accepted by hand with its tax id
               d->edTAXID->setText("A11216049D2000000000E1");
               WidgetDriver::key(Qt::Key_F2);
               again = WidgetDriver::whenShown<TfrmMovadian_AdvancEdit>([&](TfrmMovadian_AdvancEdit* shown) {
                 back = "back with " + shown->cmbStatus->currentText() + "|" + shown->edMarja_TAXID->text();
                 WidgetDriver::key(Qt::Key_Escape);
               });
             });
             list->Movadian_AdvanceEdit(id.toLongLong());
             WidgetDriver::cancel(again);
             return back;
           },
           "back with SUCCESS|typed", records,
           // the hand's «ارسال موفق» is asked first
           {QStringLiteral(
               "وضعیت این صورت حساب به دست «ارسال موفق» شود ؟\n"
               "این گفته شماست که سازمان امور مالیاتی آن را پذیرفته است، و پاسخ خود سازمان درباره بسته آن بر این "
               "گفته مقدم است: اگر سازمان آن را نپذیرفته باشد یا نپذیرد، وضعیت آن دوباره «خطا در ارسال» می شود و صورت "
               "حساب باید دوباره فرستاده شود. تنها وقتی «بلی» را بزنید که آن را در کارپوشه خود در سایت سازمان امور "
               "مالیاتی پذیرفته می بینید.")}},
      });
}
