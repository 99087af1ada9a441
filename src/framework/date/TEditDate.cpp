#include "date/TEditDate.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "core/Exceptions.h"
#include "date/DatePartKeys.h"
#include "date/DatePartsLayout.h"
#include "date/StoredDateRefusal.h"
#include "date/TDateShamsi.h"
#include "date/TfrmDate.h"
#include "gui/TGUI.h"

namespace {
const QColor kEntered(0xFF, 0xFF, 0xDD);

}  // namespace

TEditDate::TEditDate(QWidget* owner) : QFrame(owner) {
  setGeometry(137, 64, 115, 22);
  // the parts lie at fixed places: a layout gives the box its whole size
  setMinimumSize(115, 22);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
  QFont panelFont(QStringLiteral("Tahoma"));
  panelFont.setPixelSize(15);
  setFont(panelFont);

  auto makeEdit = [this](int left, int width, int maxLength) {
    auto* e = new QLineEdit(this);
    e->setGeometry(left, 2, width, 17);
    e->setMaxLength(maxLength);
    e->setFrame(false);
    e->setLayoutDirection(Qt::RightToLeft);
    e->setFont(QFont(QStringLiteral("Benyamin"), 10));
    e->setAutoFillBackground(true);
    return e;
  };
  auto makeSep = [this](int left) {
    auto* l = new QLabel(QStringLiteral("/"), this);
    l->setGeometry(left, 4, 8, 16);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(13);
    f.setBold(true);
    l->setFont(f);
    l->setAttribute(Qt::WA_TranslucentBackground);
    return l;
  };
  EditSal = makeEdit(4, 41, 4);
  LbSep2 = makeSep(47);
  EditMah = makeEdit(55, 26, 2);
  LbSep1 = makeSep(80);
  EditDay = makeEdit(87, 26, 2);
  // the numbers whole and the separators evenly between them, in these fonts
  const int width = DatePartsLayout::LayCentred(EditSal, LbSep2, EditMah, LbSep1, EditDay, 115, 2, 17);
  m_partsSize = QSize(width, 22);
  setMinimumSize(m_partsSize);
  resize(m_partsSize);
  // the keyboard walks the parts as the date is read: year, month, day
  for (QLineEdit* e : {EditSal, EditMah, EditDay}) e->setFocusPolicy(Qt::StrongFocus);
  setFocusProxy(EditSal);
  setFocusPolicy(Qt::StrongFocus);
  m_keys = new DatePartKeys(this, EditSal, EditMah, EditDay, QStringLiteral("شش ماه دوم سال 31 روزه نیست"));
  // what is refused is said at once; the part keeps what it held
  connect(m_keys, &DatePartKeys::refused, this, [this](QLineEdit*, const QString& text) { warn(text); });
  // the box's own keys (the calendar's) come before the keyboard's walk
  for (QLineEdit* e : {EditSal, EditMah, EditDay}) e->installEventFilter(this);
  m_refusedSet = new StoredDateRefusal(this, [this](const QString& text) { warn(text); });
  for (QLineEdit* e : {EditSal, EditMah, EditDay})
    connect(e, &QLineEdit::textChanged, this, [this] {
      if (!m_setting) m_refusedSet->BoxChanged();
    });

  DateShamsi = new TDateShamsi(static_cast<QWidget*>(this));
  DateShamsi->hide();
}

void TEditDate::resizeEvent(QResizeEvent* e) {
  QFrame::resizeEvent(e);
  DatePartsLayout::LayCentred(EditSal, LbSep2, EditMah, LbSep1, EditDay, width(), 2, 17);
}

void TEditDate::warn(const QString& text) {
  TGUI gui;
  gui.Alarm(text, WarrningMsg);
}

void TEditDate::SetValue(const QString& Value) {
  const QString v = Value.trimmed();
  if (v.size() != 10) return;
  const QString y = v.left(4), m = v.mid(5, 2), d = v.mid(8, 2);
  m_setting = true;
  m_keys->holdDate(y, m, d);
  m_setting = false;
  // a stored date that cannot exist is shown as it is, never dropped unseen: why
  // is said once the window is up, and GetValue refuses it until it is mended
  if (const auto why = DatePartKeys::refusalOfDate(y, m, d)) m_refusedSet->Refuse(v, m_keys->text(*why, y));
  else m_refusedSet->Forget();
}

QString TEditDate::GetValue() {
  const QString d = EditDay->text().trimmed(), m = EditMah->text().trimmed(),
                y = EditSal->text().trimmed();
  if (d.isEmpty() && m.isEmpty() && y.isEmpty()) return {};
  // a part that gave way to what was typed comes back, or why it cannot is said;
  // a part under a refusal has it said again, that part to mend
  if (m_keys->confirm()) throw EAbort();
  if (d.isEmpty() || m.isEmpty() || y.isEmpty() || d.size() != 2 || m.size() != 2 ||
      y.size() != 4) {
    warn(QStringLiteral("فرمت تاریخ اشتباه است.تاریخ را درست وارد نمایید"));
    m_keys->startOver();
    throw EAbort();
  }
  // never a date that does not exist, whatever the parts were given by
  if (const auto why = DatePartKeys::refusalOfDate(y, m, d)) {
    warn(m_keys->text(*why, y));
    m_keys->startOver();
    throw EAbort();
  }
  return y + QLatin1Char('/') + m + QLatin1Char('/') + d;
}

void TEditDate::Clear() {
  EditDay->clear();
  EditMah->clear();
  EditSal->clear();
}

void TEditDate::SetReadonly(bool Value) {
  EditDay->setReadOnly(Value);
  EditMah->setReadOnly(Value);
  EditSal->setReadOnly(Value);
}

void TEditDate::ShowCalendar() {
  if (m_calendar) m_calendar->deleteLater();
  m_calendar = new TfrmDate(this);
  m_calendar->popUpUnder(this);
}

// Takes the focus back once the move in progress is over; the part that had it for
// that moment is not checked on leaving, so two parts never pull the focus in turn.
void TEditDate::keepFocus(QLineEdit* edit) {
  m_keepFocus = edit;
  QTimer::singleShot(0, edit, [this, edit] {
    edit->setFocus(Qt::OtherFocusReason);
    m_keepFocus = nullptr;
  });
}

// A part whose digit was refused keeps the focus, the refusal said again, rather
// than being completed into a date the user did not type.
bool TEditDate::keepRefused(QLineEdit* edit) {
  const auto why = m_keys->refusalOf(edit);
  if (!why) return false;
  warn(*why);
  keepFocus(edit);
  return true;
}

void TEditDate::sayIfRefused(QLineEdit* edit) {
  const auto why = m_keys->check(edit);
  if (!why) return;
  warn(m_keys->text(*why, EditSal->text()));
  keepFocus(edit);
}

// A part left short is completed unless that makes no date; a part that, as it
// stands, makes no date with the others keeps the focus, the refusal said.
void TEditDate::exitDay() {
  if (keepRefused(EditDay)) return;
  const QString d = EditDay->text();
  if (d == QLatin1String("0")) return keepFocus(EditDay);
  if (d.size() == 1 && !m_keys->complete(EditDay, QLatin1Char('0') + d)) return keepFocus(EditDay);
  sayIfRefused(EditDay);
}

void TEditDate::exitMonth() {
  if (keepRefused(EditMah)) return;
  const QString m = EditMah->text();
  if (m == QLatin1String("0")) return keepFocus(EditMah);
  if (m.size() == 1 && !m_keys->complete(EditMah, QLatin1Char('0') + m)) return keepFocus(EditMah);
  sayIfRefused(EditMah);
}

void TEditDate::exitYear() {
  if (keepRefused(EditSal)) return;
  const QString y = EditSal->text();
  if (y.size() == 1 || y.size() == 3) return keepFocus(EditSal);
  if (y.size() == 2 && !m_keys->complete(EditSal, DateShamsi->ReadSHamsi.left(2) + y)) return keepFocus(EditSal);
  sayIfRefused(EditSal);
}

void TEditDate::setEnteredColour(bool entered) {
  const QColor c = entered ? kEntered : QApplication::palette().color(QPalette::Base);
  QPalette p = palette();
  p.setColor(QPalette::Window, c);
  setPalette(p);
  for (QLineEdit* e : {EditDay, EditMah, EditSal}) {
    QPalette ep = e->palette();
    ep.setColor(QPalette::Base, c);
    e->setPalette(ep);
  }
}

bool TEditDate::eventFilter(QObject* watched, QEvent* event) {
  auto* edit = qobject_cast<QLineEdit*>(watched);
  if (!edit || (edit != EditDay && edit != EditMah && edit != EditSal))
    return QFrame::eventFilter(watched, event);

  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* k = static_cast<QKeyEvent*>(event);
      if (k->key() == Qt::Key_Plus && (k->modifiers() & Qt::KeypadModifier)) {
        ShowCalendar();
        return true;
      }
      // every other key is the keyboard's walk through the parts (DatePartKeys)
      return false;
    }
    case QEvent::FocusIn:
      setEnteredColour(true);
      return false;
    case QEvent::FocusOut: {
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
      QWidget* next = QApplication::focusWidget();
      if (!next || !isAncestorOf(next)) setEnteredColour(false);
      if (m_inExit || (m_keepFocus && m_keepFocus != edit)) return false;
      // a digit typed on that clashes with what lies ahead is refused first, and
      // while a date is typed on the parts are checked once the user stops
      if (m_keys->settle() || m_keys->typingOn()) return false;
      m_inExit = true;
      if (edit == EditDay) exitDay();
      else if (edit == EditMah) exitMonth();
      else exitYear();
      m_inExit = false;
      return false;
    }
    default:
      return QFrame::eventFilter(watched, event);
  }
}
