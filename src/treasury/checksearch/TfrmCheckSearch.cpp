/*
 * Builds the check search window and turns its events into calls on the TCheckSearch controller,
 * which runs the searches. A change in one of the three basic boxes calls SearchAuto, while the
 * search button, or F3 with the advanced panel open, calls SearchComplete. The current record of
 * the result grid feeds the state box at the bottom, and the cycle button, a double click or Enter
 * in the grid goes to ShowDetails. The constructor creates the widgets before it wires shortcuts
 * and signals, because the handlers reach them through this. The controller is kept as a plain
 * pointer and used without a null check, so it must exist and outlive the window.
 */
#include "checksearch/TfrmCheckSearch.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "checksearch/TCheckSearch.h"
#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "controls/TTolvaneCoding.h"
#include "date/TEditDate2.h"
#include "filter/Pickers.h"
#include "forms/FormControls.h"
#include "forms/FormStyle.h"
#include "forms/KeyboardNav.h"
#include "forms/TFormatDelegate.h"
#include "payment/PaymentText.h"
#include "payment/TSayadEdit.h"

namespace {

// Puts a label and the control into a small wrapper widget and appends that to row. The controls
// are created without a parent, and the wrapper becomes their owner here. The wrapper is returned
// so that the caller can add more widgets to its layout or handle caption and box as one.
QWidget* captioned(QWidget* parent, QHBoxLayout* row, const QString& caption, QWidget* control) {
  auto* w = new QWidget(parent);
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  auto* label = new QLabel(caption, w);
  label->setBuddy(control);  // names the box in what it says
  l->addWidget(label);
  control->setParent(w);
  l->addWidget(control);
  row->addWidget(w);
  return w;
}

// QLabel has no signal for a plain click, so the handler is a std::function, which also spares
// this local class a Q_OBJECT.
class ClickLabel : public QLabel {
 public:
  using QLabel::QLabel;
  std::function<void()> onClick;

 protected:
  void mouseReleaseEvent(QMouseEvent*) override {
    // Calling an empty std::function throws, so a label without a handler has to be tested for.
    // Any mouse button counts as a click.
    if (onClick) onClick();
  }
};

}  // namespace

TfrmCheckSearch::TfrmCheckSearch(TCheckSearch* controller, QWidget* parent)
    : TfrmBaseViewData(parent), m_c(controller) {
  setObjectName(QStringLiteral("frmCheckSearch"));
  setWindowTitle(QStringLiteral("جستجوی چک ها"));
  pnlHeader->setText(QStringLiteral("جستجوی چک ها"));
  FormStyle::setBackground(pnlHeader, QColor(0x2D, 0x59, 0x7D));
  Panel1->hide();
  TCheckSearch* c = m_c;

  Panel2->show();
  // setFixedHeight sets the minimum as well as the maximum, so the minimum has to go back to 0
  // afterwards; otherwise the panel would demand the largest possible height. Together the two
  // calls let the layout choose the height.
  Panel2->setFixedHeight(QWIDGETSIZE_MAX);
  Panel2->setMinimumHeight(0);
  auto* top = new QVBoxLayout(Panel2);
  top->setContentsMargins(6, 4, 6, 4);
  pnlBasic = new QWidget(Panel2);
  auto* basic = new QHBoxLayout(pnlBasic);
  basic->setContentsMargins(0, 0, 0, 0);
  edNumber = FormControls::Edit(nullptr, "edNumber", Str, 100);
  edRow = FormControls::Edit(nullptr, "edRow", Int, 10);
  // a whole Sayad number, or any part of one: the search finds the numbers that contain it
  edSayad = new TSayadEdit(nullptr, TSayadEdit::PartOfNumber);
  edSayad->setObjectName(QStringLiteral("edSayad"));
  // as its neighbours look, and wide enough to show a whole number
  edSayad->setFrame(false);
  edSayad->setFont(edNumber->font());
  // Room for 18 zeros: the 16 digits of a whole number and two more as slack. The font must be set
  // before this, since the width is measured with the box's current font.
  edSayad->setMinimumWidth(
      edSayad->fontMetrics().horizontalAdvance(QString(PaymentText::kSayadDigits + 2, QLatin1Char('0'))));
  captioned(pnlBasic, basic, QStringLiteral(" شماره چک:"), edNumber);
  captioned(pnlBasic, basic, QStringLiteral(" ردیف چک:"), edRow);
  captioned(pnlBasic, basic, QStringLiteral(" شماره صیادی:"), edSayad);
  auto* adv = new ClickLabel(QStringLiteral("جستجوی پیشرفته"), pnlBasic);
  adv->setObjectName(QStringLiteral("lblAdvanced"));
  adv->setStyleSheet(QStringLiteral("QLabel { color: #0030A0; text-decoration: underline; }"));
  adv->setCursor(Qt::PointingHandCursor);
  // The label only asks for the opposite state; showing or hiding the panel is left to the
  // controller, as it is for F3 and Esc.
  adv->onClick = [this, c] { c->ShowAdvanced(!AdvancedShown()); };
  lblAdvanced = adv;
  basic->addStretch(1);
  basic->addWidget(lblAdvanced);
  top->addWidget(pnlBasic);

  pnlAdvanced = new QWidget(Panel2);
  pnlAdvanced->setObjectName(QStringLiteral("pnlAdvanced"));
  auto* advLayout = new QHBoxLayout(pnlAdvanced);
  advLayout->setContentsMargins(0, 0, 0, 0);
  edMoney = FormControls::Edit(nullptr, "edMoney", IntKama, 25);
  pnlMoney = captioned(pnlAdvanced, advLayout, QStringLiteral(" مبلغ:"), edMoney);
  edSarResid = new TEditDate2(nullptr);
  edSarResid->setObjectName(QStringLiteral("edSarResid"));
  pnlSarResid = captioned(pnlAdvanced, advLayout, QStringLiteral(" تاریخ سررسید:"), edSarResid);
  // The clear button goes into the wrapper of its date box, so it is shown, hidden and destroyed
  // together with the box and its caption.
  btnClearSarResid = new QPushButton(QStringLiteral("×"), pnlSarResid);
  btnClearSarResid->setFixedWidth(28);
  pnlSarResid->layout()->addWidget(btnClearSarResid);
  edSodor = new TEditDate2(nullptr);
  edSodor->setObjectName(QStringLiteral("edSodor"));
  pnlSodor = captioned(pnlAdvanced, advLayout, QStringLiteral(" تاریخ صدور:"), edSodor);
  btnClearSodor = new QPushButton(QStringLiteral("×"), pnlSodor);
  btnClearSodor->setFixedWidth(28);
  pnlSodor->layout()->addWidget(btnClearSodor);
  edAccount = new TTolvaneCoding(nullptr);
  edAccount->setObjectName(QStringLiteral("edAccount"));
  QWidget* acc = captioned(pnlAdvanced, advLayout, QStringLiteral(" صاحب چک:"), edAccount);
  // Read-only because the name follows from the chosen code: the lookup handler below fills it and
  // the clear button empties it.
  edAccountName = new QLineEdit(acc);
  edAccountName->setReadOnly(true);
  edAccountName->setMinimumWidth(260);
  acc->layout()->addWidget(new QLabel(QStringLiteral(" نام صاحب چک:"), acc));
  acc->layout()->addWidget(edAccountName);
  btnClearAccount = new QPushButton(QStringLiteral("×"), acc);
  btnClearAccount->setFixedWidth(28);
  acc->layout()->addWidget(btnClearAccount);
  btnSearch = new QPushButton(QStringLiteral(" جستجو (F3)"), pnlAdvanced);
  // Push buttons in a QDialog are auto-default, which lets Enter press them from another control.
  // Here Enter in the grid has its own meaning, see keyPressEvent.
  btnSearch->setAutoDefault(false);
  advLayout->addWidget(btnSearch);
  advLayout->addStretch(1);
  top->addWidget(pnlAdvanced);
  FormStyle::setBackground(Panel2, QColor(0xE4, 0xEA, 0xF0));

  DBGridList->SetColumns({{QStringLiteral("Check_ROW"), QStringLiteral("ردیف"), 80},
                          {QStringLiteral("Check_Number"), QStringLiteral("شماره چک"), 150},
                          {QStringLiteral("Sayad_Number"), QStringLiteral("شماره صیادی"), 180},
                          {QStringLiteral("SarResid_Date"), QStringLiteral("تاریخ سررسید"), 120},
                          {QStringLiteral("Check_Money"), QStringLiteral("مبلغ"), 150},
                          {QStringLiteral("Sodor_Date"), QStringLiteral("تاریخ صدور"), 120},
                          {QStringLiteral("HesabName"), QStringLiteral("صاحب چک"), 380, true,
                           Qt::AlignRight | Qt::AlignVCenter}});
  // The column is looked up by field name, so SetColumns must have run first. The view does not
  // take ownership of a delegate, hence the grid as its parent.
  DBGridList->setItemDelegateForColumn(DBGridList->Model()->columnOfField(QStringLiteral("Check_Money")),
                                       new TFormatDelegate(QStringLiteral("#,0"), DBGridList));

  auto* bottom = new QWidget(this);
  auto* b = new QHBoxLayout(bottom);
  b->addWidget(new QLabel(QStringLiteral("وضعیت چک:"), bottom));
  edCheckHistory = new QLineEdit(bottom);
  edCheckHistory->setObjectName(QStringLiteral("edCheckHistory"));
  edCheckHistory->setReadOnly(true);
  b->addWidget(edCheckHistory, 1);
  btnCycle = new QPushButton(QStringLiteral("  گردش چک"), bottom);
  btnCycle->setObjectName(QStringLiteral("btnCycle"));
  btnCycle->setAutoDefault(false);
  b->addWidget(btnCycle);
  FormStyle::setBackground(bottom, QColor(0xC8, 0xD0, 0xD8));
  // Takes the status bar's place in the form's layout, which moves the bar down and leaves this
  // row directly above it. The cast is unchecked and relies on the base form using a QVBoxLayout.
  static_cast<QVBoxLayout*>(layout())->insertWidget(layout()->indexOf(static_cast<QWidget*>(StatusBar1)), bottom);

  // Qt treats two enabled actions with the same key in one window as ambiguous and triggers
  // neither, so the base action must be off for popEsc to receive the key.
  popExit->setEnabled(false);  // Esc is the form's own
  popSearch->setEnabled(false);
  // F3 works in two steps: the first press opens the advanced panel and puts the cursor in the
  // number box, the next one runs the search.
  popF3 = KeyboardNav::addCommand(this, QStringLiteral("popF3"), QStringLiteral("جستجو"), {Qt::Key_F3},
                                  Qt::WindowShortcut, [this, c] {
                                    if (!AdvancedShown()) {
                                      c->ShowAdvanced(true);
                                      edNumber->setFocus();
                                    } else {
                                      c->SearchComplete();
                                    }
                                  });
  // Esc first folds the advanced panel and hands the focus to the grid, and only the next press
  // closes the window. With bSingleAccount set the panel is not folded, so the first press closes.
  popEsc = KeyboardNav::addCommand(this, QStringLiteral("popEsc"), QStringLiteral("خروج"), {Qt::Key_Escape},
                                   Qt::WindowShortcut, [this, c] {
                                     if (AdvancedShown() && !c->bSingleAccount) {
                                       c->ShowAdvanced(false);
                                       DBGridList->setFocus();
                                     } else {
                                       close();
                                     }
                                   });

  // These boxes also report to the form's event filter. This class does not override eventFilter,
  // so the inherited one handles them.
  for (TEditBox* e : {edRow, edNumber}) {
    connect(e, &TEditBox::OnRealChange, this, [c] { c->SearchAuto(); });
    e->installEventFilter(this);
  }
  // TSayadEdit is wired through QLineEdit's textChanged, which fires for text set by code as well
  // as for typing, so filling the box from code starts a search too.
  connect(edSayad, &QLineEdit::textChanged, this, [c] { c->SearchAuto(); });
  edSayad->installEventFilter(this);
  connect(btnSearch, &QPushButton::clicked, this, [c] { c->SearchComplete(); });
  connect(btnCycle, &QPushButton::clicked, this, [c] { c->ShowDetails(); });
  connect(DBGridList, &QAbstractItemView::doubleClicked, this, [c] { c->ShowDetails(); });
  // CheckHistory is not a grid column, so the list query has to supply it even though no cell
  // shows it. An empty grid blanks the box instead of reading a field without a record.
  connect(DBGridList, &TDBGrid::CurrentRecordChanged, this, [this](int) {
    edCheckHistory->setText(DBGridList->IsEmpty() ? QString()
                                                   : ADOQList.FieldByName(QStringLiteral("CheckHistory")).AsString());
  });
  connect(btnClearSarResid, &QPushButton::clicked, this, [this] { edSarResid->ClearAll(); });
  connect(btnClearSodor, &QPushButton::clicked, this, [this] { edSodor->ClearAll(); });
  connect(btnClearAccount, &QPushButton::clicked, this, [this] {
    edAccount->Clear();
    edAccountName->clear();
  });
  // Without a registered picker, or when nothing is chosen, the handler returns before changing
  // the code or the name. HesabName is read last, once all four parts of the new code are in the
  // box.
  connect(edAccount, &TTolvaneCoding::OnClickSearchBtn, this, [this] {
    IAccountPicker* picker = Pickers::accountPicker();
    if (!picker) return;
    TAccountPick pick;
    if (!picker->PickAccount(edAccount, QString(), QString(), QString(), pick)) return;
    edAccount->SetKolCode(pick.KolCode);
    edAccount->SetMoeenCode(pick.MoeenCode);
    edAccount->SetTaf1Code(pick.Taf1Code);
    edAccount->SetTaf2Code(pick.Taf2Code);
    edAccountName->setText(edAccount->HesabName());
  });
  resize(1300, 720);
  edNumber->setFocus();
}

// Asks isHidden and not isVisible, because a child counts as invisible as long as its window is
// not on screen, even if nobody hid it.
bool TfrmCheckSearch::AdvancedShown() const { return !pnlAdvanced->isHidden(); }

// Receives the keys that the focused control did not consume. Enter opens the details only from
// the grid; Up and Down work from the search boxes too, moving the focus to the grid and stepping
// one record. With an empty list the arrows fall through to the base form.
void TfrmCheckSearch::keyPressEvent(QKeyEvent* e) {
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && DBGridList->hasFocus()) {
    m_c->ShowDetails();
    return;
  }
  if ((e->key() == Qt::Key_Down || e->key() == Qt::Key_Up) && !DBGridList->IsEmpty()) {
    DBGridList->setFocus();
    if (e->key() == Qt::Key_Down) DBGridList->Next();
    else DBGridList->Prior();
    return;
  }
  TfrmBaseViewData::keyPressEvent(e);
}

// The base styling runs first so that the white on black of the two marked cells overrides it. The
// current row is compared by its position in the view, not by its dataset row.
void TfrmCheckSearch::DBGridListDrawColumnCell(int viewRow, int datasetRow, int column, TCellStyle& style) {
  TfrmBaseViewData::DBGridListDrawColumnCell(viewRow, datasetRow, column, style);
  const QString field = DBGridList->Model()->columns().value(column).field;
  if (viewRow == DBGridList->CurrentViewRow() &&
      (field == QLatin1String("Check_Number") || field == QLatin1String("SarResid_Date"))) {
    style.background = Qt::black;
    style.foreground = Qt::white;
    style.bold = true;
  }
}
