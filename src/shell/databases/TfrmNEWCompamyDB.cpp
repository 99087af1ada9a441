#include "databases/TfrmNEWCompamyDB.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include "controls/TEditBox.h"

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
  edDBName->setReadOnly(true);
  edDBName->setFocusPolicy(Qt::NoFocus);
  Body()->addLayout(form);
}
