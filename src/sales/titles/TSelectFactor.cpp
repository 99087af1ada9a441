/*
 * Runs a modal list of the active rows of tbl_FactorKind and hands the chosen title's code to a
 * callback. Show_FactorDetail calls SelectFactorTitleCode, which builds a fresh dialog, fills its
 * ADOQList, refreshes the grid that reads from it and blocks in exec. The dialog's event filter
 * sees the grid's key presses first and gives plain ones to TypeKey, which moves the grid's row
 * through Locate. bResult carries the answer out: the select and cancel slots set it before
 * closing, and the caller reads it and the record while the dialog still exists.
 */
#include "titles/TSelectFactor.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <memory>

#include "common/LedgerDb.h"
#include "controls/TDBGrid.h"
#include "forms/FormStyle.h"
#include "forms/KeyboardNav.h"
#include "sound/ToneService.h"
#include "titles/FactorKindPictures.h"

namespace {
// The short beep of a refused key.
void beep() { ToneService::play(1000, 150); }
}  // namespace

// ================================================================ form

TfrmSelectFactor::TfrmSelectFactor(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSelectFactor"));
  setWindowTitle(QStringLiteral("صدور سایر فاکتورها"));
  setLayoutDirection(Qt::RightToLeft);
  setFont(FormStyle::pixelFont(QStringLiteral("Segoe UI"), 12));
  resize(520, 560);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);

  DBGridList = new TDBGrid(this);
  DBGridList->setObjectName(QStringLiteral("DBGridList"));
  DBGridList->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 15));
  DBGridList->horizontalHeader()->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 15, true));
  DBGridList->setIconSize(QSize(24, 24));
  DBGridList->verticalHeader()->setDefaultSectionSize(30);
  DBGridList->SetDataSet(&ADOQList);
  DBGridList->SetColumns({{QStringLiteral("Code"), QStringLiteral("کد فاکتور"), 90},
                          {QStringLiteral("FactorName"), QStringLiteral("نام فاکتور"), 320},
                          {QStringLiteral("Picture"), QString(), 40}});
  DBGridList->SetRowColors(QColor(0xEF, 0xEF, 0xDE), QColor(0xFF, 0xFB, 0xF0));
  DBGridList->SetSelectedColors(QColor(0x2C, 0x9D, 0xF8), QColor(Qt::white));
  // Index of the Picture entry in the SetColumns list above; the two must change together.
  const int pictureColumn = 2;
  DBGridList->Model()->setIconHook([this, pictureColumn](int row, int column) -> QIcon {
    if (column != pictureColumn) return {};
    const int kind = ADOQList.FieldIndex(QStringLiteral("FactorKind"));
    return kind < 0 ? QIcon() : FactorKindPictures::ForKind(ADOQList.Value(row, kind).toInt());
  });
  // The filter must sit on the grid, because key presses go to the focused widget and that is the
  // grid.
  DBGridList->installEventFilter(this);
  layout->addWidget(DBGridList, 1);

  auto* buttons = new QHBoxLayout;
  btnSelect = new QPushButton(QStringLiteral("انتخاب"), this);
  btnSelect->setObjectName(QStringLiteral("btnSelect"));
  btnCancel = new QPushButton(QStringLiteral("بازگشت"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  for (QPushButton* b : {btnSelect, btnCancel}) {
    b->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 16, true));
    b->setFixedSize(120, 44);
    // A click on a button leaves the focus in the grid, so typed digits still reach the filter.
    b->setFocusPolicy(Qt::NoFocus);
  }
  {
    QPalette p = btnSelect->palette();
    p.setColor(QPalette::Button, QColor(0x00, 0x80, 0x00));
    p.setColor(QPalette::ButtonText, Qt::white);
    btnSelect->setPalette(p);
    btnSelect->setAutoFillBackground(true);
  }
  buttons->addStretch(1);
  buttons->addWidget(btnSelect);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);

  connect(btnSelect, &QPushButton::clicked, this, &TfrmSelectFactor::btnSelectClick);
  connect(btnCancel, &QPushButton::clicked, this, &TfrmSelectFactor::btnCancelClick);
  connect(DBGridList, &QAbstractItemView::doubleClicked, this, &TfrmSelectFactor::btnSelectClick);
  // The keys run the same slots as the buttons, so bResult is set whichever way the user answers.
  KeyboardNav::addCommand(this, QStringLiteral("popSelect"), QStringLiteral("انتخاب"), {Qt::Key_Return, Qt::Key_Enter},
                          Qt::WindowShortcut, [this] { btnSelectClick(); });
  KeyboardNav::addCommand(this, QStringLiteral("popClose"), QStringLiteral("بازگشت"), {Qt::Key_Escape},
                          Qt::WindowShortcut, [this] { btnCancelClick(); });
  KeyboardNav::install(this, KeyboardNav::NoDefaultButtons);
}

void TfrmSelectFactor::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A spontaneous show comes from the window system, for example after a minimise; the typed
  // digits must survive it.
  if (e->spontaneous()) return;
  // Closing the window by its frame runs neither slot, so the answer has to start as no pick.
  bResult = false;
  m_typed.clear();
  DBGridList->setFocus();
}

bool TfrmSelectFactor::TypeKey(int key, const QString& text) {
  if (key == Qt::Key_Backspace) {
    // On an empty code chop does nothing. When the last digit goes, the grid stays on its row, as
    // there is no code left to look for.
    m_typed.chop(1);
    if (!m_typed.isEmpty()) DBGridList->Locate(QStringLiteral("Code"), m_typed);
    return true;
  }
  if (key == Qt::Key_Space) {
    m_typed.clear();
    return true;
  }
  // Arrows and other keys without a single digit as text return false and go on to the grid.
  if (text.size() != 1 || !text.at(0).isDigit()) return false;
  // Persian and Arabic digits count as their Latin ones
  const QString candidate = m_typed + QString::number(text.at(0).digitValue());
  // With "1" typed, a Persian two makes the candidate "12"; if Locate fails, m_typed stays "1" and
  // the next digit is tried after that.
  if (DBGridList->Locate(QStringLiteral("Code"), candidate)) m_typed = candidate;
  else beep();
  return true;
}

bool TfrmSelectFactor::eventFilter(QObject* watched, QEvent* e) {
  if (watched == DBGridList && e->type() == QEvent::KeyPress) {
    auto* ke = static_cast<QKeyEvent*>(e);
    // Ctrl and Alt combinations are left alone. Returning true swallows the key, so the grid does
    // not act on it as well.
    if (!(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && TypeKey(ke->key(), ke->text())) return true;
  }
  return QDialog::eventFilter(watched, e);
}

void TfrmSelectFactor::btnSelectClick() {
  bResult = true;
  accept();
}

void TfrmSelectFactor::btnCancelClick() {
  bResult = false;
  reject();
}

// ================================================================ picker

TSelectFactor::TSelectFactor(QObject* owner) : QObject(owner) {}

int TSelectFactor::SelectFactorTitleCode() {
  auto form = std::make_unique<TfrmSelectFactor>(QApplication::activeWindow());
  // the picture column has no text of its own: its picture comes from FactorKind
  LedgerDb::Fill(form->ADOQList,
                 QStringLiteral("SELECT *, '' AS Picture FROM tbl_FactorKind WHERE Active=1 ORDER BY Code"));
  form->DBGridList->RefreshData();
  form->exec();
  // Select can also be pressed on an empty list; bResult is then true with no current record, and
  // the answer is still 0.
  if (!form->bResult || form->DBGridList->CurrentRecord() < 0) return 0;
  return int(form->ADOQList.FieldByName(QStringLiteral("Code")).AsInteger());
}

void TSelectFactor::Show_FactorDetail() {
  const int code = SelectFactorTitleCode();
  // Calling an empty std::function throws, hence the test of OpenFactor.
  if (code > 0 && OpenFactor) OpenFactor(code);
}
