/*
 * Builds the calculator window and keeps its result line in step with the expression line.
 * Buttons, callers and typing all change the text of memoExpression, whose textChanged signal runs
 * UpdateResult, which normalizes the separator, evaluates and shows a value or the error text. The
 * expression field is thus the one source of the calculation, and the result can be overwritten at
 * the next change.
 */
#include "tools/TfrmCalculator.h"

#include <QAction>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include "forms/FormStyle.h"
#include "tools/CalcExpression.h"

namespace {
constexpr int kClientWidth = 251;
constexpr int kClientHeight = 347;
}  // namespace

TfrmCalculator::TfrmCalculator(QWidget* parent, const QString& decimalSeparator)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("frmCalculator"));
  setWindowTitle(QStringLiteral("ماشین حساب"));
  setModal(false);
  setFixedSize(kClientWidth, kClientHeight);
  SetDecimalSeparator(decimalSeparator);
  // arithmetic reads left to right even in the right-to-left program
  setLayoutDirection(Qt::LeftToRight);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(4, 4, 4, 4);
  outer->setSpacing(4);

  auto* pnlTop = new QWidget(this);
  pnlTop->setFixedHeight(67);
  auto* top = new QVBoxLayout(pnlTop);
  top->setContentsMargins(0, 0, 0, 0);
  top->setSpacing(2);
  memoExpression = new QLineEdit(pnlTop);
  memoExpression->setObjectName(QStringLiteral("memoExpression"));
  memoExpression->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 16));
  edResult = new QLineEdit(pnlTop);
  edResult->setObjectName(QStringLiteral("edResult"));
  edResult->setReadOnly(true);
  edResult->setFrame(false);
  edResult->setAlignment(Qt::AlignCenter);
  edResult->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 15));
  // a hint rather than a value, so "=" on a fresh calculator never copies it
  edResult->setPlaceholderText(QStringLiteral("نتیجه محاسبات "));
  {
    QPalette p = edResult->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Button));
    p.setColor(QPalette::Text, QColor(0x00, 0x00, 0x80));
    edResult->setPalette(p);
  }
  edResult->setFocusPolicy(Qt::NoFocus);
  top->addWidget(memoExpression);
  top->addWidget(edResult);
  outer->addWidget(pnlTop);

  auto* pnlButtons = new QWidget(this);
  auto* grid = new QGridLayout(pnlButtons);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(3);
  // the flow panel's order, four to a row
  const QStringList captions = {QStringLiteral("C"), QStringLiteral("("), QStringLiteral(")"), QStringLiteral("/"),
                                QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("*"),
                                QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("-"),
                                QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("+"),
                                QStringLiteral("⌫"), QStringLiteral("0"), QStringLiteral("."), QStringLiteral("=")};
  const QFont digitFont = FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 23);
  for (int i = 0; i < captions.size(); ++i) {
    // A fresh copy per pass, captured by value below, so each button keeps its own caption after
    // the constructor has returned.
    const QString cap = captions[i];
    auto* b = new QPushButton(cap, pnlButtons);
    b->setFixedSize(55, 40);
    // the expression keeps the focus, its caret and its selection
    b->setFocusPolicy(Qt::NoFocus);
    // Push buttons in a dialog are auto-default otherwise and would take Enter, which belongs to
    // actResult.
    b->setAutoDefault(false);
    b->setDefault(false);
    const bool digitOrPoint = cap == QLatin1String(".") || (cap.size() == 1 && cap[0].isDigit());
    if (digitOrPoint) b->setFont(digitFont);
    // Row and column follow from the position in the list: "0" has index 17 and lands in row 4,
    // column 1.
    grid->addWidget(b, i / 4, i % 4);
    if (cap == QLatin1String("C")) {
      btnClear = b;
      b->setObjectName(QStringLiteral("btnClear"));
      connect(b, &QPushButton::clicked, this, &TfrmCalculator::btnClearClick);
    } else if (cap == QStringLiteral("⌫")) {
      btnDelete = b;
      b->setObjectName(QStringLiteral("btnDelete"));
      connect(b, &QPushButton::clicked, this, &TfrmCalculator::btnDeleteClick);
    } else if (cap == QLatin1String("=")) {
      btnEqual = b;
      b->setObjectName(QStringLiteral("btnEqual"));
      connect(b, &QPushButton::clicked, this, &TfrmCalculator::btnEqualClick);
    } else {
      // Digits, operators, parentheses and the point just insert their caption. The point button
      // inserts "." whatever the separator is, and the evaluation accepts it.
      connect(b, &QPushButton::clicked, this, [this, cap] { AddInCursorPosition(cap); });
    }
  }
  outer->addWidget(pnlButtons, 1);

  // the form's pop-up menu
  setContextMenuPolicy(Qt::ActionsContextMenu);
  actResult = new QAction(QStringLiteral("Result"), this);
  actResult->setObjectName(QStringLiteral("actResult"));
  // Return is the main keyboard's key, Enter the keypad's; both are needed.
  actResult->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
  actResult->setShortcutContext(Qt::WindowShortcut);
  connect(actResult, &QAction::triggered, this, &TfrmCalculator::btnEqualClick);
  addAction(actResult);
  actClose = new QAction(QStringLiteral("بستن"), this);
  actClose->setObjectName(QStringLiteral("actClose"));
  actClose->setShortcut(QKeySequence(Qt::Key_Escape));
  actClose->setShortcutContext(Qt::WindowShortcut);
  connect(actClose, &QAction::triggered, this, &QDialog::close);
  addAction(actClose);
  // Leaves the right click to the parent, so the form's own actions appear instead of the line
  // edit's editing menu.
  memoExpression->setContextMenuPolicy(Qt::NoContextMenu);

  connect(memoExpression, &QLineEdit::textChanged, this, &TfrmCalculator::UpdateResult);

  // left 20, top: the screen's height less the form's and 100
  const QScreen* scr = QGuiApplication::primaryScreen();
  // On a screen 1080 high the top is 1080 - 347 - 100 = 633. Without a screen, a height of 768 is
  // assumed.
  const int screenHeight = scr ? scr->geometry().height() : 768;
  move(20, screenHeight - height() - 100);
}

// Stores the separator without recomputing; the result on show follows it at the next
// UpdateResult.
void TfrmCalculator::SetDecimalSeparator(const QString& s) {
  m_separator = s.isEmpty() ? QLocale().decimalPoint() : s;
}

// Matches the whole caption exactly and returns nullptr when no button has it.
QPushButton* TfrmCalculator::Button(const QString& caption) const {
  for (QPushButton* b : findChildren<QPushButton*>())
    if (b->text() == caption) return b;
  return nullptr;
}

void TfrmCalculator::AddInCursorPosition(const QString& text) {
  // at the caret; a selection is kept in the text, the insertion goes at its start
  const int pos = memoExpression->hasSelectedText() ? memoExpression->selectionStart()
                                                    : memoExpression->cursorPosition();
  QString t = memoExpression->text();
  t.insert(pos, text);
  // setText puts the caret at the end, so it has to be set again afterwards. Inserting "+" into
  // "12" with the caret at 1 gives "1+2" with the caret at 2.
  memoExpression->setText(t);
  memoExpression->setCursorPosition(pos + int(text.size()));
}

// The result is already up to date on return, because the changed text runs UpdateResult through
// the signal.
QString TfrmCalculator::SetCharechter(const QString& AValue) {
  AddInCursorPosition(AValue);
  return GetExpression();
}

QString TfrmCalculator::SetExpression(const QString& AValue) {
  memoExpression->setText(AValue);
  UpdateResult();  // also when the text did not change
  return GetExpression();
}

QString TfrmCalculator::GetExpression() const { return memoExpression->text(); }

QString TfrmCalculator::GetResult() const { return edResult->text(); }

// Changes the display alone; the expression stays as it is, and its next change replaces this
// text.
QString TfrmCalculator::SetResult(const QString& AValue) {
  edResult->setText(AValue);
  return edResult->text();
}

// A blank expression shows an empty result rather than an error. An unfinished one, such as "2+",
// shows the error text until it is completed.
void TfrmCalculator::UpdateResult() {
  const QString expr = memoExpression->text();
  if (expr.trimmed().isEmpty()) {
    edResult->clear();
    return;
  }
  QString value;
  if (CalcExpression::evaluate(CalcExpression::normalizeSeparator(expr, m_separator), &value))
    edResult->setText(value);
  else
    edResult->setText(ErrorText());
}

// Works as Backspace: a selection goes as a whole, otherwise the character before the caret.
// "12+3" with the caret at 3 becomes "123" with the caret at 2; at position 0 nothing happens.
void TfrmCalculator::btnDeleteClick() {
  QString t = memoExpression->text();
  if (t.isEmpty()) return;
  if (memoExpression->hasSelectedText()) {
    const int start = memoExpression->selectionStart();
    t.remove(start, memoExpression->selectedText().size());
    memoExpression->setText(t);
    memoExpression->setCursorPosition(start);
    return;
  }
  const int pos = memoExpression->cursorPosition();
  if (pos <= 0) return;
  t.remove(pos - 1, 1);
  memoExpression->setText(t);
  memoExpression->setCursorPosition(pos - 1);
}

void TfrmCalculator::btnClearClick() {
  memoExpression->clear();
  // Needed besides the signal: when the expression was already empty no change is reported, yet
  // SetResult may have left a text here.
  edResult->clear();
}

// Makes the result the new expression, so the calculation can go on from it. An error is not
// copied, and the faulty expression stays for correction.
void TfrmCalculator::btnEqualClick() {
  const QString r = GetResult();
  if (r == ErrorText()) return;
  SetExpression(r);
  // SetExpression has just computed the result again; clearing it avoids showing the same number
  // twice.
  edResult->clear();
}

void TfrmCalculator::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  raise();
}
