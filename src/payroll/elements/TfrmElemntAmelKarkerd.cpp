/*
 * Relates work-time items to the element GElemntID, each with its own coefficient. The button asks
 * for a coefficient and adds the relation, or removes an existing one without asking, and the list
 * is then read again to show what is stored. To change a coefficient the relation is removed and
 * added anew. GElemntID must be set before the dialog is shown, as FormShow queries with it.
 */
#include "elements/TfrmElemntAmelKarkerd.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/PayrollStore.h"
#include "controls/TDBGrid.h"
#include "core/Exceptions.h"
#include "db/TADO.h"
#include "elements/ElementRows.h"
#include "elements/RelationDialog.h"
#include "gui/MessageService.h"
#include "launcher/TMainClass.h"

TfrmElemntAmelKarkerd::TfrmElemntAmelKarkerd(QWidget* parent) : TfrmBaseDialog(parent) {
  NotAnEntryDialog();  // every relation is stored at once
  setObjectName(QStringLiteral("frmElemntAmelKarkerd"));
  pnlHeader = RelationDialog::Header(pnlMain, QStringLiteral("آیتم های کارکرد موثر"));
  DBGridList = RelationDialog::Grid(pnlMain, &ADOQList);
  DBGridList->SetColumns({{QStringLiteral("ElementName"), QStringLiteral("عنوان آیتم"), 260},
                          {QStringLiteral("ZaribView"), QStringLiteral("ضریب"), 90}});
  btnTik = new QPushButton(QStringLiteral("کارکرد موثر/ غیر موثر"), pnlMain);
  btnTik->setObjectName(QStringLiteral("btnTik"));
  btnTik->setFocusPolicy(Qt::NoFocus);
  connect(btnTik, &QPushButton::clicked, this, &TfrmElemntAmelKarkerd::btnTikClick);
  Body()->addWidget(pnlHeader);
  Body()->addWidget(DBGridList, 1);
  Body()->addWidget(btnTik, 0, Qt::AlignLeft);
  btnOK->hide();
  resize(460, 480);
}

void TfrmElemntAmelKarkerd::openList() {
  // The test on GElemntID stands in the ON clause so that unrelated items stay in the list with
  // Tik false; in a WHERE it would drop them. A coefficient of 1.5000 shows as 1.5, a missing one
  // as an empty text.
  TADO().FillADOQuery(ADOQList,
                      QStringLiteral("SELECT E.ID, E.ElementName, (R.ElementID IS NOT NULL) AS Tik, "
                                     "COALESCE(trim_scale(R.Zarib)::text, '') AS ZaribView "
                                     "FROM tbl_WElement AS E LEFT JOIN tbl_WElemntRelation AS R "
                                     "ON R.ElementID = :g AND R.RelatedElementID = E.ID "
                                     "WHERE E.Kind = 3 ORDER BY E.ID"),
                      PayrollStore::Connection(), {{QStringLiteral("g"), GElemntID}});
}

void TfrmElemntAmelKarkerd::FormShow() {
  TfrmBaseDialog::FormShow();
  openList();
  DBGridList->RefreshData();
  DBGridList->setFocus();
}

void TfrmElemntAmelKarkerd::btnTikClick() {
  // With no current row there is no item to relate, and the field reads below would have no
  // record.
  if (DBGridList->IsEmpty() || DBGridList->CurrentRecord() < 0) return;
  const int viewRow = DBGridList->CurrentViewRow();
  const qint64 related = ADOQList.FieldByName(QStringLiteral("ID")).AsInteger();
  TADOConnection& conn = PayrollStore::Connection();
  if (ADOQList.FieldByName(QStringLiteral("Tik")).AsBoolean()) {
    ElementRows::RemoveRelation(conn, GElemntID, related);
  } else {
    // The prompt belongs to the main object, so this is checked before use; removing a relation
    // does not need it.
    if (!MainClassOBJ) throw Exception(QStringLiteral("MainClassOBJ is not created"));
    const QString value = MainClassOBJ->GetValue(tvManfi, kZaribLabel);
    // A cancelled prompt answers with this word instead of a number. It must be tested before
    // ParseZarib, which would reject it and show the bad-number message to someone who only
    // cancelled.
    if (value == QLatin1String("Empty")) return;  // cancelled
    QString zarib;
    if (!ElementRows::ParseZarib(value, zarib)) {
      MessageService::alarm(ElementRows::kMsgBadZarib, ErrorMsg);
      // Nothing is stored and the list stays as it was; the user presses the button again for
      // another try.
      return;
    }
    ElementRows::AddRelation(conn, GElemntID, related, zarib);
  }
  openList();
  DBGridList->RefreshData();
  DBGridList->GotoViewRow(viewRow);
}
