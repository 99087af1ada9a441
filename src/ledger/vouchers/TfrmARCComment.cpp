/*
 * Edits the description of one voucher line in a single text box and fills that box from other
 * places. The caller sets the line's ID and the starting text before opening; FormShow turns the
 * ID into a row, and PgUp and PgDn then move a private cursor through the lines model, which they
 * read but do not change. Keys reach these methods through an event filter on the box, the mouse
 * through the buttons. The result is the box's text, which the caller takes after an accepted
 * close.
 */
#include "vouchers/TfrmARCComment.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "LedgerLauncher.h"
#include "controls/TextLengthGuard.h"
#include "settings/TComment.h"
#include "vouchers/TDocLinesModel.h"
#include "vouchers/TDocument.h"

TfrmARCComment::TfrmARCComment(TDocLinesModel* lines, QWidget* parent) : TfrmBaseDialog(parent), m_lines(lines) {
  setWindowTitle(QStringLiteral("شرح ردیف سند"));
  auto* title = new QLabel(QStringLiteral("شرح ردیف سند"), this);
  edComment = new QLineEdit(this);
  TextLengthGuard::Install(edComment, TDocument::kLineCommentLength, QStringLiteral("شرح ردیف سند"));
  edComment->installEventFilter(this);
  auto button = [this](const QString& text, const QString& hint, const char* name) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);  // the keys stay in the comment box
    return b;
  };
  btnSearch = button(QStringLiteral("جستجو"), QStringLiteral("جستجو"), "btnSearch");
  btnDefine = button(QStringLiteral("تعریف شرح ها"), QStringLiteral("تعریف شرح ها"), "btnDefine");
  btnPrior = button(QStringLiteral("قبلی"), QStringLiteral("شرح آرتیکل قبلی PgUP"), "btnPrior");
  btnNext = button(QStringLiteral("بعدی"), QStringLiteral("شرح آرتیکل بعدی PgDn"), "btnNext");
  connect(btnSearch, &QPushButton::clicked, this, &TfrmARCComment::SearchComment);
  connect(btnDefine, &QPushButton::clicked, this, &TfrmARCComment::DefineComments);
  connect(btnPrior, &QPushButton::clicked, this, &TfrmARCComment::PgUp);
  connect(btnNext, &QPushButton::clicked, this, &TfrmARCComment::PgDn);

  auto* row = new QHBoxLayout;
  row->addWidget(edComment, 1);
  row->addWidget(btnSearch);
  auto* tools = new QHBoxLayout;
  tools->addWidget(btnDefine);
  tools->addStretch(1);
  tools->addWidget(btnPrior);
  tools->addWidget(btnNext);
  Body()->addWidget(title);
  Body()->addLayout(row);
  Body()->addLayout(tools);
  setMinimumWidth(500);
}

void TfrmARCComment::FormShow() {
  TfrmBaseDialog::FormShow();
  bFirstPressPgUP = false;
  // The row is found when the dialog is shown, so sID_DocumentDetail must be set before that.
  // Without a model the row is -1 and both paging methods return at once.
  m_row = m_lines ? m_lines->RowOfID(sID_DocumentDetail) : -1;
  edComment->setFocus();
  edComment->selectAll();
}

void TfrmARCComment::PgUp() {
  if (!m_lines || m_row < 0) return;
  // The first press stays on the line and offers its account name; later presses step up. From row
  // 3 they give the name of row 3, then the comments of rows 2, 1 and 0, and row 0 repeats.
  if (!bFirstPressPgUP) {
    edComment->setText(m_lines->Line(m_row).HesabName);
    bFirstPressPgUP = true;
    return;
  }
  if (m_row > 0) --m_row;
  edComment->setText(m_lines->Line(m_row).Comment);
}

void TfrmARCComment::PgDn() {
  // On the last line the text is left as it is. The first-press mark is not touched, so a first
  // PgUp after PgDn offers the account name of the row reached.
  if (!m_lines || m_row < 0 || m_row >= m_lines->rowCount() - 1) return;
  ++m_row;
  edComment->setText(m_lines->Line(m_row).Comment);
}

QPoint TfrmARCComment::SearchPlace(const QRect& dialogFrame, const QRect& box, const QSize& search,
                                   const QRect& screen) {
  const int w = search.width(), h = search.height();
  // QRect::right() is the last pixel inside, hence the + 1: a box ending at 699 and a lookup 300
  // wide give x = 400, and both end at 699. The qMax keeps qBound's upper limit from dropping
  // below its lower one on a narrow screen.
  const int right = qBound(screen.left(), box.right() + 1 - w, qMax(screen.left(), screen.right() + 1 - w));
  if (dialogFrame.bottom() + h <= screen.bottom()) return {right, dialogFrame.bottom() + 1};
  if (dialogFrame.top() - h >= screen.top()) return {right, dialogFrame.top() - h};
  const int top = qBound(screen.top(), box.top(), qMax(screen.top(), screen.bottom() + 1 - h));
  if (dialogFrame.left() - w >= screen.left()) return {dialogFrame.left() - w, top};
  if (dialogFrame.right() + w <= screen.right()) return {dialogFrame.right() + 1, top};
  // a screen too small to leave the dialog clear: under the box, as every lookup opens
  return {right, box.bottom() + 1};
}

void TfrmARCComment::SearchComment() {
  TfrmSearchComment search(this);
  // the lookup is a box without a frame: its size is all it covers
  QScreen* scr = screen() ? screen() : QGuiApplication::primaryScreen();
  const QRect area = scr ? scr->availableGeometry() : QRect(0, 0, 1024, 768);
  search.move(SearchPlace(frameGeometry(), QRect(edComment->mapToGlobal(QPoint(0, 0)), edComment->size()),
                          search.size(), area));
  search.exec();
  if (search.bResult) edComment->setText(search.ADOQList.FieldByName(QStringLiteral("Comment")).AsString());
  edComment->setFocus();
}

void TfrmARCComment::DefineComments() {
  LedgerLauncher::Show_Comment();
  activateWindow();
  edComment->setFocus();
}

bool TfrmARCComment::eventFilter(QObject* o, QEvent* e) {
  if (o == edComment && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return TfrmBaseDialog::eventFilter(o, e);
    switch (k->key()) {
      case Qt::Key_PageUp: PgUp(); return true;
      case Qt::Key_PageDown: PgDn(); return true;
      case Qt::Key_Down: SearchComment(); return true;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        // Enter accepts the dialog only with text in the box; on an empty one it opens the lookup
        // instead.
        if (edComment->text().isEmpty()) SearchComment();
        else btnOKClick();
        return true;
      default: break;
    }
  }
  return TfrmBaseDialog::eventFilter(o, e);
}
