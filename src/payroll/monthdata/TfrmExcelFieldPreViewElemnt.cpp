/*
 * Shows the item names and the sheet's titles side by side and lets the import go on only when
 * both lists agree. The caller runs Fill, then exec, then reads bResult. btnOKClick compares what
 * the lists show by way of Matches and either accepts through the base class or ends the dialog
 * with bResult false.
 */
#include "monthdata/TfrmExcelFieldPreViewElemnt.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/FormStyle.h"
#include "gui/MessageService.h"
#include "gui/TGUI.h"

TfrmExcelFieldPreViewElemnt::TfrmExcelFieldPreViewElemnt(QWidget* parent) : TfrmBaseDialog(parent) {
  setObjectName(QStringLiteral("frmExcelFieldPreViewElemnt"));
  setWindowTitle(QStringLiteral("انتقال کارکرد از اکسل"));
  auto* body = new QWidget(pnlMain);
  auto* grid = new QGridLayout(body);
  auto caption = [body](const QString& text) {
    auto* l = new QLabel(text, body);
    l->setAlignment(Qt::AlignCenter);
    l->setFixedHeight(36);
    l->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 16, true));
    FormStyle::setBackground(l, QColor(0x2C, 0x6E, 0x9D));
    FormStyle::setTextColor(l, QColor(Qt::white));
    return l;
  };
  lstElemnts = new QListWidget(body);
  lstElemnts->setObjectName(QStringLiteral("lstElemnts"));
  lstExcel = new QListWidget(body);
  lstExcel->setObjectName(QStringLiteral("lstExcel"));
  for (QListWidget* l : {lstElemnts, lstExcel}) {
    l->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 15));
    l->setLayoutDirection(Qt::RightToLeft);
  }
  // right to left: the items on the right, the sheet's columns on the left
  grid->addWidget(caption(QStringLiteral("آیتم های کارکرد")), 0, 0);
  grid->addWidget(caption(QStringLiteral("ستون های کارکرد EXCEL")), 0, 1);
  grid->addWidget(lstElemnts, 1, 0);
  grid->addWidget(lstExcel, 1, 1);
  Body()->addWidget(body, 1);
  resize(720, 520);
}

void TfrmExcelFieldPreViewElemnt::Fill(const QStringList& excelTitles, const QStringList& elemnts) {
  // Both lists are cleared first, so a second Fill replaces the rows instead of adding to them.
  lstExcel->clear();
  lstExcel->addItems(excelTitles);
  lstElemnts->clear();
  lstElemnts->addItems(elemnts);
}

bool TfrmExcelFieldPreViewElemnt::Matches(const QStringList& excelTitles, const QStringList& elemnts) {
  // The sizes are compared first, as the loop indexes both lists by i. Titles A, B against items
  // B, A fail at i = 0: order counts.
  if (excelTitles.size() != elemnts.size()) return false;
  for (int i = 0; i < excelTitles.size(); ++i)
    if (TGUI::NormalizeArabicToPersian(excelTitles[i].trimmed()) != TGUI::NormalizeArabicToPersian(elemnts[i].trimmed()))
      return false;
  return true;
}

void TfrmExcelFieldPreViewElemnt::btnOKClick() {
  QStringList excel, elemnts;
  for (int i = 0; i < lstExcel->count(); ++i) excel << lstExcel->item(i)->text();
  for (int i = 0; i < lstElemnts->count(); ++i) elemnts << lstElemnts->item(i)->text();
  if (Matches(excel, elemnts)) {
    TfrmBaseDialog::btnOKClick();
    return;
  }
  MessageService::alarm(kMsgMismatch, ErrorMsg);
  // A mismatch closes the dialog rather than waiting, since the lists can't be edited here; the
  // sheet has to be changed and chosen again.
  bResult = false;
  reject();
}
