#include "date/TEditDate2.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "SolarCalendar.h"
#include "date/DatePartKeys.h"
#include "date/DatePartsLayout.h"
#include "date/StoredDateRefusal.h"
#include "date/TDateCls.h"
#include "forms/CommandGate.h"
#include "gui/TGUI.h"

namespace {
const QColor kEntered(0xFF, 0xFF, 0xDD);

int valueOf(const QString& s) {
  bool ok = false;
  const int v = s.toInt(&ok);
  return ok ? v : 0;
}

using Refusal = DatePartKeys::Refusal;
}  // namespace

TEditDate2::TEditDate2(QWidget* owner) : QFrame(owner) {
  resize(100, 30);
  // the parts lie at fixed places: a layout gives the box its whole size
  setMinimumSize(100, 30);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setFrameShape(QFrame::NoFrame);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  p.setColor(QPalette::Base, Qt::white);
  setPalette(p);
  setFont(QFont(QStringLiteral("BenyaminNum"), 11));

  GUIMain = new TGUI(this);
  DateShamsi = new TDateCls(this);

  auto makeEdit = [&](int left, int width, int maxLength) {
    auto* e = new QLineEdit(this);
    e->setGeometry(left, 2, width, 26);
    e->setMaxLength(maxLength);
    e->setAlignment(Qt::AlignCenter);
    e->setFrame(false);
    e->setPalette(palette());
    e->setFont(font());
    e->installEventFilter(this);
    return e;
  };
  auto makeSep = [this](int left) {
    auto* l = new QLabel(QStringLiteral("/"), this);
    l->setGeometry(left, 2, 7, 26);
    l->setAlignment(Qt::AlignCenter);
    l->setAttribute(Qt::WA_TranslucentBackground);
    return l;
  };
  // year / month / day from left to right, whatever the layout direction
  edYear = makeEdit(0, 39, 4);
  lblSpil2 = makeSep(39);
  edMonth = makeEdit(46, 20, 2);
  lblSpil1 = makeSep(66);
  edDay = makeEdit(73, 20, 2);
  // the numbers whole and the separators evenly between them, in this font
  const int width = DatePartsLayout::LayCentred(edYear, lblSpil2, edMonth, lblSpil1, edDay, 100, 2, 26);
  m_partsSize = QSize(width, 30);
  setMinimumSize(m_partsSize);
  resize(m_partsSize);
  // the keyboard walks the parts as the date is read: year, month, day
  for (QLineEdit* e : {edYear, edMonth, edDay}) e->setFocusPolicy(Qt::StrongFocus);
  setFocusProxy(edYear);
  setFocusPolicy(Qt::StrongFocus);
  m_keys = new DatePartKeys(this, edYear, edMonth, edDay, DatePartKeys::secondHalfWords());
  // what is refused is said at once; the part keeps what it held
  connect(m_keys, &DatePartKeys::refused, this, [this](QLineEdit*, const QString& text) { error(text); });
  // a part left short is no date's: without the completion on leaving, it is said then
  m_keys->saysShortParts(!FCheckDateInExit);
  // the window's commands ask the box first, by whatever way they start
  new CommandGate(this, [this] { return m_keys->confirm(FEnabled_ORG && isVisible()) != nullptr; });

  connect(edDay, &QLineEdit::textChanged, this, [this] { emit OnRealChange(this); });
  m_refusedSet = new StoredDateRefusal(this, [this](const QString& text) { error(text); });
  // whatever comes into the parts after a refused value (typed, pasted, set) is
  // the box's own: the window setting that value again is refused again
  for (QLineEdit* e : {edYear, edMonth, edDay})
    connect(e, &QLineEdit::textChanged, m_refusedSet, &StoredDateRefusal::BoxChanged);
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    const bool wasIn = old && isAncestorOf(old), isIn = now && isAncestorOf(now);
    if (!wasIn && isIn) setEnteredColour(true);
    else if (wasIn && !isIn && isVisible()) setEnteredColour(false);
  });

  FEnabled_ORG = true;
  FCheckDateInExit = false;
  ClearAll();
}

void TEditDate2::resizeEvent(QResizeEvent* e) {
  QFrame::resizeEvent(e);
  DatePartsLayout::LayCentred(edYear, lblSpil2, edMonth, lblSpil1, edDay, width(), 2, 26);
}

void TEditDate2::error(const QString& text) { GUIMain->Alarm(text, ErrorMsg); }

void TEditDate2::setPartLook(QLineEdit* edit, bool ok) {
  QFont f = edit->font();
  f.setPointSize(ok ? 11 : 12);
  edit->setFont(f);
  QPalette p = edit->palette();
  p.setColor(QPalette::Text, ok ? QColor(Qt::black) : QColor(Qt::red));
  edit->setPalette(p);
}

void TEditDate2::setEnteredColour(bool entered) {
  const QColor c = entered ? kEntered : QColor(Qt::white);
  for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(edDay),
                     static_cast<QWidget*>(edMonth), static_cast<QWidget*>(edYear)}) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::Base, c);
    w->setPalette(p);
  }
}

// ---------------------------------------------------------------- value

QString TEditDate2::GetDateValue() const {
  if (IsDateEmpty()) return {};
  return (edYear->text() + lblSpil1->text() + edMonth->text() + lblSpil2->text() + edDay->text())
      .trimmed();
}

void TEditDate2::SetDateValue(const QString& Value) {
  FEventMode = tOnSetTotalDate;
  if (Value.isEmpty()) {
    m_refusedSet->Forget();
    ClearAll();
    return;
  }
  if (Value.size() != 10 || Value[4] != QLatin1Char('/') || Value[7] != QLatin1Char('/'))
    return m_refusedSet->Refuse(Value, QStringLiteral("فرمت تاریخ ورودی اشتباه است."));
  // a date that cannot exist (a stored one, of older data) is refused, named,
  // and the box left empty: no other date stands in for it, and every save
  // refuses an empty one
  const QString year = Value.left(4), month = Value.mid(5, 2), day = Value.mid(8, 2);
  if (const auto why = DatePartKeys::refusalOfDate(year, month, day)) {
    ClearAll();
    return m_refusedSet->Refuse(Value, QStringLiteral("تاریخ %1 معتبر نیست\n").arg(Value) + m_keys->text(*why, year));
  }
  m_refusedSet->Forget();
  m_keys->holdDate(year, month, day);
  FOnlyCheck = false;
  for (QLineEdit* e : {edDay, edMonth, edYear}) setPartLook(e, true);
}

void TEditDate2::setPart(QLineEdit* edit, const QString& Value) {
  FEventMode = tOnSetValue;
  FOnlyCheck = false;
  if (m_keys->setPart(edit, Value)) setPartLook(edit, true);
}

void TEditDate2::SetDayValue(const QString& Value) { setPart(edDay, Value); }
void TEditDate2::SetMonthValue(const QString& Value) { setPart(edMonth, Value); }
void TEditDate2::SetYearValue(const QString& Value) { setPart(edYear, Value); }

QString TEditDate2::GetDayValue() const { return edDay->text(); }
QString TEditDate2::GetMonthValue() const { return edMonth->text(); }
QString TEditDate2::GetYearValue() const { return edYear->text(); }

void TEditDate2::ClearAll() {
  ClearDayProcess = true;
  edDay->clear();
  edMonth->clear();
  edYear->clear();
  ClearDayProcess = false;
}

void TEditDate2::ClearDay() {
  ClearDayProcess = true;
  edDay->clear();
  ClearDayProcess = false;
}

void TEditDate2::ClearMonth() { edMonth->clear(); }
void TEditDate2::ClearYear() { edYear->clear(); }

bool TEditDate2::IsDateEmpty() const {
  return edDay->text().isEmpty() && edMonth->text().isEmpty() && edYear->text().isEmpty();
}

// ---------------------------------------------------------------- checks

bool TEditDate2::refuse(const QString& text) {
  if (!FOnlyCheck) error(text);
  return false;
}

bool TEditDate2::CheckDayValue(const QString& inDay, const QString& inMonth) {
  QString day = inDay;
  const int v = valueOf(day);
  if (FEventMode == tOnExit) {
    if (day.isEmpty() || v <= 0) return false;
    // a single digit takes its leading zero, unless that makes no date
    if (day.size() == 1) {
      if (!m_keys->complete(edDay, QLatin1Char('0') + day)) return false;
      day = edDay->text();
    }
  } else if (FEventMode == tOnSetValue) {
    if (!day.isEmpty() && (day.size() != 2 || v < 1 || v > 31)) return refuse(m_keys->text(Refusal::BadDay, {}));
  }
  // in every mode the day is read with the month and the year, and kept as typed
  if (const auto why = DatePartKeys::refusal(edYear->text(), inMonth, day, DatePartKeys::Day, m_keys->years()))
    return refuse(m_keys->text(*why, edYear->text()));
  return true;
}

bool TEditDate2::CheckMonthValue(const QString& inDay, const QString& inMonth) {
  QString month = inMonth;
  const int v = valueOf(month);
  if (FEventMode == tOnExit) {
    if (month.isEmpty() || v <= 0) return false;
    if (month.size() == 1) {
      if (!m_keys->complete(edMonth, QLatin1Char('0') + month)) return false;
      month = edMonth->text();
    }
  } else if (FEventMode == tOnSetValue) {
    if (!month.isEmpty() && (month.size() != 2 || v < 1 || v > 12)) return refuse(m_keys->text(Refusal::BadMonth, {}));
  }
  if (const auto why = DatePartKeys::refusal(edYear->text(), month, inDay, DatePartKeys::Month, m_keys->years()))
    return refuse(m_keys->text(*why, edYear->text()));
  return true;
}

bool TEditDate2::CheckYearValue(const QString& inYear) {
  bool digits = false;
  const int v = inYear.toInt(&digits);
  if (FEventMode == tOnExit) {
    if (inYear.isEmpty()) return false;
    // a short year is completed (and still shown as to be checked), unless that makes no date
    if (digits && v < 100) {
      m_keys->complete(edYear, QString::number(v + 1400));
      return false;
    }
  }
  if (inYear.isEmpty()) return true;
  if (inYear.size() != 4 || !digits || v < DatePartKeys::FirstYear || v > DatePartKeys::LastYear)
    return refuse(m_keys->text(Refusal::BadYear, {}));
  if (const auto why = DatePartKeys::refusal(inYear, edMonth->text(), edDay->text(), DatePartKeys::Year, m_keys->years()))
    return refuse(m_keys->text(*why, inYear));
  return true;
}

QLineEdit* TEditDate2::wrongPart() {
  // a date is whole or empty
  for (QLineEdit* e : {edDay, edMonth, edYear})
    if (e->text().isEmpty()) {
      refuse(m_keys->text(e == edDay ? Refusal::BadDay : e == edMonth ? Refusal::BadMonth : Refusal::BadYear, {}));
      return e;
    }
  if (!CheckDayValue(edDay->text(), edMonth->text())) return edDay;
  if (!CheckMonthValue(edDay->text(), edMonth->text())) return edMonth;
  if (!CheckYearValue(edYear->text())) return edYear;
  return nullptr;
}

bool TEditDate2::IsCorrectValue(bool AIfWasEmptyShowError) {
  FOnlyCheck = true;
  FEventMode = tOnSetValue;
  if (IsDateEmpty()) {
    if (!AIfWasEmptyShowError) return true;
    error(QStringLiteral("تاریخ وارد شده خالی است!"));
    return false;
  }
  return !wrongPart();
}

bool TEditDate2::ConfirmDate(bool AIfWasEmptyShowError) {
  if (IsDateEmpty()) {
    if (IsCorrectValue(AIfWasEmptyShowError)) return true;
    SetFocus();
    return false;
  }
  FOnlyCheck = false;
  FEventMode = tOnSetValue;
  // a part that gave way to what was typed comes back, or why it cannot is said;
  // a part whose typing was refused is typed anew
  if (m_keys->confirm(FEnabled_ORG && isVisible())) return false;
  QLineEdit* wrong = wrongPart();
  if (!wrong) return true;
  if (FEnabled_ORG && isVisible()) m_keys->mend(wrong);
  return false;
}

void TEditDate2::OnExitDay() {
  FEventMode = tOnExit;
  if (!FCheckDateInExit) return;
  // a part whose digit was refused is not completed into a date the user did not type
  if (m_keys->refusalOf(edDay)) return setPartLook(edDay, false);
  if (m_keys->typingOn()) return;  // checked once the user stops typing on
  setPartLook(edDay, CheckDayValue(edDay->text(), edMonth->text()));
}

void TEditDate2::OnExitMonth() {
  FEventMode = tOnExit;
  if (!FCheckDateInExit) return;
  if (m_keys->refusalOf(edMonth)) return setPartLook(edMonth, false);
  if (m_keys->typingOn()) return;  // checked once the user stops typing on
  setPartLook(edMonth, CheckMonthValue(edDay->text(), edMonth->text()));
}

void TEditDate2::OnExitYear() {
  FEventMode = tOnExit;
  FOnlyCheck = false;
  if (!FCheckDateInExit) return;
  if (m_keys->refusalOf(edYear)) return setPartLook(edYear, false);
  if (m_keys->typingOn()) return;  // checked once the user stops typing on
  setPartLook(edYear, CheckYearValue(edYear->text()));
}

// ---------------------------------------------------------------- state

void TEditDate2::SetEnabled_ORG(bool Value) {
  FEnabled_ORG = Value;
  setEnabled(Value);
  for (QLineEdit* e : {edDay, edMonth, edYear}) e->setEnabled(Value);
}

void TEditDate2::SetReadonly(bool bReadonly) {
  for (QLineEdit* e : {edDay, edMonth, edYear}) e->setReadOnly(bReadonly);
}

bool TEditDate2::IsReadonly() const {
  return edDay->isReadOnly() || edMonth->isReadOnly() || edYear->isReadOnly();
}

bool TEditDate2::IsFocused() const {
  return edDay->hasFocus() || edMonth->hasFocus() || edYear->hasFocus();
}

// the first part in reading order with its text selected: what is typed next is a
// whole new date, even when a message had the focus meanwhile
void TEditDate2::SetFocus() {
  if (!FEnabled_ORG) return;
  if (isVisible()) m_keys->startOver();
  // a window about to open opens in the year
  else if (!window()->isVisible() && isVisibleTo(window())) edYear->setFocus(Qt::OtherFocusReason);
}

bool TEditDate2::TakesEnter(QObject* watched, QEvent* event) const {
  return event->type() == QEvent::KeyPress && m_keys->takesEnter(watched, static_cast<QKeyEvent*>(event));
}

bool TEditDate2::TakesCommand(QObject* watched, QEvent* event) {
  return event->type() == QEvent::KeyPress && m_keys->holdsCommand(watched, static_cast<QKeyEvent*>(event), false);
}

QString TEditDate2::GetToDay() { return DateShamsi->GetTodayShamsiDate(); }

void TEditDate2::SetToDay() { SetDateValue(GetToDay()); }

void TEditDate2::SetYears(int first, int last) { m_keys->setYears({first, last}); }

void TEditDate2::SetCheckDateInExit(bool Value) {
  FCheckDateInExit = Value;
  m_keys->saysShortParts(!Value);
}

// ---------------------------------------------------------------- weekday

QString TEditDate2::GetPersianDayOfWeek(const QString& PersianDate) {
  QString result = QStringLiteral("فرمت نامعتبر");
  const QStringList parts = PersianDate.split(QLatin1Char('/'));
  if (parts.size() != 3) return result;
  bool ok1, ok2, ok3;
  const long long jy = parts[0].toInt(&ok1), jm = parts[1].toInt(&ok2), jd = parts[2].toInt(&ok3);
  if (!ok1 || !ok2 || !ok3) return result;

  result = QStringLiteral("تاریخ نامعتبر");
  auto leap2820 = [](long long y) {
    return (((((y - 474) % 2820) + 474 + 38) * 682) % 2816) < 682;
  };
  if (jm < 1 || jm > 12 || jd < 1 || jd > 31 || (jm >= 7 && jd > 30)) return result;
  if (jm == 12 && jd >= 30 && !leap2820(jy)) return result;

  const long long y = jy + 1595;
  long long n = 365 * y + 8 * (y / 33) + ((y % 33) + 3) / 4;
  for (int m = 1; m < jm; ++m) n += m <= 6 ? 31 : 30;
  n += (jd - 1) + 79;

  // n counts days from 1 January 1600; the weekday is that of the following day
  long long base = 0;
  solar::GregorianDayNumber(1600, 1, 1, base);
  int gy = 0, gm = 0, gd = 0;
  if (!solar::GregorianFromDayNumber(base + n, gy, gm, gd) || gy > 9999)
    return QStringLiteral("تبدیل ناموفق");
  const long long next = base + n + 1;
  const int weekday = static_cast<int>(((next + 4) % 7 + 7) % 7) + 1;  // Sunday = 1
  static const char* const names[7] = {
      "شنبه", "یک‌شنبه", "دو‌شنبه", "سه‌شنبه", "چهار‌شنبه", "پنج‌شنبه", "جمعه"};
  return QString::fromUtf8(names[weekday % 7]);
}

// ---------------------------------------------------------------- keys and focus

bool TEditDate2::eventFilter(QObject* watched, QEvent* event) {
  auto* edit = qobject_cast<QLineEdit*>(watched);
  if (!edit || (edit != edDay && edit != edMonth && edit != edYear))
    return QFrame::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::FocusOut: {
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
      if (edit == edDay) OnExitDay();
      else if (edit == edMonth) OnExitMonth();
      else OnExitYear();
      return false;
    }
    case QEvent::Enter: {
      const QString hint = GetPersianDayOfWeek(GetDateValue());
      setToolTip(hint);
      for (QLineEdit* e : {edDay, edMonth, edYear}) e->setToolTip(hint);
      return false;
    }
    default:
      return QFrame::eventFilter(watched, event);
  }
}
