/*
 * Shared helpers for the turnover windows: date and amount text, caption panels, the two steps of
 * a report run, and two grid delegates. A report run calls PreparePrint first and FinishPrint only
 * when that returned true; between the two the caller may fill named objects of the loaded
 * template. TMoneyDelegate formats through FormatMoney, so cells and labels show amounts alike.
 */
#include "turnover/TurnoverUi.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyleOptionButton>

#include "db/TADO.h"
#include "db/TDMMain.h"
#include "forms/TFormatDelegate.h"
#include "gui/MessageService.h"
#include "report/TfrmPrintReports.h"
#include "date/TDateCls.h"
#include "forms/FormStyle.h"
#include "lookups/TMainMethods.h"

namespace TurnoverUi {

QString Today() {
  // The shared date object may not exist yet, in which case a local TDateCls gives the date.
  if (Main_MethodsOBJ && Main_MethodsOBJ->DateOBJ) return Main_MethodsOBJ->DateOBJ->GetTodayShamsiDate();
  TDateCls d;
  return d.GetTodayShamsiDate();
}

QString FormatMoney(const QString& amount) {
  return TFormatDelegate::Format(amount, QStringLiteral("#,##0"));
}

QLabel* InfoPanel(QWidget* parent, const QString& caption, QWidget** panel, int valueWidth) {
  // The labels are children of the panel and the panel of parent, so Qt deletes them together. The
  // panel is not put in a layout here; the caller does that through the panel pointer.
  auto* p = new QWidget(parent);
  p->setFixedHeight(30);
  auto* l = new QHBoxLayout(p);
  l->setContentsMargins(4, 2, 4, 2);
  l->setSpacing(4);
  auto* c = new QLabel(caption, p);
  c->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 14, true));
  auto* v = new QLabel(p);
  v->setMinimumWidth(valueWidth);
  v->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 14));
  l->addWidget(c);
  l->addWidget(v, 1);
  p->setStyleSheet(QStringLiteral("QWidget { background: #F0F0F0; } QLabel { border: none; }"));
  if (panel) *panel = p;
  return v;
}

bool PreparePrint(TfrmPrintReports& print, bool bPreview) {
  // a preview reads the rows as its pages fill, so a long list shows its
  // first page before the last row has arrived
  print.OpenReportRows(bPreview);
  const QString path = print.ReportFilePath(print.sReportFileName);
  QString err;
  if (!print.frxReportMain.LoadFromFile(path, &err)) {
    // A preview cannot do without a template. The designer can, but only when the file is absent:
    // an existing file that fails to load stops here too, rather than being opened as a blank
    // under the same name.
    if (bPreview || QFileInfo::exists(path)) {
      MessageService::answerer().alarm(err, ErrorMsg, false);
      return false;
    }
    print.frxReportMain.SetTemplate(TfrmPrintReports::NewTemplate());
    // Set after SetTemplate, because it belongs to the new template and not the one replaced.
    print.frxReportMain.Template().BaseDir = QFileInfo(path).absolutePath();
    print.frxReportMain.SetFileName(path);
  }
  if (DMMain) print.frxReportMain.SetMemoLiteral(QStringLiteral("memoTitle"), DMMain->sCompamy_Name_ReportTitle);
  return true;
}

void FinishPrint(TfrmPrintReports& print, bool bPreview) {
  if (bPreview)
    print.frxReportMain.ShowReport(print.DialogParent());
  else
    print.frxReportMain.DesignReport(print.DialogParent());
}

}  // namespace TurnoverUi

QString TMoneyDelegate::displayText(const QVariant& value, const QLocale&) const {
  return TurnoverUi::FormatMoney(value.toString());
}

void TCheckBoxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyledItemDelegate::paint(painter, option, index);
  const int side = option.rect.height();
  QStyleOptionButton box;
  // QRect::right() is left + width - 1, hence the + 1: a cell at x 0, 100 wide and 20 high has
  // right() 99, so the box starts at 80 and ends on 99.
  box.rect = QRect(option.rect.right() - side + 1, option.rect.top(), side, side);
  box.state = QStyle::State_Enabled | (m_checked && m_checked(index.row()) ? QStyle::State_On : QStyle::State_Off);
  QApplication::style()->drawControl(QStyle::CE_CheckBox, &box, painter);
}
