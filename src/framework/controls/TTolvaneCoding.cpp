#include "controls/TTolvaneCoding.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "controls/AccountCodeLookup.h"

namespace {

// The colour of the box the keys go to, as every box of the program shows it
// while it is entered; the parts' own shades tell them apart otherwise.
const QColor kEntered(0xFF, 0xFF, 0xDD);

void setBase(QLineEdit* e, const QColor& background) {
  QPalette p = e->palette();
  for (auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) p.setColor(g, QPalette::Base, background);
  e->setPalette(p);
}

QLineEdit* makePart(QWidget* parent, const char* name, int width, const QColor& background) {
  auto* e = new QLineEdit(QStringLiteral("0"), parent);
  e->setObjectName(QLatin1String(name));
  e->setFixedSize(width, 30);
  e->setAlignment(Qt::AlignCenter);
  e->setFrame(false);
  QFont f(QStringLiteral("BenyaminNum"));
  f.setPointSize(10);
  e->setFont(f);
  setBase(e, background);
  e->setProperty("kelvaroShade", background);
  e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
  return e;
}

QString partOrZero(const QLineEdit* e) {
  return e->text().trimmed().isEmpty() ? QStringLiteral("0") : e->text();
}

bool isBlankOrZero(const QString& s) {
  const QString t = s.trimmed();
  return t.isEmpty() || t == QLatin1String("0");
}

// Persian and Arabic-Indic digits typed on a Persian keyboard stand for 0-9.
int foreignDigit(const QString& t) {
  if (t.size() != 1) return -1;
  const char16_t u = t.at(0).unicode();
  if (u >= 0x06F0 && u <= 0x06F9) return u - 0x06F0;
  if (u >= 0x0660 && u <= 0x0669) return u - 0x0660;
  return -1;
}

bool isPlainEnter(const QKeyEvent* ke) {
  return (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) &&
         (ke->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

TTolvaneCoding::TTolvaneCoding(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::NoFrame);
  // the parts read left to right, like the code they make
  setLayoutDirection(Qt::LeftToRight);
  btnSearch = new QPushButton(QStringLiteral("..."), this);
  btnSearch->setObjectName(QStringLiteral("btnSearch"));
  btnSearch->setFlat(true);
  btnSearch->setFixedSize(20, 30);
  btnSearch->setFocusPolicy(Qt::NoFocus);
  edKolCode = makePart(this, "edKolCode", 30, QColor(Qt::white));
  edMoeenCode = makePart(this, "edMoeenCode", 30, QColor(0xFF, 0xFB, 0xF0));
  edTaf1 = makePart(this, "edTaf1", 50, QColor(0xFF, 0xFB, 0xE6));
  // not the entered colour: a box left is never shown as one the keys go to
  edTaf2 = makePart(this, "edTaf2", 50, QColor(0xFF, 0xFB, 0xF0));
  for (QLineEdit* e : {edMoeenCode, edTaf1, edTaf2}) e->setFocusPolicy(Qt::ClickFocus);  // one tab stop

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(btnSearch);
  for (QLineEdit* e : {edKolCode, edMoeenCode, edTaf1, edTaf2}) {
    layout->addWidget(e);
    e->installEventFilter(this);
    connect(e, &QLineEdit::textEdited, this, &TTolvaneCoding::CodeEdited);
  }
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setFocusProxy(edKolCode);
  // entered, the parts show the colour every entered box shows; left, their shades
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    const bool wasIn = old && isAncestorOf(old), isIn = now && isAncestorOf(now);
    if (wasIn == isIn) return;
    for (QLineEdit* e : {edKolCode, edMoeenCode, edTaf1, edTaf2})
      setBase(e, isIn ? kEntered : e->property("kelvaroShade").value<QColor>());
  });
  connect(btnSearch, &QPushButton::clicked, this, &TTolvaneCoding::OnClickSearchBtn);
}

QString TTolvaneCoding::KolCode() const { return partOrZero(edKolCode); }
QString TTolvaneCoding::MoeenCode() const { return partOrZero(edMoeenCode); }
QString TTolvaneCoding::Taf1Code() const { return partOrZero(edTaf1); }
QString TTolvaneCoding::Taf2Code() const { return partOrZero(edTaf2); }
void TTolvaneCoding::SetKolCode(const QString& s) { edKolCode->setText(s); }
void TTolvaneCoding::SetMoeenCode(const QString& s) { edMoeenCode->setText(s); }
void TTolvaneCoding::SetTaf1Code(const QString& s) { edTaf1->setText(s); }
void TTolvaneCoding::SetTaf2Code(const QString& s) { edTaf2->setText(s); }

void TTolvaneCoding::Clear() {
  for (QLineEdit* e : {edKolCode, edMoeenCode, edTaf1, edTaf2}) e->setText(QStringLiteral("0"));
}

QString TTolvaneCoding::GetCodeing() const {
  return QStringList{edKolCode->text(), edMoeenCode->text(), edTaf1->text(), edTaf2->text()}.join(QLatin1Char('-'));
}

QString TTolvaneCoding::HesabName() const {
  return AccountCodeLookup::get().HesabName(KolCode(), MoeenCode(), Taf1Code(), Taf2Code());
}

QLineEdit* TTolvaneCoding::nextPart(QLineEdit* part) const {
  if (part == edKolCode) return edMoeenCode;
  if (part == edMoeenCode) return edTaf1;
  if (part == edTaf1) return edTaf2;
  return nullptr;
}

bool TTolvaneCoding::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() != QEvent::KeyPress) return QFrame::eventFilter(watched, e);
  auto* part = static_cast<QLineEdit*>(watched);
  auto* ke = static_cast<QKeyEvent*>(e);
  auto moveTo = [](QLineEdit* next) {
    next->setFocus(Qt::OtherFocusReason);
    next->selectAll();  // the next number typed replaces the part's "0"
  };
  // Tab walks the parts too (the panel is one stop of the form's tab chain):
  // Tab from the last part and Shift+Tab from the first leave the panel
  if (ke->key() == Qt::Key_Tab && (ke->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    if (QLineEdit* next = nextPart(part)) {
      moveTo(next);
      return true;
    }
    return QFrame::eventFilter(watched, e);
  }
  if (ke->key() == Qt::Key_Backtab) {
    QLineEdit* prior = part == edTaf2 ? edTaf1 : part == edTaf1 ? edMoeenCode : part == edMoeenCode ? edKolCode : nullptr;
    if (prior) {
      moveTo(prior);
      return true;
    }
    return QFrame::eventFilter(watched, e);
  }
  if (ke->text() == QLatin1String(".")) {
    // a code can be typed as four numbers separated by points
    if (QLineEdit* next = nextPart(part)) moveTo(next);
    return true;
  }
  // a part's "0" stands for no code: the first digit typed takes its place,
  // wherever the caret was put (a code is taken as typed, never "0102")
  const bool digit = foreignDigit(ke->text()) >= 0 ||
                     (ke->text().size() == 1 && ke->text().at(0) >= u'0' && ke->text().at(0) <= u'9');
  if (digit && part->text() == QLatin1String("0") && !part->hasSelectedText()) part->selectAll();
  if (const int d = foreignDigit(ke->text()); d >= 0) {
    part->insert(QString(QChar(u'0' + d)));
    return true;
  }
  if (isPlainEnter(ke)) {
    if (part == edKolCode && isBlankOrZero(part->text())) {
      // an empty general part searches; without a search handler Enter goes on
      // to the window's navigation
      if (!isSignalConnected(QMetaMethod::fromSignal(&TTolvaneCoding::OnClickSearchBtn))) return false;
      emit OnClickSearchBtn();
      return true;
    }
    // Enter takes each part as typed and goes on to the next; the last part
    // leaves the panel by the window's navigation
    if (QLineEdit* next = nextPart(part); next && next->isEnabled() && next->isVisibleTo(this)) {
      moveTo(next);
      return true;
    }
    return false;
  }
  return QFrame::eventFilter(watched, e);
}
