#pragma once
#include <QDialog>
#include <QString>

class QAction;
class QLineEdit;
class QPushButton;

// The small always-on-top calculator kept beside a report's grid. The result is
// recomputed on every change of the expression; the report window pushes cell
// values into the expression with SetCharechter.
class TfrmCalculator : public QDialog {
  Q_OBJECT
 public:
  // decimalSeparator: the user's decimal separator, read as "." in expressions;
  // empty takes the system locale's.
  explicit TfrmCalculator(QWidget* parent = nullptr, const QString& decimalSeparator = QString());

  // Inserts the text at the caret (the caret moves after it), recomputes and
  // returns the expression. The report window passes a cell's plain value with
  // its sign ("+" for zero and positive values).
  QString SetCharechter(const QString& AValue);
  // Replaces the expression, recomputes and returns it.
  QString SetExpression(const QString& AValue);
  QString GetExpression() const;
  QString GetResult() const;
  // Replaces the result text and returns it.
  QString SetResult(const QString& AValue);

  const QString& DecimalSeparator() const { return m_separator; }
  void SetDecimalSeparator(const QString& s);

  // The text shown when the expression cannot be evaluated.
  static QString ErrorText() { return QStringLiteral("Error"); }

  QLineEdit* memoExpression;
  QLineEdit* edResult;
  QPushButton* btnClear;
  QPushButton* btnDelete;
  QPushButton* btnEqual;
  QAction* actResult;  // Enter: the "=" button
  QAction* actClose;   // Esc

  // Finds a button by its caption ("7", "+", "(", ".", ...).
  QPushButton* Button(const QString& caption) const;

 public slots:
  void AddInCursorPosition(const QString& text);
  void UpdateResult();
  void btnDeleteClick();
  void btnClearClick();
  void btnEqualClick();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  QString m_separator;
};
