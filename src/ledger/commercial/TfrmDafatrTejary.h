#pragma once
#include <QString>

#include "db/TADOQuery.h"
#include "forms/TfrmBaseTolvane.h"

class QAction;
class QPushButton;
class TDBGrid;
class TDMMain;
class TfrmDaftarTejary_Report;

// The register of commercial-book periods: add, edit, delete, mark as sent or
// not, and make the file of the current period.
class TfrmDafatrTejary : public TfrmBaseTolvane {
  Q_OBJECT
 public:
  explicit TfrmDafatrTejary(QWidget* parent = nullptr, TDMMain* dm = nullptr);

  TDBGrid* DBGridList;
  QPushButton* btnMakeBook;
  QPushButton* btnNewPeriod;
  QAction* popEdit;
  QAction* popDelete;
  QAction* popSent;
  QAction* popNotSent;
  QAction* popBack;
  TADOQuery ADOQList;

  // Reads every period of the company.
  void OpenList();

  // The period dialog for a new period, then AppendPeriod.
  void NewPeriod();
  void AppendPeriod(const QString& sDate, const QString& eDate, int fileType, const QString& refCode);
  // The period dialog over the current period, then UpdatePeriod.
  void EditPeriod();
  void UpdatePeriod(const QString& sDate, const QString& eDate, int fileType, const QString& refCode);
  void DeletePeriod();
  // 1 sent, 0 ready to send.
  void SetStatus(int iStatus);

  // The file window of the current period, filled, not shown; nullptr when the
  // register is empty. Owned by this window.
  TfrmDaftarTejary_Report* PrepareBook();
  // The book's rows for :y (year code), :s and :e (the period's dates).
  static QString BookQuery();
  // PrepareBook, shown modally, then freed.
  void MakeBook();

 protected:
  void FormShow() override;

 private:
  bool hasCurrent() const;
  qint64 currentID() const;
  TDMMain& dm() const;
  TDMMain* m_dm;
};
