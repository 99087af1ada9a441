#pragma once
// What the files of TMainFilter share; not part of its interface.
#include <QKeyEvent>
#include <QObject>
#include <QRect>
#include <QStyle>
#include <QStyledItemDelegate>
#include <functional>
#include <memory>

#include "date/TDateCls.h"
#include "lookups/TMainMethods.h"

namespace mainfilter {

inline const QString kZero = QStringLiteral("0");

inline QString zeroIfEmpty(const QString& s) { return s.isEmpty() ? kZero : s; }
inline bool unset(const QString& code) { return code.isEmpty() || code == kZero; }

// Calls a function on key presses of one widget.
class KeyFilter : public QObject {
 public:
  KeyFilter(QObject* parent, std::function<bool(QKeyEvent*)> f) : QObject(parent), m_f(std::move(f)) {}
  bool eventFilter(QObject*, QEvent* e) override {
    return e->type() == QEvent::KeyPress && m_f(static_cast<QKeyEvent*>(e));
  }

 private:
  std::function<bool(QKeyEvent*)> m_f;
};

// Selected cells of the goods grid in the colours of chosen and other rows.
class TickDelegate : public QStyledItemDelegate {
 public:
  TickDelegate(QObject* parent, std::function<bool(int)> ticked)
      : QStyledItemDelegate(parent), m_ticked(std::move(ticked)) {}
  void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override {
    QStyledItemDelegate::initStyleOption(o, i);
    if (o->state & QStyle::State_Selected) {
      const QColor c = m_ticked(i.row()) ? QColor(0x37, 0x9B, 0xFF) : QColor(0x6F, 0xB7, 0xFF);
      for (auto g : {QPalette::Active, QPalette::Inactive}) o->palette.setColor(g, QPalette::Highlight, c);
    }
  }

 private:
  std::function<bool(int)> m_ticked;
};

inline std::function<double()>& zoomSource() {
  static std::function<double()> f;
  return f;
}
inline std::function<QRect()>& mainWindowSource() {
  static std::function<QRect()> f;
  return f;
}

// The lookups behind the primary values: the program's instance, or one made
// for the call where start-up made none.
class Lookups {
 public:
  Lookups() : m_own(Main_MethodsOBJ ? nullptr : new TMainMethods) {}
  TMainMethods* operator->() { return m_own ? m_own.get() : Main_MethodsOBJ; }

 private:
  std::unique_ptr<TMainMethods> m_own;
};
inline Lookups lookups() { return Lookups(); }

inline QString today() {
  TDateCls d;
  return d.GetTodayShamsiDate();
}

// "YYYY/MM/DD" as the number YYYYMMDD.
inline qint64 dateNumber(const QString& d) { return QString(d).remove(QLatin1Char('/')).toLongLong(); }

}  // namespace mainfilter
