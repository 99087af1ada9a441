#pragma once
#include <QAbstractTableModel>
#include <QList>
#include <functional>

#include "forms/TfrmBaseDialog.h"

class QLabel;
class QTableView;

// One packet of the list, as the user reads it.
struct TUnansweredPacket {
  qint64 ID = 0;
  QString FactorNum, Subject, Serial, TaxID, Sent, Asked, Said, State;
  // Still needed: its answer can change what the authority holds and nothing
  // asks it before the books go on without it. Need, the list's short word
  // for why (empty: not needed); Why, the whole sentence (its tip).
  QString Need, Why;
  // Why it cannot be retired now; empty when it can (F8 says it at once).
  QString RetireRefusal;
};

class TUnansweredPacketsModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  using QAbstractTableModel::QAbstractTableModel;
  QList<TUnansweredPacket> Rows;
  void SetRows(const QList<TUnansweredPacket>& rows);
  static QStringList Titles();
  int rowCount(const QModelIndex& = QModelIndex()) const override { return int(Rows.size()); }
  int columnCount(const QModelIndex& = QModelIndex()) const override { return int(Titles().size()); }
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
};

// The packets that went to the authority and that no record waits on any
// more (let go by hand, of records removed, of invoices deleted), still
// undecided: when each went and was last asked about, what the authority last
// said, whether the user retired it, and why its answer is still needed. F3
// asks the authority about the current one now; F8 retires it, after a plain
// question, or says at once why it cannot.
class TfrmMovadianPackets : public TfrmBaseDialog {
  Q_OBJECT
 public:
  explicit TfrmMovadianPackets(QWidget* parent = nullptr);

  QLabel* lblHeader;
  QTableView* grdPackets;
  TUnansweredPacketsModel* Model;

  // What the window's commands do, given the current packet; each returns
  // whether the list is to be read again.
  std::function<bool(qint64 packetID)> Ask;
  std::function<bool(qint64 packetID)> Retire;
  // Reads the list.
  std::function<QList<TUnansweredPacket>()> Read;

  // The current packet's id; 0 when there is none.
  qint64 CurrentID() const;
  void Reload();
  void AskCurrent();
  void RetireCurrent();
};
