/*
 * Asks the name and comment of a listed company, and shows its database name without letting it be
 * changed. The dialog stores nothing itself: its creator reads the boxes after it closes.
 * NameAccepted is static because the company properties dialog applies the same rule.
 */
#include "databases/TfrmNEWCompamyDB.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include "controls/TEditBox.h"
#include "gui/MessageService.h"

TfrmNEWCompamyDB::TfrmNEWCompamyDB(QWidget* parent) : TfrmBaseDialog(parent) {
  setObjectName(QStringLiteral("frmNEWCompamyDB"));
  setWindowTitle(QStringLiteral("شرکت یا فروشگاه"));
  auto* form = new QFormLayout;
  auto box = [&](const char* name, const QString& caption) {
    auto* e = new TEditBox(pnlMain);
    e->setObjectName(QString::fromLatin1(name));
    e->SetMaxLength(255);  // the list's columns hold 255 characters
    e->setMinimumWidth(320);
    form->addRow(caption, e);
    return e;
  };
  edCompany = box("edCompany", QStringLiteral("نام شرکت یا فروشگاه :"));
  edComment = box("edComment", QStringLiteral("توضیحات :"));
  edDBName = box("edDBName", QStringLiteral("پایگاه داده :"));
  // Read-only blocks typing, and NoFocus also keeps Tab and clicks from landing in the box, so the
  // keyboard moves between the name and the comment.
  edDBName->setReadOnly(true);
  edDBName->setFocusPolicy(Qt::NoFocus);
  Body()->addLayout(form);
}

QString TfrmNEWCompamyDB::MsgNameMissing() { return QStringLiteral("نام شرکت یا فروشگاه را وارد کنید"); }

bool TfrmNEWCompamyDB::NameAccepted(const QString& name) {
  if (!name.trimmed().isEmpty()) return true;
  MessageService::alarm(MsgNameMissing(), ErrorMsg);
  return false;
}

void TfrmNEWCompamyDB::FormShow() {
  TfrmBaseDialog::FormShow();
  // what is typed first is the name, never a key for a button
  edCompany->setFocus();
}

void TfrmNEWCompamyDB::btnOKClick() {
  // Returning before the base method keeps the dialog open, with the cursor back in the box to be
  // filled.
  if (!NameAccepted(edCompany->text())) {
    edCompany->setFocus();
    return;
  }
  TfrmBaseDialog::btnOKClick();
}
