/*
 * Builds the two-sided reminder window and its settings dialog, and turns query rows into cards.
 * The owner fills qDaryaft and qPardakht, sets captions, totals and counts, and then calls
 * FillCards, which walks both queries and stores the row number in each card. That number is the
 * link back to the record when a card is opened, so the queries must keep their row order while
 * the cards are on show. WarningText decides whether an issued check is marked. Neither window
 * reads or writes the database itself; the main buttons are connected from outside.
 */
#include "checkforward/TfrmChecksForward.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "controls/TEditBox.h"
#include "core/Money.h"
#include "forms/FormControls.h"
#include "forms/FormStyle.h"
#include "forms/KeyboardNav.h"

// Both captions end in "until": the date limit is appended when the lists are filled.
const QString pnlDaryaft_Caption = QStringLiteral("لیست چک های دریافتنی تا");
const QString pnlPardakht_Caption = QStringLiteral("لیست چک های پرداختنی تا");

namespace {

// Whole amounts with thousands separators: "1234567" becomes "1,234,567".
QString money(const QString& v) { return Money::fromVariant(v).format(QStringLiteral("#,0")); }

QLabel* header(QWidget* parent, const char* name, const QColor& bg) {
  auto* l = new QLabel(parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setAlignment(Qt::AlignCenter);
  l->setFixedHeight(38);
  l->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 17, true));
  FormStyle::setBackground(l, bg);
  FormStyle::setTextColor(l, Qt::white);
  return l;
}

// Starts at "0" so the footer reads sensibly before the first filling.
QLabel* footerValue(QWidget* parent, const char* name) {
  auto* v = new QLabel(QStringLiteral("0"), parent);
  v->setObjectName(QString::fromLatin1(name));
  v->setMinimumWidth(120);
  v->setAlignment(Qt::AlignCenter);
  v->setStyleSheet(QStringLiteral("QLabel { background: white; color: black; border: 1px solid #9AA7B4; padding: 2px; }"));
  return v;
}

QListWidget* cards(QWidget* parent, const char* name) {
  auto* l = new QListWidget(parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setIconSize(QSize(36, 36));
  l->setSpacing(3);
  l->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 14));
  l->setStyleSheet(QStringLiteral("QListWidget { background: #F4F6F8; color: black; } "
                                  "QListWidget::item { background: white; border: 1px solid #C0C8D0; padding: 4px; }"
                                  "QListWidget::item:selected { background: #D8E8FF; color: black; }"));
  return l;
}

}  // namespace

// An empty result means no warning, and FillCards tests for exactly that. A value above zero gives
// it. A negative one is a shortfall, whose sign is dropped for the text: -250000 reads as 250,000.
// The format also keeps up to two decimals, unlike the amounts on the cards.
QString TfrmChecksForward::WarningText(const QString& warrning) {
  const Money w = Money::fromVariant(warrning);
  if (w.raw() > 0) return QString();
  const Money shortfall = w.abs();
  return QStringLiteral("کسری موجودی به مبلغ ") + shortfall.format(QStringLiteral("#,##0.##"));
}

TfrmChecksForward::TfrmChecksForward(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmChecksForward"));
  setWindowTitle(QStringLiteral("نمایش چک های چند روز آینده"));
  setLayoutDirection(Qt::RightToLeft);
  setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 13));
  auto* outer = new QHBoxLayout(this);
  // Builds one half of the window. The pointers are passed by reference, so each call stores the
  // widgets it creates in the members named by the caller. Both panels get stretch 1 and share the
  // width equally.
  auto side = [&](QLabel*& head, const char* headName, QPushButton*& button, const QString& buttonCaption,
                  const char* buttonName, QListWidget*& list, const char* listName, QLabel*& count,
                  const char* countName, QLabel*& sum, const char* sumName, const QColor& color) {
    auto* panel = new QWidget(this);
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(2, 2, 2, 2);
    auto* top = new QHBoxLayout;
    head = header(panel, headName, color);
    top->addWidget(head, 1);
    button = new QPushButton(buttonCaption, panel);
    button->setObjectName(QString::fromLatin1(buttonName));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a list would
    // then press one.
    button->setAutoDefault(false);
    top->addWidget(button);
    v->addLayout(top);
    list = cards(panel, listName);
    v->addWidget(list, 1);
    auto* foot = new QHBoxLayout;
    foot->addWidget(new QLabel(QStringLiteral(" تعداد:"), panel));
    count = footerValue(panel, countName);
    count->setMinimumWidth(60);
    foot->addWidget(count);
    foot->addStretch(1);
    foot->addWidget(new QLabel(QStringLiteral(" جمع مبلغ:"), panel));
    sum = footerValue(panel, sumName);
    foot->addWidget(sum);
    v->addLayout(foot);
    outer->addWidget(panel, 1);
  };
  // In the right-to-left layout the side added first, the received checks, stands on the right.
  // The settings and refresh buttons each sit on one side, but both act on the two lists together.
  side(pnlDaryaft, "pnlDaryaft", btnSetting, QStringLiteral("تنظیمات"), "btnSetting", lstDaryaft, "lstDaryaft",
       lblCountDaryaft, "lblCountDaryaft", lblSumDaryaft, "lblSumDaryaft", QColor(0x1E, 0x6E, 0x3C));
  side(pnlPardakht, "pnlPardakht", btnRefresh, QStringLiteral("بازخوانی"), "btnRefresh", lstPardakht, "lstPardakht",
       lblCountPardakht, "lblCountPardakht", lblSumPardakht, "lblSumPardakht", QColor(0x8B, 0x1E, 0x1E));
  KeyboardNav::addCommand(this, QStringLiteral("popExit"), QStringLiteral("انصراف"), {Qt::Key_Escape},
                          Qt::WindowShortcut, [this] { close(); });
  resize(1300, 760);
}

// Safe to repeat, since each list is cleared before it is filled. It moves the current record of
// both queries, so code that reads them afterwards must select its own row first.
void TfrmChecksForward::FillCards() {
  QStyle* st = QApplication::style();
  lstDaryaft->clear();
  for (int r = 0; r < qDaryaft.RecordCount(); ++r) {
    qDaryaft.SetRecNo(r);
    // Reads the current record, so SetRecNo has to come first in the loop.
    auto f = [&](const char* n) { return qDaryaft.FieldByName(QString::fromLatin1(n)).AsString().trimmed(); };
    // Status "3" affects the icon alone; the card's text and stored row are made the same way for
    // other statuses.
    const bool collecting = f("Check_Status") == QLatin1String("3");
    // Giving the list as parent appends the card to it, so no separate add is needed and the list
    // owns the item.
    auto* item = new QListWidgetItem(
        st->standardIcon(collecting ? QStyle::SP_BrowserReload : QStyle::SP_FileIcon),
        QStringLiteral("شماره چک: ") + f("Check_Number") + QStringLiteral("    سررسید: ") + f("SarResid_Date") +
            QStringLiteral("    مبلغ: ") + money(f("Check_Money")) + QStringLiteral("\nدریافت از: ") + f("HesabName"),
        lstDaryaft);
    // The zero-based query row, which ShowCheckDetail passes back to SetRecNo.
    item->setData(Qt::UserRole, r);
  }
  lstPardakht->clear();
  for (int r = 0; r < qPardakht.RecordCount(); ++r) {
    qPardakht.SetRecNo(r);
    auto f = [&](const char* n) { return qPardakht.FieldByName(QString::fromLatin1(n)).AsString().trimmed(); };
    // One text drives all the marking: when it is not empty the card gets an extra line, the
    // warning icon and a dark red colour.
    const QString warning = WarningText(f("Warrning"));
    QString text = QStringLiteral("شماره چک: ") + f("Check_Number") + QStringLiteral("     سررسید: ") +
                   f("SarResid_Date") + QStringLiteral("    مبلغ: ") + money(f("Check_Money")) +
                   QStringLiteral("\n پرداخت به: ") + f("HesabName");
    if (!warning.isEmpty()) text += QStringLiteral("\n هشدار: ") + warning;
    auto* item = new QListWidgetItem(
        st->standardIcon(warning.isEmpty() ? QStyle::SP_DialogApplyButton : QStyle::SP_MessageBoxWarning), text,
        lstPardakht);
    if (!warning.isEmpty()) item->setForeground(QColor(0xA0, 0x00, 0x00));
    item->setData(Qt::UserRole, r);
  }
}

// Lays out the two day counts and the startup switch without values. ShowSetting fills them before
// exec, and reads them back once bResult reports a confirmation.
TfrmForwardCheckDate::TfrmForwardCheckDate(QWidget* parent) : TfrmBaseDialog(parent) {
  setObjectName(QStringLiteral("frmForwardCheckDate"));
  setWindowTitle(QStringLiteral("تنظیمات هشدار چک"));
  // Puts the entry between the two halves of a sentence. box is a reference to the member, so the
  // created entry can be reached by the caller of the dialog.
  auto row = [&](const QString& before, TEditBox*& box, const char* name, const QString& after) {
    auto* h = new QHBoxLayout;
    h->addWidget(new QLabel(before, pnlMain));
    box = FormControls::Edit(pnlMain, name, Int, 10);
    box->setFixedWidth(80);
    h->addWidget(box);
    h->addWidget(new QLabel(after, pnlMain));
    h->addStretch(1);
    Body()->addLayout(h);
  };
  row(QStringLiteral(" اقساط و چک های دریافتنی را "), edDaryaft, "edDaryaft",
      QStringLiteral(" روز قبل از تاریخ سررسید هشدار بده. "));
  row(QStringLiteral(" چــــــــــک های پــــــرداختنـــی را"), edPardakht, "edPardakht",
      QStringLiteral(" روز قبل از تاریخ سررسید هشدار بده. "));
  chkStartup = new QCheckBox(QStringLiteral("هشدار چک و اقساط در آغاز برنامه."), pnlMain);
  chkStartup->setObjectName(QStringLiteral("chkStartup"));
  Body()->addWidget(chkStartup);
  edDaryaft->setFocus();
}
