#pragma once
#include <QString>
#include <QStyledItemDelegate>

// Shows numeric cells through a display format ("#,##0", "#,##0.##"); other
// texts are shown as they are. Editing starts from the plain value.
class TFormatDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit TFormatDelegate(const QString& pattern, QObject* parent = nullptr)
      : QStyledItemDelegate(parent), m_pattern(pattern) {}

  QString displayText(const QVariant& value, const QLocale& locale) const override;
  // The text a value shows in the format; the value's own text when it is not a number.
  static QString Format(const QVariant& value, const QString& pattern);

 private:
  QString m_pattern;
};
