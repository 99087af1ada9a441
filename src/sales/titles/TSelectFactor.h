#pragma once
#include <QDialog>
#include <QObject>
#include <QString>
#include <functional>

#include "db/TADOQuery.h"

class QPushButton;
class TDBGrid;

// The title picker: the active titles; digits typed in the grid find a title by
// its code, Enter picks, Esc closes without a pick.
class TfrmSelectFactor : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmSelectFactor(QWidget* parent = nullptr);

  TDBGrid* DBGridList;
  QPushButton* btnSelect;
  QPushButton* btnCancel;
  TADOQuery ADOQList;
  bool bResult = false;

  // The digits typed so far.
  const QString& TypedCode() const { return m_typed; }
  // One key of the code search: a digit extends the typed code when a title has
  // the new code (the grid goes there), else it is dropped with a beep;
  // Backspace drops the last digit, Space clears. True when the key was one of these.
  bool TypeKey(int key, const QString& text);

 public slots:
  void btnSelectClick();
  void btnCancelClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  QString m_typed;
};

// Picks an invoice title and opens a blank invoice of it.
class TSelectFactor : public QObject {
  Q_OBJECT
 public:
  explicit TSelectFactor(QObject* owner = nullptr);

  // Opens the invoice window of a title: (title code), modal; set by the caller
  // that owns the invoice window. Without it a pick opens nothing.
  std::function<void(int)> OpenFactor;

  // The modal picker over the active titles: the picked title's code, 0 when none.
  int SelectFactorTitleCode();
  // Picks a title; a pick opens a blank invoice of it.
  void Show_FactorDetail();
};
