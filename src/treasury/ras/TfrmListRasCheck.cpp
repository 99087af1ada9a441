/*
 * Shows the records of ADOQ_Header as a flow of cards with one current card, or a notice when
 * there are none. FillCards rebuilds the cards from the query, and each card carries its list
 * number as a property. Mouse, keys and card buttons all work through m_current; detail and remove
 * then pass that card's number to OnDetail or OnDelete. The form changes no records itself, so
 * whoever changes the query must call FillCards for the cards to follow.
 */
#include "ras/TfrmListRasCheck.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "common/LedgerUi.h"
#include "core/Money.h"
#include "filter/TFlowLayout.h"
#include "forms/FormStyle.h"
#include "forms/KeyboardNav.h"

namespace {
// The dynamic property that ties a card to its list: makeCard writes it, CardListID reads it.
const char* const kListIdProperty = "CheckRasID";
// Object name shared by the value labels, so that CardTexts finds them and passes over the
// captions.
const char* const kValueName = "cardValue";
const QColor kCard(0xFF, 0xFB, 0xF0);
const QColor kCurrentCard(0xDC, 0xEB, 0xFA);
}  // namespace

TfrmListRasCheck::TfrmListRasCheck(QWidget* parent) : TfrmBaseTolvane(parent) {
  setWindowTitle(QStringLiteral("لیست راس گیری ها"));
  resize(1200, 760);
  auto* main = new QVBoxLayout(this);
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(0);
  pnlHeader = LedgerUi::TitlePanel(this, QStringLiteral("لیست راس گیری ها"), QColor(0x40, 0x60, 0x90));
  main->addWidget(pnlHeader);

  auto* bar = new QWidget(this);
  auto* bl = new QHBoxLayout(bar);
  bl->setContentsMargins(8, 4, 8, 4);
  btnNew = new QPushButton(QStringLiteral("جدید"), bar);
  btnNew->setObjectName(QStringLiteral("btnNew"));
  btnNew->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 16, true));
  btnNew->setFixedSize(114, 40);
  btnNew->setFocusPolicy(Qt::NoFocus);
  bl->addWidget(btnNew);
  bl->addStretch(1);
  main->addWidget(bar);

  lblEmpty = new QLabel(QStringLiteral("لیست خالی است!"), this);
  lblEmpty->setObjectName(QStringLiteral("lblEmpty"));
  lblEmpty->setAlignment(Qt::AlignCenter);
  lblEmpty->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 28, true));
  FormStyle::setTextColor(lblEmpty, QColor(0x80, 0x80, 0x80));
  main->addWidget(lblEmpty, 1);

  // Has the same stretch as lblEmpty; FillCards shows one of the two and hides the other, so each
  // fills the space alone.
  ScrollCards = new QScrollArea(this);
  ScrollCards->setWidgetResizable(true);
  ScrollCards->setFrameShape(QFrame::NoFrame);
  pnlCards = new QWidget(ScrollCards);
  auto* flow = new TFlowLayout(pnlCards);
  flow->setItemMargins(QMargins(8, 8, 8, 8));
  ScrollCards->setWidget(pnlCards);
  main->addWidget(ScrollCards, 1);

  connect(btnNew, &QPushButton::clicked, this, [this] { if (OnNew) OnNew(); });
  // These shortcuts hold for the whole window, because the cards and their buttons take no focus:
  // the keys act on m_current, not on a focused widget.
  KeyboardNav::addCommand(this, QStringLiteral("popDetail"), QStringLiteral("جزئیات"), {Qt::Key_Return, Qt::Key_Enter},
                          Qt::WindowShortcut, [this] { detail(); });
  KeyboardNav::addCommand(this, QStringLiteral("popNew"), QStringLiteral("افزودن"), {Qt::Key_Insert},
                          Qt::WindowShortcut, [this] { if (OnNew) OnNew(); });
  KeyboardNav::addCommand(this, QStringLiteral("popDelete"), QStringLiteral("حذف"), {Qt::Key_Delete},
                          Qt::WindowShortcut, [this] { remove(); });
  KeyboardNav::addCommand(this, QStringLiteral("popExit"), QStringLiteral("خروج"), {Qt::Key_Escape},
                          Qt::WindowShortcut, [this] { close(); });
  // in reading order: Left goes on, Right goes back (right to left)
  KeyboardNav::addCommand(this, QStringLiteral("popNext"), QString(), {Qt::Key_Left, Qt::Key_Down},
                          Qt::WindowShortcut, [this] { SetCurrentCard(m_current + 1); });
  // Stepping past an end does nothing: from the first card the index is 0 - 1 = -1, which
  // SetCurrentCard ignores.
  KeyboardNav::addCommand(this, QStringLiteral("popPrior"), QString(), {Qt::Key_Right, Qt::Key_Up},
                          Qt::WindowShortcut, [this] { SetCurrentCard(m_current - 1); });
  // While the query is inactive this only brings up the empty notice.
  FillCards();
}

// Moves ADOQ_Header to the record at row, counted from 0, and leaves it there, so a caller can't
// count on the query's old position. The card becomes a child of pnlCards, but FillCards is what
// puts it into Cards and the layout.
QFrame* TfrmListRasCheck::makeCard(int row) {
  ADOQ_Header.SetRecNo(row);
  const auto f = [this](const char* name) { return ADOQ_Header.FieldByName(QString::fromLatin1(name)).AsString().trimmed(); };
  auto* card = new QFrame(pnlCards);
  card->setFrameShape(QFrame::Box);
  card->setFixedWidth(370);
  // toLongLong gives 0 for text that is not a number, and detail and remove pass over a list
  // number of 0.
  card->setProperty(kListIdProperty, f("CheckRasID").toLongLong());
  // Plain labels ignore mouse presses and Qt hands these up to the parent, so a click on a card's
  // text reaches this filter too.
  card->installEventFilter(this);
  auto* g = new QGridLayout(card);
  g->setContentsMargins(10, 8, 10, 8);
  const QString sum = Money::fromVariant(ADOQ_Header.FieldByName(QStringLiteral("SumTotal")).Value()).format(QStringLiteral("#,##0"));
  const QList<QPair<QString, QString>> values = {{QStringLiteral(" مجموع مبالغ:"), sum},
                                                 {QStringLiteral(" تاریخ راس:"), f("Ras")},
                                                 {QStringLiteral(" شرح چک:"), f("Comment")},
                                                 {QStringLiteral(" تاریخ مبنا:"), f("BaseDate")},
                                                 {QStringLiteral(" تعداد چک:"), f("CountChks")}};
  for (int i = 0; i < values.size(); ++i) {
    auto* cap = new QLabel(values[i].first, card);
    cap->setFont(FormStyle::pixelFont(QStringLiteral("Melody"), 14, true));
    auto* val = new QLabel(values[i].second, card);
    val->setObjectName(QString::fromLatin1(kValueName));
    val->setWordWrap(true);
    // numbers too start at the right edge, whatever the text's own direction
    val->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    val->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 14));
    g->addWidget(cap, i, 0, Qt::AlignTop);
    g->addWidget(val, i, 1);
  }
  g->setColumnStretch(1, 1);
  auto* buttons = new QHBoxLayout;
  auto* detailButton = new QPushButton(QStringLiteral("جزئیات"), card);
  auto* deleteButton = new QPushButton(QStringLiteral("حذف"), card);
  detailButton->setObjectName(QStringLiteral("btnDetail"));
  deleteButton->setObjectName(QStringLiteral("btnDelete"));
  for (QPushButton* b : {detailButton, deleteButton}) {
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedHeight(30);
    buttons->addWidget(b);
  }
  buttons->addStretch(1);
  // The five values fill rows 0 to 4, so the buttons get row 5, across both columns.
  g->addLayout(buttons, int(values.size()), 0, 1, 2);
  connect(detailButton, &QPushButton::clicked, this, [this, card] {
    // The card must become current first, because detail and remove work on m_current and know
    // nothing of the button.
    SetCurrentCard(int(Cards.indexOf(card)));
    detail();
  });
  connect(deleteButton, &QPushButton::clicked, this, [this, card] {
    SetCurrentCard(int(Cards.indexOf(card)));
    remove();
  });
  return card;
}

void TfrmListRasCheck::FillCards() {
  const int keep = m_current;
  // a card's own button may be the one that led here: the old cards go later
  for (QFrame* c : Cards) {
    // Until the event loop deletes them the old cards are still children of pnlCards, so they are
    // hidden and taken out of the layout at once to make room for the new ones.
    c->hide();
    pnlCards->layout()->removeWidget(c);
    c->deleteLater();
  }
  Cards.clear();
  // With no cards left to choose, this stays -1 and CardListID then answers 0.
  m_current = -1;
  const int n = ADOQ_Header.Active() ? ADOQ_Header.RecordCount() : 0;
  for (int r = 0; r < n; ++r) {
    QFrame* card = makeCard(r);
    Cards << card;
    pnlCards->layout()->addWidget(card);
  }
  lblEmpty->setVisible(n == 0);
  ScrollCards->setVisible(n > 0);
  // Keeps the position, not the list: if the last of 5 cards was current and its list is gone,
  // keep is 4, n is 4 and card 3 is chosen. On a first fill keep is -1, which gives card 0.
  if (n > 0) SetCurrentCard(qBound(0, keep, n - 1));
}

// An index out of range changes nothing, so the old card stays current. Otherwise every card is
// styled again, which also takes the mark off the one before.
void TfrmListRasCheck::SetCurrentCard(int index) {
  if (index < 0 || index >= Cards.size()) return;
  m_current = index;
  for (int i = 0; i < Cards.size(); ++i) {
    FormStyle::setBackground(Cards[i], i == index ? kCurrentCard : kCard);
    Cards[i]->setLineWidth(i == index ? 2 : 1);
  }
  ScrollCards->ensureWidgetVisible(Cards[index]);
}

qint64 TfrmListRasCheck::CardListID(int index) const {
  if (index < 0 || index >= Cards.size()) return 0;
  return Cards[index]->property(kListIdProperty).toLongLong();
}

QStringList TfrmListRasCheck::CardTexts(int index) const {
  QStringList out;
  if (index < 0 || index >= Cards.size()) return out;
  // findChildren gives the labels in the order they were created, which is the order of the values
  // in makeCard: sum, ras, description, base date, count.
  for (QLabel* l : Cards[index]->findChildren<QLabel*>(QString::fromLatin1(kValueName))) out << l->text();
  return out;
}

bool TfrmListRasCheck::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::MouseButtonPress) {
    // The pointer is only compared with those in Cards; an object that is no card gives -1 and
    // goes on to the base filter.
    const int i = int(Cards.indexOf(static_cast<QFrame*>(o)));
    // The press is not used up here: it still goes to the base filter below.
    if (i >= 0) SetCurrentCard(i);
  } else if (e->type() == QEvent::MouseButtonDblClick) {
    const int i = int(Cards.indexOf(static_cast<QFrame*>(o)));
    if (i >= 0) {
      // Chosen again before detail, so that the card opened is the one under the mouse.
      SetCurrentCard(i);
      detail();
      return true;
    }
  }
  return TfrmBaseTolvane::eventFilter(o, e);
}

void TfrmListRasCheck::detail() {
  const qint64 id = CardListID(m_current);
  // With no current card the number is 0, so Enter on an empty list does nothing.
  if (id > 0 && OnDetail) OnDetail(id);
}

void TfrmListRasCheck::remove() {
  const qint64 id = CardListID(m_current);
  // The card stays on screen after the callback until FillCards runs again.
  if (id > 0 && OnDelete) OnDelete(id);
}
