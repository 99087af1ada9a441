#pragma once
#include <QAbstractTableModel>
#include <QColor>
#include <QDialog>
#include <QList>
#include <QMargins>
#include <QElapsedTimer>
#include <QString>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QTimer;
class QTableView;
class QWidget;
class TADOQuery;
class TMovadian_ListFactors;
enum class DbWork;

// The submission records of the list with their display texts, the tick box
// and the colours by tick, record number and status.
class TMovadianListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  struct Column {
    QString field;  // a field of the list, or one of the CALC_ texts
    QString title;
    int width;
    bool visible;
  };
  static const QList<Column>& Columns();
  static int ColumnOf(const QString& field);

  explicit TMovadianListModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
  void setDataSet(TADOQuery* q);
  // Call after the list was read again.
  void reload();
  // Call after one row of the list was read again in place.
  void RowChanged(int row);

  // The cell's text as the grid shows it (money as "#,0").
  QString Text(int row, int column) const;
  bool Ticked(int row) const;
  // Whether the window ticked a record (the ticks are the window's own).
  std::function<bool(qint64 id)> IsTicked;
  qint64 RecordID(int row) const;
  QString Field(int row, const QString& field) const;

  // Background of a row: ticked rows have their own colour, selected or not;
  // the others alternate by record number (from 1).
  static QColor RowBackground(bool ticked, bool selected, int recNo);
  // Colour of the row's status text (its state's); invalid for a state without one.
  QColor StatusColor(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;

 private:
  TADOQuery* m_q = nullptr;
  int m_rows = 0;
};

// The tax submission's list window over the controller's list.
class TfrmMovadian : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmMovadian(TMovadian_ListFactors* controller, QWidget* parent = nullptr);
  ~TfrmMovadian() override;

  QWidget* pnlHeader;
  QWidget* pnlFooter;
  QLabel* lblFromDate;
  QLabel* lblToDate;
  QLabel* lblMozo;
  QLabel* lblTedad;
  QLabel* lblMablagh;
  QLabel* lblStatus;
  QLabel* lblNote;
  QTableView* DBGridMain;
  TMovadianListModel* Model;
  QPushButton* btnSend;
  QPushButton* btnJamAvary;
  QPushButton* btnSetting;
  QProgressBar* ProgressBar1;
  QMenu* PopupMenu1;
  QMenu* mnuAdvanced;
  QAction* popJson;
  QAction* popTik;
  QAction* popEdit;
  QAction* popDetail;
  QAction* popEstelam;
  QAction* popEstelamAll;
  QAction* popErrors;
  QAction* popAdvanceEdit;
  QAction* popLostPackets = nullptr;
  QAction* popEbtalManualy;

  // Fills the header from the controller's last collection and shows its list.
  void ShowList();
  // The header's dates, subject, status, count and amount as now listed.
  void ShowHeader();
  // Sends the ticked records behind the waiting window and the progress bar,
  // then says how many succeeded, failed or wait.
  void SendTicked();
  // True while a send or inquiry runs (the window does not close then).
  bool Busy() const { return m_busy; }
  // Reads the list again and stays on the same row number.
  void RefreshKeepRow();
  // The dataset row of the current grid row; -1 when the list is empty.
  int CurrentRow() const;
  qint64 CurrentID() const;
  void GotoRow(int row);
  // Header and footer colour.
  void SetSubjectColor(const QColor& c);
  // The list opens as it was last closed on this computer (maximised, or its
  // size and place), its frame kept inside the screen's work area; the first
  // time as much of 1600 x 1000 as that area holds.
  void RestorePlacement();
  void SavePlacement() const;

  // The waiting window over this list, saying the step in hand and, once it
  // takes a second, for how long; hidden again.
  void ShowWaiting(const QString& step);
  void HideWaiting();

  // The menu's actions on the current record.
  void TikAndNext();
  void ToggleTikHere();
  void EstelamCurrent();
  void EstelamAll();

 public slots:
  void reject() override;
  void done(int r) override;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  // Runs a send, an inquiry or the collecting of invoices. The server's refusal
  // for another's work or a full lock table is said with the list read again;
  // false then.
  bool runUnrefused(DbWork work, const std::function<void()>& run);
  // The width of a grid cell that shows text whole.
  int CellWidth(const QString& text) const;
  // The customer column as wide as its longest name.
  void FitCustomerColumn();

  TMovadian_ListFactors* m_c;
  bool m_busy = false;
  QTimer* m_tick = nullptr;
  QElapsedTimer m_since;
  QString m_step;
};
