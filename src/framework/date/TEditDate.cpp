#include "date/TEditDate.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "core/Exceptions.h"
#include "date/DatePartKeys.h"
#include "date/TDateShamsi.h"
#include "date/TfrmDate.h"
#include "gui/TGUI.h"

namespace {
const QColor kEntered(0xFF, 0xFF, 0xDD);

int valueOf(const QLineEdit* e) { return (QStringLiteral("0") + e->text()).toInt(); }

const QString kHalfYearMsg = QStringLiteral("شش ماه دوم سال 31 روزه نیست");
const QString kCommonYearMsg = QStringLiteral("سال جاری کبیسه نیست و12/29 معتبر است");

QString refusalText(DatePartKeys::Refusal why) {
  switch (why) {
    case DatePartKeys::Refusal::MonthOutOfRange: return QStringLiteral("فرمت ماه ورودی اشتباه است.");
    case DatePartKeys::Refusal::DayOutOfRange: return QStringLiteral("فرمت روز ورودی اشتباه است.");
    case DatePartKeys::Refusal::Day31InSecondHalf: return kHalfYearMsg;
    case DatePartKeys::Refusal::Day30InACommonYear: return kCommonYearMsg;
  }
  return kCommonYearMsg;
}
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
    e->installEventFilter(this);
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
  // the keyboard walks the parts as the date is read: year, month, day
  for (QLineEdit* e : {EditSal, EditMah, EditDay}) e->setFocusPolicy(Qt::StrongFocus);
  setFocusProxy(EditSal);
  setFocusPolicy(Qt::StrongFocus);
  m_keys = new DatePartKeys(this, EditSal, EditMah, EditDay);
  // a digit refused as typed is said at once; the part keeps what it held
  connect(m_keys, &DatePartKeys::refused, this,
          [this](QLineEdit*, DatePartKeys::Refusal why) { warn(refusalText(why)); });

  DateShamsi = new TDateShamsi(static_cast<QWidget*>(this));
  DateShamsi->hide();

  connect(EditDay, &QLineEdit::textChanged, this, &TEditDate::onDayChanged);
  connect(EditMah, &QLineEdit::textChanged, this, &TEditDate::onMonthChanged);
}

void TEditDate::warn(const QString& text) {
  TGUI gui;
  gui.Alarm(text, WarrningMsg);
}

void TEditDate::SetValue(const QString& Value) {
  const QString v = Value.trimmed();
  if (v.size() != 10) return;
  EditDay->setText(v.mid(8, 2));
  EditMah->setText(v.mid(5, 2));
  EditSal->setText(v.left(4));
}

QString TEditDate::GetValue() {
  const QString d = EditDay->text().trimmed(), m = EditMah->text().trimmed(),
                y = EditSal->text().trimmed();
  if (d.isEmpty() && m.isEmpty() && y.isEmpty()) return {};
  if (d.isEmpty() || m.isEmpty() || y.isEmpty() || d.size() != 2 || m.size() != 2 ||
      y.size() != 4) {
    warn(QStringLiteral("فرمت تاریخ اشتباه است.تاریخ را درست وارد نمایید"));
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

// Corrections while typing; moving on from a full part is DatePartKeys' work.
void TEditDate::onDayChanged(const QString& text) {
  if (!isVisible()) return;
  const int v = valueOf(EditDay);
  if (text == QLatin1String("00")) EditDay->setText(QStringLiteral("0"));
  else if (v > 30 && valueOf(EditMah) > 6) EditDay->setText(QStringLiteral("3"));
  else if (v >= 32) EditDay->setText(QStringLiteral("3"));
}

void TEditDate::onMonthChanged(const QString& text) {
  if (!isVisible()) return;
  const int v = valueOf(EditMah);
  if (text == QLatin1String("00")) {
    EditMah->setText(QStringLiteral("0"));
  } else if (valueOf(EditDay) > 30 && v > 6) {
    warn(kHalfYearMsg);
    EditMah->setText(text.size() >= 2 ? text.left(1) : QString());
  } else if (v > 12) {
    EditMah->setText(QStringLiteral("1"));
  }
}

bool TEditDate::notLeapDay30() {
  return valueOf(EditDay) == 30 && valueOf(EditMah) == 12 && !EditSal->text().isEmpty() &&
         !DateShamsi->SetKabesehShamsi(valueOf(EditSal));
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
  warn(refusalText(*why));
  keepFocus(edit);
  return true;
}

void TEditDate::exitDay() {
  if (keepRefused(EditDay)) return;
  if (EditDay->text() == QLatin1String("0")) return keepFocus(EditDay);
  if (EditDay->text().size() == 1) EditDay->setText(QLatin1Char('0') + EditDay->text());
  if (notLeapDay30()) {
    warn(kCommonYearMsg);
    keepFocus(EditDay);
  }
}

void TEditDate::exitMonth() {
  if (keepRefused(EditMah)) return;
  if (EditMah->text() == QLatin1String("0")) return keepFocus(EditMah);
  if (EditMah->text().size() == 1) EditMah->setText(QLatin1Char('0') + EditMah->text());
}

void TEditDate::exitYear() {
  const QString y = EditSal->text();
  if (y.size() == 1 || y.size() == 3) return keepFocus(EditSal);
  if (y.size() == 2) EditSal->setText(DateShamsi->ReadSHamsi.left(2) + y);
  if (notLeapDay30()) {
    warn(kCommonYearMsg);
    keepFocus(EditSal);
  }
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
      // arrows, Tab, Enter and digits are DatePartKeys'; Backspace and the keys
      // that do not type pass; other characters drop
      const QString t = k->text();
      if (!t.isEmpty() && t[0].isPrint() && !(t[0] >= QLatin1Char('0') && t[0] <= QLatin1Char('9')))
        return true;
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
