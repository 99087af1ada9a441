/*
 * Builds the window of a month's work data and shapes its grid to whatever items the month's query
 * returns. The constructor lays out the commands and the year and month boxes but connects nothing
 * to them; the owner does that, reads Year and Month, fills ADOQList and then calls FormatColumns.
 * Caption names the columns for the grid and for the Excel export alike, so both show the same
 * titles.
 */
#include "monthdata/TfrmMonthlyData.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>

#include "common/PayrollStore.h"
#include "common/PayrollValues.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "forms/FormControls.h"
#include "forms/FormStyle.h"
#include "forms/KeyboardNav.h"
#include "forms/TFormatDelegate.h"

const QStringList& TfrmMonthlyData::MonthNames() {
  // The order is what counts, because Month answers with the position + 1; the text, with its
  // blanks at the end, is for display alone.
  static const QStringList names = {
      QStringLiteral("فروردین  "), QStringLiteral("اردیبهشت  "), QStringLiteral("خرداد  "), QStringLiteral("تیر  "),
      QStringLiteral("مرداد  "),   QStringLiteral("شهریور  "),   QStringLiteral("مهر  "),   QStringLiteral("آبان  "),
      QStringLiteral("آذر  "),     QStringLiteral("دی  "),       QStringLiteral("بهمن  "),  QStringLiteral("اسفند")};
  return names;
}

TfrmMonthlyData::TfrmMonthlyData(QWidget* parent) : TfrmBaseViewData(parent) {
  setObjectName(QStringLiteral("frmMonthlyData"));
  setWindowTitle(QStringLiteral("ثبت کارکرد ماهانه"));
  PayrollStore::SizeWindow(this, 1300, 720);
  pnlHeader->hide();
  Panel1->hide();  // no search
  popSearch->setEnabled(false);
  popSearch->setVisible(false);

  // the commands
  Panel2->show();
  Panel2->setFixedHeight(46);
  FormStyle::setBackground(Panel2, QColor(0xE6, 0xE6, 0xE6));
  auto* bar = new QHBoxLayout(Panel2);
  bar->setContentsMargins(6, 2, 6, 2);
  ToolBar = new QToolBar(Panel2);
  ToolBar->setObjectName(QStringLiteral("ToolBar"));
  ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  ToolBar->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 15, true));
  auto action = [this](const char* name, const QString& text) {
    QAction* a = ToolBar->addAction(text);
    a->setObjectName(QLatin1String(name));
    return a;
  };
  btnCopy = action("btnCopy", QStringLiteral("کپی کردن لیست در حافظه"));
  btnPaste = action("btnPaste", QStringLiteral("چسباندن لیست از حافظه"));
  ToolBar->addSeparator();
  btnImport = action("btnImport", QStringLiteral("انتقال کارکرد از اکسل"));
  btnExport = action("btnExport", QStringLiteral("انتقال کارکرد به اکسل"));
  ToolBar->addSeparator();
  btnDelete = action("btnDelete", QStringLiteral("حذف کارکرد ها"));
  btnPreview = action("btnPreview", QStringLiteral("پیش نمایش لیست کارکرد"));
  btnPreview->setEnabled(false);
  bar->addWidget(ToolBar, 1);

  // the workshop, the month and what to do with it
  Panel3->show();
  Panel3->setFixedHeight(52);
  FormStyle::setBackground(Panel3, QColor(0xF4, 0xF4, 0xF4));
  auto* row = new QHBoxLayout(Panel3);
  row->setContentsMargins(10, 4, 10, 4);
  pnlKargah = new QLabel(Panel3);
  pnlKargah->setObjectName(QStringLiteral("pnlKargah"));
  pnlKargah->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 18, true));
  FormStyle::setTextColor(pnlKargah, QColor(0x2C, 0x6E, 0x9D));
  edYear = FormControls::Edit(Panel3, "edYear", Int, 4);
  edYear->setFixedWidth(80);
  edYear->setAlignment(Qt::AlignCenter);
  cmboMonth = FormControls::Combo(Panel3, "cmboMonth", MonthNames());
  cmboMonth->setFixedWidth(130);
  const QFont buttonFont = FormStyle::pixelFont(QStringLiteral("Melody"), 15, true);
  btnInsertList = new QPushButton(QStringLiteral("ثبت پرسنل در این ماه"), Panel3);
  btnInsertList->setObjectName(QStringLiteral("btnInsertList"));
  btnDataEntry = new QPushButton(QStringLiteral("ورود کارکرد پرسنل (Enter)"), Panel3);
  btnDataEntry->setObjectName(QStringLiteral("btnDataEntry"));
  for (QPushButton* b : {btnInsertList, btnDataEntry}) {
    b->setFont(buttonFont);
    b->setMinimumHeight(38);
  }
  auto caption = [this](const QString& text) {
    auto* l = new QLabel(text, Panel3);
    l->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 15, true));
    return l;
  };
  row->addWidget(caption(QStringLiteral("سال :")));
  row->addWidget(edYear);
  row->addSpacing(12);
  row->addWidget(caption(QStringLiteral("ماه :")));
  row->addWidget(cmboMonth);
  row->addSpacing(12);
  row->addWidget(btnInsertList);
  row->addWidget(btnDataEntry);
  row->addStretch(1);
  row->addWidget(pnlKargah);

  popDataEntry = KeyboardNav::addRowCommand(DBGridList, QStringLiteral("popDataEntry"), QStringLiteral("ورود کارکرد"),
                                            {Qt::Key_Return, Qt::Key_Enter}, {});
  // value(0) is null when the menu has no actions, and insertAction with null appends, so the
  // command comes first in either case.
  PopupMain->insertAction(PopupMain->actions().value(0), popDataEntry);
  // Two delegates are made once and shared by the item columns: m_hoursFormat for kind 2,
  // m_valueFormat for the others. The view does not own its delegates, so the window is their
  // parent.
  m_valueFormat = new TFormatDelegate(PayrollValues::MonthValueFormat(1), this);
  m_hoursFormat = new TFormatDelegate(PayrollValues::MonthValueFormat(2), this);
}

QString TfrmMonthlyData::Year() const { return edYear->Value().trimmed(); }

// Index 0 gives "1" and index 11 gives "12"; with nothing chosen the index is -1 and the text "0",
// which TMonthData refuses as a month.
QString TfrmMonthlyData::Month() const { return QString::number(cmboMonth->currentIndex() + 1); }

QString TfrmMonthlyData::Caption(int position, const QString& field, const QList<TMonthItem>& items) {
  // Positions 1 and 2 have fixed titles, whatever their fields are called. Other fields are looked
  // up by item ID: field "17" gets the name of item 17, and a field without such an item keeps its
  // own name.
  if (position == 1) return QStringLiteral("کد پرسنلی");
  if (position == 2) return QStringLiteral("نام و نام خانوادگی");
  for (const TMonthItem& item : items)
    if (QString::number(item.ID) == field) return item.ElementName;
  return field;
}

void TfrmMonthlyData::FormatColumns(const QList<TMonthItem>& items) {
  // Fields 0 to 2 describe the person; the item columns start at 3 and their number follows the
  // query, so the column list is rebuilt at each call.
  QList<TGridColumn> columns;
  QList<TFormatDelegate*> formats;
  const QStringList fields = ADOQList.FieldNames();
  for (int i = 0; i < fields.size(); ++i) {
    const QString caption = Caption(i, fields[i], items);
    TFormatDelegate* format = nullptr;
    if (i == 0) {
      columns.append({fields[i], fields[i], 0, false});
    } else if (i == 1) {
      columns.append({fields[i], caption, 100, true, Qt::AlignCenter});
    } else if (i == 2) {
      columns.append({fields[i], caption, 300, true, Qt::AlignVCenter | Qt::AlignLeading});
    } else {
      columns.append({fields[i], caption, 150, true, Qt::AlignCenter});
      format = m_valueFormat;
      // Kind 2 is hours with minutes, which need their own format; a field without a matching item
      // keeps m_valueFormat.
      for (const TMonthItem& item : items)
        if (QString::number(item.ID) == fields[i] && item.ValueKind() == 2) format = m_hoursFormat;
    }
    formats << format;
  }
  DBGridList->SetColumns(columns);
  // Runs after SetColumns, since delegates are set by column number. The null entries matter as
  // well: they take away a delegate that an earlier call may have left on that column.
  for (int i = 0; i < formats.size(); ++i) DBGridList->setItemDelegateForColumn(i, formats[i]);
}
