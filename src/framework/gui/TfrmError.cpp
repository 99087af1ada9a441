/*
 * Builds the error window in code: a title, a read-only text box and an exit button, stacked in
 * one column.
 */
#include "gui/TfrmError.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmError::TfrmError(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmError"));
  setLayoutDirection(Qt::RightToLeft);
  auto* lay = new QVBoxLayout(this);
  lblTitle = new QLabel(QStringLiteral("خطایی با این عنوان اتفاق افتاده :"), this);
  memError = new QPlainTextEdit(this);
  memError->setObjectName(QStringLiteral("memError"));
  memError->setReadOnly(true);
  btnExit = new QPushButton(QStringLiteral("خروج از برنامه"), this);
  btnExit->setObjectName(QStringLiteral("btnExit"));
  // A dialog's push buttons are auto-default, so without this Enter could press the button and end
  // the program.
  btnExit->setAutoDefault(false);
  lay->addWidget(lblTitle);
  lay->addWidget(memError);
  lay->addWidget(btnExit, 0, Qt::AlignLeft);
  resize(480, 260);
  // exitRequested is set before reject(), so a caller that resumes when the dialog closes already
  // sees it.
  connect(btnExit, &QPushButton::clicked, this, [this] {
    exitRequested = true;
    reject();
    // an orderly end: the loop returns and the program exits with code 0
    QCoreApplication::exit(0);
  });
}

void TfrmError::setErrorText(const QString& text) { memError->setPlainText(text); }
